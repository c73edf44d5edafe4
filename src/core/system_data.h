// "System.dat": what belongs to the player rather than to a save slot (global variables, the protagonist
// name, the ten font slots' fonts, the reading settings, play time, the "SYSTEM CONFIG" choices).
//
// This header holds the file's records and the two pure steps: building the file's bytes from the record
// and parsing bytes back. SystemRecord::LoadSystemData and SystemRecord::SaveSystemData (declared in
// core/system_record.h) do the file work around them.
//
// The file is little-endian: a 104-byte header whose fields address every section by absolute offset and
// length, then the GlobalFlag area, the GlobalString texts, the GlobalString index, the font table and
// the protagonist name.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/font_settings.h"
#include "core/system_record.h"

namespace core {

static_assert(std::endian::native == std::endian::little, "the file records are read in place");

constexpr std::string_view SystemDataFileName = "System.dat";
constexpr std::string_view BackupSuffix = ".bak";
constexpr uint32_t SystemDataHeaderSize = 104;
constexpr uint32_t GlobalFlagAreaSize = 40000;
constexpr uint32_t GlobalStringIndexSize = 80000;
constexpr uint32_t FontSaveRecordSize = 76;
constexpr uint32_t FontTableSize = 4 + 10 * FontSaveRecordSize;  // 764
constexpr uint32_t OldFontTableSize = 600;                        // ten bare 60-byte LOGFONT records

struct SystemDataHeader {
  std::array<uint8_t, 16> reserved0{};
  uint32_t headerSize = 0;  // 104; older files 88
  uint32_t reserved1 = 0;
  uint32_t globalFlagOffset = 0;
  uint32_t globalFlagLength = 0;
  uint32_t fontTableOffset = 0;
  uint32_t fontTableLength = 0;
  int32_t fullScreen = 0;  // 1 or 0
  int32_t textSpeed = 0;
  int32_t transitionMode = 0;
  int32_t spareSetting1 = 0;
  int32_t spareSetting2 = 0;
  int32_t selectOptionFlag = 0;       // 1 or 0
  int32_t mouseSelectOptionFlag = 0;  // 1 or 0
  uint32_t protagonistNameOffset = 0;
  uint32_t protagonistNameLength = 0;  // name bytes + the terminating zero
  int32_t keepVoicesAtKeyIn = 0;       // 1 or 0
  uint32_t globalStringIndexOffset = 0;
  uint32_t globalStringIndexLength = 0;
  uint32_t playTime = 0;  // seconds
  int32_t renderMode = 0;
  int32_t keepDesktopResolution = 0;  // 1 or 0
  int32_t waitForVerticalSync = 0;    // 1 or 0
};
static_assert(sizeof(SystemDataHeader) == SystemDataHeaderSize);

// One entry of the GlobalString index; {0, 0} for an empty string.
struct GlobalStringIndexEntry {
  uint32_t offset = 0;
  uint32_t length = 0;  // text bytes + 2 (the terminating zero and one further zero)
};
static_assert(sizeof(GlobalStringIndexEntry) == 8);

// One font slot in the font table; a slot whose height is 0 is stored as zeros.
struct FontSaveRecord {
  LogFont logFont;
  int32_t cellWidth = 0;
  int32_t linePitch = 0;
  std::array<uint8_t, 8> reserved{};
};
static_assert(sizeof(FontSaveRecord) == FontSaveRecordSize);

// A font read from the file for one slot.
struct FontRestore {
  bool present = false;      // the slot takes this font
  bool withMetrics = false;  // cellWidth and linePitch too (not in the older 600-byte table)
  FontSaveRecord record;
};

// Everything that a parse takes from the file.
struct SystemDataContents {
  SystemDataHeader header;  // overlaid on zeros: fields that a shorter header lacks are 0
  std::array<int32_t, GlobalFlagCount> globalFlags{};
  bool hasGlobalStrings = false;  // the index is present: every current global string is replaced
  std::vector<std::pair<int32_t, std::string>> globalStrings;  // index and text of each non-empty entry
  std::array<FontRestore, FontSlotCount> fonts;
  std::optional<std::string> protagonistName;
};

// The file's bytes for the record, the font slots' settings and the play time in seconds. False when the
// content does not fit the file's 32-bit offsets.
[[nodiscard]] bool BuildSystemData(const SystemRecord& record, const FontSettingsTable& fonts, uint32_t playTime,
                                   std::vector<uint8_t>& bytes);

// Parses a file's bytes. False when the file is damaged: shorter than its header, a header size below
// 20, or a section (offset and length) that reaches past the end of the file. Index entries and strings
// are bounded by the file; copies stop at their section or at the file's end. A genuine file stores each
// global string once, so the strings' stored lengths add up to less than the file: once they add up to
// more, the index is hostile (strings pointing at one long text) and the remaining strings are skipped, so
// that the copies never take more bytes than the file holds.
[[nodiscard]] bool ParseSystemData(std::span<const uint8_t> bytes, SystemDataContents& contents);

// Applies parsed contents to the record and the font slots' settings (a font the file does not give
// leaves its entry as it is).
void ApplySystemData(const SystemDataContents& contents, SystemRecord& record, FontSettingsTable& fonts);

// "System.dat" in the save-data folder (or the working directory when the folder is empty).
std::string SystemDataPath(std::string_view saveDataDirectory);

}  // namespace core
