// The menus and their items, shared by every thread under one lock.
#include "platform/menu.h"

#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "platform/menu_store.h"
#include "platform/ui_font.h"

namespace platform {

// One item as stored. A menu holds its items by value in order, so a position is an index into
// Menu::items, and inserting shifts every later position by one.
struct MenuItemRecord {
  uint32_t flags = 0;            // as MenuItemView::flags
  uint32_t id = 0;
  bool hasId = false;            // a string item, or an item that a submenu was attached to afterwards
  // Destroying this item's menu destroys the submenu too (DestroyLocked). Replacing the item only
  // drops the pointer and leaves the submenu live.
  MenuHandle submenu = nullptr;
  std::string textUtf8;
};

struct Menu {
  std::vector<MenuItemRecord> items;
};

namespace {

// Command ids run from 0 to 0xFFFF, and MakeItem refuses a larger one.
constexpr uint32_t MaxCommandId = 0xFFFF;
// Submenus are searched at most this deep, so a menu attached inside itself cannot loop.
constexpr int MaxMenuDepth = 16;
// The state bits an item keeps from the caller's flags. Naming bits such as MfByPosition say which
// item is meant, and MakeItem drops them.
constexpr uint32_t StateFlags = MfGrayed | MfDisabled | MfChecked | MftRadioCheck;

// Every public function takes this mutex before reading or changing any Menu.
struct MenuStore {
  std::mutex mutex;
  // A handle is valid exactly while it is in this set, so IsLive can refuse a freed pointer
  // without reading through it.
  std::set<Menu*> menus;
  // Bumped on every successful creation, destruction or edit. MenuChangeCount reads it, so a
  // reader can compare two readings to tell whether anything changed in between.
  uint64_t changes = 0;
};

// Created on first use; the function-local static makes that creation happen once even when
// several threads arrive first together.
MenuStore& Store() {
  static auto* store = new MenuStore;
  return *store;
}

bool IsLive(const MenuStore& store, MenuHandle menu) { return menu != nullptr && store.menus.contains(menu); }

// Where a named item lives: its menu (a submenu when found by command) and position.
struct ItemPlace {
  Menu* menu = nullptr;
  size_t position = 0;
  // The reference is valid only while the lock is held and the item vector is not resized.
  MenuItemRecord& Item() const { return menu->items[position]; }
};

// Depth first, and each item is compared before its submenu is searched, so an item with both an
// id and a submenu is found by its own id. For example, id 7 at position 2 of the submenu attached
// to item 0 yields that submenu and position 2.
bool FindByCommand(const MenuStore& store, Menu* menu, uint32_t id, int depth, ItemPlace& place) {
  if (depth > MaxMenuDepth) return false;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItemRecord& item = menu->items[i];
    if (item.hasId && item.id == id) {
      place = ItemPlace{menu, i};
      return true;
    }
    // A dead submenu is skipped without being read, and depth is bounded by MaxMenuDepth.
    if (IsLive(store, item.submenu) && FindByCommand(store, item.submenu, id, depth + 1, place)) return true;
  }
  return false;
}

// The item named by position or command (flags & MfByPosition); the store's lock is held.
bool FindItem(const MenuStore& store, MenuHandle menu, uint32_t item, uint32_t flags, ItemPlace& place) {
  if (!IsLive(store, menu)) return false;
  // MfByCommand is 0, so a missing MfByPosition bit means the item is named by command.
  if ((flags & MfByPosition) == 0) return FindByCommand(store, menu, item, 0, place);
  // By position only the menu itself is used, never a submenu.
  if (item >= menu->items.size()) return false;
  place = ItemPlace{menu, item};
  return true;
}

// The item that AppendMenu, InsertMenu and ModifyMenu make; false for bad arguments.
bool MakeItem(const MenuStore& store, uint32_t flags, uintptr_t idOrSubmenu, std::string_view textUtf8,
              MenuItemRecord& item) {
  item = MenuItemRecord{};
  // For example, MfString|MfChecked|MfByPosition keeps only MfChecked.
  item.flags = flags & (StateFlags | MfSeparator | MfPopup);
  if ((flags & MfSeparator) != 0) {
    // A separator carries no submenu, check mark, text or id, so it can never be named by command.
    item.flags &= ~(MfPopup | MfChecked);
    return true;
  }
  item.textUtf8 = std::string(textUtf8);
  if ((flags & MfPopup) != 0) {
    auto* submenu = reinterpret_cast<MenuHandle>(idOrSubmenu);
    // A popup item gets no command id (hasId stays false), so it cannot be named by command.
    if (!IsLive(store, submenu)) return false;
    item.submenu = submenu;
    return true;
  }
  // For example, 0x10000 is refused.
  if (idOrSubmenu > MaxCommandId) return false;
  item.id = static_cast<uint32_t>(idOrSubmenu);
  item.hasId = true;
  return true;
}

void DestroyLocked(MenuStore& store, MenuHandle menu) {
  if (store.menus.erase(menu) == 0) return;  // already gone (a menu attached twice or inside itself)
  // Ownership is taken before recursing, so the Menu is deleted when this call returns, after its
  // submenus have been destroyed. Its items stay readable throughout the loop.
  const std::unique_ptr<Menu> owned(menu);
  for (const MenuItemRecord& item : menu->items)
    if (item.submenu != nullptr) DestroyLocked(store, item.submenu);
}

// Runs a change of one named item under the lock; false when the item does not exist.
template <typename Change>
bool ChangeItem(MenuHandle menu, uint32_t item, uint32_t flags, Change change) {
  MenuStore& store = Store();
  std::lock_guard lock(store.mutex);
  ItemPlace place;
  if (!FindItem(store, menu, item, flags, place)) return false;
  // The change runs under the lock, and the counter is bumped only when the item was found.
  change(place.Item());
  ++store.changes;
  return true;
}

// Builds the chain of (menu, position) steps leading to the item with the id. Each step is pushed
// before testing and popped when the test fails, so true leaves path ending at the item itself and
// false leaves path as it was. An item with a submenu is descended into; its own id is not
// compared.
bool FindPathLocked(const MenuStore& store, MenuHandle menu, uint32_t id, int depth, std::vector<MenuStep>& path) {
  if (depth > MaxMenuDepth || !IsLive(store, menu)) return false;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItemRecord& item = menu->items[i];
    path.push_back(MenuStep{menu, static_cast<int>(i)});
    if (item.submenu == nullptr ? item.hasId && item.id == id
                                : FindPathLocked(store, item.submenu, id, depth + 1, path))
      return true;
    path.pop_back();
  }
  return false;
}

}  // namespace

MenuHandle CreatePopupMenu() {
  MenuStore& store = Store();
  std::lock_guard lock(store.mutex);
  auto* menu = new Menu;
  store.menus.insert(menu);
  ++store.changes;
  return menu;
}

bool DestroyMenu(MenuHandle menu) {
  MenuStore& store = Store();
  std::lock_guard lock(store.mutex);
  if (!IsLive(store, menu)) return false;
  DestroyLocked(store, menu);
  // Items of other menus that held a destroyed submenu lose it, so no handle outlives its menu.
  for (Menu* live : store.menus) {
    for (MenuItemRecord& item : live->items) {
      // Runs after DestroyLocked has erased every destroyed menu from the set, so this test
      // catches a handle to any of them, nested ones included.
      if (item.submenu == nullptr || IsLive(store, item.submenu)) continue;
      item.submenu = nullptr;
      item.flags &= ~MfPopup;
    }
  }
  ++store.changes;
  return true;
}

bool IsMenu(MenuHandle menu) {
  MenuStore& store = Store();
  std::lock_guard lock(store.mutex);
  return IsLive(store, menu);
}

bool AppendMenu(MenuHandle menu, uint32_t flags, uintptr_t idOrSubmenu, std::string_view textUtf8) {
  // 0xFFFFFFFF is never below items.size(), so InsertMenu leaves the place at the end, which makes
  // this an append.
  return InsertMenu(menu, 0xFFFFFFFFu, flags | MfByPosition, idOrSubmenu, textUtf8);
}

bool InsertMenu(MenuHandle menu, uint32_t item, uint32_t flags, uintptr_t idOrSubmenu, std::string_view textUtf8) {
  MenuStore& store = Store();
  std::lock_guard lock(store.mutex);
  if (!IsLive(store, menu)) return false;
  MenuItemRecord made;
  if (!MakeItem(store, flags, idOrSubmenu, textUtf8, made)) return false;
  // The default place is the end of this menu. A by-command search replaces it with the found
  // item's menu and position, so the new item goes before that item, inside whichever submenu
  // holds it.
  ItemPlace place{menu, menu->items.size()};
  if ((flags & MfByPosition) == 0 && !FindByCommand(store, menu, item, 0, place)) return false;
  // A position at or past the end keeps the append.
  if ((flags & MfByPosition) != 0 && item < menu->items.size()) place.position = item;
  place.menu->items.insert(place.menu->items.begin() + static_cast<ptrdiff_t>(place.position), std::move(made));
  ++store.changes;
  return true;
}

bool ModifyMenu(MenuHandle menu, uint32_t item, uint32_t flags, uintptr_t idOrSubmenu, std::string_view textUtf8) {
  MenuStore& store = Store();
  std::lock_guard lock(store.mutex);
  MenuItemRecord made;
  ItemPlace place;
  // The replacement keeps nothing of the old item: its submenu pointer is dropped, and that
  // submenu stays live.
  if (!FindItem(store, menu, item, flags, place) || !MakeItem(store, flags, idOrSubmenu, textUtf8, made))
    return false;
  place.Item() = std::move(made);
  ++store.changes;
  return true;
}

bool SetMenuItemSubmenu(MenuHandle menu, uint32_t item, uint32_t flags, MenuHandle submenu) {
  MenuStore& store = Store();
  std::lock_guard lock(store.mutex);
  ItemPlace place;
  if (!FindItem(store, menu, item, flags, place)) return false;
  // A null submenu detaches.
  if (submenu != nullptr && !IsLive(store, submenu)) return false;
  MenuItemRecord& record = place.Item();
  // Separators refuse a submenu.
  if (record.flags & MfSeparator) return false;
  record.submenu = submenu;
  // Only MfPopup follows the submenu; text, id, hasId and the state bits are kept.
  record.flags = submenu != nullptr ? record.flags | MfPopup : record.flags & ~MfPopup;
  ++store.changes;
  return true;
}

uint32_t CheckMenuItem(MenuHandle menu, uint32_t item, uint32_t flags) {
  uint32_t previous = MenuItemNotFound;
  const bool found = ChangeItem(menu, item, flags, [&](MenuItemRecord& record) {
    // The previous state is MfChecked or 0, which equals MfUnchecked.
    previous = record.flags & MfChecked;
    // Only the caller's MfChecked bit is copied; MfByPosition in the same flags only names the
    // item.
    record.flags = (record.flags & ~MfChecked) | (flags & MfChecked);
  });
  return found ? previous : MenuItemNotFound;
}

bool CheckMenuRadioItem(MenuHandle menu, uint32_t first, uint32_t last, uint32_t check, uint32_t flags) {
  MenuStore& store = Store();
  std::lock_guard lock(store.mutex);
  // The three items are found in the menu itself, not in its submenus.
  auto positionOf = [&](uint32_t item, size_t& position) {
    if (!IsLive(store, menu)) return false;
    if ((flags & MfByPosition) != 0) {
      position = item;
      return item < menu->items.size();
    }
    for (size_t i = 0; i < menu->items.size(); ++i) {
      if (menu->items[i].hasId && menu->items[i].id == item) {
        position = i;
        return true;
      }
    }
    return false;
  };
  size_t from = 0, to = 0, ticked = 0;
  if (!positionOf(first, from) || !positionOf(last, to) || !positionOf(check, ticked)) return false;
  // First and last may be given in either order.
  if (from > to) std::swap(from, to);
  if (ticked < from || ticked > to) return false;
  for (size_t i = from; i <= to; ++i) {
    MenuItemRecord& record = menu->items[i];
    // Separators inside the range get no mark.
    if (record.flags & MfSeparator) continue;
    record.flags |= MftRadioCheck;
    // For example, positions 1 to 3 with 2 ticked: all three get MftRadioCheck, 2 is ticked, and 1
    // and 3 are unticked.
    record.flags = i == ticked ? record.flags | MfChecked : record.flags & ~MfChecked;
  }
  ++store.changes;
  return true;
}

uint32_t EnableMenuItem(MenuHandle menu, uint32_t item, uint32_t flags) {
  uint32_t previous = MenuItemNotFound;
  const bool found = ChangeItem(menu, item, flags, [&](MenuItemRecord& record) {
    // The previous state can be both bits, MfGrayed|MfDisabled, which is 3.
    previous = record.flags & (MfGrayed | MfDisabled);
    record.flags = (record.flags & ~(MfGrayed | MfDisabled)) | (flags & (MfGrayed | MfDisabled));
  });
  return found ? previous : MenuItemNotFound;
}

uint32_t GetMenuState(MenuHandle menu, uint32_t item, uint32_t flags) {
  MenuStore& store = Store();
  std::lock_guard lock(store.mutex);
  ItemPlace place;
  return FindItem(store, menu, item, flags, place) ? place.Item().flags : MenuItemNotFound;
}

bool GetMenuString(MenuHandle menu, uint32_t item, uint32_t flags, std::string& textUtf8) {
  MenuStore& store = Store();
  std::lock_guard lock(store.mutex);
  ItemPlace place;
  if (!FindItem(store, menu, item, flags, place)) return false;
  textUtf8 = place.Item().textUtf8;
  return true;
}

int GetMenuItemCount(MenuHandle menu) {
  MenuStore& store = Store();
  std::lock_guard lock(store.mutex);
  return IsLive(store, menu) ? static_cast<int>(menu->items.size()) : -1;
}

uint32_t GetMenuItemID(MenuHandle menu, int position) {
  MenuStore& store = Store();
  std::lock_guard lock(store.mutex);
  if (!IsLive(store, menu) || position < 0 || static_cast<size_t>(position) >= menu->items.size())
    return MenuItemNotFound;
  const MenuItemRecord& item = menu->items[static_cast<size_t>(position)];
  // A submenu item answers MenuItemNotFound even if it kept an id through SetMenuItemSubmenu. A
  // separator answers 0, since its id stays 0.
  if (item.submenu != nullptr) return MenuItemNotFound;
  return item.id;
}

MenuHandle GetSubMenu(MenuHandle menu, int position) {
  MenuStore& store = Store();
  std::lock_guard lock(store.mutex);
  if (!IsLive(store, menu) || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return nullptr;
  MenuHandle submenu = menu->items[static_cast<size_t>(position)].submenu;
  // IsLive of null is false, so an item without a submenu gives null.
  return IsLive(store, submenu) ? submenu : nullptr;
}

// Drops each "&" and records the position of the first letter one marks. For example, "Save &As"
// gives "Save As" with key letter 5, "A&&B" gives "A&B" with -1, and "&x&y" gives "xy" with 0.
void ParseItemText(std::string_view textUtf8, std::u32string& text, int& keyLetter) {
  const std::u32string decoded = DecodeUtf8(textUtf8);
  text.clear();
  keyLetter = -1;
  for (size_t i = 0; i < decoded.size(); ++i) {
    if (decoded[i] != U'&') {
      text.push_back(decoded[i]);
      continue;
    }
    if (++i >= decoded.size()) break;  // a lone "&" at the end
    // Only the first marked letter counts; "&&" adds a plain "&" and marks nothing.
    if (decoded[i] != U'&' && keyLetter < 0) keyLetter = static_cast<int>(text.size());
    text.push_back(decoded[i]);
  }
}

bool ReadMenuItems(MenuHandle menu, std::vector<MenuItemView>& items) {
  std::vector<MenuItemRecord> records;
  {
    MenuStore& store = Store();
    std::lock_guard lock(store.mutex);
    if (!IsLive(store, menu)) return false;
    // The items are copied under the lock and decoded after it. By the time the caller reads them,
    // a copied submenu pointer may already have been destroyed.
    records = menu->items;
  }
  // Texts are decoded outside the lock: a long font list is read while other threads wait for nothing.
  items.clear();
  items.reserve(records.size());
  for (const MenuItemRecord& record : records) {
    MenuItemView view;
    view.flags = record.flags;
    view.id = record.id;
    view.submenu = record.submenu;
    ParseItemText(record.textUtf8, view.text, view.keyLetter);
    items.push_back(std::move(view));
  }
  return true;
}

uint64_t MenuChangeCount() {
  MenuStore& store = Store();
  std::lock_guard lock(store.mutex);
  return store.changes;
}

bool FindCommandPath(MenuHandle menu, uint32_t id, std::vector<MenuStep>& path) {
  MenuStore& store = Store();
  std::lock_guard lock(store.mutex);
  path.clear();
  // The path is cleared first, so a failed search leaves it empty.
  return FindPathLocked(store, menu, id, 0, path);
}

}  // namespace platform
