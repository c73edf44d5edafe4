/*
 * Paints the open popups of a tracked menu into a 0x00RRGGBB pixel buffer. DrawMenuPopups wraps
 * the buffer in a Canvas and draws each popup in the order given, so later popups (submenus) cover
 * earlier ones. Each popup is filled with MenuFace and framed, and only the items its PopupLayout
 * shows, from firstVisible up to EndVisible, are drawn, plus scroll arrows when the layout
 * scrolls. Every position comes from PopupLayout; this code only paints. MetricsOf hands the same
 * font's line height and text widths to layout, so layout and drawing measure text alike.
 */
#include "platform/menu_draw.h"

#include "platform/ui_canvas.h"

namespace platform {
namespace {

constexpr uint32_t SeparatorShadow = 0xA0A0A0;
constexpr uint32_t SeparatorLight = 0xFFFFFF;
constexpr int MarkSize = 13;  // the square a check or radio mark is drawn in
constexpr int RadioDot = 7;
constexpr int ArrowHalf = 4;  // half the height of a submenu or scroll arrow

// A triangle pointing right whose tip is at (x, y).
void RightArrow(Canvas& canvas, int x, int y, uint32_t colour) {
  // Column i is 2*(ArrowHalf-i)+1 rows tall and starts i rows lower. With ArrowHalf 4, column x-4
  // spans the 9 rows around y and column x covers only row y, so the tip lands at (x, y).
  for (int i = 0; i <= ArrowHalf; ++i) canvas.Fill(x - ArrowHalf + i, y - ArrowHalf + i, 1, 2 * (ArrowHalf - i) + 1, colour);
}

// A triangle pointing up (or down) centred in the strip.
void ScrollArrow(Canvas& canvas, const Rect& strip, bool up, uint32_t colour) {
  const int centreX = (strip.left + strip.right) / 2;
  const int top = (strip.top + strip.bottom) / 2 - ArrowHalf / 2;
  for (int i = 0; i <= ArrowHalf; ++i) {
    // Row i is 2*i+1 pixels wide. Pointing up puts the one-pixel row at the top; pointing down
    // reverses the order.
    const int row = up ? top + i : top + ArrowHalf - i;
    canvas.Fill(centreX - i, row, 2 * i + 1, 1, colour);
  }
}

void DrawItem(UiFont& font, Canvas& canvas, const MenuItemView& item, const Rect& rect, bool highlighted) {
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  if (item.IsSeparator()) {
    const int middle = rect.top + h / 2;
    // A shadow line above a light line across the row's middle, inset 2 pixels at each side. A
    // separator gets no highlight, mark or text.
    canvas.Fill(rect.left + 2, middle - 1, w - 4, 1, SeparatorShadow);
    canvas.Fill(rect.left + 2, middle, w - 4, 1, SeparatorLight);
    return;
  }
  if (highlighted) canvas.Fill(rect.left, rect.top, w, h, MenuHighlightFace);
  // Highlight wins over grey, so a greyed item under the highlight is drawn in MenuHighlightText.
  const uint32_t ink = highlighted ? MenuHighlightText : (item.flags & MfGrayed) ? MenuGreyColour : MenuTextColour;
  // The mark is centred in the MenuMarkColumn-wide column at the item's left, and the text begins
  // right after that column.
  const int markX = rect.left + (MenuMarkColumn - MarkSize) / 2;
  const int markY = rect.top + (h - MarkSize) / 2;
  if (item.flags & MfChecked) {
    if (item.flags & MftRadioCheck) {
      canvas.Disc(markX + (MarkSize - RadioDot) / 2, markY + (MarkSize - RadioDot) / 2, RadioDot, ink);
    } else {
      canvas.Tick(markX, markY, ink);
    }
  }
  const int textX = rect.left + MenuMarkColumn;
  // Centres the font's line height in the row, then steps down by the ascent to reach the
  // baseline.
  const int baseline = rect.top + (h - font.LineHeight()) / 2 + font.Ascent();
  font.Draw(item.text, textX, baseline, ink, canvas.pixels, canvas.width, canvas.height, canvas.pitch);
  // keyLetter indexes the text after ParseItemText removed the "&" marks, and is -1 when there is
  // none. The bound check keeps substr inside the text.
  if (item.keyLetter >= 0 && static_cast<size_t>(item.keyLetter) < item.text.size()) {
    const std::u32string_view text(item.text);
    // The underline starts at the width of the text before the letter. For "Save As" with key
    // letter 5, it starts at the width of "Save " and is as wide as "A".
    const int underlineX = textX + font.TextWidth(text.substr(0, static_cast<size_t>(item.keyLetter)));
    const int underlineWidth = font.TextWidth(text.substr(static_cast<size_t>(item.keyLetter), 1));
    canvas.Fill(underlineX, baseline + 2, underlineWidth, 1, ink);
  }
  // The tip sits inside the MenuArrowColumn at the row's right end, half an arrow right of that
  // column's centre.
  if (item.submenu != nullptr) RightArrow(canvas, rect.right - MenuArrowColumn / 2 + ArrowHalf / 2, rect.top + h / 2, ink);
}

void DrawPopup(UiFont& font, Canvas& canvas, const OpenPopup& popup) {
  const PopupLayout& layout = popup.layout;
  const Rect& frame = layout.frame;
  const int w = frame.right - frame.left;
  const int h = frame.bottom - frame.top;
  canvas.Fill(frame.left, frame.top, w, h, MenuFace);
  canvas.Frame(frame.left, frame.top, w, h, 1, MenuBorderColour);
  const int end = layout.EndVisible();
  for (int i = layout.firstVisible; i < end; ++i) {
    Rect rect;
    if (layout.ItemRect(i, rect))
      DrawItem(font, canvas, popup.items[static_cast<size_t>(i)], rect, i == popup.highlighted);
  }
  if (!layout.scrolls) return;
  // Each arrow is grey when there is nothing more to scroll that way: above, when the first item
  // is already shown; below, when EndVisible has reached the last item.
  ScrollArrow(canvas, layout.UpArrow(), true, layout.firstVisible > 0 ? MenuTextColour : MenuGreyColour);
  ScrollArrow(canvas, layout.DownArrow(), false, end < layout.ItemCount() ? MenuTextColour : MenuGreyColour);
}

}  // namespace

MenuMetrics MetricsOf(UiFont& font) {
  MenuMetrics metrics;
  metrics.lineHeight = font.LineHeight();
  // The lambda keeps a reference to the font, so the metrics are usable only while that font
  // lives.
  metrics.textWidth = [&font](std::u32string_view text) { return font.TextWidth(text); };
  return metrics;
}

void DrawMenuPopups(UiFont& font, const std::vector<OpenPopup>& popups, uint32_t* pixels, int width, int height,
                    int pitch) {
  Canvas canvas{pixels, width, height, pitch};
  for (const OpenPopup& popup : popups) DrawPopup(font, canvas, popup);
}

}  // namespace platform
