// The game window's popup menu: its items, the ticks and greyed states it shows from the settings, what
// each item does, and the right click and the script messages that open it.
#include "window/popup_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/system_record.h"
#include "core/ui_messages.h"
#include "graphics/display_device.h"
#include "platform/automation_runner.h"
#include "platform/codepage.h"
#include "platform/menu.h"
#include "platform/platform.h"
#include "text/font_face_request.h"
#include "text/font_slot.h"
#include "window/game_window.h"
#include "window/popup_menu_hooks.h"

namespace window {
namespace {

using platform::MenuHandle;

// Records every message a listener sees.
class RecordingListener : public InputListener {
 public:
  explicit RecordingListener(int32_t kind = SelectAreasKind) : InputListener(kind) {}
  platform::LResult HandleMessage(platform::WindowHandle, uint32_t message, platform::WParam, platform::LParam) override {
    seen.push_back(message);
    return 0;
  }
  bool Saw(uint32_t message) const { return std::find(seen.begin(), seen.end(), message) != seen.end(); }
  std::vector<uint32_t> seen;
};

class PopupMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    // The dummy video driver is set before InitPlatform so the window can be made without a
    // display, and MORV_AUTOMATION is unset so automation from the environment does not affect the
    // run.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("MORV_AUTOMATION");
    ASSERT_TRUE(platform::InitPlatform());
    // The record is put into its known state before Create, so the window and its menus are built
    // from the same settings in every case.
    ResetRecord();
    graphics::displayDevice.displayReady = true;
    // The save files' watcher has tests of its own; here it would read the record while the cases reset it.
    installedHooks = window::InstalledPopupMenuHooks();
    // The installed hooks are copied and only the save-menu watcher's start and stop are cleared;
    // the copy kept in installedHooks is put back in TearDown.
    window::PopupMenuHooks withoutWatcher = installedHooks;
    withoutWatcher.startSaveMenuWatcher = nullptr;
    withoutWatcher.stopSaveMenuWatcher = nullptr;
    window::SetPopupMenuHooks(withoutWatcher);
    // A small window is enough here; 64 by 48 is only what Create needs to succeed.
    game.width = 64;
    game.height = 48;
    ASSERT_TRUE(game.Create());
    ASSERT_NE(game.popupMenu.load(), nullptr) << "the window comes with its popup menu";
  }
  // Teardown runs in the reverse order of SetUp: the window goes first, only if it still exists,
  // and the original hooks are restored last.
  void TearDown() override {
    if (game.window != nullptr) game.Destroy();
    graphics::displayDevice.displayReady = false;
    ResetRecord();
    platform::ShutdownPlatform();
    window::SetPopupMenuHooks(installedHooks);
  }
  window::PopupMenuHooks installedHooks;
  // The record's settings as at start, the modes off, on a true-colour desktop.
  static void ResetRecord() {
    core::SystemRecord& record = core::systemRecord;
    // After Reset, the modes, the restart request and the desktop depth are still set by hand, so
    // each case starts from these values whatever Reset leaves in them.
    record.Reset(nullptr);
    record.skipMode = 0;
    record.alreadySkipMode = 0;
    record.autoMode = 0;
    record.restartRequest = 0;
    record.desktopBitsPerPixel = 32;
  }
  // SendMessage runs the window procedure at once and returns its result, unlike posted messages,
  // which wait for Pump.
  platform::LResult Send(uint32_t message, platform::WParam wParam = 0, platform::LParam lParam = 0) {
    return platform::SendMessage(game.window, message, wParam, lParam);
  }
  // Pump dispatches queued messages until the queue is empty, so anything an item posts is handled
  // before the next check.
  void Pump() {
    platform::Message message;
    while (platform::PeekMessage(message)) platform::DispatchMessage(message);
  }
  // The automation's next answers for menus and boxes, taken before anything else happens.
  void Prepare(std::string_view script) {
    // A parse failure stops only Prepare, through the ASSERT in a void helper; the Pump afterwards
    // runs the automation's start before the case sends anything.
    std::vector<platform::AutomationCommand> commands;
    platform::AutomationParseError error;
    ASSERT_TRUE(platform::ParseAutomationScript(script, commands, error));
    platform::StartAutomation(std::move(commands));
    Pump();
  }
  // The item chosen from the menu as it shows the settings now.
  void Choose(uint32_t id) {
    // WmInitMenuPopup is sent first, as it is when the menu really opens, so the ticks, the greys
    // and the state an item acts on are taken from the record at this moment; the command follows
    // with the id as wParam.
    Send(platform::WmInitMenuPopup, reinterpret_cast<platform::WParam>(game.popupMenu.load()));
    Send(platform::WmCommand, id);
  }
  uint32_t State(uint32_t id) {
    // Only the checked and grayed bits are kept, so a state is 0, Tick, Grey or Tick plus Grey.
    return platform::GetMenuState(game.popupMenu, id, platform::MfByCommand) & (platform::MfChecked | platform::MfGrayed);
  }

  EngineWindow game;
};

TEST_F(PopupMenuTest, TheMenuHoldsItsItemsInOrderWithTheSlotMenusAttached) {
  struct Item {
    std::string text;
    uint32_t id;            // 0 for a submenu item
    std::vector<uint32_t> submenuIds;
  };
  const std::vector<Item> expected = {
      {"ロード", core::CmdLoadMenu, {}},
      {"セーブ", core::CmdSaveMenu, {}},
      {"画面", 0, {core::CmdFullScreen, core::CmdWindowed}},
      {"文字速度", 0, {core::CmdTextSpeedSlow, core::CmdTextSpeedNormal, core::CmdTextSpeedFast, core::CmdTextSpeedNoWait}},
      {"画面効果", 0, {core::CmdEffectSpeed, core::CmdEffectNormal, core::CmdEffectQuality}},
      {"テキストウィンドウを消す", core::CmdHideTextWindow, {}},
      {"選択肢まで読み飛ばす", core::CmdSkipToChoice, {}},
      {"既読部分を読み飛ばす", core::CmdSkipRead, {}},
      {"オートプレイ", core::CmdAutoPlay, {}},
      {"タイトルへ戻る", core::CmdReturnToTitle, {}},
      {"終了", core::CmdQuit, {}},
  };
  // Each top-level position is checked for its text; items with an id must not be separators, and
  // submenu items must list their child ids in order.
  MenuHandle menu = game.popupMenu;
  ASSERT_EQ(platform::GetMenuItemCount(menu), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    const Item& item = expected[i];
    const int position = static_cast<int>(i);
    std::string text;
    ASSERT_TRUE(platform::GetMenuString(menu, static_cast<uint32_t>(position), platform::MfByPosition, text));
    EXPECT_EQ(text, item.text) << position;
    MenuHandle submenu = platform::GetSubMenu(menu, position);
    if (item.id != 0) {
      EXPECT_EQ(platform::GetMenuState(menu, item.id, platform::MfByCommand) & platform::MfSeparator, 0u);
      // The load and save items carry the slot submenus at positions 0 and 1, so their id is read
      // by position only when no submenu is attached.
      if (submenu == nullptr) EXPECT_EQ(platform::GetMenuItemID(menu, position), item.id) << item.text;
      continue;
    }
    ASSERT_NE(submenu, nullptr) << item.text;
    ASSERT_EQ(platform::GetMenuItemCount(submenu), static_cast<int>(item.submenuIds.size()));
    for (size_t k = 0; k < item.submenuIds.size(); ++k)
      EXPECT_EQ(platform::GetMenuItemID(submenu, static_cast<int>(k)), item.submenuIds[k]) << item.text << " " << k;
  }
  // The slot menus: ten items each, dashed until the save files are looked at.
  EXPECT_EQ(platform::GetSubMenu(menu, 0), game.loadSlotMenu.load());
  EXPECT_EQ(platform::GetSubMenu(menu, 1), game.saveSlotMenu.load());
  // Both slot menus are checked the same way: the ids run from base plus 1 at the first position
  // to base plus 10 at the tenth.
  for (auto [slots, base] : {std::pair{game.saveSlotMenu.load(), core::CmdSaveSlotBase},
                             std::pair{game.loadSlotMenu.load(), core::CmdLoadSlotBase}}) {
    ASSERT_EQ(platform::GetMenuItemCount(slots), 10);
    EXPECT_EQ(platform::GetMenuItemID(slots, 0), base + 1);
    EXPECT_EQ(platform::GetMenuItemID(slots, 9), base + 10);
    std::string label;
    ASSERT_TRUE(platform::GetMenuString(slots, base + 10, platform::MfByCommand, label));
    // An unfilled slot reads as its number, a colon, a dashed line and a trailing space.
    EXPECT_EQ(label, "10: ---------------------------------------- ");
  }
}

TEST_F(PopupMenuTest, TicksAndGreysFollowTheSettingsEachTimeTheMenuOpens) {
  constexpr uint32_t Tick = platform::MfChecked;
  constexpr uint32_t Grey = platform::MfGrayed;
  struct Case {
    const char* what;
    void (*set)(core::SystemRecord&);
    uint32_t id;
    uint32_t expected;
    int32_t frameSkipMode = 1;
  };
  // The speed bands follow from the cases: 60 and 200 tick slow, 45 and 10 normal, 5 fast, and 0
  // or a negative value no wait; a transition mode of -1 ticks none of the effect items.
  const Case cases[] = {
      {"speed 60 is slow", [](core::SystemRecord& r) { r.textSpeed = 60; }, core::CmdTextSpeedSlow, Tick},
      {"speed 200 is slow too", [](core::SystemRecord& r) { r.textSpeed = 200; }, core::CmdTextSpeedSlow, Tick},
      {"speed 45 is normal", [](core::SystemRecord& r) { r.textSpeed = 45; }, core::CmdTextSpeedNormal, Tick},
      {"and not slow", [](core::SystemRecord& r) { r.textSpeed = 45; }, core::CmdTextSpeedSlow, 0},
      {"speed 10 is normal", [](core::SystemRecord& r) { r.textSpeed = 10; }, core::CmdTextSpeedNormal, Tick},
      {"speed 5 is fast", [](core::SystemRecord& r) { r.textSpeed = 5; }, core::CmdTextSpeedFast, Tick},
      {"speed 0 is no wait", [](core::SystemRecord& r) { r.textSpeed = 0; }, core::CmdTextSpeedNoWait, Tick},
      {"a negative speed is no wait", [](core::SystemRecord& r) { r.textSpeed = -4; }, core::CmdTextSpeedNoWait, Tick},
      {"transitions 0: speed first", [](core::SystemRecord& r) { r.transitionMode = 0; }, core::CmdEffectSpeed, Tick},
      {"transitions 1: normal", [](core::SystemRecord& r) { r.transitionMode = 1; }, core::CmdEffectNormal, Tick},
      {"transitions 2: quality", [](core::SystemRecord& r) { r.transitionMode = 2; }, core::CmdEffectQuality, Tick},
      {"transitions off tick nothing", [](core::SystemRecord& r) { r.transitionMode = -1; }, core::CmdEffectQuality, 0},
      {"saves off grey the save item", [](core::SystemRecord& r) { r.saveEnabled = 0; }, core::CmdSaveMenu, Grey},
      {"saves on", [](core::SystemRecord& r) { r.saveEnabled = 1; }, core::CmdSaveMenu, 0},
      {"loads off grey the load item", [](core::SystemRecord& r) { r.loadEnabled = 0; }, core::CmdLoadMenu, Grey},
      {"loads on", [](core::SystemRecord& r) { r.loadEnabled = 1; }, core::CmdLoadMenu, 0},
      {"skip mode ticks", [](core::SystemRecord& r) { r.skipMode = 1; }, core::CmdSkipToChoice, Tick},
      {"read-skip mode ticks", [](core::SystemRecord& r) { r.alreadySkipMode = 1; }, core::CmdSkipRead, Tick},
      {"a frame that may not skip greys skipping", [](core::SystemRecord& r) { r.skipMode = 1; }, core::CmdSkipToChoice,
       Tick | Grey, 0},
      {"and read-skipping", [](core::SystemRecord&) {}, core::CmdSkipRead, Grey, 0},
      {"auto mode ticks", [](core::SystemRecord& r) { r.autoMode = 1; }, core::CmdAutoPlay, Tick},
      {"windowed ticks the window item", [](core::SystemRecord& r) { r.fullScreen = 0; }, core::CmdWindowed, Tick},
      {"full screen ticks its item", [](core::SystemRecord& r) { r.fullScreen = 1; }, core::CmdFullScreen, Tick},
      {"a 256-colour desktop greys the window item", [](core::SystemRecord& r) { r.desktopBitsPerPixel = 8; },
       core::CmdWindowed, Tick | Grey},
  };
  // The record is reset before each case, so only the one field that case sets differs from the
  // start; RefreshPopupMenuStates is called directly with the case's frame-skip mode, which is 0
  // in only two cases.
  for (const Case& c : cases) {
    ResetRecord();
    c.set(core::systemRecord);
    RefreshPopupMenuStates(game, c.frameSkipMode);
    EXPECT_EQ(State(c.id), c.expected) << c.what;
  }

  // A movie playing greys both screen items.
  ResetRecord();
  // Adding a listener of MovieKind is enough to grey both screen items when the menu opens; the
  // windowed item keeps the tick that the reset record gives it.
  RecordingListener movie(InputListener::MovieKind);
  ASSERT_TRUE(game.AddListener(&movie));
  Send(platform::WmInitMenuPopup, reinterpret_cast<platform::WParam>(game.popupMenu.load()));
  EXPECT_EQ(State(core::CmdFullScreen), Grey);
  EXPECT_EQ(State(core::CmdWindowed), Tick | Grey);
  game.RemoveListener(&movie);
}

TEST_F(PopupMenuTest, TheSettingItemsStoreTheirValues) {
  struct Case {
    uint32_t id;
    int32_t textSpeed;
    int32_t transitionMode;
  };
  // Every case starts from speed 30 and transition mode 2, so a case shows which field its item
  // writes: fast stores 1, no wait 0, slow 60, and the three effect items store 0, 1 and 2.
  const Case cases[] = {
      {core::CmdTextSpeedSlow, 60, 2},  {core::CmdTextSpeedNormal, 30, 2}, {core::CmdTextSpeedFast, 1, 2},
      {core::CmdTextSpeedNoWait, 0, 2}, {core::CmdEffectSpeed, 30, 0},     {core::CmdEffectNormal, 30, 1},
      {core::CmdEffectQuality, 30, 2},
  };
  for (const Case& c : cases) {
    core::systemRecord.textSpeed = 30;
    core::systemRecord.transitionMode = 2;
    // A handled command returns 0 from the window procedure.
    EXPECT_EQ(Send(platform::WmCommand, c.id), 0);
    EXPECT_EQ(core::systemRecord.textSpeed, c.textSpeed) << c.id;
    EXPECT_EQ(core::systemRecord.transitionMode, c.transitionMode) << c.id;
  }
}

TEST_F(PopupMenuTest, TheModeItemsToggleAndEndTheCommandThatWaits) {
  struct Case {
    uint32_t id;
    std::atomic<uint8_t>& mode;
  };
  core::SystemRecord& record = core::systemRecord;
  const Case cases[] = {{core::CmdSkipToChoice, record.skipMode},
                        {core::CmdSkipRead, record.alreadySkipMode},
                        {core::CmdAutoPlay, record.autoMode}};
  for (const Case& c : cases) {
    RecordingListener waiting;
    ASSERT_TRUE(game.AddListener(&waiting));
    // Raising the erase-input count stands for a press that has not been taken yet; after the
    // choice it must no longer read as a new press.
    ++game.windowEraseInput.count;
    // The first choice turns the mode on and sends WmDestroy to the listener that is waiting; the
    // second choice turns the mode off again.
    Choose(c.id);
    EXPECT_EQ(c.mode, 1) << c.id;
    EXPECT_TRUE(waiting.Saw(platform::WmDestroy)) << c.id;
    EXPECT_FALSE(game.windowEraseInput.HasNewPress()) << "an erase-key press meanwhile is forgotten";
    Choose(c.id);
    EXPECT_EQ(c.mode, 0) << c.id;
    game.RemoveListener(&waiting);
  }
}

// The script runs on while the menu is open and may change a mode meanwhile (the right click that opened
// the menu ends them all): the item does what its tick showed when the menu opened.
TEST_F(PopupMenuTest, AModeItemDoesWhatItsTickShowedWhenTheMenuOpened) {
  struct Case {
    uint32_t id;
    std::atomic<uint8_t>& mode;
    uint8_t shown, meanwhile;
  };
  core::SystemRecord& record = core::systemRecord;
  const Case cases[] = {{core::CmdAutoPlay, record.autoMode, 1, 0},
                        {core::CmdAutoPlay, record.autoMode, 0, 1},
                        {core::CmdSkipToChoice, record.skipMode, 1, 0},
                        {core::CmdSkipRead, record.alreadySkipMode, 1, 0}};
  for (const Case& c : cases) {
    // The mode is set before the menu opens, so that value becomes the shown tick; it is then
    // changed before the command.
    c.mode = c.shown;
    Send(platform::WmInitMenuPopup, reinterpret_cast<platform::WParam>(game.popupMenu.load()));
    c.mode = c.meanwhile;
    Send(platform::WmCommand, c.id);
    // The result is the opposite of the shown tick whatever was set meanwhile: a shown 1 ends at
    // 0, and a shown 0 ends at 1, even when the mode was already 1 by then.
    EXPECT_EQ(static_cast<int>(c.mode.load()), c.shown != 0 ? 0 : 1)
        << c.id << (c.shown != 0 ? ": ticked" : ": not ticked");
  }
}

TEST_F(PopupMenuTest, ReturnToTheTitleAsksUnlessTheSenderSaysNot) {
  struct Case {
    const char* what;
    const char* answers;
    platform::LParam noAsk;
    bool returns;
    const char* box;
  };
  const Case cases[] = {
      {"the player says OK", "box OK\n", 0, true, "box: 確認 | タイトルへ戻りますか？ | OK"},
      {"the player cancels", "box Cancel\n", 0, false, "box: 確認 | タイトルへ戻りますか？ | Cancel"},
      {"no question asked", "", 1, true, nullptr},
  };
  for (const Case& c : cases) {
    // restartRequest is cleared for each case, since ResetRecord runs only in SetUp and a case
    // before may have set it.
    core::systemRecord.restartRequest = 0;
    Prepare(c.answers);
    RecordingListener waiting;
    ASSERT_TRUE(game.AddListener(&waiting));
    // Only the command is captured, so the captured text holds just the box this command shows,
    // with its title, text and chosen answer.
    testing::internal::CaptureStderr();
    // A non-zero lParam makes the item skip the question, so in that case no "box:" line may
    // appear and the return goes ahead.
    Send(platform::WmCommand, core::CmdReturnToTitle, c.noAsk);
    const std::string boxes = testing::internal::GetCapturedStderr();
    // A confirmed return both sets restartRequest to 1 and sends WmDestroy to the listener that is
    // waiting; a cancel does neither.
    EXPECT_EQ(core::systemRecord.restartRequest == 1, c.returns) << c.what;
    EXPECT_EQ(waiting.Saw(platform::WmDestroy), c.returns) << c.what;
    if (c.box != nullptr) {
      EXPECT_NE(boxes.find(c.box), std::string::npos) << c.what << ": " << boxes;
    } else {
      EXPECT_EQ(boxes.find("box:"), std::string::npos) << c.what << ": " << boxes;
    }
    game.RemoveListener(&waiting);
  }
}

TEST_F(PopupMenuTest, QuitAndHideTheMessageWindowArePosted) {
  RecordingListener listener;
  ASSERT_TRUE(game.AddListener(&listener));
  // The hide item is posted, so the listener sees nothing until Pump dispatches the queue.
  Send(platform::WmCommand, core::CmdHideTextWindow);
  EXPECT_FALSE(listener.Saw(core::MsgHideTextWindow)) << "posted, not sent";
  Pump();
  EXPECT_TRUE(listener.Saw(core::MsgHideTextWindow));
  game.RemoveListener(&listener);

  Prepare("box Cancel\n");
  testing::internal::CaptureStderr();
  // With the automation answering Cancel, the quit question is shown and the window must still
  // exist after Pump.
  Send(platform::WmCommand, core::CmdQuit);
  Pump();
  const std::string boxes = testing::internal::GetCapturedStderr();
  EXPECT_NE(boxes.find("box: 確認 | 終了します。よろしいですか？ | Cancel"), std::string::npos) << boxes;
  EXPECT_NE(game.window, nullptr);
}

TEST_F(PopupMenuTest, ARightClickOpensTheMenuAndGoesNoFurther) {
  RecordingListener listener;
  ASSERT_TRUE(game.AddListener(&listener));
  core::systemRecord.textSpeed = 30;
  Prepare("menu 40015\n");
  // The click point is packed with 20 in the high 16 bits and 10 in the low 16 bits of lParam.
  Send(platform::WmRButtonDown, 0, (20 << 16) | 10);
  // The check that follows expects the answered item to have changed the speed from 30 to 0.
  Pump();  // the choice is posted once the menu has closed
  EXPECT_EQ(core::systemRecord.textSpeed, 0);
  // The click still counts in rightInput, but listeners see only the menu loop's enter and exit,
  // not the button press.
  EXPECT_EQ(game.rightInput.count, 1) << "still counted as a right click";
  EXPECT_FALSE(listener.Saw(platform::WmRButtonDown));
  EXPECT_TRUE(listener.Saw(platform::WmEnterMenuLoop));
  EXPECT_TRUE(listener.Saw(platform::WmExitMenuLoop));

  // Taken away by a script: the right click reaches the listeners and no menu opens.
  const MenuHandle menu = game.popupMenu.exchange(nullptr);
  listener.seen.clear();
  Prepare("menu 40012\n");
  Send(platform::WmRButtonDown, 0, (20 << 16) | 10);
  Pump();
  EXPECT_TRUE(listener.Saw(platform::WmRButtonDown));
  EXPECT_FALSE(listener.Saw(platform::WmEnterMenuLoop));
  // The speed stays at 0 because no menu opened to apply an answer, and the click counts a second
  // time.
  EXPECT_EQ(core::systemRecord.textSpeed, 0);
  EXPECT_EQ(game.rightInput.count, 2);
  game.popupMenu = menu;
  game.RemoveListener(&listener);
}

TEST_F(PopupMenuTest, GreyedItemsCannotBeChosen) {
  core::systemRecord.saveEnabled = 0;
  core::systemRecord.skipMode = 0;
  Prepare("menu 48001\n");
  testing::internal::CaptureStderr();
  // Save is disabled here, and the expectation is that no save question box is shown on stderr.
  Send(platform::WmRButtonDown, 0, 0);
  Pump();
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("box:"), std::string::npos) << "no save question";
}

TEST_F(PopupMenuTest, TheScriptsMenusOpenAtTheirPoint) {
  // The font menu lists the installed faces of the edition's script, from the first time it is shown;
  // choosing one is applied to every slot by the engine thread later.
  EXPECT_EQ(platform::GetMenuItemCount(game.fontMenu), 0) << "no face is looked for before the menu is shown";
  Prepare("menu 0\n");
  // The alignment flag goes in wParam and the point in lParam; the first showing is what fills the
  // face list.
  Send(core::MsgFontMenu, platform::TpmRightAlign, game.width);
  Pump();
  ASSERT_GT(platform::GetMenuItemCount(game.fontMenu), 0) << "scripts/install-deps installs Japanese fonts";
  const uint32_t faceId = platform::GetMenuItemID(game.fontMenu, 0);
  std::string face;
  ASSERT_TRUE(platform::GetMenuString(game.fontMenu, faceId, platform::MfByCommand, face));
  // The first listed face is chosen by its command id.
  Prepare("menu " + std::to_string(faceId) + "\n");
  Send(core::MsgFontMenu, platform::TpmRightAlign, game.width);
  Pump();
  ASSERT_TRUE(text::FontFaceRequested());
  // Choosing a face only sets the request; applying it writes the face into every slot and clears
  // the request.
  text::ApplyRequestedFontFace();
  EXPECT_FALSE(text::FontFaceRequested());
  for (const text::FontSlot& slot : text::fontSlots)
    EXPECT_EQ(std::string(slot.logFont.lfFaceName.data()), platform::FromUtf8(face).substr(0, 31));

  // A load slot item that is greyed (no file) is not chosen; the save item goes to the save.
  core::systemRecord.loadEnabled = 1;
  (void)platform::EnableMenuItem(game.loadSlotMenu, core::CmdLoadSlotBase + 3, platform::MfGrayed);
  Prepare("menu 49003\n");
  testing::internal::CaptureStderr();
  Send(core::MsgLoadMenu, 0, (5 << 16) | 5);
  Pump();
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("box:"), std::string::npos);
}

TEST_F(PopupMenuTest, TheFontMenuCountsEveryFaceButListsNoVerticalOnesAndStopsAtAThousand) {
  // The count is reset to 0 so the ids below are known: the vertical face takes count 1 without an
  // item, and "Upright" is listed with id CmdFontBase plus 1.
  game.fontFaceCount = 0;
  const int before = platform::GetMenuItemCount(game.fontMenu);
  EXPECT_TRUE(AddFontMenuItem(game, "@Vertical"));
  EXPECT_EQ(platform::GetMenuItemCount(game.fontMenu), before) << "a vertical face is counted, not listed";
  EXPECT_TRUE(AddFontMenuItem(game, "Upright"));
  EXPECT_EQ(platform::GetMenuState(game.fontMenu, core::CmdFontBase + 1, platform::MfByCommand) & platform::MfSeparator,
            0u)
      << "its id counts the vertical face before it";
  // Starting from capacity minus 1, one more face fits, with id CmdFontBase plus capacity minus 1,
  // and the next is refused with false.
  game.fontFaceCount = FontMenuCapacity - 1;
  EXPECT_TRUE(AddFontMenuItem(game, "Last"));
  EXPECT_FALSE(AddFontMenuItem(game, "One too many"));
  std::string last;
  EXPECT_TRUE(platform::GetMenuString(game.fontMenu, core::CmdFontBase + FontMenuCapacity - 1, platform::MfByCommand, last));
  EXPECT_EQ(last, "Last");
}

}  // namespace
}  // namespace window
