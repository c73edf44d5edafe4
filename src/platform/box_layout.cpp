/*
 * Lays out and paints the message box the platform draws itself. WrapBoxText breaks the text into
 * lines, and LayOutBox sizes the box around those lines and a centered row of buttons from
 * BoxAnswers. ButtonAt hit-tests a point against that layout, and DrawBox renders it into a new
 * pixel buffer. DrawBox measures the font again, so it should be given the font the layout was
 * made with.
 */
#include "platform/box_layout.h"

#include <algorithm>

#include "platform/box_answers.h"
#include "platform/message_box.h"
#include "platform/ui_canvas.h"

namespace platform {
namespace {

constexpr int Margin = 16;
constexpr int MaxTextWidth = 520;
constexpr int MinBoxWidth = 240;
constexpr int ButtonWidth = 96;
constexpr int ButtonHeight = 28;
constexpr int ButtonGap = 8;
constexpr uint32_t Background = 0xF0F0F0;
constexpr uint32_t TextColor = 0x000000;
constexpr uint32_t ButtonFace = 0xE1E1E1;
constexpr uint32_t ButtonHover = 0xE5F1FB;
constexpr uint32_t ButtonBorder = 0xADADAD;
constexpr uint32_t FocusBorder = 0x0078D7;

}  // namespace

// Labels follow the code page: one set for Gb2312 and another for every other code page; an answer
// not listed is labelled "?".
std::u32string ButtonLabel(int answer, CodePage codePage) {
  const bool chinese = codePage == CodePage::Gb2312;
  switch (answer) {
    case IdOk: return chinese ? U"确定" : U"OK";
    case IdCancel: return chinese ? U"取消" : U"キャンセル";
    case IdAbort: return chinese ? U"中止(A)" : U"中止(A)";
    case IdRetry: return chinese ? U"重试(R)" : U"再試行(R)";
    case IdIgnore: return chinese ? U"忽略(I)" : U"無視(I)";
    case IdYes: return chinese ? U"是(Y)" : U"はい(Y)";
    case IdNo: return chinese ? U"否(N)" : U"いいえ(N)";
    default: return U"?";
  }
}

std::vector<std::u32string> WrapBoxText(UiFont& font, std::string_view textUtf8, int maxWidth) {
  std::vector<std::u32string> lines;
  std::u32string text = DecodeUtf8(textUtf8);
  std::u32string current;
  auto flush = [&] {
    lines.push_back(current);
    current.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'\r' || c == U'\n') {
      if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      flush();
      continue;
    }
    current.push_back(c);
    // A line shorter than two characters is never broken, so a single character wider than
    // maxWidth stays alone on its line.
    if (current.size() < 2 || font.TextWidth(current) <= maxWidth) continue;
    // Too wide: break after the last blank, else before this character.
    const size_t blank = current.find_last_of(U' ');
    // The blank > 0 test keeps a break from leaving an empty line; the blank itself is dropped,
    // and the text after it starts the next line.
    if (blank != std::u32string::npos && blank > 0) {
      std::u32string rest = current.substr(blank + 1);
      current.resize(blank);
      flush();
      current = rest;
    } else {
      current.pop_back();
      flush();
      current.push_back(c);
    }
  }
  // The final flush always adds a line, so empty text gives one empty line, and a trailing line
  // break gives a trailing empty line.
  flush();
  return lines;
}

BoxLayout LayOutBox(UiFont& font, std::string_view textUtf8, unsigned buttonSet, CodePage codePage) {
  BoxLayout layout;
  layout.lines = WrapBoxText(font, textUtf8, MaxTextWidth);
  int textWidth = 0;
  for (const std::u32string& line : layout.lines) textWidth = std::max(textWidth, font.TextWidth(line));
  const std::vector<int> answers = BoxAnswers(buttonSet);
  const int count = static_cast<int>(answers.size());
  const int buttonsWidth = count * ButtonWidth + (count - 1) * ButtonGap;
  // With two buttons, buttonsWidth is 2 * 96 + 8 = 200, or 232 with margins, so a narrow text
  // leaves the width at the 240 minimum and the row starts at (240 - 200) / 2 = 20.
  layout.width = std::max({MinBoxWidth, textWidth + 2 * Margin, buttonsWidth + 2 * Margin});
  layout.textX = Margin;
  layout.textY = Margin;
  // Clamped to 1, so a font that reports no height still moves each line down; with one line of
  // height 16, buttonsY is 16 + 16 + 16 = 48 and the height is 48 + 28 + 16 = 92.
  const int lineHeight = std::max(1, font.LineHeight());
  const int buttonsY = layout.textY + static_cast<int>(layout.lines.size()) * lineHeight + Margin;
  layout.height = buttonsY + ButtonHeight + Margin;
  int x = (layout.width - buttonsWidth) / 2;
  for (int answer : answers) {
    layout.buttons.push_back(BoxButton{answer, ButtonLabel(answer, codePage), x, buttonsY, ButtonWidth, ButtonHeight});
    x += ButtonWidth + ButtonGap;
  }
  return layout;
}

// Returns the index in layout.buttons, not the answer, or -1; the right and bottom edges count as
// outside.
int ButtonAt(const BoxLayout& layout, int x, int y) {
  for (size_t i = 0; i < layout.buttons.size(); ++i) {
    const BoxButton& button = layout.buttons[i];
    if (x >= button.x && x < button.x + button.width && y >= button.y && y < button.y + button.height)
      return static_cast<int>(i);
  }
  return -1;
}

std::vector<uint32_t> DrawBox(UiFont& font, const BoxLayout& layout, int focused, int hovered) {
  // Row-major, with a stride equal to the width; the whole box starts as background.
  std::vector<uint32_t> pixels(static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height), Background);
  Canvas canvas{pixels.data(), layout.width, layout.height, layout.width};
  const int lineHeight = std::max(1, font.LineHeight());
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const int baseline = layout.textY + static_cast<int>(i) * lineHeight + font.Ascent();
    font.Draw(layout.lines[i], layout.textX, baseline, TextColor, pixels.data(), layout.width, layout.height,
              layout.width);
  }
  for (size_t i = 0; i < layout.buttons.size(); ++i) {
    const BoxButton& button = layout.buttons[i];
    // focused and hovered are button indices like those ButtonAt returns, so -1 highlights none;
    // the focused button gets a 2-pixel border in the focus color.
    const bool isFocused = static_cast<int>(i) == focused;
    canvas.Fill(button.x, button.y, button.width, button.height,
                static_cast<int>(i) == hovered ? ButtonHover : ButtonFace);
    canvas.Frame(button.x, button.y, button.width, button.height, isFocused ? 2 : 1,
                 isFocused ? FocusBorder : ButtonBorder);
    const int labelX = button.x + (button.width - font.TextWidth(button.label)) / 2;
    // Centers the label's line height inside the button, then adds the ascent to get the baseline.
    const int baseline = button.y + (button.height - font.LineHeight()) / 2 + font.Ascent();
    font.Draw(button.label, labelX, baseline, TextColor, pixels.data(), layout.width, layout.height, layout.width);
  }
  return pixels;
}

}  // namespace platform
