// Lays out arbitrary story text: the input's first byte picks the edition, where the cursor starts, the
// ruby slot and the effect; the rest is the text of a StrOut. Every unit must take at least one byte and
// never more than is left, markup and cut-off characters included, and measuring the text must stay
// inside it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/system_record.h"
#include "graphics/layer_manager.h"
#include "resources/edition.h"
#include "text/font_slot.h"
#include "text/line_layout.h"

namespace {

// Page breaks clear the page, as after the player's click.
class ClearingHost : public text::TextPageHost {
 public:
  void BreakPage(graphics::GraphicLayer& layer) override { layer.ClearText(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 16 * 1024) return 0;
  const uint8_t choice = data[0];
  static bool prepared[2] = {false, false};
  const int edition = choice & 1;
  resources::SelectEdition(edition != 0 ? resources::Edition::Chinese : resources::Edition::Japanese);
  if (!prepared[edition]) {
    text::InitFontSlots();
    prepared[edition] = true;
  }
  core::systemRecord.rubyFontSlot = (choice >> 1) & 3;
  text::fontSlots[1].cellWidth = 0;  // a slot measured by its font

  graphics::GraphicLayerManager manager;
  graphics::GraphicLayer* layer = manager.CreateLayer(10);
  layer->textRect = {10, 5, 586, 78};
  layer->ResetTextCursor();
  layer->cursorX += ((choice >> 3) & 3) * 140;
  layer->fontEffect = (choice >> 5) & 7;
  ClearingHost host;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  text::TextSize measured;
  (void)text::fontSlots[1].Measure(text, measured);
  for (size_t at = 0; at < text.size();) {
    const size_t used = text::LayoutTextUnit(layer, text.substr(at), host);
    if (used == 0 || used > text.size() - at) std::abort();
    at += used;
  }
  return 0;
}
