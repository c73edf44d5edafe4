// The real program on a real X server (Xvfb, started here on a display number it picks itself): the game
// window appears centred with the game's size and title, and a screenshot of it shows exactly the picture
// the automation's snapshot wrote; the title and the icon that scripts give the window show on the desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/media_maker.h"
#include "support/poll_until.h"
#include "support/snapshot_checks.h"
#include "support/temp_folder.h"
#include "support/virtual_screen.h"

namespace {

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
constexpr int GameWidth = 320;
constexpr int GameHeight = 240;

using testsupport::CommandOutput;
using testsupport::FindGameWindow;
using testsupport::ShownWindow;
using testsupport::VirtualScreen;

std::vector<uint8_t> Bmp(int width, int height) {
  BmpPicture picture;
  picture.width = width;
  picture.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.values.push_back(((x * 3) << 16) | ((y * 5 % 256) << 8) | ((x ^ y) & 0xFF));
  return MakeBmp(picture);
}

// The files every game of these tests has: a 320×240 window and the system picture.
void WriteSmallGame(testsupport::TempFolder& game) {
  game.Write("default.ini", "WindowSize = 320, 240\r\n");
  game.Write("system.mvg", Bmp(4, 4));
}

// Options that run the game in a window on the screen until `looked` is set (the run is then killed).
testsupport::GameRunOptions OnScreen(const VirtualScreen& screen, const std::string& automation,
                                     const std::atomic<bool>& looked) {
  testsupport::GameRunOptions options;
  options.automation = automation;
  testsupport::ShowOnDisplay(options, screen.display);
  options.timeoutMs = 180000;
  options.killWhen = [&looked] { return looked.load(); };
  return options;
}

// Finds the game's window and takes its picture into the file and `got`; false when either fails. A
// window that goes away while it is taken does not hold the test up.
bool ShootWindow(const VirtualScreen& screen, const std::string& file, std::optional<ShownWindow>& window,
                 graphics::DecodedImage& got) {
  window = FindGameWindow(screen.display);
  if (!window) return false;
  std::remove(file.c_str());
  if (!testsupport::ImportPicture(screen.display, window->id, file)) return false;
  return testsupport::DecodePngFile(file, got);
}

// Once the game has written "snapshot.png", takes the window's picture into `got` until `shows` accepts
// it (two minutes at most each).
void LookUntil(const VirtualScreen& screen, testsupport::TempFolder& game, std::optional<ShownWindow>& window,
               graphics::DecodedImage& got, const std::function<bool()>& shows) {
  (void)testsupport::PollUntil([&] { return game.Exists("snapshot.png"); }, std::chrono::seconds(120));
  const std::string shown = game.File("screen.png");
  (void)testsupport::PollUntil([&] { return ShootWindow(screen, shown, window, got) && shows(); },
                               std::chrono::seconds(120), std::chrono::milliseconds(50));
}

TEST(XServer, TheWindowShowsWhatTheSnapshotShows) {
  VirtualScreen screen(ScreenWidth, ScreenHeight);
  ASSERT_FALSE(screen.display.empty()) << "Xvfb did not start or did not answer (scripts/install-deps installs it)";

  testsupport::TempFolder game;
  WriteSmallGame(game);
  game.Write("scene.bmp", Bmp(GameWidth, GameHeight));
  // The scene is drawn and then the script waits for the player, so the snapshot is taken at a key wait;
  // the run is killed once the screen has been looked at.
  game.Write("start.mvs", "GraphicLoad(1, \"scene.bmp\")\r\nWait(100)\r\nKeyWait()\r\n");
  const std::string snapshot = game.File("snapshot.png");

  std::atomic<bool> looked = false;
  const testsupport::GameRunOptions options = OnScreen(screen, "wait-input 60000\nsnapshot " + snapshot + "\n", looked);
  auto running = std::async(std::launch::async, [&] { return testsupport::RunGame(game.path(), options); });

  // The UI thread shows what was presented soon after: the window is looked at until it shows the snapshot.
  graphics::DecodedImage expected, got;
  std::optional<ShownWindow> window;
  LookUntil(screen, game, window, got, [&] {
    return graphics::DecodePng(game.Read("snapshot.png"), expected) && got.pixels.size() == expected.pixels.size() &&
           std::equal(got.pixels.begin(), got.pixels.end(), expected.pixels.begin(),
                      [](uint32_t a, uint32_t b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); });
  });
  looked = true;
  const auto run = running.get();
  ASSERT_TRUE(game.Exists("snapshot.png")) << run.errorOutput;
  EXPECT_TRUE(run.killed) << "still running when the screen was looked at: " << run.errorOutput;
  ASSERT_TRUE(window.has_value()) << CommandOutput("xwininfo -display " + screen.display + " -root -tree")
                                  << "the program's standard error:\n" << run.errorOutput;

  EXPECT_EQ(window->width, GameWidth) << window->line;
  EXPECT_EQ(window->height, GameHeight) << window->line;
  EXPECT_EQ(window->x, (ScreenWidth - GameWidth) / 2) << "centred on the screen: " << window->line;
  EXPECT_EQ(window->y, (ScreenHeight - GameHeight) / 2) << window->line;
  EXPECT_NE(window->line.find("(has no name)"), std::string::npos) << "the game's title is empty: " << window->line;

  ASSERT_TRUE(graphics::DecodePng(game.Read("snapshot.png"), expected));
  ASSERT_TRUE(graphics::DecodePng(game.Read("screen.png"), got));
  ASSERT_EQ(got.width, expected.width);
  ASSERT_EQ(got.height, expected.height);
  int wrong = 0;
  for (size_t i = 0; i < expected.pixels.size(); ++i)
    if ((got.pixels[i] & 0xFFFFFF) != (expected.pixels[i] & 0xFFFFFF) && ++wrong <= 5)
      ADD_FAILURE() << "at " << i % GameWidth << ", " << i / GameWidth << ": snapshot " << std::hex
                    << (expected.pixels[i] & 0xFFFFFF) << ", screen " << (got.pixels[i] & 0xFFFFFF);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(expected.pixels[GameWidth * 10 + 20] & 0xFFFFFF, static_cast<uint32_t>((60 << 16) | (50 << 8) | 30))
      << "the scene's picture, not an empty window";
}

// A playing movie shows in the window itself: its pictures go to the window as the decoder made them
// (planar), and the window's renderer converts and scales them; the screen shows the movie's colour over
// the whole window, as the snapshot (pixels made from the same picture) does.
TEST(XServer, TheWindowShowsAPlayingMovieScaledToIt) {
  VirtualScreen screen(ScreenWidth, ScreenHeight);
  ASSERT_FALSE(screen.display.empty()) << "Xvfb did not start or did not answer (scripts/install-deps installs it)";

  testsupport::TempFolder game;
  WriteSmallGame(game);
  constexpr uint32_t Colour = 0x2080E0;
  ASSERT_TRUE(testsupport::MakeMovie(game.File("clip.mpg"), {{Colour, 60000}}, GameWidth / 2, GameHeight / 2, 0.0))
      << "the ffmpeg program makes the movie (scripts/install-deps installs it)";
  // After the movie the script waits, so the window stays until the test is done with it.
  game.Write("start.mvs", "MoviePlay(\"clip.mpg\")\r\nKeyWait()\r\n");
  const std::string snapshot = game.File("snapshot.png");

  std::atomic<bool> looked = false;
  const testsupport::GameRunOptions options = OnScreen(screen, "wait-frames 5 120000\nsnapshot " + snapshot + "\n", looked);
  auto running = std::async(std::launch::async, [&] { return testsupport::RunGame(game.path(), options); });

  const auto near = [](uint32_t got, uint32_t want) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 10)
        return false;
    return true;
  };
  graphics::DecodedImage expected, got;
  std::optional<ShownWindow> window;
  LookUntil(screen, game, window, got, [&] {
    return !got.pixels.empty() &&
           std::all_of(got.pixels.begin(), got.pixels.end(), [&](uint32_t pixel) { return near(pixel, Colour); });
  });
  looked = true;
  const auto run = running.get();
  ASSERT_TRUE(game.Exists("snapshot.png")) << run.errorOutput;
  ASSERT_TRUE(window.has_value()) << CommandOutput("xwininfo -display " + screen.display + " -root -tree")
                                  << "the program's standard error:\n" << run.errorOutput;
  ASSERT_TRUE(graphics::DecodePng(game.Read("snapshot.png"), expected));
  ASSERT_EQ(expected.width, GameWidth);
  ASSERT_EQ(expected.height, GameHeight);
  const uint32_t middle = expected.pixels[GameWidth * GameHeight / 2 + GameWidth / 2];
  for (uint32_t pixel : {expected.pixels.front(), middle, expected.pixels.back()})
    EXPECT_TRUE(near(pixel, Colour)) << "snapshot " << std::hex << (pixel & 0xFFFFFF);
  ASSERT_EQ(got.width, GameWidth);
  ASSERT_EQ(got.height, GameHeight);
  int wrong = 0;
  for (size_t i = 0; i < got.pixels.size(); ++i)
    if (!near(got.pixels[i], Colour) && ++wrong <= 5)
      ADD_FAILURE() << "at " << i % GameWidth << ", " << i / GameWidth << ": screen " << std::hex
                    << (got.pixels[i] & 0xFFFFFF);
  EXPECT_EQ(wrong, 0);
}

// The screen's picture (the root window) as a decoded image; empty when it cannot be taken.
graphics::DecodedImage RootScreenshot(const std::string& display, const std::string& file) {
  graphics::DecodedImage image;
  std::remove(file.c_str());
  if (!testsupport::ImportPicture(display, "root", file)) return image;
  if (!testsupport::DecodePngFile(file, image)) image = {};
  return image;
}

// Full screen on an X server that has no window manager (a bare session, as cabinets and kiosks run):
// the window covers the screen and the picture fills it with its shape kept (black bars beside it), a click
// on the screen lands on the picture's pixel under it, and back in the window the picture is one to one;
// the same whichever renderer draws the picture.
void FullScreenWithoutAWindowManagerFillsTheScreen(testsupport::Renderer renderer) {
  constexpr int Wide = 1280, High = 720;  // the picture scales by 3 and sits 160 pixels from the left
  constexpr int Scale = 3, Left = (Wide - GameWidth * Scale) / 2;
  VirtualScreen screen(Wide, High);
  ASSERT_FALSE(screen.display.empty()) << "Xvfb did not start or did not answer (scripts/install-deps installs it)";

  testsupport::TempFolder game;
  if (renderer == testsupport::Renderer::Accelerated) {
    ASSERT_TRUE(testsupport::ChooseRenderMode(game, 1));
  }
  game.Write("default.ini", "WindowSize = 320, 240\r\n");
  game.Write("system.mvg", Bmp(4, 4));
  game.Write("scene.bmp", Bmp(GameWidth, GameHeight));
  // Left half and right half of the picture are the two options.
  game.Write("start.mvs",
             "GraphicLoad(1, \"scene.bmp\")\r\n"
             "MouseSelect() {\r\n"
             "  MouseCase(0, 0, 160, 240) { GlobalFlag[1] = 1 }\r\n"
             "  MouseCase(160, 0, 320, 240) { GlobalFlag[1] = 2 }\r\n"
             "}\r\n"
             "KeyWait()\r\n");
  testsupport::GameRunOptions options;
  // The snapshots are the game's picture, the same in every screen form; the test compares the screen with
  // them.
  options.automation = "wait-input 120000\nkey-down Alt\nkey Return\nkey-up Alt\nsnapshot " + game.File("full.png") +
                       "\nwait-input 120000\nkey-down Alt\nkey Return\nkey-up Alt\nsnapshot " +
                       game.File("windowed.png") + "\n";
  testsupport::ShowOnDisplay(options, screen.display);
  options.timeoutMs = 300000;
  auto running = std::async(std::launch::async, [&] { return testsupport::RunGame(game.path(), options); });

  // Waits (up to two minutes) until the condition holds.
  auto waitFor = [](auto condition) {
    return testsupport::PollUntil(condition, std::chrono::minutes(2), std::chrono::milliseconds(100));
  };
  ASSERT_TRUE(waitFor([&] { return game.Exists("full.png"); }));
  graphics::DecodedImage snapshot;
  ASSERT_TRUE(graphics::DecodePng(game.Read("full.png"), snapshot));
  auto pictureAt = [&](int x, int y) { return snapshot.pixels[static_cast<size_t>(y) * GameWidth + x] & 0xFFFFFF; };
  // The centre of each picture pixel on the screen.
  auto screenAt = [](const graphics::DecodedImage& shot, int x, int y) {
    return shot.pixels[static_cast<size_t>(y * Scale + 1) * Wide + static_cast<size_t>(Left + x * Scale + 1)] & 0xFFFFFF;
  };
  graphics::DecodedImage shot;
  const bool shown = waitFor([&] {
    shot = RootScreenshot(screen.display, game.File("root.png"));
    return shot.width == Wide && shot.height == High && screenAt(shot, 319, 239) == pictureAt(319, 239) &&
           screenAt(shot, 0, 0) == pictureAt(0, 0);
  });
  EXPECT_TRUE(shown) << "the picture fills the screen's height: " << CommandOutput("xwininfo -display " + screen.display + " -root -tree");
  if (shown) {
    int wrong = 0;
    for (int y = 0; y < GameHeight; y += 7)
      for (int x = 0; x < GameWidth; x += 5)
        if (screenAt(shot, x, y) != pictureAt(x, y) && ++wrong <= 5)
          ADD_FAILURE() << "picture " << x << ", " << y << ": snapshot " << std::hex << pictureAt(x, y) << ", screen "
                        << screenAt(shot, x, y);
    EXPECT_EQ(wrong, 0);
    for (int y : {0, High / 2, High - 1}) {
      EXPECT_EQ(shot.pixels[static_cast<size_t>(y) * Wide + 10] & 0xFFFFFF, 0u) << "a black bar on the left";
      EXPECT_EQ(shot.pixels[static_cast<size_t>(y) * Wide + Wide - 10] & 0xFFFFFF, 0u) << "and on the right";
    }
  }
  // A click at picture (240, 120) on the screen: the right-hand option.
  const std::string click = "xdotool mousemove " + std::to_string(Left + 240 * Scale) + " " +
                            std::to_string(120 * Scale) + " click 1";
  EXPECT_EQ(std::system(("DISPLAY=" + screen.display + " " + click).c_str()), 0);

  ASSERT_TRUE(waitFor([&] { return game.Exists("windowed.png"); }));
  std::optional<ShownWindow> window;
  EXPECT_TRUE(waitFor([&] {
    window = FindGameWindow(screen.display);
    return window && window->width == GameWidth && window->height == GameHeight;
  })) << CommandOutput("xwininfo -display " + screen.display + " -root -tree");
  // A click in the window ends the last page.
  if (window) {
    const std::string inside = "xdotool mousemove " + std::to_string(window->x + 10) + " " + std::to_string(window->y + 10) +
                               " click 1";
    EXPECT_TRUE(waitFor([&] {
      (void)std::system(("DISPLAY=" + screen.display + " " + inside).c_str());
      return running.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready;
    }));
  }
  const auto run = running.get();
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(testsupport::GlobalFlagIn(game.Read("System.dat"), 1), 2) << "the click chose the right-hand option";
  EXPECT_EQ(testsupport::ReadU32(game.Read("System.dat"), 40), 0u) << "left in the window";
  EXPECT_FALSE(run.HasBoxStartingWith("Direct3D DeviceCreateError")) << run.errorOutput;
}

TEST(XServer, FullScreenWithoutAWindowManagerFillsTheScreen) {
  FullScreenWithoutAWindowManagerFillsTheScreen(testsupport::Renderer::Software);
}

TEST(XServer, FullScreenWithoutAWindowManagerFillsTheScreenAlsoWhenAccelerated) {
  FullScreenWithoutAWindowManagerFillsTheScreen(testsupport::Renderer::Accelerated);
}

// The window's title and icon as the desktop reads them.
std::string WindowProperties(const std::string& display, const std::string& id) {
  return CommandOutput("xprop -display " + display + " -id " + id + " -notype WM_NAME _NET_WM_ICON 2>&1");
}

// Waits (at most 120 s, and no longer than the game runs) until the properties of the game window hold every
// text; its last reading.
std::string WaitForProperties(const std::string& display, std::optional<ShownWindow>& window,
                              const std::vector<std::string>& texts, const std::future<testsupport::GameRunResult>& running) {
  std::string properties;
  (void)testsupport::PollUntil(
      [&] {
        if (running.wait_for(std::chrono::seconds(0)) == std::future_status::ready) return true;
        // Looked up again each time: the first window the server lists may not yet be the one that shows.
        if (const auto found = FindGameWindow(display)) window = found;
        if (!window) return false;
        properties = WindowProperties(display, window->id);
        return std::all_of(texts.begin(), texts.end(),
                           [&](const std::string& text) { return properties.find(text) != std::string::npos; });
      },
      std::chrono::seconds(120));
  return properties;
}

TEST(XServer, TheWindowShowsTheScriptsTitleAndTheProgramsIcon) {
  VirtualScreen screen(ScreenWidth, ScreenHeight);
  ASSERT_FALSE(screen.display.empty()) << "Xvfb did not start or did not answer (scripts/install-deps installs it)";

  testsupport::TempFolder game;
  WriteSmallGame(game);
  // The script goes on when the test has seen each state (it makes the files "go1" and "go2").
  game.Write("start.mvs",
             "WindowNameSet(\"First title\")\r\n"
             "first:\r\nWait(20)\r\nif(FileExistCheck(\"go1\") = 0) {\r\n  ScriptJump(first)\r\n}\r\n"
             "WindowIconChange(1)\r\nWindowNameSet(\"Second title\")\r\n"
             "second:\r\nWait(20)\r\nif(FileExistCheck(\"go2\") = 0) {\r\n  ScriptJump(second)\r\n}\r\n"
             "WindowIconChange(212)\r\n");
  testsupport::GameRunOptions options;
  testsupport::ShowOnDisplay(options, screen.display);
  options.timeoutMs = 300000;
  auto running = std::async(std::launch::async, [&] { return testsupport::RunGame(game.path(), options); });

  std::optional<ShownWindow> window;
  const std::string first = WaitForProperties(screen.display, window, {"First title", "Icon (32 x 32)"}, running);
  game.Write("go1", "");
  const std::string second = WaitForProperties(screen.display, window, {"Second title", "Icon (1 x 1)"}, running);
  game.Write("go2", "");
  const auto run = running.get();
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  ASSERT_TRUE(window.has_value()) << CommandOutput("xwininfo -display " + screen.display + " -root -tree")
                                  << "the program's standard error:\n" << run.errorOutput;
  EXPECT_NE(first.find("First title"), std::string::npos) << first;
  EXPECT_NE(first.find("Icon (32 x 32)"), std::string::npos) << "the program's icon from the start: " << first;
  EXPECT_NE(second.find("Second title"), std::string::npos) << second;
  EXPECT_NE(second.find("Icon (1 x 1)"), std::string::npos) << "another id leaves no icon to see: " << second;
}

}  // namespace
