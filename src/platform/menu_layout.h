// Where a popup menu and its items stand in the owner's picture: sizes from the item texts, placement at
// a point or beside the item that opened a submenu (kept inside the picture, flipped where it would
// overflow), and the scrolled view of a popup taller than the picture. Pixels of the picture throughout.
// Pure: no font or display needed (text widths come through MenuMetrics). Private to the platform layer.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/menu_store.h"
#include "platform/window.h"

namespace platform {

// The frame around the items, on each side.
constexpr int MenuBorder = 3;
// Above and below an item's text.
constexpr int MenuItemPadding = 3;
constexpr int MenuSeparatorHeight = 9;
// The column of check and radio marks before the texts, and the one of submenu arrows after them.
constexpr int MenuMarkColumn = 20;
constexpr int MenuArrowColumn = 20;
// The strips with the scroll arrows at the top and bottom of a popup that scrolls.
constexpr int MenuScrollStrip = 12;
constexpr int MenuMinTextWidth = 40;

struct MenuMetrics {
  int lineHeight = 16;  // of the item font, in pixels
  std::function<int(std::u32string_view)> textWidth;  // advance width of a text in pixels
};

// The measured popup and its place in the picture.
struct PopupLayout {
  Rect frame;                     // the whole popup with its border
  std::vector<int> itemHeights;   // each item's height
  bool scrolls = false;           // taller than the picture: shows a window of its items between arrows
  int firstVisible = 0;           // the first item shown (0 unless it scrolls)

  int ItemCount() const { return static_cast<int>(itemHeights.size()); }
  // The area the items are shown in (inside the border and, when it scrolls, between the arrow strips).
  Rect ItemArea() const;
  Rect UpArrow() const;    // empty unless it scrolls
  Rect DownArrow() const;
  // The index one past the last item that is wholly shown from firstVisible on.
  int EndVisible() const;
  // The largest firstVisible that still fills the item area.
  int LastFirstVisible() const;
  // The item's rectangle in the picture; false when it is scrolled out of view.
  bool ItemRect(int index, Rect& rect) const;
  // The shown item at the point, -1 for none.
  int ItemAt(int x, int y) const;
  // Scrolls by items (positive: down the list), kept in range; true when the view moved.
  bool ScrollBy(int items);
  // Scrolls the least that shows the item whole.
  void ScrollIntoView(int index);
};

// Sizes the popup for the items (frame at 0,0), limited to the picture's height; it scrolls when its items
// do not fit.
PopupLayout MeasurePopup(const MenuMetrics& metrics, const std::vector<MenuItemView>& items, int pictureHeight);

// Moves the measured popup to the point as TrackPopupMenu's alignment flags say (TpmCenterAlign,
// TpmRightAlign, TpmVCenterAlign, TpmBottomAlign), flipped to the other side of the point where it would
// overflow the picture, then kept inside it.
void PlacePopupAtPoint(PopupLayout& popup, Point point, uint32_t flags, int pictureWidth, int pictureHeight);

// Moves the measured submenu beside the item that opened it (that item's rectangle): to the right of the
// parent popup with its first item level with the opener, else to the left; raised where it would overflow
// the bottom. Where it fits beside the parent on neither side, it lies over the parent's other rows: just
// below the opener's row, else just above it, pushed against the picture's edge on the side that leaves
// more of the parent in sight, and shortened to scroll where even the larger room is too low. It never
// covers the opener's row, nor the pointer (when given) unless every place that spares the opener covers
// it; only a picture too small to hold a scrolling popup beside the opener's row leaves the submenu over it.
void PlaceSubmenu(PopupLayout& popup, const Rect& parentFrame, const Rect& openerItem, const Point* pointer,
                  int pictureWidth, int pictureHeight);

inline bool RectContains(const Rect& rect, int x, int y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}  // namespace platform
