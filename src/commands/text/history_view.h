// One entry of the history as history mode shows it (`HistoryView`): the glyph sprites made from the
// entry's items, where they stand, and the area that replays the entry's voices with its icon.
//
// LayoutHistoryEntry makes the sprites the first time and moves them afterwards; ClipHistoryEntry hides
// what the bottom edge of a dedicated history window cuts; ClearHistoryEntryLayout deletes the sprites and
// the area again. The sprites are new ones made from the items' values: a view never shares a sprite or a
// surface with the page that was recorded.
//
// Threads: engine thread, during history mode. Sprites are attached, moved and deleted under the engine
// lock.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/window.h"
#include "text/history_ring.h"

namespace graphics {
class GraphicLayer;
class GraphicLayerManager;
class Sprite;
}  // namespace graphics

namespace text {

class SelectAreaManager;

struct HistoryView {
  const HistoryEntry* entry = nullptr;  // the entry shown (owned by the ring, which stays unchanged)
  bool laidOut = false;
  // One per item: the glyph sprite made for it (attached to its layer), null for a line marker or an item
  // that gave none. Empty while not laid out.
  std::vector<graphics::Sprite*> sprites;
  std::vector<int32_t> blockOffsets;  // per item: how far its layer's lines are stacked down (B)
  // Union of the glyph boxes in item coordinates, its bottom extended by the rows margin.
  platform::Rect bounds;
  int32_t firstLineRight = 0;  // right edge of the first line's widest glyph (layer coordinates)
  int32_t lastRight = 0;       // right edge of the last glyph
  int32_t voiceAreaNumber = -1;  // the replay area's number; -1: none made
  std::array<graphics::Sprite*, 2> icons{};  // the voice icon's normal and hover sprites, or null

  int32_t Height() const { return laidOut ? bounds.bottom : 0; }
};

// What every view of one history mode is laid out with.
struct HistoryLayoutSettings {
  graphics::GraphicLayerManager* manager = nullptr;
  graphics::GraphicLayer* historyLayer = nullptr;  // the message window's text layer, or the dedicated window
  bool dedicated = false;                          // a dedicated history window: entries stacked in it
  uint32_t colourWithoutVoice = 0xC0C090;
  uint32_t colourWithVoice = 0xFF;
  std::span<const int32_t> group;  // the message window's layers (group marks are by place in it)
  // The voice icon: characters of a source layer's graphic (below 0: none).
  bool iconSet = false;
  int32_t iconLayer = 0;
  int32_t iconCharacter = -1;
  int32_t iconHoverCharacter = -1;
  int32_t rowsMargin = 30;  // pixels added below every laid-out entry
  int32_t iconPositionType = 9;
  platform::Point iconOffset;
};

// Lays a view out `accumulated` pixels below the top of its text area (or moves it there when it is laid
// out), its glyphs visible or not. In the message window each item goes onto the layer it came from, and
// `groupMarks` (one per group place, may be null) notes the group layers that received items. An entry
// with voices gets the replay area `areaNumber` in `areas`.
void LayoutHistoryEntry(HistoryView& view, int32_t accumulated, const HistoryLayoutSettings& settings,
                        std::vector<uint8_t>* groupMarks, SelectAreaManager& areas, int32_t areaNumber,
                        bool visible);

// Where the voice icon (w × h) goes relative to the view's text, by the icon position type (0 to 10; any
// other is 0), before the configured offset is added.
platform::Point PlaceVoiceIcon(int32_t type, int32_t width, int32_t height, const platform::Rect& bounds,
                               int32_t firstLineRight, int32_t lastRight, int32_t rowsMargin);

// Dedicated window: a glyph shows exactly when its bottom is not below the window's text area; with
// `completeOnly`, a view that lost any glyph shows none. A voice area whose icon is cut is disabled, and its
// rectangle ends at the text area's bottom.
void ClipHistoryEntry(HistoryView& view, SelectAreaManager& areas, const graphics::GraphicLayer& historyLayer,
                      bool completeOnly);

// Deletes the view's sprites and icons and removes its voice area; the view is no longer laid out.
void ClearHistoryEntryLayout(HistoryView& view, SelectAreaManager& areas);

}  // namespace text
