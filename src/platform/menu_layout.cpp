/*
 * Sizes and places the popups of a tracked menu in picture pixels. MeasurePopup gives a frame at
 * the origin sized for the items, marked as scrolling when it is taller than the picture.
 * PlacePopupAtPoint or PlaceSubmenu then moves that frame, so measuring must come first. The
 * PopupLayout members derive the item area, scroll strips, visible range and hit tests from frame,
 * itemHeights and firstVisible each time they are asked. KeepInside is the shared clamp that
 * shifts a frame back inside the picture, with the near edge winning.
 */
#include "platform/menu_layout.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

// Moves the frame so that it lies inside 0..limit on one axis (the near edge wins when it cannot fit).
void KeepInside(int32_t& low, int32_t& high, int limit) {
  // For example, low 90, high 130 and limit 100 give high 100 and low 60. A frame wider than the
  // limit ends with low at 0 and high still past the limit.
  const int32_t size = high - low;
  if (high > limit) {
    high = limit;
    low = high - size;
  }
  if (low < 0) {
    low = 0;
    high = size;
  }
}

// Where a span of the size starting at low lies once kept inside 0..limit (the near edge wins).
int KeptInside(int low, int size, int limit) {
  int32_t start = low;
  int32_t end = low + size;
  KeepInside(start, end, limit);
  return start;
}

// Converts a width and height into right and bottom edges.
Rect Sized(int x, int y, int width, int height) { return Rect{x, y, x + width, y + height}; }

bool Overlap(const Rect& a, const Rect& b) {
  // Edges are half-open, so two rects that only touch along an edge do not overlap.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The lowest popup that still shows one item between its scroll arrows.
int LowestScrollingHeight(const PopupLayout& popup) {
  int item = 0;
  for (int height : popup.itemHeights) item = std::max(item, height);
  // Both borders, both scroll strips, and the tallest item, so that any item fits between the
  // arrows.
  return 2 * MenuBorder + 2 * MenuScrollStrip + item;
}

void MoveTo(PopupLayout& popup, int x, int y) {
  const int width = popup.frame.right - popup.frame.left;
  const int height = popup.frame.bottom - popup.frame.top;
  popup.frame = Rect{x, y, x + width, y + height};
}

}  // namespace

Rect PopupLayout::ItemArea() const {
  // The scroll strips take their height from the top and bottom only when the popup scrolls.
  const int strip = scrolls ? MenuScrollStrip : 0;
  return Rect{frame.left + MenuBorder, frame.top + MenuBorder + strip, frame.right - MenuBorder,
              frame.bottom - MenuBorder - strip};
}

Rect PopupLayout::UpArrow() const {
  if (!scrolls) return Rect{};
  return Rect{frame.left + MenuBorder, frame.top + MenuBorder, frame.right - MenuBorder,
              frame.top + MenuBorder + MenuScrollStrip};
}

Rect PopupLayout::DownArrow() const {
  if (!scrolls) return Rect{};
  return Rect{frame.left + MenuBorder, frame.bottom - MenuBorder - MenuScrollStrip, frame.right - MenuBorder,
              frame.bottom - MenuBorder};
}

int PopupLayout::EndVisible() const {
  const Rect area = ItemArea();
  int room = area.bottom - area.top;
  int index = std::clamp(firstVisible, 0, ItemCount());
  // Counts only items that fit wholly, so a partly covered item at the bottom is not visible. For
  // example, room 50 with heights 20, 20, 20 starting at 0 gives 2.
  while (index < ItemCount() && itemHeights[static_cast<size_t>(index)] <= room)
    room -= itemHeights[static_cast<size_t>(index++)];
  return index;
}

int PopupLayout::LastFirstVisible() const {
  const Rect area = ItemArea();
  int room = area.bottom - area.top;
  int first = ItemCount();
  while (first > 0 && itemHeights[static_cast<size_t>(first - 1)] <= room) room -= itemHeights[static_cast<size_t>(--first)];
  return std::min(first, std::max(ItemCount() - 1, 0));
}

bool PopupLayout::ItemRect(int index, Rect& rect) const {
  // Only visible items have a rect, and it is measured from the area's top through the visible
  // items above it.
  if (index < firstVisible || index >= EndVisible()) return false;
  const Rect area = ItemArea();
  int top = area.top;
  for (int i = firstVisible; i < index; ++i) top += itemHeights[static_cast<size_t>(i)];
  rect = Rect{area.left, top, area.right, top + itemHeights[static_cast<size_t>(index)]};
  return true;
}

int PopupLayout::ItemAt(int x, int y) const {
  const Rect area = ItemArea();
  // Gives -1 over the border and scroll strips, and also below the last visible item.
  if (!RectContains(area, x, y)) return -1;
  int top = area.top;
  const int end = EndVisible();
  for (int i = firstVisible; i < end; ++i) {
    top += itemHeights[static_cast<size_t>(i)];
    if (y < top) return i;
  }
  return -1;
}

bool PopupLayout::ScrollBy(int items) {
  if (!scrolls) return false;
  // Clamped between 0 and LastFirstVisible, so scrolling past either end stops there. Returns
  // false when nothing moved.
  const int moved = std::clamp(firstVisible + items, 0, LastFirstVisible());
  if (moved == firstVisible) return false;
  firstVisible = moved;
  return true;
}

void PopupLayout::ScrollIntoView(int index) {
  if (!scrolls || index < 0 || index >= ItemCount()) return;
  if (index < firstVisible) {
    firstVisible = index;
    return;
  }
  while (index >= EndVisible() && firstVisible < index) ++firstVisible;
}

PopupLayout MeasurePopup(const MenuMetrics& metrics, const std::vector<MenuItemView>& items, int pictureHeight) {
  PopupLayout popup;
  int textWidth = MenuMinTextWidth;
  int contentHeight = 0;
  for (const MenuItemView& item : items) {
    // Separators have a fixed height; every other item is one line plus MenuItemPadding above and
    // below.
    const int height = item.IsSeparator() ? MenuSeparatorHeight : metrics.lineHeight + 2 * MenuItemPadding;
    popup.itemHeights.push_back(height);
    contentHeight += height;
    // The width follows the widest text, and is at least MenuMinTextWidth. Texts are not measured
    // when the metrics carry no measuring function.
    if (!item.IsSeparator() && metrics.textWidth) textWidth = std::max(textWidth, metrics.textWidth(item.text));
  }
  const int width = 2 * MenuBorder + MenuMarkColumn + textWidth + MenuArrowColumn;
  int height = 2 * MenuBorder + contentHeight;
  // A pictureHeight of 0 or less leaves the height uncapped.
  if (pictureHeight > 0 && height > pictureHeight) {
    popup.scrolls = true;
    height = pictureHeight;
  }
  // The frame is anchored at the origin; placement moves it later.
  popup.frame = Rect{0, 0, width, height};
  return popup;
}

void PlacePopupAtPoint(PopupLayout& popup, Point point, uint32_t flags, int pictureWidth, int pictureHeight) {
  const int width = popup.frame.right - popup.frame.left;
  const int height = popup.frame.bottom - popup.frame.top;
  int x = point.x;
  // For example, left-aligned with point.x 600, width 150 and pictureWidth 640: 750 exceeds 640,
  // so x becomes 450.
  if (flags & TpmRightAlign) {
    x = point.x - width;
    if (x < 0) x = point.x;  // flipped to the right of the point
  } else if (flags & TpmCenterAlign) {
    x = point.x - width / 2;
  } else if (x + width > pictureWidth) {
    x = point.x - width;  // flipped to the left of the point
  }
  int y = point.y;
  if (flags & TpmBottomAlign) {
    y = point.y - height;
    if (y < 0) y = point.y;
  } else if (flags & TpmVCenterAlign) {
    y = point.y - height / 2;
  } else if (y + height > pictureHeight) {
    y = point.y - height;
  }
  MoveTo(popup, x, y);
  // Clamps whatever the alignment chose; a centred popup near an edge, for instance, is shifted
  // back inside.
  KeepInside(popup.frame.left, popup.frame.right, pictureWidth);
  KeepInside(popup.frame.top, popup.frame.bottom, pictureHeight);
}

void PlaceSubmenu(PopupLayout& popup, const Rect& parentFrame, const Rect& openerItem, const Point* pointer,
                  int pictureWidth, int pictureHeight) {
  const int width = popup.frame.right - popup.frame.left;
  const int height = popup.frame.bottom - popup.frame.top;
  // The places to try, best first.
  std::vector<Rect> places;
  // Puts the submenu's first row level with the opener's row (the frame top sits one border above
  // it), then keeps it inside vertically.
  const int besideY = KeptInside(openerItem.top - MenuBorder, height, pictureHeight);
  // Both sides overlap the parent by one border width, so the two frames share a border line.
  const int rightX = parentFrame.right - MenuBorder;
  const int leftX = parentFrame.left - width + MenuBorder;
  // The beside places are offered only when they fit across without clamping.
  if (rightX + width <= pictureWidth) places.push_back(Sized(rightX, besideY, width, height));
  if (leftX >= 0) places.push_back(Sized(leftX, besideY, width, height));
  // Over the parent's other rows: on the side that leaves more of the parent in sight (the player reaches
  // its other rows there); below or above the opener's row, never on it (a click that opened the submenu
  // must not land on one of its items).
  const auto parentInSight = [&](int x) {
    // The parent's width left uncovered by a submenu at x: the part left of it plus the part right
    // of it. For a parent at 100..200 with width 80 and x 150, that is 50 + 0 = 50.
    return std::max(0, std::min(x, parentFrame.right) - parentFrame.left) +
           std::max(0, parentFrame.right - std::max(x + width, parentFrame.left));
  };
  const int towardsRight = KeptInside(rightX, width, pictureWidth);
  const int towardsLeft = KeptInside(leftX, width, pictureWidth);
  const int overX = parentInSight(towardsRight) >= parentInSight(towardsLeft) ? towardsRight : towardsLeft;
  const int roomBelow = pictureHeight - openerItem.bottom;
  const int roomAbove = openerItem.top;
  // Over the parent's rows, full height first below the opener and then above it. After that comes
  // a shortened, scrolling frame in the larger room, but only if that room still shows one item
  // between the arrows.
  if (height <= roomBelow) places.push_back(Sized(overX, openerItem.bottom, width, height));
  if (height <= roomAbove) places.push_back(Sized(overX, openerItem.top - height, width, height));
  const int room = std::max(roomBelow, roomAbove);
  if (room < height && room >= LowestScrollingHeight(popup)) {
    places.push_back(roomBelow >= roomAbove ? Sized(overX, openerItem.bottom, width, room)
                                            : Sized(overX, openerItem.top - room, width, room));
  }
  const auto spares = [&](const Rect& place, bool pointerToo) {
    if (Overlap(place, openerItem)) return false;
    return !pointerToo || pointer == nullptr || !RectContains(place, pointer->x, pointer->y);
  };
  // The first pass takes the first place that spares both the opener's row and the pointer; the
  // second spares only the row. So a place covering the pointer is used only when every candidate
  // covers it.
  for (const bool pointerToo : {true, false}) {
    for (const Rect& place : places) {
      if (!spares(place, pointerToo)) continue;
      // Only the shortened candidate is lower than the measured height, and choosing it turns
      // scrolling on.
      if (place.bottom - place.top < height) popup.scrolls = true;
      popup.frame = place;
      return;
    }
  }
  // A picture too small for any of them: beside the parent as far as it goes.
  MoveTo(popup, rightX + width <= pictureWidth ? rightX : leftX, besideY);
  KeepInside(popup.frame.left, popup.frame.right, pictureWidth);
  KeepInside(popup.frame.top, popup.frame.bottom, pictureHeight);
}

}  // namespace platform
