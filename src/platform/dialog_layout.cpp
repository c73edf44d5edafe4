/*
 * Turns a dialog template into pixel rectangles and draws the dialog into a new pixel buffer.
 * LayOutDialog measures the font once to get the dialog-unit scale. It places each control from
 * its template units, widens the control (and the dialog) when its text needs more room, and keeps
 * each decoded text for drawing. DialogControlAt and DrawDialog walk the layout's rectangles and
 * the Dialog's control states together by index, so both must come from the same template in the
 * same order. Drawing reads check states and focus but never changes them.
 */
#include "platform/dialog_layout.h"

#include <algorithm>

#include "platform/ui_canvas.h"

namespace platform {
namespace {

constexpr uint32_t Background = 0xF0F0F0;
constexpr uint32_t TextColour = 0x000000;
constexpr uint32_t ButtonFace = 0xE1E1E1;
constexpr uint32_t ButtonPressed = 0xCCE4F7;
constexpr uint32_t ButtonBorder = 0xADADAD;
constexpr uint32_t AccentBorder = 0x0078D7;
constexpr uint32_t GroupLine = 0xDCDCDC;
constexpr uint32_t MarkFace = 0xFFFFFF;
constexpr uint32_t MarkBorder = 0x333333;

// Scale from dialog units to pixels, rounded to the nearest pixel: baseX 7 gives X(10) = (70 + 2)
// / 4 = 18, and baseY 16 gives Y(14) = (224 + 4) / 8 = 28.
struct DialogUnits {
  int baseX = 1;  // pixels per four horizontal units
  int baseY = 1;  // pixels per eight vertical units
  int X(int units) const { return (units * baseX + 2) / 4; }
  int Y(int units) const { return (units * baseY + 4) / 8; }
};

DialogUnits UnitsOf(UiFont& font) {
  DialogUnits units;
  const int letters = font.TextWidth(U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // The width of all 52 letters divided by 26 is twice the average width; adding one and halving
  // rounds it, so 364 pixels gives (14 + 1) / 2 = 7. Both bases stay at least 1 even for a font
  // that measures zero.
  units.baseX = std::max(1, (letters / 26 + 1) / 2);
  units.baseY = std::max(1, font.LineHeight());
  return units;
}

bool IsButton(DialogControlKind kind) {
  return kind == DialogControlKind::PushButton || kind == DialogControlKind::DefaultPushButton;
}

bool IsMarked(DialogControlKind kind) {
  return kind == DialogControlKind::AutoCheckBox || kind == DialogControlKind::AutoRadioButton;
}

// The width in pixels that a control's text takes within it.
int TextRoom(UiFont& font, DialogControlKind kind, const std::u32string& text) {
  const int width = font.TextWidth(text);
  // A check box or radio button needs its mark and the gap before its text, and a group box needs
  // its indent. Every other kind is measured as a button, with its frame on both sides.
  if (IsMarked(kind)) return DialogMarkSize + DialogMarkGap + width;
  if (kind == DialogControlKind::GroupBox) return DialogGroupTextIndent + width;
  return width + 2 * DialogButtonFrame;
}

void DrawText(UiFont& font, Canvas& canvas, const std::u32string& text, int x, int top, int height) {
  // Centres the font's line in the given height and puts the baseline one ascent below it: height
  // 23, line height 17 and ascent 13 give top + 3 + 13.
  const int baseline = top + (height - font.LineHeight()) / 2 + font.Ascent();
  font.Draw(text, x, baseline, TextColour, canvas.pixels, canvas.width, canvas.height, canvas.pitch);
}

void DrawButton(UiFont& font, Canvas& canvas, const Rect& rect, const std::u32string& text, bool isDefault,
                bool focused, bool pressed) {
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  canvas.Fill(rect.left, rect.top, w, h, pressed ? ButtonPressed : ButtonFace);
  // The default button gets a two-pixel accent frame and any other a one-pixel border; focus is a
  // dotted rectangle 3 pixels inside the edge.
  canvas.Frame(rect.left, rect.top, w, h, isDefault ? 2 : 1, isDefault ? AccentBorder : ButtonBorder);
  if (focused) canvas.Dotted(rect.left + 3, rect.top + 3, w - 6, h - 6, TextColour);
  DrawText(font, canvas, text, rect.left + (w - font.TextWidth(text)) / 2, rect.top, h);
}

void DrawMarked(UiFont& font, Canvas& canvas, const Rect& rect, const std::u32string& text, bool radio,
                bool checked, bool focused) {
  const int h = rect.bottom - rect.top;
  // The mark is centred vertically at the control's left edge. The radio dot is inset 4 pixels, so
  // with DialogMarkSize 13 it is 5 pixels across.
  const int markY = rect.top + (h - DialogMarkSize) / 2;
  if (radio) {
    canvas.Disc(rect.left, markY, DialogMarkSize, MarkBorder);
    canvas.Disc(rect.left + 1, markY + 1, DialogMarkSize - 2, MarkFace);
    if (checked) canvas.Disc(rect.left + 4, markY + 4, DialogMarkSize - 8, TextColour);
  } else {
    canvas.Fill(rect.left, markY, DialogMarkSize, DialogMarkSize, MarkFace);
    canvas.Frame(rect.left, markY, DialogMarkSize, DialogMarkSize, 1, MarkBorder);
    if (checked) canvas.Tick(rect.left, markY, TextColour);
  }
  const int textX = rect.left + DialogMarkSize + DialogMarkGap;
  DrawText(font, canvas, text, textX, rect.top, h);
  // The focus outline surrounds only the text, with two pixels to spare on each side, and not the
  // mark.
  if (focused) canvas.Dotted(textX - 2, rect.top, font.TextWidth(text) + 4, h, TextColour);
}

void DrawGroup(UiFont& font, Canvas& canvas, const Rect& rect, const std::u32string& text) {
  // The frame starts half a line down, so its top line runs through the middle of the caption; the
  // background fill behind the caption breaks the line there.
  const int lineY = rect.top + font.LineHeight() / 2;
  canvas.Frame(rect.left, lineY, rect.right - rect.left, rect.bottom - lineY, 1, GroupLine);
  const int textX = rect.left + DialogGroupTextIndent;
  canvas.Fill(textX - 2, rect.top, font.TextWidth(text) + 4, font.LineHeight(), Background);
  DrawText(font, canvas, text, textX, rect.top, font.LineHeight());
}

}  // namespace

DialogLayout LayOutDialog(UiFont& font, const DialogTemplate& dialogTemplate) {
  const DialogUnits units = UnitsOf(font);
  DialogLayout layout;
  // Each size is at least one pixel, so a template of zero size still gives a buffer.
  layout.width = std::max(1, units.X(dialogTemplate.width));
  layout.height = std::max(1, units.Y(dialogTemplate.height));
  int templateRight = 0;  // the rightmost control edge as the template places it
  int right = 0;          // and once the texts have their room
  for (const DialogControl& control : dialogTemplate.controls) {
    const int left = units.X(control.x);
    const int top = units.Y(control.y);
    std::u32string text = DecodeUtf8(control.textUtf8);
    const int width = units.X(control.width);
    templateRight = std::max(templateRight, left + width);
    // A control keeps its template width unless its text needs more; only the width grows, and the
    // height stays the template's.
    const int fitted = std::max(width, TextRoom(font, control.kind, text));
    right = std::max(right, left + fitted);
    layout.controls.push_back(Rect{left, top, left + fitted, top + units.Y(control.height)});
    layout.texts.push_back(std::move(text));
  }
  // The dialog grows only when a text pushed a control past the template's rightmost edge, and it
  // keeps the template's margin beyond that edge: a 200-pixel dialog whose controls end at 180 and
  // whose widest text needs 230 becomes 230 + 20 = 250 pixels.
  if (right > templateRight) layout.width = std::max(layout.width, right + std::max(0, layout.width - templateRight));
  return layout;
}

int DialogControlAt(const DialogLayout& layout, const Dialog& dialog, int x, int y) {
  // Bounded by the shorter of the two lists; the first hit in template order wins. Group boxes are
  // skipped, so a click inside one reaches the controls it encloses.
  for (size_t i = 0; i < layout.controls.size() && i < dialog.controls.size(); ++i) {
    if (dialog.controls[i].control.kind == DialogControlKind::GroupBox) continue;
    const Rect& rect = layout.controls[i];
    if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) return static_cast<int>(i);
  }
  return -1;
}

std::vector<uint32_t> DrawDialog(UiFont& font, const DialogLayout& layout, const Dialog& dialog, int pressed) {
  // Every pixel starts as the background, and the pitch equals the width, so rows are packed one
  // after another.
  std::vector<uint32_t> pixels(static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height), Background);
  Canvas canvas{pixels.data(), layout.width, layout.height, layout.width};
  // Controls draw in template order, so where two overlap the later one paints over the earlier.
  for (size_t i = 0; i < layout.controls.size() && i < dialog.controls.size(); ++i) {
    const DialogControlState& state = dialog.controls[i];
    const Rect& rect = layout.controls[i];
    const bool focused = dialog.focus == static_cast<int>(i);
    const DialogControlKind kind = state.control.kind;
    if (IsButton(kind)) {
      DrawButton(font, canvas, rect, layout.texts[i], IsShownAsDefault(dialog, i), focused,
                 pressed == static_cast<int>(i));
    } else if (kind == DialogControlKind::GroupBox) {
      DrawGroup(font, canvas, rect, layout.texts[i]);
    } else {
      DrawMarked(font, canvas, rect, layout.texts[i], kind == DialogControlKind::AutoRadioButton, state.checked,
                 focused);
    }
  }
  return pixels;
}

}  // namespace platform
