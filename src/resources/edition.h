// The two editions of the program: Japanese (Shift-JIS) and Simplified Chinese (GB2312).
//
// The editions differ only in the character set of the text fonts, the message and dialog texts and the
// list of data archives. The executable chooses its edition once at start-up (main.cpp is compiled per
// edition); tests may choose either.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace resources {

enum class Edition { Japanese, Chinese };

// Selects the edition and, with it, the platform's code page and the save-file dialog's texts.
void SelectEdition(Edition edition);
Edition CurrentEdition();

// The data archives, in search order.
std::span<const std::string_view> ArchiveNames();
// LOGFONT character set of the text fonts: 128 (SHIFTJIS_CHARSET) or 134 (GB2312_CHARSET).
uint8_t FontCharSet();

// A text of either edition: the caller names both, the current edition picks one (UTF-8).
struct EditionText {
  std::string_view japanese;
  std::string_view chinese;
};
std::string_view Pick(const EditionText& text);

}  // namespace resources
