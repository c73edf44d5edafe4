// Message boxes, dialogs and the popup menu on a real X server without a window manager (Xvfb, with xdotool
// pressing keys and clicking as a player does, and xprop reading what a window manager reads): every box and
// dialog is a dialog of the game window, made so before it is shown; once one closes, by a key, a click or
// because another program destroyed its window, the keys reach the game again, also when the box was
// another copy's refusal to start; and one whose window another program destroys closes as by its close
// button, and the game goes on to its end. Under a window manager, one click on a box's button answers it,
// also after a click on the game beside the box took the focus away from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "graphics/decoded_image.h"
#include "support/archive_writer.h"
#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/poll_until.h"
#include "support/snapshot_checks.h"
#include "support/temp_folder.h"
#include "support/virtual_screen.h"

namespace {

using testsupport::CommandOutput;
using testsupport::GlobalFlagIn;
using testsupport::TempFolder;
using testsupport::VirtualScreen;

constexpr const char* GameTitle = "Game";
constexpr const char* QuestionCaption = "確認";
constexpr const char* QuestionText = "終了します。よろしいですか？";
constexpr const char* SaveFileTitle = "ファイル出力先の選択";
constexpr const char* SystemConfigTitle = "SYSTEM CONFIG";
constexpr const char* ErrorBoxCaption = "ComponentFile Access Error";
constexpr const char* EndWriteCaption = "ファイルアクセス Error";  // the end's question when "System.dat" is refused
constexpr const char* SecondCopyCaption = "２重起動 Error";
constexpr const char* SecondCopyText = "同一アプリケーションが既に起動されています";
// The faces of a box's buttons and of the popup menu, as the program draws them.
constexpr uint32_t ButtonFace = 0xE1E1E1;
constexpr uint32_t MenuFace = 0xF0F0F0;

// What the player meets.
enum class Opener {
  CloseQuestion,   // Escape at a key wait asks whether to quit (owned by the game window)
  ErrorBox,        // a script's error box, which names no owner
  SaveFileDialog,  // the script's FileExtractDialog (owned by the game window)
  SystemConfig,    // "-systemconfig": the dialog comes before the game window exists
  PopupMenu,       // a right click in the game window; drawn into its picture, no window of its own
};

// The test opens it while the game waits for a key (which a key then ends); the others come by themselves.
bool AtAKeyWait(Opener opener) { return opener == Opener::CloseQuestion || opener == Opener::PopupMenu; }

// Whether a window manager runs on the screen.
enum class Desktop { Bare, WindowManager };

// A window as the X server lists it.
using ListedWindow = testsupport::ShownWindow;

unsigned long IdNumber(const std::string& id) { return std::strtoul(id.c_str(), nullptr, 0); }

// One run of a game on a virtual screen of its own, and the player's hands on its keyboard and pointer.
class Desk {
 public:
  explicit Desk(Opener opener, Desktop desktop = Desktop::Bare) : screen(1024, 768) {
    if (screen.display.empty()) return;
    if (desktop == Desktop::WindowManager && !screen.StartWindowManager()) {
      valid = false;
      return;
    }
    game.Write("default.ini", "WindowSize = 320, 240\r\n");
    game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0x203040u; }));
    // The script shows the box of a missing file or the save-file dialog, or waits for a key while the test
    // asks the close question or opens the menu. Once that is over it marks GlobalFlag[1] in "System.dat"
    // and waits for the player until the test closes the game.
    std::string script = std::string("WindowNameSet(\"") + GameTitle + "\")\r\n";
    if (opener == Opener::ErrorBox) script += "GlobalFlag[2] FileExtract(\"absent.txt\")\r\n";
    if (opener == Opener::SaveFileDialog) {
      const std::vector<uint8_t> manual{'m', 'a', 'n', 'u', 'a', 'l'};
      valid = WriteArchive(game.File("data01.mvc"), {{"manual.txt", manual}});
      script += "GlobalFlag[2] FileExtractDialog(\"manual.txt\")\r\n";
    }
    if (AtAKeyWait(opener)) script += "KeyWait()\r\n";
    script += "GlobalFlag[1] = 1\r\nSystemDataWrite()\r\npage:\r\nKeyWait()\r\nScriptJump(page)\r\n";
    game.Write("start.mvs", script);

    // "ready.png" tells that the game waits for the player at its key wait.
    if (AtAKeyWait(opener))
      options.automation = "wait-input 120000\nsnapshot " + game.File("ready.png") + "\n";
    if (opener == Opener::SystemConfig) options.arguments = {"-systemconfig"};
    testsupport::ShowOnDisplay(options, screen.display);
    options.timeoutMs = 600000;
    options.killWhen = [this] { return done.load(); };
    running = std::async(std::launch::async, [this] { return testsupport::RunGame(game.path(), options); });
  }

  // Starts a second copy of the program in the game's folder on the same screen, without automation
  // (secondCopy); it runs until it ends by itself or the desk is done.
  void StartSecondCopy() {
    testsupport::GameRunOptions second = options;
    second.automation.clear();
    second.arguments.clear();
    secondCopy = std::async(std::launch::async, [this, second] { return testsupport::RunGame(game.path(), second); });
  }

  ~Desk() {
    done = true;
    if (running.valid()) running.wait();
    if (secondCopy.valid()) secondCopy.wait();
  }

  bool Started() const { return !screen.display.empty() && valid; }

  // Waits (two minutes at most, and no longer than the run goes on) until the condition holds.
  bool Until(const std::function<bool()>& condition) {
    bool held = false;
    (void)testsupport::PollUntil(
        [&] {
          held = condition();
          return held || Ended();
        },
        std::chrono::minutes(2), std::chrono::milliseconds(50));
    return held;
  }
  bool Ended() const {
    return !running.valid() || running.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

  // The shown window of that name (the program's windows are named by their titles), once there is one.
  std::optional<ListedWindow> Shown(const std::string& name) {
    std::optional<ListedWindow> shown;
    (void)Until([&] {
      const std::optional<ListedWindow> found = Listed(name);
      if (found && Viewable(found->id)) shown = found;
      return shown.has_value();
    });
    return shown;
  }

  // True once the window is no longer on the screen.
  bool Gone(const std::string& id) {
    return Until([&] { return !Viewable(id); });
  }

  // True once the window has the input focus (where the keys go).
  bool Focused(const std::string& id) {
    return Until([&] { return IdNumber(Xdotool("getwindowfocus")) == IdNumber(id); });
  }

  // xdotool run on the screen; what it prints.
  std::string Xdotool(const std::string& words) const {
    return CommandOutput("DISPLAY=" + screen.display + " xdotool " + words + " 2>/dev/null");
  }

  // What a window manager reads of a window: its type, whose transient it is, its size hints.
  std::string Properties(const std::string& id) const {
    return CommandOutput("xprop -display " + screen.display + " -id " + id +
                         " -notype _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR WM_NORMAL_HINTS 2>&1");
  }

  // The window's picture; false when it cannot be taken.
  bool Picture(const std::string& id, graphics::DecodedImage& image) const {
    const std::string file = game.File("window.png");
    std::remove(file.c_str());
    return std::system(("timeout 30 import -display " + screen.display + " -window " + id + " png:" + file +
                        " 2>/dev/null")
                           .c_str()) == 0 &&
           testsupport::DecodePngFile(file, image);
  }

  // The rectangle of the picture's pixels of that colour whose left half (`rightHalf`: right half) holds
  // them; false when there are none.
  static bool Area(const graphics::DecodedImage& image, uint32_t colour, bool rightHalf, int& left, int& top,
                   int& right, int& bottom) {
    left = top = 1 << 30;
    right = bottom = -1;
    for (int y = 0; y < image.height; ++y)
      for (int x = rightHalf ? image.width / 2 : 0; x < image.width; ++x)
        if ((image.pixels[static_cast<size_t>(y) * image.width + x] & 0xFFFFFF) == colour) {
          left = std::min(left, x);
          top = std::min(top, y);
          right = std::max(right, x);
          bottom = std::max(bottom, y);
        }
    return right >= 0;
  }

  int Flag(int index) const { return GlobalFlagIn(game.Read("System.dat"), index); }

  std::string Tree() const { return CommandOutput("xwininfo -display " + screen.display + " -root -tree"); }

  VirtualScreen screen;
  TempFolder game;
  testsupport::GameRunOptions options;
  std::future<testsupport::GameRunResult> running;
  std::future<testsupport::GameRunResult> secondCopy;
  std::atomic<bool> done = false;

 private:
  // The window of that name in the server's list, shown or not.
  std::optional<ListedWindow> Listed(const std::string& name) const {
    return testsupport::FindWindowNamed(screen.display, name);
  }

  bool Viewable(const std::string& id) const { return testsupport::WindowViewable(screen.display, id); }

  bool valid = true;
};

// The title of the window the opener shows.
const char* TitleOf(Opener opener) {
  switch (opener) {
    case Opener::CloseQuestion: return QuestionCaption;
    case Opener::ErrorBox: return ErrorBoxCaption;
    case Opener::SaveFileDialog: return SaveFileTitle;
    case Opener::SystemConfig: return SystemConfigTitle;
    case Opener::PopupMenu: return "";
  }
  return "";
}

// Escape in the game window (once the keys go there), which asks the close question.
bool AskToQuit(Desk& desk, const ListedWindow& game) {
  if (!desk.Focused(game.id)) return false;
  desk.Xdotool("key Escape");
  return true;
}

// Clicks the box's Cancel, the button in its right half, looked for with the pointer away (a button under it
// is lit); false when no button shows.
bool ClickCancel(Desk& desk, const ListedWindow& box) {
  desk.Xdotool("mousemove 0 0");
  graphics::DecodedImage picture;
  int left, top, right, bottom;
  if (!desk.Until(
          [&] { return desk.Picture(box.id, picture) && Desk::Area(picture, ButtonFace, true, left, top, right, bottom); }))
    return false;
  desk.Xdotool("mousemove " + std::to_string(box.x + (left + right) / 2) + " " +
               std::to_string(box.y + (top + bottom) / 2) + " click 1");
  return true;
}

// Opens what the opener shows and returns its window (for the menu: the game window, once the menu shows
// in its picture); nullopt when it does not come.
std::optional<ListedWindow> Open(Desk& desk, Opener opener, const std::optional<ListedWindow>& game) {
  if (AtAKeyWait(opener) && !(game && desk.Until([&] { return desk.game.Exists("ready.png"); })))
    return std::nullopt;
  if (opener == Opener::CloseQuestion && !AskToQuit(desk, *game)) return std::nullopt;
  if (opener != Opener::PopupMenu) return desk.Shown(TitleOf(opener));
  desk.Xdotool("mousemove " + std::to_string(game->x + game->width / 2) + " " +
               std::to_string(game->y + game->height / 2) + " click 3");
  int left, top, right, bottom;
  graphics::DecodedImage picture;
  if (!desk.Until([&] {
        return desk.Picture(game->id, picture) && Desk::Area(picture, MenuFace, false, left, top, right, bottom) &&
               (right - left) * (bottom - top) > 1000;
      }))
    return std::nullopt;
  return game;
}

class XServerModal : public ::testing::TestWithParam<Opener> {};

// Each box and dialog is a dialog (window type, transient for the game window's X window, a fixed size) as
// soon as it is on the screen. Before the game window exists (the start-up dialog) it is transient for no
// window; a box that names no owner belongs to the game window all the same, since it holds the input of
// the whole program.
TEST_P(XServerModal, IsADialogOfTheGameWindow) {
  const Opener opener = GetParam();
  Desk desk(opener);
  ASSERT_TRUE(desk.Started()) << "Xvfb did not start or did not answer (scripts/install-deps installs it)";
  std::optional<ListedWindow> game;
  if (opener != Opener::SystemConfig) game = desk.Shown(GameTitle);
  const std::optional<ListedWindow> modal = Open(desk, opener, game);
  ASSERT_TRUE(modal.has_value()) << TitleOf(opener) << " did not show:\n" << desk.Tree();
  const std::string properties = desk.Properties(modal->id);
  const std::string tree = desk.Tree();
  desk.done = true;
  const auto run = desk.running.get();

  EXPECT_NE(properties.find("_NET_WM_WINDOW_TYPE = _NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << properties;
  const std::string transientFor = "WM_TRANSIENT_FOR: window id # ";
  const size_t transient = properties.find(transientFor);
  if (game) {
    ASSERT_NE(transient, std::string::npos) << properties;
    EXPECT_EQ(IdNumber(properties.substr(transient + transientFor.size())), IdNumber(game->id))
        << "transient for the game window " << game->id << ":\n" << properties << tree;
  } else {
    EXPECT_EQ(transient, std::string::npos) << "transient for no window:\n" << properties;
  }
  const std::string size = std::to_string(modal->width) + " by " + std::to_string(modal->height);
  EXPECT_NE(properties.find("program specified minimum size: " + size), std::string::npos) << properties;
  EXPECT_NE(properties.find("program specified maximum size: " + size), std::string::npos) << properties;
  EXPECT_FALSE(run.timedOut) << run.errorOutput;
}

INSTANTIATE_TEST_SUITE_P(Windows, XServerModal,
                         ::testing::Values(Opener::CloseQuestion, Opener::ErrorBox, Opener::SaveFileDialog,
                                           Opener::SystemConfig),
                         [](const auto& info) {
                           switch (info.param) {
                             case Opener::CloseQuestion: return "CloseQuestion";
                             case Opener::ErrorBox: return "BoxWithoutOwner";
                             case Opener::SaveFileDialog: return "SaveFileDialog";
                             case Opener::SystemConfig: return "SystemConfigDialog";
                             case Opener::PopupMenu: return "PopupMenu";
                           }
                           return "";
                         });

// How what was opened goes away.
enum class Ending { Escape, ClickOnCancel, DestroyedByAnotherProgram };

struct ClosingCase {
  const char* name;
  Opener opener;
  Ending ending;
  bool questionCancelled;  // the close question was answered Cancel (the box's line on standard error)
};

class XServerModalClosing : public ::testing::TestWithParam<ClosingCase> {};

// A box, a dialog or the menu goes away; the script goes on (after a key that ends its key wait, where the
// game waited for one) and marks that in "System.dat"; then Escape in the game window asks the close
// question, and the game ends on its answer as usual. With no window manager nobody else gives the focus
// back, and a window that another program destroyed tells so only by the server's notice.
TEST_P(XServerModalClosing, TheGameGoesOnAndTakesTheKeys) {
  const ClosingCase& closing = GetParam();
  Desk desk(closing.opener);
  ASSERT_TRUE(desk.Started()) << "Xvfb did not start or did not answer (scripts/install-deps installs it)";
  std::optional<ListedWindow> game;
  if (closing.opener != Opener::SystemConfig) game = desk.Shown(GameTitle);
  std::optional<ListedWindow> modal = Open(desk, closing.opener, game);
  ASSERT_TRUE(modal.has_value()) << TitleOf(closing.opener) << " did not show:\n" << desk.Tree();

  switch (closing.ending) {
    case Ending::Escape:
      ASSERT_TRUE(desk.Focused(modal->id)) << "the keys go to what was opened";
      desk.Xdotool("key Escape");
      break;
    case Ending::ClickOnCancel:
      ASSERT_TRUE(ClickCancel(desk, *modal)) << "no button shows";
      break;
    case Ending::DestroyedByAnotherProgram:
      desk.Xdotool("windowclose " + modal->id);
      break;
  }
  if (closing.opener == Opener::PopupMenu) {
    graphics::DecodedImage picture;
    int left, top, right, bottom;
    ASSERT_TRUE(desk.Until(
        [&] { return desk.Picture(modal->id, picture) && !Desk::Area(picture, MenuFace, false, left, top, right, bottom); }))
        << "the menu did not close";
  } else {
    ASSERT_TRUE(desk.Gone(modal->id)) << "still on the screen:\n" << desk.Tree();
  }

  if (!game) game = desk.Shown(GameTitle);
  ASSERT_TRUE(game.has_value()) << "the game window did not show:\n" << desk.Tree();
  ASSERT_TRUE(desk.Focused(game->id)) << "the keys go nowhere: " << desk.Xdotool("getwindowfocus");
  if (AtAKeyWait(closing.opener)) desk.Xdotool("key Return");
  ASSERT_TRUE(desk.Until([&] { return desk.Flag(1) == 1; })) << "the script did not go on";

  // The game ends on its close question, answered OK.
  std::optional<ListedWindow> question;
  if (AskToQuit(desk, *game)) question = desk.Shown(QuestionCaption);
  EXPECT_TRUE(question.has_value()) << "Escape did not reach the game:\n" << desk.Tree();
  if (question && desk.Focused(question->id)) desk.Xdotool("key Return");
  const bool ended = desk.Until([&] { return desk.Ended(); });
  if (!ended) desk.done = true;
  const auto run = desk.running.get();
  EXPECT_TRUE(ended) << "the game did not end on its close question:\n" << run.errorOutput;
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  const std::string asked = std::string(QuestionCaption) + " | " + QuestionText + " | ";
  if (closing.questionCancelled) EXPECT_TRUE(run.HasBox(asked + "Cancel")) << run.errorOutput;
  EXPECT_TRUE(run.HasBox(asked + "OK")) << run.errorOutput;
}

INSTANTIATE_TEST_SUITE_P(
    Closings, XServerModalClosing,
    ::testing::Values(
        ClosingCase{"CloseQuestionAnsweredByEscape", Opener::CloseQuestion, Ending::Escape, true},
        ClosingCase{"CloseQuestionAnsweredByAClickOnCancel", Opener::CloseQuestion, Ending::ClickOnCancel,
                    true},
        ClosingCase{"CloseQuestionDestroyedByAnotherProgram", Opener::CloseQuestion,
                    Ending::DestroyedByAnotherProgram, true},
        ClosingCase{"SaveFileDialogCancelledByEscape", Opener::SaveFileDialog, Ending::Escape, false},
        ClosingCase{"SaveFileDialogDestroyedByAnotherProgram", Opener::SaveFileDialog,
                    Ending::DestroyedByAnotherProgram, false},
        ClosingCase{"SystemConfigDialogCancelledByEscape", Opener::SystemConfig, Ending::Escape, false},
        ClosingCase{"SystemConfigDialogDestroyedByAnotherProgram", Opener::SystemConfig,
                    Ending::DestroyedByAnotherProgram, false},
        ClosingCase{"PopupMenuClosedByEscape", Opener::PopupMenu, Ending::Escape, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A second copy started in the game's folder is refused with a box, which takes the keys. Answered with
// Return, it hands them back to the running game, whose key wait the next key ends: with no window manager
// nobody else would, and the server would leave the keys going nowhere.
TEST(XServerSecondCopy, TheRunningGameTakesTheKeysBackFromItsRefusal) {
  Desk desk(Opener::CloseQuestion);  // the game waits for a key
  ASSERT_TRUE(desk.Started()) << "Xvfb did not start or did not answer (scripts/install-deps installs it)";
  const std::optional<ListedWindow> game = desk.Shown(GameTitle);
  ASSERT_TRUE(game && desk.Until([&] { return desk.game.Exists("ready.png"); })) << desk.Tree();
  ASSERT_TRUE(desk.Focused(game->id)) << "the keys go to the game";
  desk.StartSecondCopy();
  const std::optional<ListedWindow> refusal = desk.Shown(SecondCopyCaption);
  ASSERT_TRUE(refusal.has_value()) << "the second copy's box did not show:\n" << desk.Tree();
  ASSERT_TRUE(desk.Focused(refusal->id)) << "the keys go to the box";
  desk.Xdotool("key Return");
  ASSERT_TRUE(desk.Until([&] { return desk.secondCopy.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }))
      << "the second copy did not end";
  const auto second = desk.secondCopy.get();
  EXPECT_TRUE(second.HasBox(std::string(SecondCopyCaption) + " | " + SecondCopyText + " | OK")) << second.errorOutput;

  EXPECT_TRUE(desk.Focused(game->id)) << "the keys go elsewhere: " << desk.Xdotool("getwindowfocus");
  desk.Xdotool("key Return");
  EXPECT_TRUE(desk.Until([&] { return desk.Flag(1) == 1; })) << "the key did not reach the game";
  desk.done = true;
  const auto run = desk.running.get();
  EXPECT_FALSE(run.timedOut) << run.errorOutput;
}

// Under a window manager, a click on the game's picture beside the close question gives the game window the
// focus (the box stays above it); one click on the box's Cancel then answers it, the click that brings the
// box back to the front included.
TEST(XServerWindowManager, OneClickOnABoxButtonAnswersItAfterAClickBesideIt) {
  Desk desk(Opener::CloseQuestion, Desktop::WindowManager);
  ASSERT_TRUE(desk.Started()) << "Xvfb or openbox did not start (scripts/install-deps installs them)";
  const std::optional<ListedWindow> game = desk.Shown(GameTitle);
  const std::optional<ListedWindow> question = Open(desk, Opener::CloseQuestion, game);
  ASSERT_TRUE(question.has_value()) << "the close question did not show:\n" << desk.Tree();
  ASSERT_TRUE(desk.Focused(question->id)) << "the keys go to the box";
  desk.Xdotool("mousemove " + std::to_string(game->x + 4) + " " + std::to_string(game->y + 4) + " click 1");
  ASSERT_TRUE(desk.Focused(game->id)) << "the click beside the box left the focus on it";

  ASSERT_TRUE(ClickCancel(desk, *question)) << "no button shows";
  EXPECT_TRUE(desk.Gone(question->id)) << "one click did not answer the box:\n" << desk.Tree();
  desk.done = true;
  const auto run = desk.running.get();
  EXPECT_TRUE(run.HasBox(std::string(QuestionCaption) + " | " + QuestionText + " | Cancel")) << run.errorOutput;
}

// The end's write of "System.dat" is refused (a folder has taken the file's place), and its question
// whether to retry is open when the X server ends. The question holds nothing the end needs: the forced end
// writes what is left of the files without it (the refused one given up, the file's place left as it is),
// and the game ends by itself with status 0, which frees the game folder for the next start.
TEST(XServerEnd, UnderTheEndsRetryQuestionTheGameStillEnds) {
  Desk desk(Opener::CloseQuestion);
  ASSERT_TRUE(desk.Started()) << "Xvfb did not start or did not answer (scripts/install-deps installs it)";
  const std::optional<ListedWindow> game = desk.Shown(GameTitle);
  const std::optional<ListedWindow> question = Open(desk, Opener::CloseQuestion, game);
  ASSERT_TRUE(question.has_value()) << "the close question did not show:\n" << desk.Tree();
  std::filesystem::remove(desk.game.File("System.dat"));
  std::filesystem::create_directory(desk.game.File("System.dat"));
  ASSERT_TRUE(desk.Focused(question->id));
  desk.Xdotool("key Return");
  const std::optional<ListedWindow> retry = desk.Shown(EndWriteCaption);
  ASSERT_TRUE(retry.has_value()) << "the end's question did not show:\n" << desk.Tree();

  desk.screen.Stop();
  const bool ended = desk.Until([&] { return desk.Ended(); });
  if (!ended) desk.done = true;
  const auto run = desk.running.get();
  EXPECT_TRUE(ended) << "the game did not end after its X server:\n" << run.errorOutput;
  EXPECT_EQ(run.endSignal, 0) << run.errorOutput;
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_TRUE(std::filesystem::is_directory(desk.game.File("System.dat")));
  EXPECT_TRUE(desk.game.Exists("Already.dat"));
}

}  // namespace
