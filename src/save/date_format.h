// The date text of a slot preview: the slot file's last-write time split into calendar values by a list of
// value codes, printed through a format that the script gives.
//
// The format is never handed to the C library's printf: a script's text could ask it for pointers or
// strings that are not there. It is printed by the formatter here, which knows only what a date needs:
// "%%" and the integer conversions d, i, u, o, x and X with the flags "-", "+", " ", "#" and "0", a
// decimal width and a decimal precision, each with the C library's meaning. Anything else after a "%"
// ("*", length modifiers, other conversions, a "%" at the end) is printed as it stands. A conversion that
// finds no value left prints 0. The text stops at DateTextLimit bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/date_time.h"

namespace save {

// Bytes a date text holds at most.
constexpr size_t DateTextLimit = 255;
// Value codes a date list holds at most.
constexpr size_t DateCodeCapacity = 16;

// The format printed with the values in order.
std::string FormatDateText(std::string_view format, std::span<const int32_t> values);

// The value of one code for a time: 1 year, 2 year modulo 100, 3 month, 4 day, 11 hour modulo 12, 12 hour,
// 13 minute, 14 second; any other code 0.
int32_t DateValue(int32_t code, const core::LocalDateTime& time);

// The date text of a file time (FILETIME units, local): the codes up to the first 0 (at most
// DateCodeCapacity) give the values. Empty when the time cannot be split.
std::string SlotDateText(std::string_view format, std::span<const int32_t> codes, uint64_t fileTime);

}  // namespace save
