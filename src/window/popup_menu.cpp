/*
 * Builds the game window's right-click popup menu, keeps its ticks and greyed items in line with
 * the system record, and turns a chosen command id into the change it stands for. BuildPopupMenus
 * makes four menus, fills the main one from the constant tables below, and attaches the save and
 * load slot menus under the Save and Load items. The font menu stays apart and is filled once, on
 * demand, by ListFontMenuFaces. TrackMenuAtClientPoint shows a menu at a client point, and the id
 * it sends back is dispatched by RunPopupMenuCommand. The tick that ToggleMode reads is the one
 * RefreshPopupMenuStates last set, and DestroyPopupMenus releases the menus.
 */
#include "window/popup_menu.h"

#include <array>
#include <cstdio>

#include "core/system_record.h"
#include "core/ui_messages.h"
#include "platform/automation_runner.h"
#include "platform/codepage.h"
#include "platform/font_faces.h"
#include "platform/message_box.h"
#include "resources/popup_menu_texts.h"
#include "window/game_window.h"
#include "window/popup_menu_hooks.h"
#include "window/slot_menu_labels.h"

namespace window {
namespace {

using platform::MenuHandle;

// An id of 0 marks an unused place in a SubmenuItems list and is never appended.
struct MenuItem {
  uint32_t id;
  std::string_view text;
};

// Every submenu has four places; shorter lists are padded with id-0 entries that AppendSubmenu
// skips.
struct SubmenuItems {
  std::string_view text;
  std::array<MenuItem, 4> items;  // id 0 ends a shorter list
};

constexpr SubmenuItems ScreenItems{resources::MenuScreenText,
                                   {{{core::CmdFullScreen, resources::MenuFullScreenText},
                                     {core::CmdWindowed, resources::MenuWindowedText},
                                     {0, {}},
                                     {0, {}}}}};
constexpr SubmenuItems SpeedItems{resources::MenuTextSpeedText,
                                  {{{core::CmdTextSpeedSlow, resources::MenuSpeedSlowText},
                                    {core::CmdTextSpeedNormal, resources::MenuSpeedNormalText},
                                    {core::CmdTextSpeedFast, resources::MenuSpeedFastText},
                                    {core::CmdTextSpeedNoWait, resources::MenuSpeedNoWaitText}}}};
constexpr SubmenuItems EffectItems{resources::MenuEffectText,
                                   {{{core::CmdEffectSpeed, resources::MenuEffectSpeedText},
                                     {core::CmdEffectNormal, resources::MenuEffectNormalText},
                                     {core::CmdEffectQuality, resources::MenuEffectQualityText},
                                     {0, {}}}}};

// The plain items after the three submenus, in order.
constexpr MenuItem TailItems[] = {
    {core::CmdHideTextWindow, resources::MenuHideTextWindowText},
    {core::CmdSkipToChoice, resources::MenuSkipToChoiceText},
    {core::CmdSkipRead, resources::MenuSkipReadText},
    {core::CmdAutoPlay, resources::MenuAutoPlayText},
    {core::CmdReturnToTitle, resources::MenuReturnToTitleText},
    {core::CmdQuit, resources::MenuQuitText},
};

// The submenu is filled before it is attached, and it is destroyed on any failure so it does not
// leak; once attached, it belongs to menu and goes with it.
bool AppendSubmenu(MenuHandle menu, const SubmenuItems& submenu) {
  MenuHandle items = platform::CreatePopupMenu();
  if (items == nullptr) return false;
  for (const MenuItem& item : submenu.items) {
    if (item.id != 0 && !platform::AppendMenu(items, platform::MfString, item.id, item.text)) {
      (void)platform::DestroyMenu(items);
      return false;
    }
  }
  if (platform::AppendMenu(menu, platform::MfPopup, reinterpret_cast<uintptr_t>(items), submenu.text)) return true;
  (void)platform::DestroyMenu(items);
  return false;
}

// The items of the popup menu, without their slot submenus; no separators.
bool AppendPopupItems(MenuHandle menu) {
  // The && chain stops at the first failure; items already appended stay in menu, which the caller
  // then destroys as a whole.
  bool made = platform::AppendMenu(menu, platform::MfString, core::CmdLoadMenu, resources::MenuLoadText) &&
              platform::AppendMenu(menu, platform::MfString, core::CmdSaveMenu, resources::MenuSaveText) &&
              AppendSubmenu(menu, ScreenItems) && AppendSubmenu(menu, SpeedItems) && AppendSubmenu(menu, EffectItems);
  // Once made is false, the short circuit keeps the remaining tail items from being appended.
  for (const MenuItem& item : TailItems) made = made && platform::AppendMenu(menu, platform::MfString, item.id, item.text);
  return made;
}

// The label a slot item has until the watcher has looked at its file.
std::string EmptySlotLabel(int32_t slot) {
  char label[64];
  // %2.2d pads with zeros, so slot 7 gives "07: " and slot 12 gives "12: "; snprintf cuts the text
  // to the 64-byte buffer.
  std::snprintf(label, sizeof label, "%2.2d: ---------------------------------------- ", static_cast<int>(slot));
  return label;
}

// Both slot menus get the same labels, and their ids are base + slot for slots 1 to
// SlotMenuSlotCount, so RunPopupMenuCommand gets the slot back by subtracting the base.
bool AppendSlotItems(MenuHandle saveSlots, MenuHandle loadSlots) {
  for (int32_t slot = 1; slot <= SlotMenuSlotCount; ++slot) {
    const std::string label = EmptySlotLabel(slot);
    const auto n = static_cast<uint32_t>(slot);
    if (!platform::AppendMenu(saveSlots, platform::MfString, core::CmdSaveSlotBase + n, label) ||
        !platform::AppendMenu(loadSlots, platform::MfString, core::CmdLoadSlotBase + n, label))
      return false;
  }
  return true;
}

// Items are found by command id, which also reaches items inside the submenus.
void SetItemState(MenuHandle menu, uint32_t id, bool ticked, bool greyed) {
  (void)platform::CheckMenuItem(menu, id, platform::MfByCommand | (ticked ? platform::MfChecked : platform::MfUnchecked));
  (void)platform::EnableMenuItem(menu, id, platform::MfByCommand | (greyed ? platform::MfGrayed : platform::MfEnabled));
}

// A mode item (skip, read-skip, auto): the mode flips from what the item's tick showed the player; the
// command waiting for the player is woken (a key wait ends, so that the mode takes effect at once; a choice
// waits on), and an erase-key press counted meanwhile is forgotten.
//
// The tick, not the flag as it is now: the script runs on while the menu is open, and the right click that
// opened it ends the modes as soon as the script looks at its input. Flipping the flag then would start
// again the mode that the player, choosing the ticked item, meant to end.
void ToggleMode(GameWindow& game, platform::WindowHandle handle, uint32_t id, std::atomic<uint8_t>& mode) {
  // When the menu is not built or the item is not found, the tick is unknown and the current flag
  // is used instead.
  const uint32_t shown = game.builtPopupMenu != nullptr
                             ? platform::GetMenuState(game.builtPopupMenu, id, platform::MfByCommand)
                             : platform::MenuItemNotFound;
  const bool ticked = shown != platform::MenuItemNotFound ? (shown & platform::MfChecked) != 0 : mode.load() != 0;
  // Example: the item shows a tick, but the right click has already cleared the flag; ticked is
  // true, so mode becomes 0 and the mode stays off.
  mode = ticked ? 0 : 1;
  // The wait under way no longer counts as waiting for the player (the engine thread has yet to leave it);
  // marked before the listeners are told, so that the mark never falls on the wait that comes next.
  platform::MarkInputWaitEnded();
  // The listeners get WmDestroy to wake the waiting command; a movie player listener takes the
  // same message as the window going away and ends its movie.
  game.NotifyListeners(handle, platform::WmDestroy, 0, 0);
  // Copying count into seen acknowledges any erase-key press counted so far.
  game.windowEraseInput.seen.store(game.windowEraseInput.count.load());
}

void ReturnToTitle(GameWindow& game, platform::WindowHandle handle, platform::LParam lParam) {
  // A nonzero lParam returns to the title without the confirmation box.
  if (lParam == 0) {
    const int answer = platform::MessageBox(handle, resources::Pick(resources::ReturnToTitleText),
                                            resources::Pick(resources::MenuConfirmCaption), platform::MbOkCancel);
    if (answer != platform::IdOk) return;
  }
  // ProgramRequestsStop in the movie player also stops on restartRequest, and the listeners are
  // woken so that running waits end.
  core::systemRecord.restartRequest = 1;
  game.NotifyListeners(handle, platform::WmDestroy, 0, 0);
}

void ChooseFontFace(const GameWindow& game, uint32_t id) {
  std::string faceUtf8;
  // The face is read back from the item's own text, so an item whose text is missing or empty
  // chooses nothing.
  if (!platform::GetMenuString(game.fontMenu, id, platform::MfByCommand, faceUtf8) || faceUtf8.empty()) return;
  // With no hook installed, the choice is dropped.
  if (auto choose = InstalledPopupMenuHooks().chooseFontFace) choose(platform::FromUtf8(faceUtf8));
}

// Both ends are inclusive and are counted from base.
bool InRange(uint32_t id, uint32_t base, uint32_t first, uint32_t last) {
  return id >= base + first && id <= base + last;
}

}  // namespace

bool BuildPopupMenus(GameWindow& game) {
  MenuHandle menu = platform::CreatePopupMenu();
  MenuHandle saveSlots = platform::CreatePopupMenu();
  MenuHandle loadSlots = platform::CreatePopupMenu();
  MenuHandle fonts = platform::CreatePopupMenu();
  // All four menus are created up front; on any failure each handle that exists is destroyed,
  // nothing is stored in game, and false comes back.
  const bool made = menu != nullptr && saveSlots != nullptr && loadSlots != nullptr && fonts != nullptr &&
                    AppendPopupItems(menu) && AppendSlotItems(saveSlots, loadSlots) &&
                    platform::SetMenuItemSubmenu(menu, core::CmdSaveMenu, platform::MfByCommand, saveSlots) &&
                    platform::SetMenuItemSubmenu(menu, core::CmdLoadMenu, platform::MfByCommand, loadSlots);
  if (!made) {
    std::fprintf(stderr, "window: the popup menu cannot be made\n");
    for (MenuHandle each : {menu, saveSlots, loadSlots, fonts})
      if (each != nullptr) (void)platform::DestroyMenu(each);
    return false;
  }
  // builtPopupMenu owns the menu; popupMenu holds the same handle and is cleared separately in
  // DestroyPopupMenus.
  game.builtPopupMenu = menu;
  game.saveSlotMenu = saveSlots;
  game.loadSlotMenu = loadSlots;
  game.fontMenu = fonts;
  // The font menu starts empty and is filled on the first call of ListFontMenuFaces.
  game.fontFaceCount = 0;
  game.fontMenuListed = false;
  game.popupMenu = menu;
  return true;
}

void ListFontMenuFaces(GameWindow& game) {
  if (game.fontMenuListed || game.fontMenu == nullptr) return;
  // The flag is set before listing, so a list cut short by the capacity is not tried again.
  game.fontMenuListed = true;
  // The loop stops when AddFontMenuItem reports the capacity full.
  for (const std::string& face : platform::ListFontFamilies(platform::CurrentCodePage()))
    if (!AddFontMenuItem(game, face)) break;
}

void DestroyPopupMenus(GameWindow& game) {
  // The handles are cleared before the menus are destroyed.
  game.popupMenu = nullptr;
  game.saveSlotMenu = nullptr;
  game.loadSlotMenu = nullptr;
  // The slot menus go with the popup menu they are attached to.
  if (game.builtPopupMenu != nullptr) (void)platform::DestroyMenu(game.builtPopupMenu);
  if (game.fontMenu != nullptr) (void)platform::DestroyMenu(game.fontMenu);
  game.builtPopupMenu = nullptr;
  game.fontMenu = nullptr;
  game.fontFaceCount = 0;
  game.fontMenuListed = false;
}

bool AddFontMenuItem(GameWindow& game, std::string_view faceUtf8) {
  // Returns false only at capacity; ids run from CmdFontBase, so the third face gets CmdFontBase +
  // 2.
  if (game.fontFaceCount >= FontMenuCapacity) return false;
  const auto id = core::CmdFontBase + static_cast<uint32_t>(game.fontFaceCount);
  ++game.fontFaceCount;
  // Empty names and names starting with '@' still use up an id but get no item, so ids stay in
  // step with fontFaceCount.
  if (!faceUtf8.empty() && faceUtf8.front() != '@')
    (void)platform::AppendMenu(game.fontMenu, platform::MfString, id, faceUtf8);
  return true;
}

void RefreshPopupMenuStates(GameWindow& game, int32_t frameSkipMode) {
  MenuHandle menu = game.builtPopupMenu;
  if (menu == nullptr) return;
  const core::SystemRecord& record = core::systemRecord;
  // While a movie listener is registered, both screen items are greyed.
  const bool moviePlaying = game.HasListenerOfKind(InputListener::MovieKind);
  const bool fullScreen = record.fullScreen == 1;
  SetItemState(menu, core::CmdFullScreen, fullScreen, moviePlaying);
  // The windowed item is greyed on a desktop of 8 bits per pixel or fewer, where LeaveFullScreen
  // only minimises the window.
  SetItemState(menu, core::CmdWindowed, !fullScreen, record.desktopBitsPerPixel <= 8 || moviePlaying);
  const int32_t speed = record.textSpeed;
  // The speed bands are: at least TextSpeedSlowMs; 10 up to TextSpeedSlowMs; 1 to 9; and 0 or
  // less. A speed of 5 ticks the fast item.
  SetItemState(menu, core::CmdTextSpeedSlow, speed >= TextSpeedSlowMs, false);
  SetItemState(menu, core::CmdTextSpeedNormal, speed >= 10 && speed < TextSpeedSlowMs, false);
  SetItemState(menu, core::CmdTextSpeedFast, speed >= 1 && speed < 10, false);
  SetItemState(menu, core::CmdTextSpeedNoWait, speed <= 0, false);
  const int32_t transition = record.transitionMode;
  SetItemState(menu, core::CmdEffectSpeed, transition == 0, false);
  SetItemState(menu, core::CmdEffectNormal, transition == 1, false);
  SetItemState(menu, core::CmdEffectQuality, transition == 2, false);
  // Save and load are greyed unless their enabled flag is exactly 1.
  SetItemState(menu, core::CmdSaveMenu, false, record.saveEnabled != 1);
  SetItemState(menu, core::CmdLoadMenu, false, record.loadEnabled != 1);
  // Both skip items are greyed when frameSkipMode is 0, while keeping their ticks.
  SetItemState(menu, core::CmdSkipToChoice, record.skipMode == 1, frameSkipMode == 0);
  SetItemState(menu, core::CmdSkipRead, record.alreadySkipMode == 1, frameSkipMode == 0);
  SetItemState(menu, core::CmdAutoPlay, record.autoMode == 1, false);
}

// Returns true for any id this menu owns, even when its hook is missing; other ids return false.
bool RunPopupMenuCommand(EngineWindow& game, platform::WindowHandle handle, uint32_t id, platform::LParam lParam) {
  core::SystemRecord& record = core::systemRecord;
  const PopupMenuHooks& hooks = InstalledPopupMenuHooks();
  switch (id) {
    case core::CmdFullScreen:
      game.SwitchScreenMode(true);
      return true;
    case core::CmdWindowed:
      game.SwitchScreenMode(false);
      return true;
    case core::CmdQuit:
      (void)platform::PostMessage(handle, platform::WmClose, 0, 0);
      return true;
    case core::CmdTextSpeedSlow:
      record.textSpeed = TextSpeedSlowMs;
      return true;
    case core::CmdTextSpeedNormal:
      record.textSpeed = TextSpeedNormalMs;
      return true;
    case core::CmdTextSpeedFast:
      record.textSpeed = TextSpeedFastMs;
      return true;
    case core::CmdTextSpeedNoWait:
      record.textSpeed = TextSpeedNoWaitMs;
      return true;
    case core::CmdEffectSpeed:
      record.transitionMode = 0;
      return true;
    case core::CmdEffectNormal:
      record.transitionMode = 1;
      return true;
    case core::CmdEffectQuality:
      record.transitionMode = 2;
      return true;
    case core::CmdSkipToChoice:
      ToggleMode(game, handle, id, record.skipMode);
      return true;
    case core::CmdSkipRead:
      ToggleMode(game, handle, id, record.alreadySkipMode);
      return true;
    case core::CmdAutoPlay:
      ToggleMode(game, handle, id, record.autoMode);
      return true;
    case core::CmdReturnToTitle:
      ReturnToTitle(game, handle, lParam);
      return true;
    case core::CmdHideTextWindow:
      (void)platform::PostMessage(handle, core::MsgHideTextWindow, 0, 0);
      return true;
    default:
      break;
  }
  if (InRange(id, core::CmdSaveSlotBase, 1, SlotMenuSlotCount)) {
    // Example: id CmdSaveSlotBase + 3 saves to slot 3.
    if (hooks.saveToSlot != nullptr) hooks.saveToSlot(static_cast<int32_t>(id - core::CmdSaveSlotBase));
    return true;
  }
  if (InRange(id, core::CmdLoadSlotBase, 1, SlotMenuSlotCount)) {
    if (hooks.loadFromSlot != nullptr) hooks.loadFromSlot(static_cast<int32_t>(id - core::CmdLoadSlotBase));
    return true;
  }
  // Font ids run from 0 to FontMenuCapacity - 1 above the base, matching the ids AddFontMenuItem
  // hands out.
  if (InRange(id, core::CmdFontBase, 0, FontMenuCapacity - 1)) {
    ChooseFontFace(game, id);
    return true;
  }
  return false;
}

void TrackMenuAtClientPoint(platform::WindowHandle handle, MenuHandle menu, platform::WParam flags,
                            platform::LParam point) {
  if (menu == nullptr) return;
  // lParam packs x in the low 16 bits and y in the high 16 bits, each signed, so points left of or
  // above the client area stay negative; 0xFFFF0010 gives x 16, y -1.
  platform::Point at{static_cast<int16_t>(point & 0xFFFF), static_cast<int16_t>((point >> 16) & 0xFFFF)};
  (void)platform::ClientToScreen(handle, at);
  // The choice always comes back as WmCommand, whatever the flags ask.
  const uint32_t placement = static_cast<uint32_t>(flags) & ~platform::TpmReturnCmd;
  (void)platform::TrackPopupMenu(menu, placement, at.x, at.y, handle);
}

}  // namespace window
