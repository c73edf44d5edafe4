// The game window's popup menu: the menu a right click opens (load and save slots, screen mode, text
// speed, transition quality, hiding the message window, the skip and auto modes, return to the title,
// quit), the save and load slot menus and the font-face menu that scripts open by themselves, the ticks
// and greyed states shown each time a menu opens, and what each item does.
//
// Threads: the UI thread builds, shows and runs the menus. The watcher of the save files relabels the slot
// items from its own thread (SetSlotMenuLabel); the platform's menus take that under their lock.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/menu.h"
#include "platform/window.h"

namespace window {

class EngineWindow;
class GameWindow;

// Faces the font menu lists at most.
constexpr int32_t FontMenuCapacity = 1000;

// The text speeds (ms per character) the speed items set.
constexpr int32_t TextSpeedSlowMs = 60;
constexpr int32_t TextSpeedNormalMs = 30;
constexpr int32_t TextSpeedFastMs = 1;
constexpr int32_t TextSpeedNoWaitMs = 0;

// When the game window is made: the popup menu (the game window's popupMenu), the save and load slot
// menus with their ten dashed items each, attached to "セーブ" and "ロード", and the font menu, still
// empty. False when the menus cannot be made (the window then has no popup menu).
bool BuildPopupMenus(GameWindow& game);
// Before the font menu is first shown: lists the installed faces of the edition's script in it, once.
// Asking fontconfig for every face costs more than the rest of the start-up's menus, and most games never
// open this menu.
void ListFontMenuFaces(GameWindow& game);
// When the game window goes: every menu of BuildPopupMenus is freed and the handles cleared.
void DestroyPopupMenus(GameWindow& game);
// One face for the font menu (UTF-8): listed with the id CmdFontBase + the count of faces so far unless
// it is a vertical face ("@" first), which is only counted. False once FontMenuCapacity faces have been
// counted: the listing ends.
bool AddFontMenuItem(GameWindow& game, std::string_view faceUtf8);

// WmInitMenuPopup: the ticks and greyed states of the popup menu's items, from the settings now.
// frameSkipMode is the running script's (0: the skip items are greyed).
void RefreshPopupMenuStates(GameWindow& game, int32_t frameSkipMode);

// WmCommand of a menu item: does what the item does. False for an id that is not the menu's (the message
// then goes to the default processing). lParam of CmdReturnToTitle nonzero: no question first.
bool RunPopupMenuCommand(EngineWindow& game, platform::WindowHandle handle, uint32_t id, platform::LParam lParam);

// MsgSaveMenu, MsgLoadMenu, MsgFontMenu: the menu is tracked for the window at the client point of
// lParam (x in the low, y in the high 16 bits, signed) with the flags of wParam.
void TrackMenuAtClientPoint(platform::WindowHandle handle, platform::MenuHandle menu, platform::WParam flags,
                            platform::LParam point);

}  // namespace window
