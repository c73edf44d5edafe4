// CreateClickArea: a message-window button (AreaSetRecord) becomes a selection area of the wait that
// offers it, with its normal, focused and disabled images as sprites of its display layer and its three
// sounds.
//
// Engine thread. The sprites are made hidden; the manager shows the one its area's state asks for. They are
// held by the wait (`heldByWait`), so saves leave them out.
#pragma once

#include <cstdint>
#include <vector>

#include "text/area_set_record.h"

namespace graphics {
class GraphicLayerManager;
class Sprite;
}  // namespace graphics
namespace sound {
class SoundManager;
}  // namespace sound

namespace text {

class SelectAreaManager;
struct SelectArea;

enum class ClickAreaKeys { Reachable, HiddenFromKeys };  // whether the arrow keys move the focus onto it
enum class ClickAreaUse { Decides, HoverOnly };          // HoverOnly: a Hover area that only lights up

struct ClickAreaOptions {
  ClickAreaKeys keys = ClickAreaKeys::HiddenFromKeys;
  bool disabled = false;
  ClickAreaUse use = ClickAreaUse::Decides;
};

// A new area of the manager with the given number for the button, or null (nothing made) when the button
// is undefined or its display layer is missing or invisible. Its rectangle is the record's moved by the
// display layer's position (truncated to whole pixels; sums that pass the 32-bit range stop at its ends),
// and the select cursor shows over it. When the record names an existing source layer, each image character
// that it has (0 and up) becomes a hidden sprite of that character at (imageX, imageY) in the display
// layer, playing no animation; the sprites are appended to `sprites`, which the caller deletes after its
// wait. A sound number names a sound only when the sound manager holds a loaded sound of that number.
SelectArea* CreateClickArea(const AreaSetRecord& record, int32_t number, const ClickAreaOptions& options,
                            graphics::GraphicLayerManager* layers, sound::SoundManager& sounds,
                            SelectAreaManager& manager, std::vector<graphics::Sprite*>& sprites);

}  // namespace text
