// The text history (`HistoryRing`): every page of story text, as the glyphs the message-window layers held
// when the page was fed, in a ring of 1000 slots, with the voices that played while the page was shown.
//
// An entry keeps, per glyph, where it stood in its layer's text area and what it showed (a character with
// its font slot, or a glyph of one of the two picture fonts), and a marker per line break; history mode
// (commands/text/history_mode.h) builds sprites from them again. Recording copies values only: an entry
// never refers to a sprite or a surface of the page it was taken from.
//
// The ring is empty when writeIndex equals startIndex. The entries shown, oldest first, are the slots from
// startIndex up to writeIndex - 1, wrapping from 999 to 0; once the ring has wrapped these are the 999
// newest entries.
//
// Threads: engine thread only; the layers' sprites are read under the engine lock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace graphics {
class GraphicLayerManager;
}  // namespace graphics

namespace text {

// Slots of the ring.
constexpr int32_t HistoryRingSize = 1000;
// Layers one entry is taken from at most (the message-window group, HistoryRecord's list), and the items
// an entry can hold: every sprite of that many full layers.
constexpr int32_t HistoryLayerCapacity = 16;
constexpr int32_t HistoryEntryItemCapacity = HistoryLayerCapacity * 1000;

// The sprite kinds an entry keeps (graphics::SpriteKind values).
constexpr int32_t HistoryCharacterKind = 3;
constexpr int32_t HistoryOriginalGlyphKind = 4;
constexpr int32_t HistoryGraphicGlyphKind = 5;
constexpr int32_t HistoryNewLineKind = 7;

// True for the four kinds above.
bool IsHistoryItemKind(int32_t kind);

// One glyph or line break of a page.
struct HistoryItem {
  int32_t layer = 0;  // number of the layer it was on
  int32_t kind = 0;   // one of the kinds above
  int32_t x = 0;      // the sprite's position minus the layer's text area's left and top
  int32_t y = 0;
  std::array<char, 2> character{};  // a character item's lead and trail byte (trail 0: one byte)
  int32_t fontOrGlyph = 0;          // a character's font slot, a picture-font glyph's number
  int32_t colour = 0;               // the sprite's text colour (0x00BBGGRR)
};

struct HistoryEntry {
  std::vector<HistoryItem> items;
  std::optional<std::string> voiceNames;  // TAB-separated voice file names (code-page bytes); none: no voice
};

class HistoryRing {
 public:
  // An empty ring of HistoryRingSize slots.
  HistoryRing();

  // Frees every entry and the pending voice names; the ring is empty.
  void Clear();

  // Puts the text of the listed layers into the ring as its next entry (RecordHistoryEntry). Each listed
  // layer that exists and was not recorded on this page gives, in list order, an item per visible
  // character sprite that holds one character (not a text), per visible picture-font glyph and per line
  // marker, visible or not, and is marked recorded. Nothing is written when no item results; otherwise the
  // entry takes the pending voice names, which are emptied. True, as a command reports it.
  bool Record(graphics::GraphicLayerManager* manager, std::span<const int32_t> layerNumbers);

  // Writes the entry into the slot at writeIndex, which then advances (wrapping at HistoryRingSize and
  // moving startIndex once wrapped). The pending voice names are not touched.
  void Append(HistoryEntry entry);

  // The number of entries shown, and entry i of them, 0 the oldest (i in 0 .. ShownCount() - 1).
  int32_t ShownCount() const;
  const HistoryEntry& Shown(int32_t i) const;

  // Adds a voice's file name to the pending names, after a TAB or as the first name.
  void AppendPendingVoiceName(std::string_view name);

  int32_t startIndex = 0;  // 0 until the ring has wrapped once; then the oldest slot shown
  int32_t writeIndex = 0;  // the slot the next entry goes to
  // Voice file names collected since the last entry, TAB-separated; none while no voice played.
  std::optional<std::string> pendingVoiceNames;

 private:
  std::vector<HistoryEntry> entries;  // HistoryRingSize slots
};

}  // namespace text
