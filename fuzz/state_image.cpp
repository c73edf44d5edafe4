// Fuzz target: a state image (its header at offset 0) through the reader. An image that is accepted is
// applied to a game of its own, and the state written from that game must be accepted again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "save/state_image.h"
#include "script/script_context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Large objects, made once; a load replaces what the previous input left.
  static script::ScriptContext* const context = new script::ScriptContext();
  static graphics::GraphicLayerManager* const manager = new graphics::GraphicLayerManager();
  context->layerManager = manager;

  std::string error;
  if (!context->ReadStateImage({data, size}, 0, error)) return 0;
  std::vector<uint8_t> file;
  if (!context->WriteStateImage(file)) std::abort();
  save::StateImage again;
  if (!save::ParseStateImage(file, 0, &context->keptScripts, again, error)) std::abort();
  return 0;
}
