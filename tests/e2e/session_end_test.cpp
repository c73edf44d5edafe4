// The desktop session ending under the running game, on a real X server (Xvfb): a logout ends the X
// server, another program destroys the game window, the session manager or the system sends SIGTERM or
// SIGHUP, a terminal SIGINT. Each ends the game as the player's confirmed close does, without the question
// and without a crash: the exit status is 0, the global flag set during the run is in "System.dat", the
// read marks in "Already.dat" are those a confirmed close leaves at the same page, and the temporary
// saves are gone. A close question open at that moment goes away unanswered.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <future>
#include <string>

#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/poll_until.h"
#include "support/temp_folder.h"
#include "support/virtual_screen.h"

namespace {

using testsupport::GlobalFlagIn;
using testsupport::TempFolder;
using testsupport::VirtualScreen;

// A page of text that waits for the player, after a global flag is set; what comes after is never reached.
constexpr const char* Script =
    "GlobalFlag[1] = 7\r\n"
    "StrOut(\"The page the player reads\")\r\n"
    "KeyWait()\r\n"
    "GlobalFlag[2] = 8\r\n"
    "KeyWait()\r\n";

void WriteGame(const TempFolder& game) {
  game.Write("default.ini", "WindowSize = 320, 240\r\n");
  game.Write("system.mvg", MakeBmp(4, 4, [](int x, int y) { return 0x203040u; }));
  game.Write("start.mvs", Script);
  // A checkpoint left from an earlier run: a temporary save that the end removes.
  game.Write("savedata.---", "left over");
}

enum class Desktop { Stays, ServerEnds, WindowDestroyed };

struct EndCase {
  const char* name;
  int signal;           // sent to the program, or 0
  Desktop desktop;      // what happens to the X server and the game window
  bool questionOpen;    // the close question is on the screen when the session ends
};

class SessionEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(SessionEnd, EndsTheGameAsAConfirmedCloseDoes) {
  const EndCase& end = GetParam();

  // What a confirmed close at the same page leaves in "Already.dat".
  TempFolder closed;
  WriteGame(closed);
  const auto reference = testsupport::RunGame(closed.path(), {.automation = "wait-input\nbox OK\nclose\n"});
  ASSERT_EQ(reference.exitCode, 0) << reference.errorOutput;
  const std::vector<uint8_t> readMarks = closed.Read("Already.dat");
  ASSERT_FALSE(readMarks.empty());

  VirtualScreen screen(1024, 768);
  ASSERT_FALSE(screen.display.empty()) << "Xvfb did not start or did not answer (scripts/install-deps installs it)";
  TempFolder game;
  WriteGame(game);
  // The snapshot tells the test that the page (or the question over it) waits for the player.
  std::string automation = "wait-input 120000\n";
  if (end.questionOpen) automation += "close\nwait-input 120000\n";
  automation += "snapshot " + game.File("shown.png") + "\n";
  testsupport::GameRunOptions options;
  options.automation = automation;
  testsupport::ShowOnDisplay(options, screen.display);
  options.timeoutMs = 180000;
  if (end.signal != 0) {
    options.killWhen = [&game] { return game.Exists("shown.png"); };
    options.killSignal = end.signal;
  }
  auto running = std::async(std::launch::async, [&] { return testsupport::RunGame(game.path(), options); });

  if (end.desktop != Desktop::Stays) {
    const bool shown = testsupport::PollUntil([&] { return game.Exists("shown.png"); }, std::chrono::seconds(120));
    EXPECT_TRUE(shown) << "the page was not shown";
    if (end.desktop == Desktop::ServerEnds) {
      screen.Stop();
    } else {
      const auto window = testsupport::FindGameWindow(screen.display);
      ASSERT_TRUE(window.has_value())
          << testsupport::CommandOutput("xwininfo -display " + screen.display + " -root -tree");
      const std::string close = "DISPLAY=" + screen.display + " xdotool windowclose " + window->id;
      EXPECT_EQ(std::system(close.c_str()), 0);
    }
  }
  const auto run = running.get();

  ASSERT_FALSE(run.timedOut) << run.errorOutput;
  EXPECT_EQ(run.endSignal, 0) << "ended by a signal, not by itself\n" << run.errorOutput;
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  const std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(system, 1), 7) << "the flag set during the run is kept\n" << run.errorOutput;
  EXPECT_EQ(GlobalFlagIn(system, 2), 0) << "the game went no further";
  EXPECT_EQ(game.Read("Already.dat"), readMarks) << "the page read is kept as a confirmed close keeps it";
  EXPECT_FALSE(game.Exists("savedata.---")) << "the temporary saves are removed";
  if (end.questionOpen && end.desktop == Desktop::ServerEnds) {
    // The box's thread met the broken connection inside a call and stays there: the box is never answered.
    EXPECT_TRUE(run.Boxes().empty()) << run.errorOutput;
  } else if (end.questionOpen) {
    EXPECT_TRUE(run.HasBox("確認 | 終了します。よろしいですか？ | Cancel"))
        << "the question goes away unanswered\n" << run.errorOutput;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SessionEnd,
    ::testing::Values(EndCase{"TheXServerEnds", 0, Desktop::ServerEnds, false},
                      EndCase{"AnotherProgramDestroysTheWindow", 0, Desktop::WindowDestroyed, false},
                      EndCase{"Sigterm", SIGTERM, Desktop::Stays, false},
                      EndCase{"Sighup", SIGHUP, Desktop::Stays, false},
                      EndCase{"Sigint", SIGINT, Desktop::Stays, false},
                      EndCase{"SigtermWhileTheCloseQuestionIsOpen", SIGTERM, Desktop::Stays, true},
                      EndCase{"TheXServerEndsWhileTheCloseQuestionIsOpen", 0, Desktop::ServerEnds, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
