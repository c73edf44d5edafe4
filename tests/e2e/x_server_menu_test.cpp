// The popup menu played with a real pointer on a real X server (Xvfb, with xdotool moving and clicking),
// in a window and in full screen, at the items' own places as the screen shows them: a click on "セーブ"
// opens the slot list without choosing a slot (its release lands on the opener's row, which the list never
// covers, even where it fits beside the menu on neither side), a click on a slot saves into that slot, and
// the pointer resting on "画面" opens its submenu, whose item then switches the screen mode; and the ticked
// "オートプレイ" ends auto mode although the game, running on while the menu is open, ended it already.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "graphics/decoded_image.h"
#include "platform/menu_layout.h"
#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/poll_until.h"
#include "support/snapshot_checks.h"
#include "support/temp_folder.h"
#include "support/virtual_screen.h"

namespace {

using testsupport::CommandOutput;
using testsupport::FindGameWindow;
using testsupport::ShownWindow;
using testsupport::VirtualScreen;

constexpr int ScreenWidth = 1280;
constexpr int ScreenHeight = 720;  // full screen scales the picture by 1.5, with bars on both sides
constexpr int GameWidth = 640;
constexpr int GameHeight = 480;
constexpr uint32_t SceneColour = 0x305070;
// The menu's face and highlight as the program draws them.
constexpr uint32_t MenuFace = 0xF0F0F0;
constexpr uint32_t MenuHighlight = 0x3399FF;
// The popup menu's rows: "ロード", "セーブ", "画面", then the other eight.
constexpr int MenuRows = 11;
constexpr int SaveRow = 1;
constexpr int ScreenRow = 2;
constexpr int HideWindowRow = 5;
constexpr int AutoPlayRow = 8;
// Where the menu is opened, in picture pixels: the slot lists are wider than the room on either side of
// the menu there, so they open over the menu's other rows.
constexpr int MenuX = 200;
constexpr int MenuY = 100;

// Each channel within 6 of the wanted colour's (the full screen's scaling may blend a little).
bool Near(uint32_t got, uint32_t want) {
  for (int shift : {0, 8, 16}) {
    const int difference = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
    if (std::abs(difference) > 6) return false;
  }
  return true;
}

// A rectangle of picture pixels, right and bottom exclusive; empty until a pixel is added.
struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  int count = 0;
  void Add(int x, int y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x + 1);
    bottom = std::max(bottom, y + 1);
    ++count;
  }
  bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  int CentreX() const { return (left + right) / 2; }
  int CentreY() const { return (top + bottom) / 2; }
};

// The game's picture as the screen shows it, read in picture pixels at the centre of each one's place.
struct ShownPicture {
  graphics::DecodedImage screen;
  int left = 0;  // where the picture lies on the screen
  int top = 0;
  double scale = 1;

  uint32_t At(int x, int y) const {
    const int sx = left + static_cast<int>((x + 0.5) * scale);
    const int sy = top + static_cast<int>((y + 0.5) * scale);
    if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height) return 0;
    const size_t at = static_cast<size_t>(sy) * static_cast<size_t>(screen.width) + static_cast<size_t>(sx);
    return screen.pixels[at] & 0xFFFFFF;
  }
  // The pixels of the colour for which `where` holds.
  Box Find(uint32_t colour, const std::function<bool(int, int)>& where = nullptr) const {
    Box box;
    for (int y = 0; y < GameHeight; ++y)
      for (int x = 0; x < GameWidth; ++x)
        if ((!where || where(x, y)) && Near(At(x, y), colour)) box.Add(x, y);
    return box;
  }
};

// One run of the game on the virtual screen, and the player's hand on its pointer.
class Session {
 public:
  Session(const VirtualScreen& screen, testsupport::TempFolder& game) : screen(screen), game(game) {}

  // Waits (two minutes at most, and no longer than the run can still succeed) until the condition holds.
  bool Until(const std::function<bool()>& condition) {
    bool held = false;
    (void)testsupport::PollUntil(
        [&] {
          if (Doomed()) return true;
          held = condition();
          return held;
        },
        std::chrono::minutes(2), std::chrono::milliseconds(50));
    return held;
  }
  // The run has ended, or slot 1 was saved (no step of these tests chooses it): what is waited for will
  // not come.
  bool Doomed() const {
    return game.Exists("savedata.001") ||
           (running != nullptr && running->wait_for(std::chrono::seconds(0)) == std::future_status::ready);
  }

  // The screen's picture of the game now; false when it cannot be taken or the game window is not there.
  bool Look(ShownPicture& picture) const {
    const std::optional<ShownWindow> window = FindGameWindow(screen.display);
    if (!window || window->width <= 0 || window->height <= 0) return false;
    const std::string file = game.File("screen.png");
    std::remove(file.c_str());
    if (!testsupport::ImportPicture(screen.display, "root", file) || !testsupport::DecodePngFile(file, picture.screen))
      return false;
    picture.scale = std::min(static_cast<double>(window->width) / GameWidth,
                             static_cast<double>(window->height) / GameHeight);
    picture.left = window->x + (window->width - static_cast<int>(std::lround(GameWidth * picture.scale))) / 2;
    picture.top = window->y + (window->height - static_cast<int>(std::lround(GameHeight * picture.scale))) / 2;
    return true;
  }

  // xdotool at a picture point ("mousemove" there, then the further words), with the last look's placement.
  void Pointer(int x, int y, const std::string& then = "") const {
    const int sx = placement.left + static_cast<int>((x + 0.5) * placement.scale);
    const int sy = placement.top + static_cast<int>((y + 0.5) * placement.scale);
    const std::string command = "DISPLAY=" + screen.display + " xdotool mousemove " + std::to_string(sx) + " " +
                                std::to_string(sy) + (then.empty() ? "" : " " + then);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Waits until the game shows its scene in the window (GameWidth × GameHeight) or across the whole screen.
  bool ShowsTheScene(bool fullScreen) {
    return Until([&] {
      const std::optional<ShownWindow> window = FindGameWindow(screen.display);
      const bool sized = window && (fullScreen ? window->width == ScreenWidth && window->height == ScreenHeight
                                               : window->width == GameWidth && window->height == GameHeight);
      ShownPicture picture;
      if (!sized || !Look(picture) || !Near(picture.At(GameWidth / 2, GameHeight - 5), SceneColour)) return false;
      placement = picture;
      return true;
    });
  }

  // Once no menu shows, a right click at the menu's point; the menu's face as shown, once it is.
  bool OpenMenu(Box& face) {
    if (!Until([&] {
          ShownPicture picture;
          return Look(picture) && picture.Find(MenuFace).count == 0;
        }))
      return false;
    return RightClickForMenu(face);
  }
  // A right click at the menu's point; the menu's face as shown, once it is.
  bool RightClickForMenu(Box& face) {
    Pointer(MenuX, MenuY, "click 3");
    return Until([&] {
      ShownPicture picture;
      if (!Look(picture)) return false;
      face = picture.Find(MenuFace);
      return face.count > 1000 && face.Holds(MenuX + 10, MenuY + 10);
    });
  }

  // The rows of the menu whose face is shown: its frame is the face and a one-pixel border, and the rows
  // lie inside a further two pixels of face.
  static Box Row(const Box& face, int row) {
    const int frameTop = face.top - 1;
    const double exactHeight = (face.bottom - face.top + 2 - 6) / static_cast<double>(MenuRows);
    const int rowHeight = static_cast<int>(std::lround(exactHeight));
    Box box;
    box.left = face.left + 2;
    box.right = face.right - 2;
    box.top = frameTop + 3 + row * rowHeight;
    box.bottom = box.top + rowHeight;
    return box;
  }

  // After the pointer came to the menu's row (by `how`), waits until the row is highlighted and a submenu
  // shows beside or over the menu, with the whole row still lit: the submenu covers neither the row nor
  // the pointer on it. The submenu's face outside the menu, and false when this never comes.
  bool SubmenuOpensSparingTheRow(const Box& face, int row, const std::string& how, Box& submenu) {
    const Box opener = Row(face, row);
    Pointer(opener.CentreX(), opener.CentreY(), how);
    std::string seen;
    const bool shown = Until([&] {
      ShownPicture picture;
      if (!Look(picture)) return false;
      const Box lit = picture.Find(MenuHighlight, [&](int x, int y) { return face.Holds(x, y); });
      if (lit.count == 0 || !opener.Holds(lit.CentreX(), lit.CentreY())) return false;
      // Beside the menu, or spilling out of it: the slot lists are wider than the menu.
      submenu = picture.Find(MenuFace, [&](int x, int y) { return !face.Holds(x, y); });
      if (submenu.count < 500) return false;
      // The row as lit, along its top and bottom lines (no text there); the pointer lies between them, and
      // no submenu (taller than a row) could cover it without reaching one of these lines.
      for (int y : {lit.top + 1, lit.bottom - 2})
        for (int x = lit.left + 1; x < lit.right - 1; ++x)
          if (!Near(picture.At(x, y), MenuHighlight)) {
            seen = "the opener's row is covered at " + std::to_string(x) + ", " + std::to_string(y);
            return false;
          }
      return true;
    });
    EXPECT_TRUE(shown) << "row " << row << ": " << seen;
    return shown;
  }

  // The centre of the submenu's item: its rows are as high as the menu's and begin three pixels inside its
  // frame, one pixel outside the face found.
  static void SubmenuItem(const Box& face, const Box& submenu, int item, int& x, int& y) {
    const Box row = Row(face, 0);
    const int rowHeight = row.bottom - row.top;
    x = submenu.CentreX();
    y = submenu.top - 1 + 3 + item * rowHeight + rowHeight / 2;
  }

  const VirtualScreen& screen;
  testsupport::TempFolder& game;
  const std::future<testsupport::GameRunResult>* running = nullptr;
  ShownPicture placement;  // where the picture lies on the screen (its last look)
};

// In one screen form: "セーブ" clicked, then the slot chosen, saved after the question; then "画面" rested
// on and its item clicked, which goes to the other form.
void SaveThenSwitchTheScreen(Session& session, bool fullScreen, int slot, int screenItem) {
  SCOPED_TRACE(fullScreen ? "full screen" : "in a window");
  ASSERT_TRUE(session.ShowsTheScene(fullScreen));
  Box face;
  ASSERT_TRUE(session.OpenMenu(face)) << "the menu did not show";

  Box slots;
  ASSERT_TRUE(session.SubmenuOpensSparingTheRow(face, SaveRow, "click 1", slots));
  int x = 0;
  int y = 0;
  Session::SubmenuItem(face, slots, slot - 1, x, y);
  session.Pointer(x, y, "click 1");
  char file[32];
  std::snprintf(file, sizeof file, "savedata.%03d", slot);
  ASSERT_TRUE(session.Until([&] { return session.game.Exists(file); })) << file << " was not saved";

  ASSERT_TRUE(session.OpenMenu(face)) << "the menu did not show again";
  Box screenItems;
  ASSERT_TRUE(session.SubmenuOpensSparingTheRow(face, ScreenRow, "", screenItems));
  Session::SubmenuItem(face, screenItems, screenItem, x, y);
  session.Pointer(x, y, "click 1");
}

// A game of 640 × 480 whose start script shows the scene first, then runs the given lines (CR LF ends).
void WriteSceneGame(const testsupport::TempFolder& game, const std::string& script) {
  game.Write("default.ini", "WindowSize = 640, 480\r\n");
  game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));
  game.Write("scene.bmp", MakeBmp(GameWidth, GameHeight, [](int, int) { return SceneColour; }));
  game.Write("start.mvs", "GraphicLoad(1, \"scene.bmp\")\r\n" + script);
}

// A run on the virtual screen, which ends when `stop` says so (or after the time-out).
testsupport::GameRunOptions OnScreen(const VirtualScreen& screen, const std::atomic<bool>& stop, int timeoutMs) {
  testsupport::GameRunOptions options;
  testsupport::ShowOnDisplay(options, screen.display);
  options.timeoutMs = timeoutMs;
  options.killWhen = [&stop] { return stop.load(); };
  return options;
}

TEST(XServerMenu, TheMouseOpensSubmenusByClickAndRestAndChoosesOnlyWhatIsClicked) {
  VirtualScreen screen(ScreenWidth, ScreenHeight);
  ASSERT_FALSE(screen.display.empty()) << "Xvfb did not start or did not answer (scripts/install-deps installs it)";

  testsupport::TempFolder game;
  WriteSceneGame(game, "SaveEnableMode(1)\r\nLoadEnableMode(1)\r\npage:\r\nKeyWait()\r\nScriptJump(page)\r\n");

  std::atomic<bool> done = false;
  testsupport::GameRunOptions options = OnScreen(screen, done, 600000);
  // The two save questions are answered OK as they come.
  options.automation = "box OK\nbox OK\n";
  auto running = std::async(std::launch::async, [&] { return testsupport::RunGame(game.path(), options); });

  Session session(screen, game);
  session.running = &running;
  SaveThenSwitchTheScreen(session, false, 3, 0);  // "フルスクリーンモード"
  if (!HasFatalFailure()) SaveThenSwitchTheScreen(session, true, 5, 1);  // "ウィンドウモード"
  const bool backInTheWindow = !HasFatalFailure() && session.ShowsTheScene(false);
  done = true;
  const auto run = running.get();
  EXPECT_TRUE(backInTheWindow) << CommandOutput("xwininfo -display " + screen.display + " -root -tree");
  EXPECT_FALSE(game.Exists("savedata.001")) << "the release of the click on \"セーブ\" chose slot 1";
  EXPECT_TRUE(game.Exists("savedata.003"));
  EXPECT_TRUE(game.Exists("savedata.005"));
  const std::vector<std::string> boxes = run.Boxes();
  EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                          [](const std::string& box) { return box.find("セーブします") != std::string::npos; }),
            2)
      << run.errorOutput;
}

// The pixels of the row's mark column (where a tick is drawn) that are not the menu's face.
int MarkInk(const ShownPicture& picture, const Box& row) {
  int ink = 0;
  for (int y = row.top; y < row.bottom; ++y)
    for (int x = row.left; x < row.left + platform::MenuMarkColumn; ++x)
      if (!Near(picture.At(x, y), MenuFace)) ++ink;
  return ink;
}

// In auto mode the right click that opens the menu ends auto mode as soon as the script next looks at its
// input, which it may do while the menu is open. "オートプレイ" was ticked when the menu opened, and the
// player who chooses it means to end auto mode: it stays ended, rather than starting again. Once auto mode
// is on the script notes it in slot 3 and waits five seconds, in a timed wait that leaves the right click to
// the script (skip mode 2 of the frame); then it notes in slot 2 that it has looked, and waits for a click,
// which the menu's item ends. The game clock is held from the first key wait on, so the timed wait lasts
// until the menu is open: then the automation, which counts the open menu as a wait for the player, moves
// the clock past it.
TEST(XServerMenu, TheTickedAutoItemEndsAutoModeThatTheClickOpeningTheMenuEndedMeanwhile) {
  VirtualScreen screen(ScreenWidth, ScreenHeight);
  ASSERT_FALSE(screen.display.empty()) << "Xvfb did not start or did not answer (scripts/install-deps installs it)";

  testsupport::TempFolder game;
  WriteSceneGame(game,
                 "KeyWait()\r\nScriptSkipMode(2)\r\nAutoModeSet()\r\nSaveDataSave(3, \"\")\r\nWait(5000)\r\n"
                 "GlobalFlag[2] = AutoModeCheck() + 10\r\nSaveDataSave(2, \"\")\r\n"
                 "KeyWait()\r\nGlobalFlag[1] = AutoModeCheck() + 10\r\n");

  std::atomic<bool> stuck = false;
  testsupport::GameRunOptions options = OnScreen(screen, stuck, 300000);
  options.automation = "wait-input 60000\nclock hold\nclick 1 1\nwait-input 300000\nclock step 5000\nclock run\n";
  auto running = std::async(std::launch::async, [&] { return testsupport::RunGame(game.path(), options); });

  Session session(screen, game);
  session.running = &running;
  Box face;
  std::string failed;
  [&] {
    if (!session.ShowsTheScene(false) || !session.Until([&] { return game.Exists("savedata.003"); })) {
      failed = "the game did not reach auto mode";
      return;
    }
    // The script waits on the held clock until the menu is open.
    if (!session.RightClickForMenu(face)) {
      failed = "the menu did not show";
      return;
    }
    ShownPicture picture;
    if (!session.Look(picture) || MarkInk(picture, Session::Row(face, AutoPlayRow)) == 0 ||
        MarkInk(picture, Session::Row(face, HideWindowRow)) != 0) {
      failed = "the menu did not show \"オートプレイ\" ticked: it opened after the game had seen the click";
      return;
    }
    if (!session.Until([&] { return game.Exists("savedata.002"); })) {
      failed = "the script did not go on";
      return;
    }
    const Box item = Session::Row(face, AutoPlayRow);
    session.Pointer(item.CentreX(), item.CentreY(), "click 1");
  }();
  stuck = !failed.empty();
  const auto run = running.get();
  ASSERT_TRUE(failed.empty()) << failed;
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  const std::vector<uint8_t> system = game.Read("System.dat");
  ASSERT_EQ(testsupport::GlobalFlagIn(system, 2), 10) << "the right click had not ended auto mode by the time the "
                                                          "script looked";
  EXPECT_EQ(testsupport::GlobalFlagIn(system, 1), 10) << "auto mode started again";
}

}  // namespace
