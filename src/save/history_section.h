// The text history inside a save file: every entry of the history ring from its oldest to its newest, each
// stored as its item count n (32-bit), n 28-byte history items, the length L of its voice names with their
// zero (0 when it has none) and those L bytes.
//
// A stored item, little-endian: layer, kind, x, y (4 bytes each), the character's lead and trail byte, 2
// unused bytes (0), the font slot or glyph number and the colour (4 bytes each). A line marker (kind 7)
// carries only its first 16 bytes; the rest is written as 0.
//
// The section is read and checked whole before anything is restored: an entry that runs past the
// section's end, holds more items than a page can, or an item of a kind the history does not keep or with
// a font slot that does not exist makes the section unreadable, and the load is refused. A section with
// more entries than the ring shows is cut: restoring wraps the ring, so only the newest stay.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "text/history_ring.h"

namespace script {
class ScriptContext;
}  // namespace script

namespace save {

// Bytes of one stored history item.
constexpr size_t HistoryItemBytes = 28;

// One history entry in its stored form.
struct HistoryEntryImage {
  std::vector<uint8_t> items;              // item count × HistoryItemBytes
  std::optional<std::string> voiceNames;   // without the zero; none when the entry has none
};

// An entry's stored form, and back. FromImage expects an image that ReadHistoryEntry accepted.
HistoryEntryImage HistoryEntryToImage(const text::HistoryEntry& entry);
text::HistoryEntry HistoryEntryFromImage(const HistoryEntryImage& image);

// The entries of the context's ring, oldest first.
std::vector<HistoryEntryImage> HistoryEntriesToSave(script::ScriptContext& context);
// One restored entry goes into the ring after the others (HistoryRing::Append).
void RestoreHistoryEntry(script::ScriptContext& context, const HistoryEntryImage& entry);

// The section's bytes for the entries.
void AppendHistoryEntries(std::span<const HistoryEntryImage> entries, std::vector<uint8_t>& file);
// Reads the entry that starts at `at` in the section and moves `at` past it; false when it runs past the
// section's end or holds an item the history cannot show (see above).
[[nodiscard]] bool ReadHistoryEntry(std::span<const uint8_t> section, size_t& at, HistoryEntryImage& entry);
// True when every entry of the section lies inside it and is sound.
bool HistorySectionSound(std::span<const uint8_t> section);
// Hands every entry of a sound section to visit, oldest first.
template <typename Visit>
void ForEachHistoryEntry(std::span<const uint8_t> section, Visit&& visit) {
  size_t at = 0;
  HistoryEntryImage entry;
  while (at < section.size() && ReadHistoryEntry(section, at, entry)) visit(entry);
}

}  // namespace save
