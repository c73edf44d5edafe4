#include "platform/menu_layout.h"

#include <algorithm>

namespace platform {
namespace {

// Moves the frame so that it lies inside 0..limit on one axis (the near edge wins when it cannot fit).
void KeepInside(int32_t& low, int32_t& high, int limit) {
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

void MoveTo(PopupLayout& popup, int x, int y) {
  const int width = popup.frame.right - popup.frame.left;
  const int height = popup.frame.bottom - popup.frame.top;
  popup.frame = Rect{x, y, x + width, y + height};
}

}  // namespace

Rect PopupLayout::ItemArea() const {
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
  if (index < firstVisible || index >= EndVisible()) return false;
  const Rect area = ItemArea();
  int top = area.top;
  for (int i = firstVisible; i < index; ++i) top += itemHeights[static_cast<size_t>(i)];
  rect = Rect{area.left, top, area.right, top + itemHeights[static_cast<size_t>(index)]};
  return true;
}

int PopupLayout::ItemAt(int x, int y) const {
  const Rect area = ItemArea();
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
    const int height = item.IsSeparator() ? MenuSeparatorHeight : metrics.lineHeight + 2 * MenuItemPadding;
    popup.itemHeights.push_back(height);
    contentHeight += height;
    if (!item.IsSeparator() && metrics.textWidth) textWidth = std::max(textWidth, metrics.textWidth(item.text));
  }
  const int width = 2 * MenuBorder + MenuMarkColumn + textWidth + MenuArrowColumn;
  int height = 2 * MenuBorder + contentHeight;
  if (pictureHeight > 0 && height > pictureHeight) {
    popup.scrolls = true;
    height = pictureHeight;
  }
  popup.frame = Rect{0, 0, width, height};
  return popup;
}

void PlacePopupAtPoint(PopupLayout& popup, Point point, uint32_t flags, int pictureWidth, int pictureHeight) {
  const int width = popup.frame.right - popup.frame.left;
  const int height = popup.frame.bottom - popup.frame.top;
  int x = point.x;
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
  KeepInside(popup.frame.left, popup.frame.right, pictureWidth);
  KeepInside(popup.frame.top, popup.frame.bottom, pictureHeight);
}

void PlaceSubmenu(PopupLayout& popup, const Rect& parentFrame, const Rect& openerItem, int pictureWidth,
                  int pictureHeight) {
  const int width = popup.frame.right - popup.frame.left;
  const int height = popup.frame.bottom - popup.frame.top;
  int x = parentFrame.right - MenuBorder;
  if (x + width > pictureWidth) x = parentFrame.left - width + MenuBorder;
  int y = openerItem.top - MenuBorder;
  if (y + height > pictureHeight) y = pictureHeight - height;
  MoveTo(popup, x, y);
  KeepInside(popup.frame.left, popup.frame.right, pictureWidth);
  KeepInside(popup.frame.top, popup.frame.bottom, pictureHeight);
}

}  // namespace platform
