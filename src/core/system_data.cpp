/*
 * Turns the player's record and font slots into the bytes of "System.dat" and back.
 * BuildSystemData reserves the header's bytes, appends the flag area, the non-empty global
 * strings, the index pointing at them, the font table and the name, and only then copies the
 * finished header over the start. ParseSystemData copies at most 104 header bytes into zeroed
 * contents, rejects any named section that runs past the file, and then reads each section bounded
 * by its section and the file. ApplySystemData alone changes the record and the font slots, so a
 * failed parse leaves both untouched.
 */
#include "core/system_data.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/byte_fields.h"

namespace core {
namespace {

constexpr uint32_t MinimumHeaderSize = 20;  // the header must at least hold its own size field

using platform::AppendBytes;
using platform::RangeInside;

// Both areas are written and read at their full fixed sizes, so these sizes must match the counts
// that the record holds.
static_assert(GlobalStringIndexSize == GlobalStringCount * sizeof(GlobalStringIndexEntry));
static_assert(GlobalFlagAreaSize == GlobalFlagCount * sizeof(int32_t));


// The text from offset up to its first zero byte, never past end.
std::string TextAt(std::span<const uint8_t> bytes, uint64_t offset, uint64_t end) {
  // Clamping end to the buffer keeps the search inside the bytes. An offset at or past end gives
  // an empty text; for offset 10, end 20 and a zero at 14, the text is 4 bytes.
  end = std::min<uint64_t>(end, bytes.size());
  if (offset >= end) return {};
  const uint8_t* begin = bytes.data() + offset;
  const uint8_t* stop = std::find(begin, bytes.data() + end, uint8_t{0});
  return std::string(reinterpret_cast<const char*>(begin), static_cast<size_t>(stop - begin));
}

// A face name copied from the file may fill its array with no zero; forcing the last byte to zero
// keeps it terminated.
void TerminateFaceName(LogFont& font) { font.lfFaceName[FaceNameSize - 1] = 0; }

void ParseFontTable(std::span<const uint8_t> table, SystemDataContents& contents) {
  // The older table is exactly 600 bytes with no record-size prefix and no metrics, so only the
  // LogFont of each slot is taken.
  if (table.size() == OldFontTableSize) {
    for (size_t k = 0; k < FontSlotCount; ++k) {
      FontRestore& restore = contents.fonts[k];
      std::memcpy(&restore.record.logFont, table.data() + k * sizeof(LogFont), sizeof(LogFont));
      TerminateFaceName(restore.record.logFont);
      restore.present = restore.record.logFont.lfHeight != 0;
      restore.withMetrics = false;
    }
    return;
  }
  if (table.size() < 4) return;
  // The newer table starts with its own record size, so the stride comes from the file. For a size
  // of 76, slot 3 starts at 4 + 3 * 76 = 232. Bytes past 76 are ignored, and a shorter record
  // leaves the rest as reset below.
  uint32_t recordSize = 0;
  std::memcpy(&recordSize, table.data(), 4);
  if (recordSize == 0) return;  // no records can be stepped through
  const uint64_t tableEnd = table.size();
  for (size_t k = 0; k < FontSlotCount; ++k) {
    const uint64_t start = 4 + uint64_t{k} * recordSize;
    // A slot that does not fit the table ends the loop, and the later slots stay not present.
    if (!RangeInside(start, recordSize, tableEnd)) break;
    FontRestore& restore = contents.fonts[k];
    restore.record = FontSaveRecord{};
    std::memcpy(&restore.record, table.data() + start, std::min<uint64_t>(recordSize, FontSaveRecordSize));
    TerminateFaceName(restore.record.logFont);
    restore.present = restore.record.logFont.lfHeight != 0;
    restore.withMetrics = true;
  }
}

}  // namespace

std::string SystemDataPath(std::string_view saveDataDirectory) {
  std::string path(saveDataDirectory);
  path.append(SystemDataFileName);
  return path;
}

bool BuildSystemData(const SystemRecord& record, const FontSettingsTable& fonts, uint32_t playTime,
                     std::vector<uint8_t>& bytes) {
  bytes.clear();
  // The texts and the name are not counted, so their appends may grow the buffer past this.
  bytes.reserve(SystemDataHeaderSize + GlobalFlagAreaSize + GlobalStringIndexSize + FontTableSize + 1);
  SystemDataHeader header;
  header.headerSize = SystemDataHeaderSize;
  // The header is complete only once every offset is known, so its bytes are copied in at the end.
  bytes.resize(SystemDataHeaderSize);  // placeholder, filled in at the end

  header.globalFlagOffset = static_cast<uint32_t>(bytes.size());
  header.globalFlagLength = GlobalFlagAreaSize;
  AppendBytes(bytes, record.globalFlags);

  // Where each non-empty text went; the index after the texts names them and is zero elsewhere.
  std::vector<std::pair<int, GlobalStringIndexEntry>> placed;
  // Each text takes its bytes plus two zeros. The first text starts after 104 header bytes and
  // 40000 flag bytes, so "abc" gets the entry {40104, 5}.
  for (const auto& [i, text] : record.NonEmptyGlobalStrings()) {
    const uint64_t length = uint64_t{text.size()} + 2;
    // This is checked before the offset is cast to 32 bits, so a cast offset never wraps.
    if (bytes.size() + length > std::numeric_limits<uint32_t>::max()) {
      std::fprintf(stderr, "System.dat: the global strings do not fit the file\n");
      return false;
    }
    placed.emplace_back(i, GlobalStringIndexEntry{static_cast<uint32_t>(bytes.size()), static_cast<uint32_t>(length)});
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    bytes.push_back(0);
  }

  const std::string name = record.GetProtagonistName();
  // The remaining sections are checked together, so none of the offset casts below can wrap.
  const uint64_t rest = uint64_t{GlobalStringIndexSize} + FontTableSize + name.size() + 1;
  if (bytes.size() + rest > std::numeric_limits<uint32_t>::max()) {
    std::fprintf(stderr, "System.dat: the content does not fit the file\n");
    return false;
  }

  header.globalStringIndexOffset = static_cast<uint32_t>(bytes.size());
  header.globalStringIndexLength = GlobalStringIndexSize;
  const size_t indexStart = bytes.size();
  // The index is zero-filled, and only the placed entries are written, each at i * 8. An empty
  // string keeps {0, 0}, which the parse skips.
  bytes.resize(indexStart + GlobalStringIndexSize);
  for (const auto& [i, entry] : placed)
    platform::OverwriteBytes(bytes, indexStart + static_cast<size_t>(i) * sizeof(GlobalStringIndexEntry), entry);

  header.fontTableOffset = static_cast<uint32_t>(bytes.size());
  header.fontTableLength = FontTableSize;
  // The record size leads the table so that a reader knows the stride. A slot with height 0 is
  // written as a default record.
  AppendBytes(bytes, FontSaveRecordSize);
  for (size_t k = 0; k < FontSlotCount; ++k) {
    FontSaveRecord saved;
    if (fonts[k].logFont.lfHeight != 0) {
      saved.logFont = fonts[k].logFont;
      saved.cellWidth = fonts[k].cellWidth;
      saved.linePitch = fonts[k].linePitch;
    }
    AppendBytes(bytes, saved);
  }

  header.protagonistNameOffset = static_cast<uint32_t>(bytes.size());
  header.protagonistNameLength = static_cast<uint32_t>(name.size() + 1);
  bytes.insert(bytes.end(), name.begin(), name.end());
  bytes.push_back(0);

  // The flag-like settings are stored as exactly 1 or 0.
  header.fullScreen = record.fullScreen != 0 ? 1 : 0;
  header.textSpeed = record.textSpeed;
  header.transitionMode = record.transitionMode;
  header.spareSetting1 = record.spareSetting1;
  header.spareSetting2 = record.spareSetting2;
  header.selectOptionFlag = record.selectOptionFlag != 0 ? 1 : 0;
  header.mouseSelectOptionFlag = record.mouseSelectOptionFlag != 0 ? 1 : 0;
  header.keepVoicesAtKeyIn = record.keepVoicesAtKeyIn != 0 ? 1 : 0;
  header.playTime = playTime;
  header.renderMode = record.renderMode;
  header.keepDesktopResolution = record.keepDesktopResolution != 0 ? 1 : 0;
  header.waitForVerticalSync = record.waitForVerticalSync != 0 ? 1 : 0;
  // This relies on the header being exactly 104 bytes, as asserted in the header file.
  std::memcpy(bytes.data(), &header, sizeof(header));
  return true;
}

bool ParseSystemData(std::span<const uint8_t> bytes, SystemDataContents& contents) {
  // Resetting first means the fields that a shorter header lacks are 0, and no section leaves old
  // data behind.
  contents = SystemDataContents{};
  const uint64_t fileSize = bytes.size();
  if (fileSize < MinimumHeaderSize) return false;
  uint32_t storedHeaderSize = 0;
  // The header size sits at bytes 16 to 19, and it is read before anything else.
  std::memcpy(&storedHeaderSize, bytes.data() + 16, 4);
  if (storedHeaderSize < MinimumHeaderSize) return false;
  // An 88-byte header copies only 88 bytes, and a larger stored size copies only the 104 known
  // bytes.
  const uint32_t headerBytes = std::min(storedHeaderSize, SystemDataHeaderSize);
  if (headerBytes > fileSize) return false;
  std::memcpy(&contents.header, bytes.data(), headerBytes);
  const SystemDataHeader& header = contents.header;

  // Every section that the header names must lie inside the file.
  if (header.globalFlagLength > 0 && !RangeInside(header.globalFlagOffset, header.globalFlagLength, fileSize))
    return false;
  // An offset of 0 means there is no index. hasGlobalStrings then stays false, and applying the
  // contents keeps the current strings.
  const bool hasIndex = header.globalStringIndexOffset > 0 && header.globalStringIndexLength > 0;
  if (hasIndex && !RangeInside(header.globalStringIndexOffset, header.globalStringIndexLength, fileSize))
    return false;
  if (header.fontTableLength > 0 && !RangeInside(header.fontTableOffset, header.fontTableLength, fileSize))
    return false;
  if (header.protagonistNameLength > 0 &&
      !RangeInside(header.protagonistNameOffset, header.protagonistNameLength, fileSize))
    return false;

  // The flag area is clamped to 40000 bytes, and a shorter area leaves the remaining flags zero.
  const size_t flagBytes = std::min<size_t>(header.globalFlagLength, GlobalFlagAreaSize);
  if (flagBytes > 0) std::memcpy(contents.globalFlags.data(), bytes.data() + header.globalFlagOffset, flagBytes);

  if (hasIndex) {
    contents.hasGlobalStrings = true;
    // The count is limited both by the index length over 8 and by GlobalStringCount, which is
    // 10000 given the static_assert.
    const size_t entries = std::min<size_t>(header.globalStringIndexLength / sizeof(GlobalStringIndexEntry),
                                            GlobalStringCount);
    uint64_t bytesTaken = 0;
    for (size_t i = 0; i < entries; ++i) {
      GlobalStringIndexEntry entry;
      std::memcpy(&entry, bytes.data() + header.globalStringIndexOffset + i * sizeof(entry), sizeof(entry));
      // Zero offset or length marks an empty string, which has no text to read.
      if (entry.offset == 0 || entry.length == 0 || entry.offset >= fileSize) continue;
      const uint64_t end = std::min<uint64_t>(uint64_t{entry.offset} + entry.length, fileSize);
      // The length counted is the one clamped to the file, matching what TextAt can copy.
      bytesTaken += end - entry.offset;
      if (bytesTaken > fileSize) continue;  // more than a genuine file can hold: the index is hostile
      std::string text = TextAt(bytes, entry.offset, end);
      if (!text.empty()) contents.globalStrings.emplace_back(static_cast<int32_t>(i), std::move(text));
    }
  }

  // subspan stays in range because the section was checked against the file above.
  if (header.fontTableLength > 0)
    ParseFontTable(bytes.subspan(header.fontTableOffset, header.fontTableLength), contents);

  if (header.protagonistNameLength > 0) {
    // protagonistName is set only when the file names one. Otherwise it stays empty, and the
    // record's name is kept.
    contents.protagonistName = TextAt(bytes, header.protagonistNameOffset,
                                      uint64_t{header.protagonistNameOffset} + header.protagonistNameLength);
  }
  return true;
}

void ApplySystemData(const SystemDataContents& contents, SystemRecord& record, FontSettingsTable& fonts) {
  // The flags are always replaced, with zeros when the file had no flag area.
  record.globalFlags = contents.globalFlags;
  if (contents.hasGlobalStrings) {
    // Clearing every string first makes a string that the index leaves out become empty.
    for (int i = 0; i < GlobalStringCount; ++i) record.SetGlobalString(i, {});
    for (const auto& [index, text] : contents.globalStrings) record.SetGlobalString(index, text);
  }
  for (size_t k = 0; k < FontSlotCount; ++k) {
    const FontRestore& restore = contents.fonts[k];
    // A slot that is not present is left alone. A font from the older table sets the LogFont but
    // keeps the slot's metrics.
    if (!restore.present) continue;
    fonts[k].logFont = restore.record.logFont;
    if (!restore.withMetrics) continue;
    fonts[k].cellWidth = restore.record.cellWidth;
    fonts[k].linePitch = restore.record.linePitch;
  }
  const SystemDataHeader& header = contents.header;
  record.fullScreen = header.fullScreen != 0 ? 1 : 0;
  record.transitionMode = header.transitionMode;
  record.textSpeed = header.textSpeed;
  record.spareSetting2 = header.spareSetting2;
  record.spareSetting1 = header.spareSetting1;
  record.selectOptionFlag = header.selectOptionFlag != 0 ? 1 : 0;
  record.mouseSelectOptionFlag = header.mouseSelectOptionFlag != 0 ? 1 : 0;
  if (contents.protagonistName) record.SetProtagonistName(*contents.protagonistName);
  record.keepVoicesAtKeyIn = header.keepVoicesAtKeyIn != 0 ? 1 : 0;
  // Play time is stored unsigned and held signed in the record.
  record.playTimeSeconds = static_cast<int32_t>(header.playTime);
  record.renderMode = header.renderMode;
  record.keepDesktopResolution = header.keepDesktopResolution != 0 ? 1 : 0;
  record.waitForVerticalSync = header.waitForVerticalSync != 0 ? 1 : 0;
}

}  // namespace core
