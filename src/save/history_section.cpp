#include "save/history_section.h"

#include <algorithm>

#include "platform/byte_fields.h"

namespace save {
namespace {

void AppendU32(std::vector<uint8_t>& file, uint32_t value) {
  uint8_t bytes[4];
  platform::WriteU32(bytes, value);
  file.insert(file.end(), bytes, bytes + 4);
}

}  // namespace

void AppendHistoryEntries(std::span<const HistoryEntryImage> entries, std::vector<uint8_t>& file) {
  for (const HistoryEntryImage& entry : entries) {
    AppendU32(file, static_cast<uint32_t>(entry.items.size() / HistoryItemBytes));
    file.insert(file.end(), entry.items.begin(),
                entry.items.begin() + static_cast<std::ptrdiff_t>(entry.items.size() / HistoryItemBytes * HistoryItemBytes));
    if (!entry.voiceNames.has_value()) {
      AppendU32(file, 0);
      continue;
    }
    AppendU32(file, static_cast<uint32_t>(entry.voiceNames->size() + 1));
    file.insert(file.end(), entry.voiceNames->begin(), entry.voiceNames->end());
    file.push_back(0);
  }
}

bool ReadHistoryEntry(std::span<const uint8_t> section, size_t& at, HistoryEntryImage& entry) {
  if (at > section.size() || section.size() - at < 4) return false;
  const uint64_t itemBytes = uint64_t{platform::ReadU32(section.data() + at)} * HistoryItemBytes;
  size_t next = at + 4;
  if (itemBytes > section.size() - next) return false;
  const auto items = section.subspan(next, static_cast<size_t>(itemBytes));
  next += items.size();
  if (section.size() - next < 4) return false;
  // A length of 0 or less (as a signed number) means no voice names.
  const int32_t textLength = platform::ReadI32(section.data() + next);
  next += 4;
  std::optional<std::string> voiceNames;
  if (textLength > 0) {
    if (static_cast<uint64_t>(textLength) > section.size() - next) return false;
    const auto* text = reinterpret_cast<const char*>(section.data() + next);
    voiceNames = std::string(text, std::find(text, text + textLength, '\0'));
    next += static_cast<size_t>(textLength);
  }
  entry.items.assign(items.begin(), items.end());
  entry.voiceNames = std::move(voiceNames);
  at = next;
  return true;
}

bool HistorySectionSound(std::span<const uint8_t> section) {
  size_t at = 0;
  HistoryEntryImage entry;
  while (at < section.size())
    if (!ReadHistoryEntry(section, at, entry)) return false;
  return true;
}

}  // namespace save
