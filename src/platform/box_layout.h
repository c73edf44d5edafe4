// The drawn message box: where its text and buttons go, and its picture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/ui_font.h"

namespace platform {

constexpr int BoxFontPixels = 16;

struct BoxButton {
  int answer = 0;
  std::u32string label;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct BoxLayout {
  int width = 0;   // the box's client size in pixels
  int height = 0;
  int textX = 0;
  int textY = 0;   // top of the first line
  std::vector<std::u32string> lines;  // after breaking at "\n" and wrapping
  std::vector<BoxButton> buttons;
};

// The label of an answer's button in the edition's language.
std::u32string ButtonLabel(int answer, CodePage codePage);
// Breaks the text at its line breaks and wraps lines wider than maxWidth pixels (at a blank when the line
// has one, else between characters).
std::vector<std::u32string> WrapBoxText(UiFont& font, std::string_view textUtf8, int maxWidth);
BoxLayout LayOutBox(UiFont& font, std::string_view textUtf8, unsigned buttonSet, CodePage codePage);
// The button under the point, or -1.
int ButtonAt(const BoxLayout& layout, int x, int y);
// The picture of the box (0x00RRGGBB, layout.width × layout.height); focused and hovered are button
// indexes or -1.
std::vector<uint32_t> DrawBox(UiFont& font, const BoxLayout& layout, int focused, int hovered);

}  // namespace platform
