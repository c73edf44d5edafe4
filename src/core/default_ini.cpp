/*
 * Reads default.ini, from the archives or else the working directory, into the system record.
 * ParseDefaultIni splits the text into lines and each line into a key and its value words.
 * ApplyDefaultIni then matches the keys and writes numbers, flags, lists, cursor file names and
 * the save folder into a SystemRecord, plus two globals. IniEffects decides whether cursors are
 * really loaded and a missing save folder is offered to the player, or only the record's fields
 * are set. Every numeric value goes through ParseIniNumber.
 */
#include "core/default_ini.h"

#include <cstdio>
#include <limits>
#include <utility>

#include "core/cursor_file.h"
#include "core/fetch_file.h"
#include "core/file_utils.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "resources/edition.h"

namespace core {
namespace {

// Checked after the final backslash is added: a 259-byte folder without one becomes 260 bytes and
// is kept, while 260 bytes become 261 and are refused.
constexpr size_t SaveDataDirectoryMaxBytes = 260;  // the folder text, its final "\" included

// Space, tab and comma all end a word, so "640, 480" and "640 480" give the same two values.
bool IsSeparator(uint8_t byte) { return byte == ' ' || byte == '\t' || byte == ','; }

// Splits one line (without its CR or LF) into key and values; false when the line holds no setting.
bool ParseLine(std::span<const uint8_t> line, DefaultIniLine& result) {
  std::string key;
  std::vector<std::string> values;
  std::string word;
  bool sawEquals = false;
  bool ignored = false;

  // A word before "=" becomes the key, and a second such word makes the whole line no setting.
  // Words after "=" become values up to DefaultIniMaxValues; later ones are dropped.
  auto finishWord = [&] {
    if (word.empty()) return;
    if (!sawEquals) {
      if (key.empty())
        key = std::move(word);
      else
        ignored = true;  // a second word before any "="
    } else if (values.size() < DefaultIniMaxValues) {
      values.push_back(std::move(word));
    }
    word.clear();
  };

  size_t i = 0;
  while (i < line.size() && !ignored) {
    const uint8_t byte = line[i];
    // A lead byte and its trail byte go into the word together, so a trail byte equal to "/", "="
    // or a separator never splits it.
    if (platform::IsLeadByte(byte) && i + 1 < line.size()) {
      word.push_back(static_cast<char>(byte));
      word.push_back(static_cast<char>(line[i + 1]));
      i += 2;
      continue;
    }
    if (byte == '/' && i + 1 < line.size() && line[i + 1] == '/') break;  // comment to the end of the line
    if (IsSeparator(byte)) {
      finishWord();
      ++i;
      continue;
    }
    // Only the first "=" separates the key from the values; a later one stays a character of the
    // current value word.
    if (byte == '=' && !sawEquals) {
      finishWord();
      sawEquals = true;
      ++i;
      continue;
    }
    word.push_back(static_cast<char>(byte));
    ++i;
  }
  finishWord();
  // Example: "WindowSize = 640, 480 // size" gives key "WindowSize" with values "640" and "480".
  // "Window Size = 1" is refused. A key with no "=" is kept with no values.
  if (ignored || key.empty()) return false;
  result.key = std::move(key);
  result.values = std::move(values);
  return true;
}

// 99 is above every base, so any character that is not a letter or digit ends a number.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

bool IsStrtolSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Copies a file name into a fixed cursor-name buffer; false when it does not fit.
bool CopyCursorName(std::string_view name, std::array<char, CursorFileNameSize>& buffer) {
  // The buffer must also hold the terminating zero, so a name as long as the buffer is refused.
  if (name.size() >= buffer.size()) return false;
  buffer.fill(0);
  name.copy(buffer.data(), name.size());
  return true;
}

// True when the last character of the text (double-byte characters taken whole) is a single "\".
bool EndsWithBackslash(std::string_view text) {
  bool lastIsBackslash = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    // A trail byte equal to "\" does not count, so a folder ending in such a double-byte character
    // still gets its own separator.
    if (platform::IsLeadByte(byte) && i + 1 < text.size()) {
      lastIsBackslash = false;
      ++i;
      continue;
    }
    lastIsBackslash = byte == '\\';
  }
  return lastIsBackslash;
}

// Only the first "%s" is replaced; a pattern without one comes back unchanged.
std::string Format(std::string_view pattern, std::string_view value) {
  std::string text;
  const size_t at = pattern.find("%s");
  if (at == std::string_view::npos) return std::string(pattern);
  text.append(pattern.substr(0, at));
  text.append(value);
  text.append(pattern.substr(at + 2));
  return text;
}

// Offers to create a missing save-data folder; the folder stays the save folder whatever the answer.
void CheckSaveDataDirectory(const std::string& folder) {
  // Only a missing folder prompts. The folder is created only after OK, and a failed creation
  // shows an error box and nothing more.
  if (DirectoryExists(folder)) return;
  const std::string shown = platform::ToUtf8(folder);
  const std::string text = Format(resources::Pick({"%sが存在しません。フォルダを作成しますか？",
                                                   "%s不存在。是否要创建新的文件夹？（建议是）"}),
                                  shown);
  const std::string_view caption = resources::Pick({"確認", "确认"});
  if (platform::MessageBox(nullptr, text, caption, platform::MbOkCancel | platform::MbIconInformation) !=
      platform::IdOk)
    return;
  if (CreateDirectoryTree(folder)) return;
  platform::MessageBox(nullptr, "Directory Create Error [" + shown + "]", "Error",
                       platform::MbOk | platform::MbIconError);
}

void ApplyCursorKey(const DefaultIniLine& line, std::array<char, CursorFileNameSize>& defaultFile,
                    SystemRecord& record, void (SystemRecord::*setCursor)(CursorHandle),
                    std::array<char, CursorFileNameSize>& currentFile, IniEffects effects) {
  // The default name is stored in every mode. Only Run loads the cursor, and the current name
  // changes only when that load succeeds.
  if (line.values.empty()) return;
  const std::string& file = line.values[0];
  // A name too long for the buffer leaves both the default and the current cursor as they were.
  if (!CopyCursorName(file, defaultFile)) {
    std::fprintf(stderr, "default.ini: %s: file name of %zu bytes is too long\n", line.key.c_str(), file.size());
    return;
  }
  if (effects != IniEffects::Run) return;
  CursorHandle loaded = LoadCursorFile(file);
  if (loaded == nullptr) return;  // the previous cursor stays
  (record.*setCursor)(std::move(loaded));
  CopyCursorName(file, currentFile);
}

void ApplySaveDataDirectory(const DefaultIniLine& line, SystemRecord& record, IniEffects effects) {
  if (line.values.empty()) return;
  std::string folder = line.values[0];
  if (!EndsWithBackslash(folder)) folder.push_back('\\');
  if (folder.size() > SaveDataDirectoryMaxBytes) {
    std::fprintf(stderr, "default.ini: SaveDataDirectory of %zu bytes is too long\n", folder.size());
    return;
  }
  record.saveDataDirectory = folder;
  // Only Run asks the player about a missing folder; other effects set the field alone.
  if (effects == IniEffects::Run) CheckSaveDataDirectory(folder);
}

}  // namespace

std::vector<DefaultIniLine> ParseDefaultIni(std::span<const uint8_t> bytes) {
  std::vector<DefaultIniLine> lines;
  // The file is read as text: a zero byte ends it.
  size_t textEnd = 0;
  while (textEnd < bytes.size() && bytes[textEnd] != 0) ++textEnd;

  size_t position = 0;
  while (position < textEnd) {
    size_t end = position;
    while (end < textEnd && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    size_t length = end - position;
    // A longer line is parsed only up to DefaultIniMaxLineBytes. Its remainder is skipped and is
    // not read as a new line.
    if (length > DefaultIniMaxLineBytes) length = DefaultIniMaxLineBytes;
    DefaultIniLine line;
    if (length > 0 && ParseLine(bytes.subspan(position, length), line)) lines.push_back(std::move(line));
    position = end + 1;  // one CR or LF is consumed; CR LF leaves an empty line
  }
  return lines;
}

// Follows strtol with base 0: leading white space, an optional sign, then base 16 after "0x"
// followed by a hex digit, base 8 after a leading 0, else base 10. Reading stops at the first
// digit outside the base. Examples: "0x1F" gives 31, "010" gives 8, "08" gives 0, "12abc" gives
// 12.
int32_t ParseIniNumber(std::string_view word) {
  size_t i = 0;
  while (i < word.size() && IsStrtolSpace(word[i])) ++i;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) {
    negative = word[i] == '-';
    ++i;
  }
  int base = 10;
  if (i + 2 < word.size() && word[i] == '0' && (word[i + 1] == 'x' || word[i + 1] == 'X') &&
      DigitValue(word[i + 2]) < 16) {
    base = 16;
    i += 2;
  } else if (i < word.size() && word[i] == '0') {
    base = 8;
  }
  constexpr uint64_t limit = uint64_t{1} << 31;  // saturate just past the 32-bit range
  uint64_t value = 0;
  for (; i < word.size(); ++i) {
    const int digit = DigitValue(word[i]);
    if (digit >= base) break;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    // Capping at limit + 1 keeps the product from overflowing on long digit strings, while still
    // marking the value as out of range.
    if (value > limit) value = limit + 1;
  }
  if (negative) {
    // "-2147483648" reads exactly limit and maps to the minimum; larger magnitudes such as
    // "-3000000000" saturate there too.
    if (value >= limit) return std::numeric_limits<int32_t>::min();
    return -static_cast<int32_t>(value);
  }
  // Positive values from 2147483648 up saturate to 2147483647.
  if (value >= limit) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// Lines apply in order: a repeated number or pair key keeps its last value, while list keys append
// to what the record already holds.
void ApplyDefaultIni(const std::vector<DefaultIniLine>& lines, SystemRecord& record, IniEffects effects) {
  for (const DefaultIniLine& line : lines) {
    const std::string& key = line.key;
    const std::vector<std::string>& values = line.values;
    // A flag is 1 when its first value reads nonzero, and 0 when that value reads zero or the line
    // has no values.
    const auto flag = [&]() -> uint8_t { return !values.empty() && ParseIniNumber(values[0]) != 0 ? 1 : 0; };
    const auto number = [&](int32_t& field) {
      if (!values.empty()) field = ParseIniNumber(values[0]);
    };
    const auto pair = [&](int32_t& first, int32_t& second) {
      // A pair needs both values; with fewer, both fields keep their old values.
      if (values.size() < 2) return;
      first = ParseIniNumber(values[0]);
      second = ParseIniNumber(values[1]);
    };
    const auto append = [&](std::vector<int32_t>& list) {
      for (const std::string& value : values) list.push_back(ParseIniNumber(value));
    };

    // Keys are compared exactly, with case significant.
    if (key == "WindowSize") {
      pair(record.windowWidth, record.windowHeight);
    } else if (key == "NomalCursor") {
      ApplyCursorKey(line, record.defaultNormalCursorFile, record, &SystemRecord::SetNormalCursor,
                     record.normalCursorFile, effects);
    } else if (key == "SelectCursor") {
      ApplyCursorKey(line, record.defaultSelectCursorFile, record, &SystemRecord::SetSelectCursor,
                     record.selectCursorFile, effects);
    } else if (key == "SaveDataIndexCommentStartLength") {
      number(record.saveDataIndexCommentStartLength);
    } else if (key == "TransitionWaitType") {
      number(record.transitionWaitType);
    } else if (key == "FileSearchVolumeName") {
      // A line with no value clears the name.
      fileSearchVolumeName = values.empty() ? std::string() : values[0];
    } else if (key == "SelectPointSaveDataEnable" || key == "SaveDataIntoSelectPointData") {
      record.saveDataIntoSelectPointData = flag();
    } else if (key == "SaveDataIntoHistoryData") {
      record.saveDataIntoHistoryData = flag();
    } else if (key == "SaveDataDirectory") {
      ApplySaveDataDirectory(line, record, effects);
    } else if (key == "FileWriteFalseContinue") {
      record.fileWriteFalseContinue = flag();
    } else if (key == "HistoryStringVisibleCompleteOnly") {
      record.historyStringVisibleCompleteOnly = flag();
    } else if (key == "HistoryRowsMargin") {
      number(record.historyRowsMargin);
    } else if (key == "HistorySoundIconPositionType") {
      number(record.historySoundIconPositionType);
    } else if (key == "HistorySoundIconPositionSet") {
      pair(record.historySoundIconX, record.historySoundIconY);
    } else if (key == "PopmenuDisableHistoryMode") {
      record.popmenuDisableHistoryMode = flag();
    } else if (key == "PopmenuDisableViewMode") {
      record.popmenuDisableViewMode = flag();
    } else if (key == "SkipDrawSmooth") {
      record.skipDrawSmooth = flag();
    } else if (key == "SelectIDAutoSet") {
      record.selectIdAutoSet = flag();
    } else if (key == "SoundVolumeType") {
      // One flag sets both entries of logVolumeCurve.
      const uint8_t on = flag();
      logVolumeCurve[0] = on;
      logVolumeCurve[1] = on;
    } else if (key == "FontShadowThickSize") {
      number(record.fontShadowThickSize);
    } else if (key == "FontBorderThickSize") {
      number(record.fontBorderThickSize);
    } else if (key == "SaveDataIntoKeyWaitIconNumber") {
      record.saveDataIntoKeyWaitIconNumber = flag();
    } else if (key == "SaveDataIntoMouseCursor") {
      record.saveDataIntoMouseCursor = flag();
    } else if (key == "SaveDataWithoutScriptData") {
      record.saveDataWithoutScriptData = flag();
    } else if (key == "SaveDataWithoutGraphicTransmittance") {
      append(record.saveDataWithoutGraphicTransmittance);
    } else if (key == "SaveDataWithoutGraphicLayer") {
      append(record.saveDataWithoutGraphicLayer);
    } else if (key == "SpriteWithoutGraphicAttribute") {
      append(record.spriteWithoutGraphicAttribute);
    }
    // "DebugMode_SaveDataWithoutScriptData" and unknown keys: no effect.
  }
}

bool ReadDefaultIni() {
  std::vector<uint8_t> bytes;
  // The archives are searched first, and the working directory only when no archive holds the
  // file. When neither has it, systemRecord is left unchanged.
  if (!FetchFile(DefaultIniFileName, bytes) && !platform::ReadWholeFile(DefaultIniFileName, bytes)) return false;
  ApplyDefaultIni(ParseDefaultIni(bytes), systemRecord, IniEffects::Run);
  return true;
}

}  // namespace core
