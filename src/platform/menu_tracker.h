// The player's side of a tracked popup menu as a state machine: the open popups (the tracked menu and the
// submenus opened from it), their highlighted items and scrolled views, driven by mouse and key input in
// picture pixels, ending with a chosen command or with the menu dismissed. The behaviour is the one
// menu.h describes. No display or font needed (text widths come through MenuMetrics), so tests drive it
// with input tables. One thread at a time (the UI thread when a menu is tracked). Private to the
// platform layer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/input.h"
#include "platform/menu_layout.h"
#include "platform/menu_store.h"

namespace platform {

// Virtual-key codes a menu acts on besides VkReturn, VkEscape and the letters and digits.
constexpr uint8_t VkLeft = 0x25;
constexpr uint8_t VkUp = 0x26;
constexpr uint8_t VkRight = 0x27;
constexpr uint8_t VkDown = 0x28;

// Items scrolled by one wheel notch.
constexpr int MenuWheelItems = 3;
// How long the pointer rests on an item with a submenu before the submenu opens, in milliseconds.
constexpr uint64_t MenuHoverOpenMs = 400;

enum class MenuInputKind { MouseMove, ButtonDown, ButtonUp, Wheel, KeyDown };

struct MenuInput {
  MenuInputKind kind = MenuInputKind::MouseMove;
  int x = 0;  // picture pixels (mouse input and the wheel)
  int y = 0;
  MouseButton button = MouseButton::Left;
  int wheelNotches = 0;    // positive away from the player: the list moves towards its first items
  uint8_t virtualKey = 0;  // KeyDown
  uint64_t timeMs = 0;     // when it happened, in milliseconds of the clock Tick is given
};

enum class MenuState { Open, Chosen, Dismissed };

struct OpenPopup {
  MenuHandle menu = nullptr;
  int opener = 0;  // the position of the item that opened it in the popup before (0 for the tracked menu)
  std::vector<MenuItemView> items;
  PopupLayout layout;
  int highlighted = -1;  // -1: none
  // Where the pointer was when the submenu opened: the submenu keeps off that point, also when it is laid
  // out again (none for the tracked menu, or when the pointer's place was not known).
  std::optional<Point> pointerAtOpening;
};

// Sent before a popup is read and shown: the menu and its opener's position (WmInitMenuPopup). It may
// change the menu's items.
using MenuOpenHook = std::function<void(MenuHandle menu, int opener)>;

class MenuTracker {
 public:
  MenuTracker(MenuMetrics metrics, int pictureWidth, int pictureHeight, MenuOpenHook onOpen);

  // Opens the tracked menu at the point with TrackPopupMenu's alignment flags. False (and Dismissed) when
  // the menu is dead.
  bool Start(MenuHandle menu, uint32_t flags, Point point);
  void Handle(const MenuInput& input);
  // Where the pointer is when no mouse input has said it yet (as the menu opens).
  void NotePointer(Point point);
  // The time has come to nowMs (the clock of MenuInput::timeMs): a submenu item the pointer has rested on
  // for MenuHoverOpenMs opens its submenu.
  void Tick(uint64_t nowMs);
  // Reads the open popups' items again when any menu has changed since they were read: highlights and
  // scrolled views stay where they still apply; a popup whose menu is gone or no longer attached closes,
  // and the menu is dismissed when the tracked menu itself is gone.
  void RefreshIfChanged();
  // Closes the menu without a command (the window lost the input, or the automation answered 0).
  void Dismiss();

  MenuState State() const { return state; }
  // The chosen item's command id (State() is Chosen).
  uint32_t ChosenId() const { return chosenId; }
  // The open popups, the tracked menu first.
  const std::vector<OpenPopup>& Popups() const { return popups; }
  // True once after anything shown has changed.
  bool TakeChanged();

 private:
  bool ReadPopup(OpenPopup& popup, size_t level);
  bool OpenSubmenu(size_t level, int item, bool highlightFirst);
  void CloseAbove(size_t level);
  void Choose(const MenuItemView& item);
  void SetHighlight(size_t level, int item);
  void MoveHighlight(int step);
  void PressKeyLetter(uint8_t virtualKey);
  void ActivateHighlighted();
  // The deepest open popup whose frame holds the point, -1 for none.
  int PopupAt(int x, int y) const;
  void MouseMove(int x, int y, uint64_t timeMs);
  void ButtonDown(int x, int y);
  void ButtonUp(const MenuInput& input);
  void Wheel(const MenuInput& input);
  void KeyDown(uint8_t virtualKey);

  MenuMetrics metrics;
  int pictureWidth = 0;
  int pictureHeight = 0;
  MenuOpenHook onOpen;
  uint32_t startFlags = 0;
  Point startPoint;
  std::vector<OpenPopup> popups;
  uint64_t changesSeen = 0;
  bool pressedInside = false;  // a button went down on a popup (not on a submenu item) since the menu opened
  std::optional<Point> pointer;  // the last place of the pointer, once known
  // The submenu item the pointer rests on, waiting for MenuHoverOpenMs (level -1: none).
  int hoverLevel = -1;
  int hoverItem = -1;
  uint64_t hoverSince = 0;
  MenuState state = MenuState::Open;
  uint32_t chosenId = 0;
  bool changed = true;
};

}  // namespace platform
