// The window commands send the game window what the UI thread acts on: the slot and font menus at their
// places, the return to the title, the screen mode only when it changes, the icons, the cursor, the close
// question; and the cursor commands change the record's cursors and the window's class cursor.
#include "commands/window/window_commands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/system_record.h"
#include "core/ui_messages.h"
#include "platform/icon.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "resources/program_icon.h"
#include "script/script_context.h"
#include "support/cursor_writer.h"
#include "support/temp_folder.h"
#include "window/game_window.h"

namespace window {
namespace {

using platform::LParam;
using platform::WParam;

// One message as the window procedure received it; the defaulted == lets EXPECT_EQ compare whole
// vectors, in delivery order.
struct Received {
  uint32_t message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
  bool operator==(const Received&) const = default;
};

// Lets gtest print a mismatch with the message id in hex and both parameters in decimal; std::dec
// is restored before the parameters so they are not printed in hex.
std::ostream& operator<<(std::ostream& out, const Received& r) {
  return out << "{0x" << std::hex << r.message << std::dec << ", " << r.wParam << ", " << r.lParam << "}";
}

// Global because the window procedure is a plain function with nowhere else to put what it
// records; SetUp and Run clear it so each comparison sees one command's messages.
std::vector<Received> received;

// The game window's stand-in: it records what the commands send.
platform::LResult RecordMessage(platform::WindowHandle, uint32_t message, WParam wParam, LParam lParam) {
  // Messages are appended in the order they arrive, which is what the icon cases check (big, then
  // small).
  received.push_back({message, wParam, lParam});
  return 0;
}

// An argument list of integers, or of one integer and a text, as the interpreter hands it over.
class ArgumentList {
 public:
  ArgumentList(std::initializer_list<int32_t> integers) : values(integers) {}
  // Builds an Integer cell for kind followed by a Text cell, e.g. (0, "a.cur") gives 0 then
  // "a.cur".
  ArgumentList(int32_t kind, std::string text) : values{kind}, text(std::move(text)), hasText(true) {}
  // The cells, valid until the next call.
  script::Arguments Arguments() const {
    // Rebuilt on every call so cells do not pile up; they point into values and text, so the
    // ArgumentList must outlive the returned Arguments.
    cells.clear();
    for (const int32_t& value : values)
      cells.push_back({script::ArgumentCell::Kind::Integer, const_cast<int32_t*>(&value), 0});
    // The Text cell carries its byte length, so multibyte names such as the Shift-JIS cases pass
    // through byte for byte.
    if (hasText)
      cells.push_back({script::ArgumentCell::Kind::Text, const_cast<char*>(text.data()), static_cast<uint32_t>(text.size())});
    return script::Arguments(cells);
  }

 private:
  std::vector<int32_t> values;
  std::string text;
  bool hasText = false;
  // Mutable so Arguments() can stay const while Run takes the list by const reference.
  mutable std::vector<script::ArgumentCell> cells;
};

class WindowCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The dummy video driver lets the platform create windows without a display; the other
    // variable is cleared so every run starts from the same environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("MORV_AUTOMATION");
    ASSERT_TRUE(platform::InitPlatform());
    // Resetting the record drops cursors, flags and file names left by an earlier test.
    core::systemRecord.Reset(nullptr);
    // Every message sent to a window of this class goes through RecordMessage into received.
    ASSERT_TRUE(platform::RegisterWindowClass(platform::WindowClass{"CommandTarget", RecordMessage, 0}));
    target = platform::CreateWindow("CommandTarget", "", platform::WsVisible, 0, 0, 64, 48, nullptr);
    ASSERT_NE(target, nullptr);
    // The commands address gameWindow.window, so pointing it at target routes their messages to
    // the recorder.
    gameWindow.window = target;
    received.clear();
  }
  void TearDown() override {
    // The handle is cleared and the class cursor dropped before the window is destroyed, undoing
    // what CursorLoad may have set.
    gameWindow.window = nullptr;
    gameWindow.SetClassCursor(nullptr);
    platform::DestroyWindow(target);
    platform::ShutdownPlatform();
    core::systemRecord.Reset(nullptr);
  }

  // Runs the command on another thread, as the engine thread does, while this (UI) thread serves it; the
  // messages the window received.
  std::vector<Received> Run(script::CommandHandler command, const ArgumentList& arguments) {
    received.clear();
    // Atomic because the engine thread writes it while this loop reads it.
    std::atomic<bool> done{false};
    std::thread engine([&] {
      (void)command(context, arguments.Arguments());
      done = true;
    });
    // The UI thread keeps serving until the command returns; a command that waits for its message
    // to be handled would otherwise never finish.
    while (!done) {
      platform::ServeSentMessages();
      platform::Message message;
      while (platform::PeekMessage(message)) platform::DispatchMessage(message);
      std::this_thread::yield();
    }
    // Joined only after done is set; received is read after the join, so no further push can race
    // with the copy.
    engine.join();
    return received;
  }

  platform::WindowHandle target = nullptr;
  script::ScriptContext context;
};

TEST_F(WindowCommandsTest, EachCommandSendsTheWindowItsMessage) {
  struct Case {
    const char* what;
    script::CommandHandler command;
    ArgumentList arguments;
    uint8_t fullScreen;
    std::vector<Received> expected;
  };
  // The top-right corner is (windowWidth, 0), i.e. (800, 0) with the width set below; cases
  // without two coordinates expect the menu right-aligned there.
  const LParam topRight = platform::MakePointLParam(800, 0);
  // LoadIcon returns one shared pointer, so the expected LParam matches the one the command sends.
  const auto icon = reinterpret_cast<LParam>(resources::LoadIcon(resources::ProgramIconId));
  const Case cases[] = {
      {"SavePopMenu (): right-aligned at the top-right corner", SavePopMenu, {}, 0,
       {{core::MsgSaveMenu, platform::TpmRightAlign, topRight}}},
      {"SavePopMenu (x) alone: the corner too", SavePopMenu, {5}, 0,
       {{core::MsgSaveMenu, platform::TpmRightAlign, topRight}}},
      {"SavePopMenu (x, y): at the point", SavePopMenu, {30, 40}, 0,
       {{core::MsgSaveMenu, 0, platform::MakePointLParam(30, 40)}}},
      {"LoadPopMenu (x, y, more)", LoadPopMenu, {7, 9, 1}, 0, {{core::MsgLoadMenu, 0, platform::MakePointLParam(7, 9)}}},
      {"FontPopMenu ()", FontPopMenu, {}, 0, {{core::MsgFontMenu, platform::TpmRightAlign, topRight}}},
      {"Restart (): with the question", Restart, {}, 0, {{platform::WmCommand, core::CmdReturnToTitle, 0}}},
      {"Restart (1): without it", Restart, {1}, 0, {{platform::WmCommand, core::CmdReturnToTitle, 1}}},
      {"FullScreenMode (1) from the window", FullScreenModeSet, {1}, 0,
       {{platform::WmCommand, core::CmdFullScreen, 0}}},
      {"FullScreenMode (1) while full screen: nothing", FullScreenModeSet, {1}, 1, {}},
      {"FullScreenMode (0) from full screen", FullScreenModeSet, {0}, 1, {{platform::WmCommand, core::CmdWindowed, 0}}},
      {"FullScreenMode (0) in the window: nothing", FullScreenModeSet, {0}, 0, {}},
      {"FullScreenMode (): nothing", FullScreenModeSet, {}, 0, {}},
      {"CursorShow", CursorShow, {}, 0, {{core::MsgShowCursor, 0, 0}}},
      {"CursorHide", CursorHide, {}, 0, {{core::MsgHideCursor, 0, 0}}},
      {"WindowIconChange (our icon): big, then small", WindowIconChange, {resources::ProgramIconId}, 0,
       {{platform::WmSetIcon, platform::IconBig, icon}, {platform::WmSetIcon, platform::IconSmall, icon}}},
      {"WindowIconChange: the low 16 bits name the icon", WindowIconChange, {0x10000 + resources::ProgramIconId}, 0,
       {{platform::WmSetIcon, platform::IconBig, icon}, {platform::WmSetIcon, platform::IconSmall, icon}}},
      {"WindowIconChange (another id): no icon", WindowIconChange, {1}, 0,
       {{platform::WmSetIcon, platform::IconBig, 0}, {platform::WmSetIcon, platform::IconSmall, 0}}},
      {"WindowIconChange (): nothing", WindowIconChange, {}, 0, {}},
      {"ScriptExit (): the close question", ScriptExit, {}, 0, {{platform::WmClose, 0, 0}}},
      {"ScriptExit (0): the same", ScriptExit, {0}, 0, {{platform::WmClose, 0, 0}}},
      {"CursorLoad (0): the cursor shows at once", CursorLoad, {0}, 0, {{platform::WmSetCursor, 0, platform::HtClient}}},
      {"CursorLoad (1): nothing to show", CursorLoad, {1}, 0, {}},
      {"CursorLoad (2): nothing", CursorLoad, {2}, 0, {}},
  };
  // Must agree with the x of topRight above.
  core::systemRecord.windowWidth = 800;
  for (const Case& c : cases) {
    // FullScreenMode sends only when the requested mode differs from this flag: {1} with
    // fullScreen 1 sends nothing, while {1} with fullScreen 0 sends CmdFullScreen.
    core::systemRecord.fullScreen = c.fullScreen;
    EXPECT_EQ(Run(c.command, c.arguments), c.expected) << c.what;
  }
}

TEST_F(WindowCommandsTest, ScriptExitWithAValueAsksNothingAndRequestsTheEnd) {
  // With a nonzero value ScriptExit skips WmClose and instead sets quitRequested.
  EXPECT_TRUE(Run(ScriptExit, {1}).empty()) << "no question through the game window";
  EXPECT_EQ(core::systemRecord.quitRequested, 1);
}

TEST_F(WindowCommandsTest, TheProgramIconIsTheOnlyIcon) {
  const platform::Icon* icon = resources::LoadIcon(resources::ProgramIconId);
  ASSERT_NE(icon, nullptr);
  // Two loads return the same pointer, so the icon is built once.
  EXPECT_EQ(icon, resources::LoadIcon(resources::ProgramIconId)) << "one icon for the process";
  ASSERT_EQ(icon->width, 32);
  ASSERT_EQ(icon->height, 32);
  ASSERT_EQ(icon->pixels.size(), 32u * 32u);
  // Each pixel keeps its alpha in the top byte; index 0 is the top-left corner and 16 * 32 + 16 =
  // 528 is row 16, column 16.
  EXPECT_EQ(icon->pixels[0] >> 24, 0u) << "a corner outside the rounded tile is transparent";
  EXPECT_EQ(icon->pixels[16 * 32 + 16] >> 24, 0xFFu) << "the middle is opaque";
  // Every other id gives null, which is why WindowIconChange (1) sends 0 for both sizes.
  for (uint16_t id : {uint16_t{0}, uint16_t{1}, uint16_t{211}, uint16_t{213}, uint16_t{0xFFFF}})
    EXPECT_EQ(resources::LoadIcon(id), nullptr) << id;
}

class CursorLoadTest : public WindowCommandsTest {
 protected:
  void SetUp() override {
    WindowCommandsTest::SetUp();
    // The current folder is saved for TearDown and then moved to the temp folder, so relative
    // names like "a.cur" resolve there.
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    // The same bytes are written under three names; the tests tell the cursors apart by handle,
    // not by content.
    const std::vector<uint8_t> cursor = testsupport::WriteCursorFile({{2, 2, 0, 0, 32, true, false, {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u}}});
    for (const char* name : {"a.cur", "b.cur", "default.cur"}) folder.Write(name, cursor);
  }
  void TearDown() override {
    // The folder is restored before the base TearDown destroys the window and shuts the platform
    // down.
    std::filesystem::current_path(previous);
    WindowCommandsTest::TearDown();
  }
  testsupport::TempFolder folder;
  std::filesystem::path previous;
};

TEST_F(CursorLoadTest, TheNormalCursorChangesInTheRecordAndTheWindowClass) {
  core::SystemRecord& record = core::systemRecord;
  (void)Run(CursorLoad, ArgumentList(0, "a.cur"));
  EXPECT_STREQ(record.normalCursorFile.data(), "a.cur");
  const platform::CursorHandle a = record.NormalCursor();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(gameWindow.ClassCursor(), a);

  (void)Run(CursorLoad, ArgumentList(0, "missing.cur"));
  // A failed load keeps the previous handle.
  EXPECT_EQ(record.NormalCursor(), a) << "a file that does not load leaves the cursor";

  (void)Run(CursorLoad, {0});
  // Without a name the stored file is emptied and the default file is used; since Reset left it
  // unset, there is no cursor.
  EXPECT_EQ(record.normalCursorFile[0], '\0');
  EXPECT_EQ(record.NormalCursor(), nullptr) << "back to the arrow, as default.ini names no cursor";
  EXPECT_EQ(gameWindow.ClassCursor(), nullptr);

  // With the default set, the fallback loads default.cur as a new handle, distinct from b even
  // though the bytes are identical.
  std::strcpy(record.defaultNormalCursorFile.data(), "default.cur");
  (void)Run(CursorLoad, ArgumentList(0, "b.cur"));
  const platform::CursorHandle b = record.NormalCursor();
  (void)Run(CursorLoad, {0});
  EXPECT_NE(record.NormalCursor(), nullptr);
  EXPECT_NE(record.NormalCursor(), b) << "back to the default.ini cursor";
}

TEST_F(CursorLoadTest, TheSelectCursorAndTheBoundsOfTheName) {
  core::SystemRecord& record = core::systemRecord;
  (void)Run(CursorLoad, ArgumentList(1, "b.cur"));
  EXPECT_STREQ(record.selectCursorFile.data(), "b.cur");
  EXPECT_NE(record.SelectCursor(), nullptr);
  // Kind 1 touches only the select fields.
  EXPECT_EQ(record.NormalCursor(), nullptr) << "the normal cursor stays";
  (void)Run(CursorLoad, {1});
  EXPECT_EQ(record.SelectCursor(), nullptr);

  struct Case {
    int32_t kind;
    std::string name;
    // The expected strlen after storing; names are cut at 259 bytes.
    size_t stored;
  };
  const std::string doubleByte = "\x82\xA0";  // one Shift-JIS character
  // Worked lengths: 258 's' plus the 2-byte character is 260 bytes, and cutting at 259 would split
  // the character, so 258 are kept; 257 'n' plus the character is exactly 259 and fits whole.
  const Case cases[] = {
      {0, std::string(259, 'n'), 259},
      {0, std::string(400, 'n'), 259},
      {1, std::string(400, 's'), 259},
      {1, std::string(258, 's') + doubleByte, 258},  // the character would not fit whole
      {0, std::string(257, 'n') + doubleByte, 259},
  };
  for (const Case& c : cases) {
    (void)Run(CursorLoad, ArgumentList(c.kind, c.name));
    // Kind 0 writes the normal cursor name, kind 1 the select cursor name.
    const auto& file = c.kind == 0 ? record.normalCursorFile : record.selectCursorFile;
    EXPECT_EQ(std::strlen(file.data()), c.stored) << c.kind << " " << c.name.size();
    // The stored text is a prefix of the given name, so truncation never changes the bytes it
    // keeps.
    EXPECT_EQ(std::string(file.data()), c.name.substr(0, c.stored));
  }
}

}  // namespace
}  // namespace window
