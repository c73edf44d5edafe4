// The read marks of a game that ends while its write of "Already.dat" is refused and the "File Access Error"
// box is open: the end that follows (here the X server going away) writes the marks read since the last
// good write, once the disk takes writes again, instead of taking the earlier write for theirs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/poll_until.h"
#include "support/temp_folder.h"
#include "support/virtual_screen.h"

namespace {

using testsupport::CommandOutput;
using testsupport::TempFolder;
using testsupport::VirtualScreen;

constexpr const char* GameTitle = "Game";

long MarksIn(const std::vector<uint8_t>& bytes) {
  return std::count_if(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0; });
}

// Waits (two minutes at most, and no longer than the run goes on) until the condition holds.
bool Until(const std::future<testsupport::GameRunResult>& running, const std::function<bool()>& condition) {
  bool held = false;
  (void)testsupport::PollUntil(
      [&] {
        held = condition();
        return held || running.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
      },
      std::chrono::minutes(2), std::chrono::milliseconds(50));
  return held;
}

TEST(XServerEnd, MarksReadWhileTheirWriteIsRefusedAreWrittenByTheEnd) {
  VirtualScreen screen(1024, 768);
  ASSERT_FALSE(screen.display.empty()) << "Xvfb did not start (scripts/install-deps installs it)";
  TempFolder game;
  std::filesystem::create_directory(game.File("save"));
  game.Write("default.ini", "WindowSize = 320, 240\r\nSaveDataDirectory = save\r\n");
  game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0x203040u; }));
  // Page one's words are written by the first AlreadyDataWrite; page two's are read, then the player's key
  // asks for the second write, which the test refuses.
  game.Write("start.mvs", std::string("WindowNameSet(\"") + GameTitle +
                              "\")\r\nGlobalFlag[1] = 1\r\nAlreadyDataWrite()\r\n"
                              "GlobalFlag[2] = 2\r\nGlobalFlag[3] = 3\r\nGlobalFlag[4] = 4\r\nKeyWait()\r\n"
                              "AlreadyDataWrite()\r\npage:\r\nKeyWait()\r\nScriptJump(page)\r\n");

  testsupport::GameRunOptions options;
  // "ready.png" tells that page two has been read and the game waits for the player.
  options.automation = "wait-input 120000\nsnapshot " + game.File("ready.png") + "\n";
  testsupport::ShowOnDisplay(options, screen.display);
  options.timeoutMs = 600000;
  std::atomic<bool> done = false;
  options.killWhen = [&] { return done.load(); };
  auto running = std::async(std::launch::async, [&] { return testsupport::RunGame(game.path(), options); });
  struct EndRun {
    std::atomic<bool>& done;
    ~EndRun() { done = true; }
  } endRun{done};

  ASSERT_TRUE(Until(running, [&] { return game.Exists("ready.png"); })) << "page two was not reached";
  const std::vector<uint8_t> firstWrite = game.Read("save/Already.dat");
  ASSERT_GT(MarksIn(firstWrite), 0) << "the first AlreadyDataWrite wrote no marks";
  // The save folder goes away: no temporary can be made, and the write is refused until it comes back.
  std::filesystem::rename(game.File("save"), game.File("away"));
  const auto gameWindow = testsupport::FindGameWindow(screen.display);
  ASSERT_TRUE(gameWindow.has_value());
  const std::string focus = "DISPLAY=" + screen.display + " xdotool getwindowfocus 2>/dev/null";
  ASSERT_TRUE(Until(running, [&] {
    return std::strtoul(CommandOutput(focus).c_str(), nullptr, 0) == std::strtoul(gameWindow->id.c_str(), nullptr, 0);
  })) << "the game window never had the focus";
  (void)CommandOutput("DISPLAY=" + screen.display + " xdotool key Return 2>/dev/null");
  ASSERT_TRUE(Until(running, [&] { return testsupport::FindWindowNamed(screen.display, "File Access Error").has_value(); }))
      << "the refused write showed no box";

  // The disk takes writes again, and the desktop session ends under the box.
  std::filesystem::rename(game.File("away"), game.File("save"));
  screen.Stop();
  (void)Until(running, [] { return false; });
  const bool ended = running.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  done = true;
  const testsupport::GameRunResult run = running.get();
  ASSERT_TRUE(ended) << "the game did not end after its X server:\n" << run.errorOutput;
  EXPECT_EQ(run.endSignal, 0) << run.errorOutput;
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  const std::vector<uint8_t> atTheEnd = game.Read("save/Already.dat");
  EXPECT_GT(MarksIn(atTheEnd), MarksIn(firstWrite)) << "page two's marks were lost:\n" << run.errorOutput;
}

}  // namespace
