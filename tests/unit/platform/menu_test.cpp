// Making and changing menus: items named by position or by command (searching submenus), check and
// radio marks, greyed items, texts, submenus attached and detached, handles that die with their menu.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/menu.h"
#include "platform/menu_store.h"

namespace platform {
namespace {

// AppendMenu with MfPopup takes the submenu as its id argument, so the handle is passed as an
// integer.
uintptr_t Handle(MenuHandle menu) { return reinterpret_cast<uintptr_t>(menu); }

// A menu shaped like the game's: "Load" and "Save" items that keep their ids with submenus attached, and
// a run of text-speed items. Destroying the top destroys the submenus.
class MenuItemsTest : public ::testing::Test {
 protected:
  // top lists Load 40047, Save 40046, then Slow, Normal and Fast (40012 to 40014). saves lists
  // slots 48001 to 48003, labelled "01: ---" to "03: ---".
  void SetUp() override {
    top = CreatePopupMenu();
    saves = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(top, MfString, 40047, "Load"));
    ASSERT_TRUE(AppendMenu(top, MfString, 40046, "Save"));
    ASSERT_TRUE(AppendMenu(top, MfString, 40012, "Slow"));
    ASSERT_TRUE(AppendMenu(top, MfString, 40013, "Normal"));
    ASSERT_TRUE(AppendMenu(top, MfString, 40014, "Fast"));
    for (int slot = 1; slot <= 3; ++slot)
      ASSERT_TRUE(AppendMenu(saves, MfString, 48000 + slot, "0" + std::to_string(slot) + ": ---"));
    // saves is attached to the Save item, which is found by command, so Save keeps id 40046 while
    // it opens a submenu.
    ASSERT_TRUE(SetMenuItemSubmenu(top, 40046, MfByCommand, saves));
  }
  // Some tests destroy top themselves, so it is destroyed only if it is still alive. Destroying
  // top also destroys saves.
  void TearDown() override {
    if (IsMenu(top)) EXPECT_TRUE(DestroyMenu(top));
  }

  MenuHandle top = nullptr;
  MenuHandle saves = nullptr;
};

TEST_F(MenuItemsTest, ItemsAreNamedByPositionOrByCommandSearchingSubmenus) {
  struct Case {
    uint32_t item;
    uint32_t flags;
    const char* text;  // null: not found
  };
  // Position 5 lies past the five items. Id 48002 is found only by searching saves. Id 1 matches
  // nothing at any depth.
  const Case cases[] = {
      {0, MfByPosition, "Load"},     {4, MfByPosition, "Fast"},   {5, MfByPosition, nullptr},
      {40013, MfByCommand, "Normal"}, {48002, MfByCommand, "02: ---"}, {40046, MfByCommand, "Save"},
      {1, MfByCommand, nullptr},
  };
  for (const Case& c : cases) {
    std::string text;
    const bool found = GetMenuString(top, c.item, c.flags, text);
    EXPECT_EQ(found, c.text != nullptr) << c.item;
    // The text is compared only when the item was found and was expected to be found.
    if (found && c.text != nullptr) EXPECT_EQ(text, c.text) << c.item;
  }
  EXPECT_EQ(GetMenuItemCount(top), 5);
  EXPECT_EQ(GetSubMenu(top, 1), saves);
  EXPECT_EQ(GetSubMenu(top, 0), nullptr);
  EXPECT_EQ(GetMenuItemID(top, 2), 40012u);
  // The Save item at position 1 gives no id by position, yet its state can still be read through
  // id 40046 below.
  EXPECT_EQ(GetMenuItemID(top, 1), MenuItemNotFound) << "a submenu item has no id of its own to report";
  EXPECT_EQ(GetMenuState(top, 40046, MfByCommand) & MfPopup, MfPopup);
}

// Each call returns only the previous value of its own flag group, so checking twice returns
// MfChecked the second time, and the state holds both flags until each is cleared.
TEST_F(MenuItemsTest, CheckAndEnableReturnThePreviousStateAndKeepTheOtherFlags) {
  EXPECT_EQ(CheckMenuItem(top, 40013, MfChecked), MfUnchecked);
  EXPECT_EQ(EnableMenuItem(top, 40013, MfGrayed), MfEnabled);
  EXPECT_EQ(CheckMenuItem(top, 40013, MfChecked), MfChecked);
  EXPECT_EQ(GetMenuState(top, 40013, MfByCommand), MfChecked | MfGrayed);
  EXPECT_EQ(EnableMenuItem(top, 40013, MfEnabled), MfGrayed);
  EXPECT_EQ(CheckMenuItem(top, 40013, MfUnchecked), MfChecked);
  EXPECT_EQ(GetMenuState(top, 40013, MfByCommand), 0u);
  // In a submenu, by command, as the popup's item states are refreshed.
  EXPECT_EQ(EnableMenuItem(top, 48003, MfGrayed), MfEnabled);
  EXPECT_EQ(GetMenuState(saves, 2, MfByPosition), MfGrayed);
  // An item with a submenu keeps its id for its states.
  EXPECT_EQ(EnableMenuItem(top, 40046, MfGrayed), MfEnabled);
  // Greying the Save item keeps its MfPopup flag beside MfGrayed.
  EXPECT_EQ(GetMenuState(top, 1, MfByPosition), MfGrayed | MfPopup);
  EXPECT_EQ(CheckMenuItem(top, 999, MfChecked), MenuItemNotFound);
  // Position 9 is past the end. MfByPosition shares the flags argument with the new state.
  EXPECT_EQ(EnableMenuItem(top, 9, MfByPosition | MfGrayed), MenuItemNotFound);
  EXPECT_EQ(GetMenuState(top, 999, MfByCommand), MenuItemNotFound);
}

// The second call moves the tick from 40014 to 40013. Every item in the run gets MftRadioCheck,
// and only the item named last is ticked.
TEST_F(MenuItemsTest, ARadioRunTicksOneItemAndMarksTheRunAsRadio) {
  ASSERT_TRUE(CheckMenuRadioItem(top, 40012, 40014, 40014, MfByCommand));
  ASSERT_TRUE(CheckMenuRadioItem(top, 40012, 40014, 40013, MfByCommand));
  EXPECT_EQ(GetMenuState(top, 40012, MfByCommand), MftRadioCheck);
  EXPECT_EQ(GetMenuState(top, 40013, MfByCommand), MftRadioCheck | MfChecked);
  EXPECT_EQ(GetMenuState(top, 40014, MfByCommand), MftRadioCheck);
  EXPECT_EQ(GetMenuState(top, 40047, MfByCommand), 0u) << "outside the run";
  // Positions 2 to 4 name the same three items as ids 40012 to 40014.
  ASSERT_TRUE(CheckMenuRadioItem(top, 2, 4, 2, MfByPosition));
  EXPECT_EQ(GetMenuState(top, 40012, MfByCommand), MftRadioCheck | MfChecked);
  EXPECT_FALSE(CheckMenuRadioItem(top, 40012, 40013, 40014, MfByCommand)) << "the ticked item outside the run";
  // Ids 48001 to 48003 exist only in saves, and the run is looked for in top alone, so the call
  // fails.
  EXPECT_FALSE(CheckMenuRadioItem(top, 48001, 48003, 48002, MfByCommand)) << "runs are not searched in submenus";
}

// Each insert goes before the item it names. Tracing it: the separator goes before Slow, then
// "&First" at 0 gives First, Load, Save, separator, Slow, Normal, Fast. Position 99 appends
// "Last", making 8 items.
TEST_F(MenuItemsTest, InsertModifyAndSeparatorsPlaceItemsWhereNamed) {
  ASSERT_TRUE(InsertMenu(top, 40012, MfByCommand | MfSeparator, 0, ""));
  ASSERT_TRUE(InsertMenu(top, 0, MfByPosition | MfString, 7, "&First"));
  ASSERT_TRUE(InsertMenu(top, 99, MfByPosition | MfString, 8, "Last"));
  // An insert named by command goes into the submenu that holds the command, so Between becomes
  // position 1 of saves.
  ASSERT_TRUE(InsertMenu(top, 48002, MfByCommand | MfString, 48100, "Between"));
  EXPECT_FALSE(InsertMenu(top, 12345, MfByCommand | MfString, 9, "Nowhere"));
  // An id of 0x10000 is refused.
  EXPECT_FALSE(AppendMenu(top, MfString, 0x10000, "Id too large"));
  EXPECT_EQ(GetMenuItemCount(top), 8);
  EXPECT_EQ(GetMenuItemID(top, 0), 7u);
  EXPECT_EQ(GetMenuState(top, 3, MfByPosition), MfSeparator);
  EXPECT_EQ(GetMenuItemID(top, 7), 8u);
  EXPECT_EQ(GetMenuItemID(saves, 1), 48100u);

  // Modifying by command from top reaches the item inside saves, which is read back through saves
  // by position.
  ASSERT_TRUE(ModifyMenu(top, 48001, MfByCommand | MfString, 48001, "01:[ 2024/05/06 12:34 ]    comment"));
  std::string text;
  ASSERT_TRUE(GetMenuString(saves, 0, MfByPosition, text));
  EXPECT_EQ(text, "01:[ 2024/05/06 12:34 ]    comment");
  EXPECT_FALSE(ModifyMenu(top, 12345, MfByCommand | MfString, 1, "missing"));
}

// Detaching with a null submenu at position 5, the appended Extra, leaves the detached menu alive
// for the caller to destroy. A destroyed handle then cannot be attached.
TEST_F(MenuItemsTest, DestroyingAMenuKillsItsSubmenusAndEveryHandleToThem) {
  const MenuHandle detached = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(top, MfPopup, Handle(detached), "Extra"));
  ASSERT_TRUE(SetMenuItemSubmenu(top, 5, MfByPosition, nullptr));
  EXPECT_TRUE(IsMenu(detached)) << "detaching leaves the submenu alive";
  ASSERT_TRUE(DestroyMenu(detached));
  EXPECT_FALSE(AppendMenu(top, MfPopup, Handle(detached), "Dead")) << "a dead submenu cannot be attached";

  const MenuHandle other = CreatePopupMenu();
  // saves now hangs from both top and other. Destroying top kills saves too, so other's item loses
  // both its submenu and its MfPopup flag.
  ASSERT_TRUE(AppendMenu(other, MfPopup, Handle(saves), "Shared"));
  ASSERT_TRUE(DestroyMenu(top));
  EXPECT_FALSE(IsMenu(top));
  EXPECT_FALSE(IsMenu(saves));
  EXPECT_EQ(GetSubMenu(other, 0), nullptr) << "the other menu's item lost the destroyed submenu";
  EXPECT_EQ(GetMenuState(other, 0, MfByPosition) & MfPopup, 0u);
  // On a dead handle, the count is -1, destroying it fails and item calls report MenuItemNotFound.
  EXPECT_EQ(GetMenuItemCount(saves), -1);
  EXPECT_FALSE(DestroyMenu(saves));
  EXPECT_EQ(CheckMenuItem(saves, 48001, MfChecked), MenuItemNotFound);
  ASSERT_TRUE(DestroyMenu(other));
}

TEST_F(MenuItemsTest, AMenuInsideItselfNeitherLoopsNorFreesTwice) {
  // Hanging top inside saves makes a cycle. Searches for a missing id must still end, and
  // destroying must free each menu once.
  ASSERT_TRUE(AppendMenu(saves, MfPopup, Handle(top), "Loop"));
  EXPECT_EQ(CheckMenuItem(top, 777, MfChecked), MenuItemNotFound);
  std::vector<MenuStep> path;
  EXPECT_FALSE(FindCommandPath(top, 777, path));
  ASSERT_TRUE(DestroyMenu(top));
  EXPECT_FALSE(IsMenu(saves));
}

TEST_F(MenuItemsTest, TheWayToACommandLeadsThroughItsSubmenus) {
  std::vector<MenuStep> path;
  // The path goes from the outer menu inward: Save at position 1 of top, then 48003 at position 2
  // of saves.
  ASSERT_TRUE(FindCommandPath(top, 48003, path));
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[0].menu, top);
  EXPECT_EQ(path[0].position, 1);
  EXPECT_EQ(path[1].menu, saves);
  EXPECT_EQ(path[1].position, 2);
  EXPECT_FALSE(FindCommandPath(top, 40046, path)) << "a submenu item is no command";
}

// A single & marks the next character as the key letter, and its index counts code points of the
// cleaned text, so "ロード(&L)" gives 4. "&&" is a literal &, a trailing & marks nothing, and only
// the first mark counts.
TEST(MenuTextTest, KeyLettersAreMarkedWithAnAmpersand) {
  struct Case {
    const char* utf8;
    std::u32string text;
    int keyLetter;
  };
  const Case cases[] = {
      {"&Open", U"Open", 0},          {"Sub&menu", U"Submenu", 3},  {"Fish && Chips", U"Fish & Chips", -1},
      {"A&&B &C", U"A&B C", 4},       {"Trailing&", U"Trailing", -1}, {"ロード(&L)", U"ロード(L)", 4},
      {"&First &Second", U"First Second", 0},
  };
  for (const Case& c : cases) {
    std::u32string text;
    // The value starts at -2, so a case that expects -1 shows that the parser writes -1 itself
    // when there is no key letter.
    int keyLetter = -2;
    ParseItemText(c.utf8, text, keyLetter);
    EXPECT_EQ(text, c.text) << c.utf8;
    EXPECT_EQ(keyLetter, c.keyLetter) << c.utf8;
  }
}

TEST_F(MenuItemsTest, AWorkerRewritesLabelsWhileAnotherThreadReadsThem) {
  // The save-slot watcher rewrites labels while the UI thread shows the menu.
  std::thread worker([this] {
    for (int round = 0; round < 200; ++round)
      for (int slot = 1; slot <= 3; ++slot)
        (void)ModifyMenu(saves, 48000 + slot, MfByCommand | MfString, 48000 + slot, "label " + std::to_string(round));
  });
  std::vector<MenuItemView> items;
  for (int read = 0; read < 200; ++read) {
    ASSERT_TRUE(ReadMenuItems(saves, items));
    ASSERT_EQ(items.size(), 3u);
  }
  worker.join();
  ASSERT_TRUE(ReadMenuItems(saves, items));
  // After the join, the last round's label must show: slot 3 is item 2, and the last round number
  // is 199.
  EXPECT_EQ(items[2].text, U"label 199");
}

}  // namespace
}  // namespace platform
