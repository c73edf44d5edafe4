// The text history inside a save file: every entry of the history ring from its oldest to its newest, each
// stored as its item count n (32-bit), n 28-byte history items, the length L of its voice names with their
// zero (0 when it has none) and those L bytes.
//
// The ring itself belongs to the text history; it hands its entries over and takes restored ones back
// through the two calls below, which the history fills in. The section is read and checked whole before
// anything is restored: an entry that runs past the section's end makes the section unreadable.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace script {
class ScriptContext;
}  // namespace script

namespace save {

// Bytes of one stored history item.
constexpr size_t HistoryItemBytes = 28;

// One history entry in its stored form.
struct HistoryEntryImage {
  std::vector<uint8_t> items;              // item count × HistoryItemBytes
  std::optional<std::string> voiceNames;   // without the zero; none when the entry has no voices
};

// The entries of the ring from its start index up to its end index, wrapping from 999 to 0. Filled by the
// text history; until then the history is empty.
std::vector<HistoryEntryImage> HistoryEntriesToSave(script::ScriptContext& context);
// One restored entry replaces the ring slot at the write index, which then advances (wrapping at 1000 and
// moving the start index once wrapped). Filled by the text history; until then nothing is restored.
void RestoreHistoryEntry(script::ScriptContext& context, const HistoryEntryImage& entry);

// The section's bytes for the entries.
void AppendHistoryEntries(std::span<const HistoryEntryImage> entries, std::vector<uint8_t>& file);
// Reads the entry that starts at `at` in the section and moves `at` past it; false when it runs past the
// section's end.
[[nodiscard]] bool ReadHistoryEntry(std::span<const uint8_t> section, size_t& at, HistoryEntryImage& entry);
// True when every entry of the section lies inside it.
bool HistorySectionSound(std::span<const uint8_t> section);
// Hands every entry of a sound section to visit, oldest first.
template <typename Visit>
void ForEachHistoryEntry(std::span<const uint8_t> section, Visit&& visit) {
  size_t at = 0;
  HistoryEntryImage entry;
  while (at < section.size() && ReadHistoryEntry(section, at, entry)) visit(entry);
}

}  // namespace save
