// Reads the option blocks of any compiled script image that passes validation, as a choice reads the block
// after Select: from each of the script's first positions, the scan builds areas and sprites from the
// option commands and evaluates the block's assignments. The scan must stay inside the script's tables,
// the variable tables and the layers whatever the code words, argument counts and values are.
#include <cstdint>
#include <memory>
#include <span>

#include "commands/text/choice_options.h"
#include "core/system_record.h"
#include "graphics/layer_manager.h"
#include "script/compiled_script.h"
#include "script/script_context.h"
#include "text/select_area_manager.h"
#include "window/game_window.h"

namespace {

// Positions of the script from which a scan starts.
constexpr int32_t ScannedStarts = 64;

// Layers that option images and texts may name: a text layer with a text area, and two with pictures of
// no characters (any character number is then missing).
void MakeLayers(graphics::GraphicLayerManager& layers, script::ScriptContext& context) {
  graphics::GraphicLayer* text = layers.CreateLayer(0);
  text->textRect = platform::Rect{10, 5, 586, 78};
  context.textLayer = text;
  (void)layers.CreateLayer(1)->graphic.Create(8, 8);
  (void)layers.CreateLayer(2)->graphic.Create(8, 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  script::CompiledScript compiled;
  if (!script::ReadCompiledScript(std::span<const uint8_t>(data, size), compiled)) return 0;

  core::SystemRecord& record = core::systemRecord;
  record.selectIdAutoSet = static_cast<uint8_t>(size & 1);
  record.selectModeKind = static_cast<int32_t>(size % 3);
  record.selectModeValue1 = 1;

  auto context = std::make_unique<script::ScriptContext>();
  graphics::GraphicLayerManager layers;
  context->layerManager = &layers;
  MakeLayers(layers, *context);
  const int32_t codeCount = compiled.CodeCount();
  std::vector<uint8_t> marks(static_cast<size_t>(codeCount) + 1);
  script::ScriptFrame* frame = context->PushFrame();
  frame->Adopt("fuzz.mvs", std::move(compiled), marks.data(), static_cast<uint32_t>(marks.size() - 1));
  frame->selectIdSet = static_cast<int32_t>((size >> 1) & 1);

  for (int32_t start = 0; start < codeCount && start < ScannedStarts; ++start) {
    text::SelectAreaManager areas(window::gameWindow);
    text::ChoiceLayout layout;
    text::ScanOptionBlock(*context, *frame, start, areas, layout);
    text::RelinkAreas(*context, text::LinkAreas(areas));
    layers.DeleteSpritesFrom(0);
  }
  context->textLayer = nullptr;
  context->PopAllFrames();
  return 0;
}
