/*
 * Converts history ring entries to a stored form of 28 bytes per item and back, writes them into a
 * save file's history section, and reads and checks that section. HistoryEntryToImage and
 * HistoryEntryFromImage move each item's fields to and from fixed byte offsets.
 * AppendHistoryEntries writes each entry as an item count, its item bytes, and the length of its
 * voice names with the zero. ReadHistoryEntry parses one entry at a cursor and rejects unsound
 * ones. HistorySectionSound runs that reader over the whole section, so a later
 * ForEachHistoryEntry over the same bytes never stops partway.
 */
#include "save/history_section.h"

#include <algorithm>

#include "core/font_settings.h"
#include "platform/byte_fields.h"

namespace save {
namespace {

// The value is written with platform::WriteU32, the same writer the items use, so ReadU32 reads it
// back in the same byte order.
void AppendU32(std::vector<uint8_t>& file, uint32_t value) {
  uint8_t bytes[4];
  platform::WriteU32(bytes, value);
  file.insert(file.end(), bytes, bytes + 4);
}

// A stored item that history mode can show: a kind it keeps, and a character's font slot that exists.
bool StoredItemSound(const uint8_t* item) {
  // The kind sits at offset 4 and a character's font slot at offset 20. Only character items have
  // their slot checked; other kinds the history keeps pass whatever bytes 20 to 27 hold.
  const int32_t kind = platform::ReadI32(item + 4);
  if (!text::IsHistoryItemKind(kind)) return false;
  if (kind != text::HistoryCharacterKind) return true;
  const int32_t slot = platform::ReadI32(item + 20);
  return slot >= 0 && slot < core::FontSlotCount;
}

}  // namespace

HistoryEntryImage HistoryEntryToImage(const text::HistoryEntry& entry) {
  HistoryEntryImage image;
  // The buffer starts zero-filled, so bytes 18 and 19 of every item, and bytes 16 to 27 of a line
  // marker, are stored as 0 without being written.
  image.items.assign(entry.items.size() * HistoryItemBytes, 0);
  uint8_t* at = image.items.data();
  for (const text::HistoryItem& item : entry.items) {
    platform::WriteU32(at, static_cast<uint32_t>(item.layer));
    platform::WriteU32(at + 4, static_cast<uint32_t>(item.kind));
    platform::WriteU32(at + 8, static_cast<uint32_t>(item.x));
    platform::WriteU32(at + 12, static_cast<uint32_t>(item.y));
    if (item.kind != text::HistoryNewLineKind) {
      at[16] = static_cast<uint8_t>(item.character[0]);
      at[17] = static_cast<uint8_t>(item.character[1]);
      platform::WriteU32(at + 20, static_cast<uint32_t>(item.fontOrGlyph));
      platform::WriteU32(at + 24, static_cast<uint32_t>(item.colour));
    }
    at += HistoryItemBytes;
  }
  image.voiceNames = entry.voiceNames;
  return image;
}

text::HistoryEntry HistoryEntryFromImage(const HistoryEntryImage& image) {
  text::HistoryEntry entry;
  // The count rounds down, so trailing bytes short of a whole item are ignored: 60 bytes give 2
  // items.
  const size_t count = image.items.size() / HistoryItemBytes;
  entry.items.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* at = image.items.data() + i * HistoryItemBytes;
    text::HistoryItem& item = entry.items[i];
    item.layer = platform::ReadI32(at);
    item.kind = platform::ReadI32(at + 4);
    item.x = platform::ReadI32(at + 8);
    item.y = platform::ReadI32(at + 12);
    // A line marker keeps the HistoryItem defaults for its character, font or glyph, and colour.
    if (item.kind == text::HistoryNewLineKind) continue;
    item.character = {static_cast<char>(at[16]), static_cast<char>(at[17])};
    item.fontOrGlyph = platform::ReadI32(at + 20);
    item.colour = platform::ReadI32(at + 24);
  }
  entry.voiceNames = image.voiceNames;
  return entry;
}

void AppendHistoryEntries(std::span<const HistoryEntryImage> entries, std::vector<uint8_t>& file) {
  for (const HistoryEntryImage& entry : entries) {
    // The count and the copied bytes both drop any partial item, so they always agree: 3 items
    // give 84 bytes.
    AppendU32(file, static_cast<uint32_t>(entry.items.size() / HistoryItemBytes));
    file.insert(file.end(), entry.items.begin(),
                entry.items.begin() + static_cast<std::ptrdiff_t>(entry.items.size() / HistoryItemBytes * HistoryItemBytes));
    if (!entry.voiceNames.has_value()) {
      AppendU32(file, 0);
      continue;
    }
    // The length counts the terminating zero: "ab" is stored as 3, then 'a', 'b', 0. An empty name
    // is stored as 1 and a single zero, so on reading it stays present as an empty string.
    AppendU32(file, static_cast<uint32_t>(entry.voiceNames->size() + 1));
    file.insert(file.end(), entry.voiceNames->begin(), entry.voiceNames->end());
    file.push_back(0);
  }
}

bool ReadHistoryEntry(std::span<const uint8_t> section, size_t& at, HistoryEntryImage& entry) {
  // The at > size test comes first, so that section.size() - at cannot wrap around.
  if (at > section.size() || section.size() - at < 4) return false;
  const uint32_t itemCount = platform::ReadU32(section.data() + at);
  // The count is capped before the multiply, and the product is computed in 64 bits. For example,
  // with at 0, a 100-byte section and 4 items, 112 bytes exceed the 96 that remain, and the entry
  // is refused.
  if (itemCount > static_cast<uint32_t>(text::HistoryEntryItemCapacity)) return false;
  const uint64_t itemBytes = uint64_t{itemCount} * HistoryItemBytes;
  size_t next = at + 4;
  if (itemBytes > section.size() - next) return false;
  const auto items = section.subspan(next, static_cast<size_t>(itemBytes));
  // Every item is checked before any of them is accepted.
  for (size_t i = 0; i < itemCount; ++i)
    if (!StoredItemSound(items.data() + i * HistoryItemBytes)) return false;
  next += items.size();
  if (section.size() - next < 4) return false;
  // A length of 0 or less (as a signed number) means no voice names.
  const int32_t textLength = platform::ReadI32(section.data() + next);
  next += 4;
  std::optional<std::string> voiceNames;
  if (textLength > 0) {
    if (static_cast<uint64_t>(textLength) > section.size() - next) return false;
    const auto* text = reinterpret_cast<const char*>(section.data() + next);
    // The name stops at its first zero, but `next` still moves by the full length L, so bytes
    // after that zero are skipped.
    voiceNames = std::string(text, std::find(text, text + textLength, '\0'));
    next += static_cast<size_t>(textLength);
  }
  // The entry and `at` change only on success. On any failure the caller's entry and cursor are
  // left as they were.
  entry.items.assign(items.begin(), items.end());
  entry.voiceNames = std::move(voiceNames);
  at = next;
  return true;
}

// An empty section is sound. Each accepted entry moves `at` by at least 8 bytes, so the loop ends.
// Trailing bytes that do not form a whole entry make the section unsound.
bool HistorySectionSound(std::span<const uint8_t> section) {
  size_t at = 0;
  HistoryEntryImage entry;
  while (at < section.size())
    if (!ReadHistoryEntry(section, at, entry)) return false;
  return true;
}

}  // namespace save
