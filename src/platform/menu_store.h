// What the tracking and drawing of a popup menu read from the shared menus: a copy of a popup's items,
// the count of changes that tells an open menu to read them again, and the way to a command. Any thread.
// Private to the platform layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/menu.h"

namespace platform {

// An item as tracking and drawing see it.
struct MenuItemView {
  uint32_t flags = 0;            // MfGrayed, MfDisabled, MfChecked, MftRadioCheck, MfSeparator, MfPopup
  uint32_t id = 0;
  MenuHandle submenu = nullptr;  // MfPopup items: the attached submenu
  std::u32string text;           // without the "&" marks
  int keyLetter = -1;            // index in text of the underlined key letter, -1 for none

  bool IsSeparator() const { return (flags & MfSeparator) != 0; }
  // Can be highlighted, chosen or opened: neither a separator nor greyed nor disabled.
  bool IsSelectable() const { return (flags & (MfSeparator | MfGrayed | MfDisabled)) == 0; }
};

// Splits an item text into what is drawn and its key letter: "&X" marks X, "&&" is a plain "&", a lone
// "&" at the end is dropped.
void ParseItemText(std::string_view textUtf8, std::u32string& text, int& keyLetter);

// A copy of the menu's items; false for a dead menu.
[[nodiscard]] bool ReadMenuItems(MenuHandle menu, std::vector<MenuItemView>& items);

// Raised by every change of any menu (items, states, texts, destruction).
uint64_t MenuChangeCount();

// One submenu item opened on the way to a command, or the command's own item (the last step).
struct MenuStep {
  MenuHandle menu = nullptr;
  int position = 0;
};
// The way from the menu to the first item with the command id that is not a submenu item, searching
// submenus depth first; false when the menu offers no such command.
[[nodiscard]] bool FindCommandPath(MenuHandle menu, uint32_t id, std::vector<MenuStep>& path);

}  // namespace platform
