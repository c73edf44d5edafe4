/*
 * Implements the tracked menu as a stack of open popups: level 0 is the tracked menu, and each
 * deeper level was opened from an item of the level below it. Handle first re-reads any popup
 * whose menus changed, then routes the input to the mouse, wheel or key handler. The handlers move
 * highlights, open or close levels and end in Choose or Dismiss. Each popup is read only after the
 * onOpen hook has run, and OpenSubmenu checks its opener again because the hook may rewrite the
 * menus. Every visible change sets `changed`, which TakeChanged reports once.
 */
#include "platform/menu_tracker.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// The key letter as the virtual-key code that types it (ASCII letters and digits), else 0.
uint8_t KeyLetterCode(const MenuItemView& item) {
  // A keyLetter of -1, or one past the end of the text, means the item has no key letter, so 0 is
  // returned.
  if (item.keyLetter < 0 || static_cast<size_t>(item.keyLetter) >= item.text.size()) return 0;
  char32_t letter = item.text[static_cast<size_t>(item.keyLetter)];
  // Lower-case ASCII is folded to upper case so it matches the letter's virtual-key code: 'q'
  // becomes 'Q'. Any letter outside ASCII falls through and returns 0.
  if (letter >= U'a' && letter <= U'z') letter -= U'a' - U'A';
  if ((letter >= U'A' && letter <= U'Z') || (letter >= U'0' && letter <= U'9')) return static_cast<uint8_t>(letter);
  return 0;
}

}  // namespace

MenuTracker::MenuTracker(MenuMetrics metrics, int pictureWidth, int pictureHeight, MenuOpenHook onOpen)
    : metrics(std::move(metrics)), pictureWidth(pictureWidth), pictureHeight(pictureHeight), onOpen(std::move(onOpen)) {}

bool MenuTracker::Start(MenuHandle menu, uint32_t flags, Point point) {
  startFlags = flags;
  startPoint = point;
  popups.clear();
  state = MenuState::Open;
  OpenPopup top;
  top.menu = menu;
  // The hook runs before the read, so items it adds or changes are part of the first layout.
  if (onOpen) onOpen(menu, 0);
  if (!ReadPopup(top, 0)) {
    state = MenuState::Dismissed;
    return false;
  }
  popups.push_back(std::move(top));
  changed = true;
  return true;
}

// Reads and lays out the popup at its level: the tracked menu at the starting point, a submenu beside its
// opener in the popup below (which is already laid out).
bool MenuTracker::ReadPopup(OpenPopup& popup, size_t level) {
  // The count is taken before the items are read, so a change made after this point shows up as a
  // newer count at the next RefreshIfChanged.
  changesSeen = MenuChangeCount();
  if (!ReadMenuItems(popup.menu, popup.items)) return false;
  // MeasurePopup returns a layout with firstVisible 0, so the old scroll position is kept here and
  // restored after placement.
  const int firstVisible = popup.layout.firstVisible;
  popup.layout = MeasurePopup(metrics, popup.items, pictureHeight);
  if (level == 0) {
    PlacePopupAtPoint(popup.layout, startPoint, startFlags, pictureWidth, pictureHeight);
  } else {
    const OpenPopup& parent = popups[level - 1];
    Rect opener;
    // If the opener is scrolled out of the parent's view, the submenu is placed beside the
    // parent's whole item area instead.
    if (!parent.layout.ItemRect(popup.opener, opener)) opener = parent.layout.ItemArea();
    const Point* avoid = popup.pointerAtOpening ? &*popup.pointerAtOpening : nullptr;
    PlaceSubmenu(popup.layout, parent.layout.frame, opener, avoid, pictureWidth, pictureHeight);
  }
  // The old view is limited to the new range: a firstVisible of 7 with a LastFirstVisible of 4
  // becomes 4.
  if (popup.layout.scrolls) popup.layout.firstVisible = std::clamp(firstVisible, 0, popup.layout.LastFirstVisible());
  // A highlight is dropped when the list has shrunk past it or when its item is no longer
  // selectable.
  if (popup.highlighted >= popup.layout.ItemCount() ||
      (popup.highlighted >= 0 && !popup.items[static_cast<size_t>(popup.highlighted)].IsSelectable()))
    popup.highlighted = -1;
  return true;
}

void MenuTracker::RefreshIfChanged() {
  if (state != MenuState::Open || MenuChangeCount() == changesSeen) return;
  for (size_t level = 0; level < popups.size(); ++level) {
    if (level > 0) {
      const OpenPopup& parent = popups[level - 1];
      const int opener = popups[level].opener;
      // A submenu stays open only while its opener still exists, still carries the same submenu
      // and is still selectable. Otherwise this level and every deeper one close, and the loop
      // stops because the stack now ends at the parent.
      const bool stillAttached = opener < parent.layout.ItemCount() &&
                                 parent.items[static_cast<size_t>(opener)].submenu == popups[level].menu &&
                                 parent.items[static_cast<size_t>(opener)].IsSelectable();
      if (!stillAttached) {
        CloseAbove(level - 1);
        break;
      }
    }
    if (!ReadPopup(popups[level], level)) {
      // Only the loss of the tracked menu ends tracking; losing a deeper menu just closes that
      // level.
      if (level == 0) {
        Dismiss();
        return;
      }
      CloseAbove(level - 1);
      break;
    }
  }
  changed = true;
}

void MenuTracker::Dismiss() {
  if (state != MenuState::Open) return;
  state = MenuState::Dismissed;
  changed = true;
}

bool MenuTracker::TakeChanged() { return std::exchange(changed, false); }

void MenuTracker::CloseAbove(size_t level) {
  // Does nothing when no popup lies above the level, so `changed` stays as it was.
  if (popups.size() <= level + 1) return;
  popups.resize(level + 1);
  changed = true;
}

bool MenuTracker::OpenSubmenu(size_t level, int item, bool highlightFirst) {
  const MenuItemView& opener = popups[level].items[static_cast<size_t>(item)];
  if (!opener.IsSelectable() || opener.submenu == nullptr) return false;
  // A submenu that is already open is kept, and the hook is not sent again.
  if (level + 1 < popups.size() && popups[level + 1].opener == item) return true;  // already open
  CloseAbove(level);
  OpenPopup popup;
  popup.menu = opener.submenu;
  popup.opener = item;
  popup.pointerAtOpening = pointer;
  if (onOpen) onOpen(popup.menu, item);
  // The hook may have changed the menus, even this popup's own items: read its opener again first.
  RefreshIfChanged();
  // The refresh may have dismissed the menu or closed this level's own popup.
  if (state != MenuState::Open || level >= popups.size()) return false;
  const std::vector<MenuItemView>& items = popups[level].items;
  if (item >= static_cast<int>(items.size()) || items[static_cast<size_t>(item)].submenu != popup.menu ||
      !items[static_cast<size_t>(item)].IsSelectable())
    return false;
  if (!ReadPopup(popup, level + 1)) return false;
  popups.push_back(std::move(popup));
  changed = true;
  // Used for keyboard opening: from no highlight, MoveHighlight(1) lands on the new popup's first
  // selectable item.
  if (highlightFirst) MoveHighlight(1);
  return true;
}

void MenuTracker::Choose(const MenuItemView& item) {
  state = MenuState::Chosen;
  chosenId = item.id;
  changed = true;
}

void MenuTracker::SetHighlight(size_t level, int item) {
  OpenPopup& popup = popups[level];
  if (popup.highlighted == item) return;
  // Any pending wait for a rested pointer ends here; MouseMove starts a new one after this call
  // when the new item has a submenu.
  hoverLevel = -1;  // the pointer no longer rests where it did
  popup.highlighted = item;
  if (item >= 0) popup.layout.ScrollIntoView(item);
  changed = true;
}

// Moves the innermost popup's highlight to the next selectable item in the direction, wrapping at the ends.
void MenuTracker::MoveHighlight(int step) {
  OpenPopup& popup = popups.back();
  const int count = popup.layout.ItemCount();
  if (count == 0) return;
  int index = popup.highlighted;
  // With no highlight, the search starts just outside the list, so the first step reaches item 0
  // going down, or the last item going up.
  if (index < 0) index = step > 0 ? -1 : count;
  // The loop gives up after count tries, so a popup with no selectable items keeps its highlight
  // unchanged.
  for (int tried = 0; tried < count; ++tried) {
    // Worked example with count 5: from index 4 with step 1 the result is 0, and from 0 with step
    // -1 it is 4.
    index = (index + step + count) % count;
    if (popup.items[static_cast<size_t>(index)].IsSelectable()) {
      SetHighlight(popups.size() - 1, index);
      return;
    }
  }
}

void MenuTracker::ActivateHighlighted() {
  const size_t level = popups.size() - 1;
  const int highlighted = popups[level].highlighted;
  if (highlighted < 0) return;
  const MenuItemView& item = popups[level].items[static_cast<size_t>(highlighted)];
  if (!item.IsSelectable()) return;
  if (item.submenu != nullptr) {
    OpenSubmenu(level, highlighted, true);
    return;
  }
  Choose(item);
}

// One matching item is chosen (or opened); with several, each press highlights the next one.
void MenuTracker::PressKeyLetter(uint8_t virtualKey) {
  const size_t level = popups.size() - 1;
  const OpenPopup& popup = popups[level];
  std::vector<int> matches;
  for (int i = 0; i < popup.layout.ItemCount(); ++i) {
    const MenuItemView& item = popup.items[static_cast<size_t>(i)];
    if (item.IsSelectable() && KeyLetterCode(item) == virtualKey) matches.push_back(i);
  }
  if (matches.empty()) return;
  // A single match acts at once, either opening its submenu or choosing its command.
  if (matches.size() == 1) {
    SetHighlight(level, matches.front());
    ActivateHighlighted();
    return;
  }
  // Takes the first match after the current highlight, wrapping to the first match. With matches
  // {2,5,8}: a highlight of 5 gives 8, 8 gives 2, and -1 gives 2.
  int next = matches.front();
  for (int match : matches) {
    if (match > popup.highlighted) {
      next = match;
      break;
    }
  }
  SetHighlight(level, next);
}

void MenuTracker::KeyDown(uint8_t virtualKey) {
  switch (virtualKey) {
    case VkDown: MoveHighlight(1); return;
    case VkUp: MoveHighlight(-1); return;
    case VkRight: {
      const int highlighted = popups.back().highlighted;
      if (highlighted >= 0) OpenSubmenu(popups.size() - 1, highlighted, true);
      return;
    }
    case VkLeft:
      // Left closes only the innermost submenu; on the tracked menu alone it does nothing, whereas
      // Escape there dismisses.
      if (popups.size() > 1) CloseAbove(popups.size() - 2);
      return;
    case VkEscape:
      if (popups.size() > 1) {
        CloseAbove(popups.size() - 2);
      } else {
        Dismiss();
      }
      return;
    case VkReturn: ActivateHighlighted(); return;
    default: PressKeyLetter(virtualKey); return;
  }
}

int MenuTracker::PopupAt(int x, int y) const {
  // Searches the deepest popup first, because a submenu can lie over its parent.
  for (int level = static_cast<int>(popups.size()) - 1; level >= 0; --level)
    if (RectContains(popups[static_cast<size_t>(level)].layout.frame, x, y)) return level;
  return -1;
}

void MenuTracker::MouseMove(int x, int y, uint64_t timeMs) {
  pointer = Point{x, y};
  const int found = PopupAt(x, y);
  const size_t innermost = popups.size() - 1;
  if (found < 0) {
    // When the pointer is off every popup, only the innermost popup's highlight is cleared.
    SetHighlight(innermost, -1);
    return;
  }
  const auto level = static_cast<size_t>(found);
  const int item = popups[level].layout.ItemAt(x, y);
  const bool selectable = item >= 0 && popups[level].items[static_cast<size_t>(item)].IsSelectable();
  if (level < innermost) {
    // Over the popup a submenu came from: another item there closes the submenu; its opener keeps it.
    if (!selectable || popups[level + 1].opener == item) return;
    CloseAbove(level);
  }
  SetHighlight(level, selectable ? item : -1);
  // Coming onto an item with a submenu starts its wait; moving within the item keeps it.
  if (selectable && popups[level].items[static_cast<size_t>(item)].submenu != nullptr &&
      (hoverLevel != found || hoverItem != item)) {
    hoverLevel = found;
    hoverItem = item;
    hoverSince = timeMs;
  }
}

void MenuTracker::NotePointer(Point point) {
  // Later calls are ignored once a position is known, so real mouse input always wins.
  if (!pointer) pointer = point;
}

void MenuTracker::Tick(uint64_t nowMs) {
  // With hoverSince at 1000, Tick(1399) still waits and Tick(1400) opens the submenu. The exchange
  // clears the wait, so the submenu opens at most once per rest.
  if (state != MenuState::Open || hoverLevel < 0 || nowMs < hoverSince + MenuHoverOpenMs) return;
  const auto level = static_cast<size_t>(std::exchange(hoverLevel, -1));
  // Only while the item is still highlighted and no submenu is open from its popup.
  if (level + 1 != popups.size() || popups[level].highlighted != hoverItem) return;
  OpenSubmenu(level, hoverItem, false);
}

void MenuTracker::ButtonDown(int x, int y) {
  pointer = Point{x, y};
  const int found = PopupAt(x, y);
  // A press outside every popup closes the whole menu.
  if (found < 0) {
    Dismiss();
    return;
  }
  pressedInside = true;
  const auto level = static_cast<size_t>(found);
  PopupLayout& layout = popups[level].layout;
  if (RectContains(layout.UpArrow(), x, y)) {
    // Each click on an arrow scrolls one item; `changed` is set only when the view actually moved.
    changed |= layout.ScrollBy(-1);
    return;
  }
  if (RectContains(layout.DownArrow(), x, y)) {
    changed |= layout.ScrollBy(1);
    return;
  }
  const int item = layout.ItemAt(x, y);
  if (item < 0 || !popups[level].items[static_cast<size_t>(item)].IsSelectable()) return;
  if (popups[level].items[static_cast<size_t>(item)].submenu != nullptr) {
    // The click opens the submenu and its release chooses nothing, wherever it comes.
    pressedInside = false;
    SetHighlight(level, item);
    hoverLevel = -1;
    OpenSubmenu(level, item, false);
    return;
  }
  // A press on a plain item closes any deeper submenu and only highlights the item; the choice is
  // made on the release.
  CloseAbove(level);
  SetHighlight(level, item);
}

// The left button coming up over an enabled item chooses it, once a button went down on the menu (the
// release of the click that opened the menu, or a submenu, chooses nothing).
void MenuTracker::ButtonUp(const MenuInput& input) {
  pointer = Point{input.x, input.y};
  // Releases of other buttons return before the flag is cleared, so the flag waits for the left
  // release. The exchange clears it, so each press can choose at most once.
  if (input.button != MouseButton::Left || !std::exchange(pressedInside, false)) return;
  const int found = PopupAt(input.x, input.y);
  if (found < 0) return;
  const OpenPopup& popup = popups[static_cast<size_t>(found)];
  const int item = popup.layout.ItemAt(input.x, input.y);
  if (item < 0) return;
  const MenuItemView& chosen = popup.items[static_cast<size_t>(item)];
  // A release over a submenu item chooses nothing.
  if (chosen.IsSelectable() && chosen.submenu == nullptr) Choose(chosen);
}

void MenuTracker::Wheel(const MenuInput& input) {
  const int found = PopupAt(input.x, input.y);
  // A wheel turned over no popup scrolls the innermost one.
  const size_t level = found >= 0 ? static_cast<size_t>(found) : popups.size() - 1;
  // One notch away from the player gives ScrollBy(-3), moving toward the first items.
  changed |= popups[level].layout.ScrollBy(-input.wheelNotches * MenuWheelItems);
}

void MenuTracker::Handle(const MenuInput& input) {
  if (state != MenuState::Open || popups.empty()) return;
  // Every input first brings the popups up to date, so the handlers index the current items; the
  // refresh may also have dismissed the menu.
  RefreshIfChanged();
  if (state != MenuState::Open) return;
  switch (input.kind) {
    case MenuInputKind::MouseMove: MouseMove(input.x, input.y, input.timeMs); return;
    case MenuInputKind::ButtonDown: ButtonDown(input.x, input.y); return;
    case MenuInputKind::ButtonUp: ButtonUp(input); return;
    case MenuInputKind::Wheel: Wheel(input); return;
    case MenuInputKind::KeyDown: KeyDown(input.virtualKey); return;
  }
}

}  // namespace platform
