// Popup menus: items with command ids, separators, submenus, check and radio marks and greyed items,
// tracked as a modal loop by TrackPopupMenu and drawn by us over the owner window's picture.
//
// Making and changing menus: any thread. The menus are shared by every thread under one lock, so a worker
// may rewrite an item's text while the UI thread shows the menu; an open menu shows the change at once.
// A MenuHandle stays valid until DestroyMenu; every operation checks it and refuses (false, -1, null) a
// handle that is not a live menu.
//
// Items are named by position (MfByPosition: 0 is the first) or by command id (MfByCommand, the default:
// the first item with that id, searching attached submenus depth first). Texts are UTF-8; "&X" marks X as
// the item's key letter (underlined; pressing it chooses the item) and "&&" is a plain "&".
//
// Tracking (TrackPopupMenu): the owner's procedure receives, on the UI thread, WmEnterMenuLoop (wParam 1,
// a popup menu), WmInitMenuPopup before each popup shows (wParam the MenuHandle, lParam its item's
// position in the parent popup, 0 for the tracked menu itself), and WmExitMenuLoop (wParam 1) once the
// menu has closed. The chosen item is then posted to the owner as WmCommand (wParam its id, lParam 0), or
// returned with TpmReturnCmd. While the menu is open the UI thread keeps serving sent messages and
// dispatching posted ones, the owner's picture keeps updating under the menu, and the engine counts as
// waiting for the player (the automation's "wait-input").
//
// The player's side, as desktop popup menus behave: the highlight follows the mouse; a click on an enabled
// item chooses it, outside every popup closes the menu without a command. A submenu opens when the pointer
// rests on its item for a moment or on a click there, and the release of that click chooses nothing. Up and
// Down move over the enabled items (separators and greyed items are skipped; the ends wrap), Right or Return
// opens a submenu, Left or Escape closes it (Escape at the top closes the menu), Return chooses, and a key
// letter chooses its item (several items with the same letter: each press moves to the next). A popup taller
// than the picture scrolls: arrows at its top and bottom, the wheel, and the keyboard keeps the highlighted
// item in view. The menu is placed at the point and kept inside the owner's picture, flipped to the other
// side of the point where it would overflow. A submenu opens beside its parent; where it fits on neither side
// it lies over the parent's other rows, below or above the item that opened it, and it never covers that
// item's row nor the pointer. Everything is drawn in picture coordinates before the picture is scaled, so it
// behaves the same in a window and in every full-screen form.
//
// Without a display (headless runs) nothing is drawn: the automation's prepared "menu ID" chooses the
// command (sending WmInitMenuPopup for each submenu on the way to it, as a player opening them would); an
// ID the menu does not offer, or shows greyed (itself or a submenu on its way), closes the menu without a
// command, and with no prepared answer the menu closes without a command at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace platform {

struct Menu;                  // opaque; owned by the platform layer until DestroyMenu
using MenuHandle = Menu*;     // null is "no menu"

// Item flags (Win32 values): the kind of item and its states, for AppendMenu, InsertMenu and ModifyMenu.
constexpr uint32_t MfString = 0x0000;      // a text item with a command id
constexpr uint32_t MfEnabled = 0x0000;
constexpr uint32_t MfUnchecked = 0x0000;
constexpr uint32_t MfByCommand = 0x0000;   // the item is named by its command id
constexpr uint32_t MfGrayed = 0x0001;      // drawn grey and never chosen
constexpr uint32_t MfDisabled = 0x0002;    // never chosen (drawn as usual)
constexpr uint32_t MfChecked = 0x0008;     // a tick before the text (a dot with MftRadioCheck)
constexpr uint32_t MfPopup = 0x0010;       // the id argument is the MenuHandle of a submenu
constexpr uint32_t MftRadioCheck = 0x0200; // the check mark is a radio dot
constexpr uint32_t MfByPosition = 0x0400;  // the item is named by its position
constexpr uint32_t MfSeparator = 0x0800;   // a dividing line; no text, never chosen
// What CheckMenuItem, EnableMenuItem and GetMenuState answer for an item that does not exist.
constexpr uint32_t MenuItemNotFound = 0xFFFFFFFFu;

// TrackPopupMenu flags (Win32 values). Horizontal: the point is the menu's left edge, centre or right
// edge; vertical: its top, middle or bottom.
constexpr uint32_t TpmLeftAlign = 0x0000;
constexpr uint32_t TpmCenterAlign = 0x0004;
constexpr uint32_t TpmRightAlign = 0x0008;
constexpr uint32_t TpmTopAlign = 0x0000;
constexpr uint32_t TpmVCenterAlign = 0x0010;
constexpr uint32_t TpmBottomAlign = 0x0020;
constexpr uint32_t TpmReturnCmd = 0x0100;  // return the chosen id instead of posting WmCommand

// A new empty popup menu.
MenuHandle CreatePopupMenu();
// Frees the menu and the submenus attached to its items. False for a handle that is not a live menu.
bool DestroyMenu(MenuHandle menu);
bool IsMenu(MenuHandle menu);

// Adds an item at the end, or before the item named by position (MfByPosition; a position at or past the
// end appends) or by command. flags: MfString (idOrSubmenu is the command id, 0..0xFFFF), MfPopup
// (idOrSubmenu is the MenuHandle of a live submenu, attached to the item) or MfSeparator, with the state
// flags MfGrayed, MfDisabled, MfChecked, MftRadioCheck. False for a dead menu or submenu, an id above
// 0xFFFF, or an item to insert before that does not exist.
[[nodiscard]] bool AppendMenu(MenuHandle menu, uint32_t flags, uintptr_t idOrSubmenu, std::string_view textUtf8);
[[nodiscard]] bool InsertMenu(MenuHandle menu, uint32_t item, uint32_t flags, uintptr_t idOrSubmenu,
                              std::string_view textUtf8);
// Replaces the named item with one made from these arguments, as InsertMenu makes it (a submenu that was
// attached to it stays alive, detached). False when the item does not exist.
[[nodiscard]] bool ModifyMenu(MenuHandle menu, uint32_t item, uint32_t flags, uintptr_t idOrSubmenu,
                              std::string_view textUtf8);

// Attaches the submenu (a live menu, or null to detach) to the named item, which keeps its text, states
// and command id (so it can still be named by command); a submenu attached before stays alive, detached.
[[nodiscard]] bool SetMenuItemSubmenu(MenuHandle menu, uint32_t item, uint32_t flags, MenuHandle submenu);

// Ticks (MfChecked) or unticks (MfUnchecked) the item, named as flags says; returns its previous state
// (MfChecked or MfUnchecked) or MenuItemNotFound.
uint32_t CheckMenuItem(MenuHandle menu, uint32_t item, uint32_t flags);
// Gives the items from first to last (inclusive, named as flags says) radio marks, ticks check and
// unticks the others. False when first, last or check is not an item of this menu itself (submenus are
// not searched) or check lies outside first..last.
[[nodiscard]] bool CheckMenuRadioItem(MenuHandle menu, uint32_t first, uint32_t last, uint32_t check,
                                      uint32_t flags);
// Sets the item enabled (MfEnabled), greyed (MfGrayed) or disabled (MfDisabled), named as flags says;
// returns its previous state (MfEnabled, MfGrayed, MfDisabled or both) or MenuItemNotFound.
uint32_t EnableMenuItem(MenuHandle menu, uint32_t item, uint32_t flags);
// The item's flags (MfChecked, MfGrayed, MfDisabled, MftRadioCheck, MfSeparator, MfPopup), or
// MenuItemNotFound.
uint32_t GetMenuState(MenuHandle menu, uint32_t item, uint32_t flags);
// The item's text (UTF-8, with its "&" marks); false when the item does not exist.
[[nodiscard]] bool GetMenuString(MenuHandle menu, uint32_t item, uint32_t flags, std::string& textUtf8);

// The number of items, or -1 for a dead menu.
int GetMenuItemCount(MenuHandle menu);
// The command id of the item at the position; MenuItemNotFound for a submenu item, a separator's 0.
uint32_t GetMenuItemID(MenuHandle menu, int position);
// The submenu attached to the item at the position, or null.
MenuHandle GetSubMenu(MenuHandle menu, int position);

// Shows the menu for the owner window at the point (screen pixels, as ClientToScreen gives them) and runs
// its modal loop until the player chooses an item or closes it; see the opening comment for the messages.
// From any thread (another thread waits while the UI thread runs it). With TpmReturnCmd: the chosen id, or
// 0 when the menu was closed without a choice or could not be shown. Without: nonzero once the menu has
// run (the choice is posted as WmCommand), 0 when it could not run: a dead menu or owner, or another
// menu already open.
intptr_t TrackPopupMenu(MenuHandle menu, uint32_t flags, int x, int y, WindowHandle owner);

}  // namespace platform
