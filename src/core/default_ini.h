// "default.ini": the game's settings file, read once at start-up into `systemRecord`.
//
// Lines end at CR or LF and hold at most 1023 bytes; blank, TAB and comma separate words; "//" starts a
// comment; a line is a key, "=" and up to 16 values. Keys match exactly (letter case included); unknown
// keys are ignored. Numbers read like strtol with base 0. The parsing is a pure function over the file's
// bytes; applying the lines to a record is a separate step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/system_record.h"

namespace core {

constexpr std::string_view DefaultIniFileName = "default.ini";
constexpr size_t DefaultIniMaxLineBytes = 1023;  // bytes of a line that are read; the rest is dropped
constexpr size_t DefaultIniMaxValues = 16;       // values of a line that are kept; the rest is dropped

// One setting line: its key and the words after "=" (code-page bytes). A line without "=" has no values.
struct DefaultIniLine {
  std::string key;
  std::vector<std::string> values;
};

// The setting lines of a file's bytes, in file order. Empty lines, comment-only lines and lines whose
// second word comes before any "=" are left out.
std::vector<DefaultIniLine> ParseDefaultIni(std::span<const uint8_t> bytes);

// A number as strtol reads it with base 0 on a system with 32-bit long: optional sign, then "0x"
// hexadecimal, a leading 0 octal, else decimal, stopping at the first other character; no digits give 0;
// values beyond the 32-bit range saturate.
int32_t ParseIniNumber(std::string_view word);

// Whether applying the lines may act outside the record: load cursor files and check (and offer to
// create) the save-data folder with a box. Skip is for tools and fuzzing.
enum class IniEffects { Run, Skip };

// Applies the lines to the record and to the values beside it (fileSearchVolumeName, logVolumeCurve), in
// order: later lines overwrite earlier ones, except the list keys, which append.
void ApplyDefaultIni(const std::vector<DefaultIniLine>& lines, SystemRecord& record, IniEffects effects);

// Reads "default.ini" from the data archives, else from the working directory, and applies it to
// `systemRecord`. False when neither holds the file: every setting keeps its default.
bool ReadDefaultIni();

}  // namespace core
