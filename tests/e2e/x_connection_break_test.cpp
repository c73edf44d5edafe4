// The X server ending at moments when the program is inside a call to it: while it starts (SDL opening the
// display, the window and its renderer being made) and while the close question's box opens. Wherever the
// break falls, the run ends by itself with status 0 within the bound, and once the page has been shown the
// flag set before it is in "System.dat" and the temporary saves are gone.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/process_status.h"
#include "support/temp_folder.h"
#include "support/virtual_screen.h"

namespace {

using testsupport::GlobalFlagIn;
using testsupport::TempFolder;
using testsupport::VirtualScreen;

enum class Moment {
  SignalsWatched,  // the program handles its end signals: SDL is about to open the display
  WindowListed,    // the game window exists on the server: its renderer and first picture are being made
  PageShown,       // the page waits for the player
  QuestionAsked,   // the close question has just been asked: its box is being made
  QuestionListed,  // the close question's window exists on the server
};

struct BreakCase {
  const char* name;
  Moment moment;
};


bool WindowListed(const std::string& display, const std::string& name) {
  return testsupport::CommandOutput("xwininfo -display " + display + " -root -tree 2>/dev/null").find(name) !=
         std::string::npos;
}

class XConnectionBreak : public ::testing::TestWithParam<BreakCase> {};

TEST_P(XConnectionBreak, TheRunEndsByItselfAndKeepsWhatWasPlayed) {
  const Moment moment = GetParam().moment;
  VirtualScreen screen(1024, 768);
  ASSERT_FALSE(screen.display.empty()) << "Xvfb did not start or did not answer (scripts/install-deps installs it)";
  TempFolder game;
  game.Write("default.ini", "WindowSize = 320, 240\r\n");
  game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0x203040u; }));
  game.Write("start.mvs", "GlobalFlag[1] = 7\r\nStrOut(\"The page the player reads\")\r\nKeyWait()\r\nGlobalFlag[2] = 8\r\n");
  game.Write("savedata.---", "left over");

  testsupport::GameRunOptions options;
  options.automation = "wait-input 120000\nsnapshot " + game.File("shown.png") + "\nsnapshot " +
                       game.File("asking.png") + "\nclose\n";
  testsupport::ShowOnDisplay(options, screen.display);
  options.timeoutMs = 180000;
  // The server is ended from the run's own watch, about once a millisecond, at the first sight of the moment.
  bool ended = false;
  options.killWhenProcess = [&](int process) {
    if (ended) return false;
    bool reached = false;
    switch (moment) {
      case Moment::SignalsWatched: reached = testsupport::ProcessCatches(process, SIGTERM); break;
      case Moment::WindowListed: reached = WindowListed(screen.display, "\"morv\""); break;
      case Moment::PageShown: reached = game.Exists("shown.png"); break;
      case Moment::QuestionAsked: reached = game.Exists("asking.png"); break;
      case Moment::QuestionListed: reached = WindowListed(screen.display, "確認"); break;
    }
    if (reached) {
      screen.Stop();
      ended = true;
    }
    return false;
  };
  const auto run = testsupport::RunGame(game.path(), options);

  ASSERT_FALSE(run.timedOut) << run.errorOutput;
  EXPECT_TRUE(ended) << "the moment never came\n" << run.errorOutput;
  EXPECT_EQ(run.endSignal, 0) << "ended by a signal, not by itself\n" << run.errorOutput;
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  if (moment == Moment::SignalsWatched || moment == Moment::WindowListed) return;
  const std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(system, 1), 7) << "the flag set during the run is kept\n" << run.errorOutput;
  EXPECT_EQ(GlobalFlagIn(system, 2), 0) << "the game went no further";
  EXPECT_TRUE(game.Exists("Already.dat"));
  EXPECT_FALSE(game.Exists("savedata.---")) << "the temporary saves are removed";
}

INSTANTIATE_TEST_SUITE_P(Moments, XConnectionBreak,
                         ::testing::Values(BreakCase{"WhileSdlOpensTheDisplay", Moment::SignalsWatched},
                                           BreakCase{"WhileTheWindowIsMade", Moment::WindowListed},
                                           BreakCase{"UnderAPage", Moment::PageShown},
                                           BreakCase{"AsTheCloseQuestionIsAsked", Moment::QuestionAsked},
                                           BreakCase{"AsTheCloseQuestionOpens", Moment::QuestionListed}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
