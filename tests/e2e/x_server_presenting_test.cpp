// How the program's windows reach a real X server (Xvfb) in the software mode: the game window and a
// message box over it show their pictures, and no OpenGL library (nor Mesa's drivers and the compiler
// they bring) is mapped into the process for that.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "graphics/decoded_image.h"
#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/poll_until.h"
#include "support/snapshot_checks.h"
#include "support/temp_folder.h"
#include "support/virtual_screen.h"

namespace {

using testsupport::ShownWindow;
using testsupport::TempFolder;
using testsupport::VirtualScreen;

constexpr int GameWidth = 320;
constexpr int GameHeight = 240;
constexpr const char* GameTitle = "Game";
constexpr const char* QuestionCaption = "確認";
constexpr uint32_t ButtonFace = 0xE1E1E1;  // the face of a box's buttons as the program draws them

// The program's top-level window of that title, as the X server lists it, once it is viewable.
std::optional<ShownWindow> ViewableWindow(const std::string& display, const std::string& title) {
  std::optional<ShownWindow> window = testsupport::FindWindowNamed(display, title);
  if (window && !testsupport::WindowViewable(display, window->id)) return std::nullopt;
  return window;
}

bool Shoot(const std::string& display, const ShownWindow& window, const std::string& file,
           graphics::DecodedImage& image) {
  std::remove(file.c_str());
  return testsupport::ImportPicture(display, window.id, file) && testsupport::DecodePngFile(file, image);
}

// The OpenGL and Mesa libraries among the files the process maps (its /proc/PID/maps), one line each.
std::string OpenGlMappings(int process) {
  static const char* const marks[] = {"/libGL", "/libEGL", "/libOpenGL", "_dri.so", "/libLLVM", "/libgallium",
                                      "/libglapi"};
  std::ifstream maps("/proc/" + std::to_string(process) + "/maps");
  std::string found;
  for (std::string line; std::getline(maps, line);)
    for (const char* mark : marks)
      if (line.find(mark) != std::string::npos && found.find(line.substr(line.find('/'))) == std::string::npos)
        found += line.substr(line.find('/')) + "\n";
  return found;
}

TEST(XServerPresenting, TheSoftwareModeShowsAPageAndABoxWithoutOpenGl) {
  VirtualScreen screen(1024, 768);
  ASSERT_FALSE(screen.display.empty()) << "Xvfb did not start or did not answer (scripts/install-deps installs it)";
  TempFolder game;
  game.Write("default.ini", "WindowSize = 320, 240\r\n");
  game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0x203040u; }));
  game.Write("scene.bmp", MakeBmp(GameWidth, GameHeight, [](int x, int y) {
               return static_cast<uint32_t>(((x * 3 % 256) << 16) | ((y * 5 % 256) << 8) | ((x ^ y) & 0xFF));
             }));
  game.Write("start.mvs", std::string("WindowNameSet(\"") + GameTitle +
                              "\")\r\nGraphicLoad(1, \"scene.bmp\")\r\nStrOut(\"A page\")\r\nKeyWait()\r\n");

  // The page is shown and kept, then the close question's box opens over it and waits for the player.
  testsupport::GameRunOptions options;
  options.automation = "wait-input 120000\nsnapshot " + game.File("page.png") + "\nclose\n";
  testsupport::ShowOnDisplay(options, screen.display);
  options.timeoutMs = 300000;
  std::atomic<int> process = 0;
  std::atomic<bool> looked = false;
  options.killWhenProcess = [&](int running) {
    process = running;
    return looked.load();
  };
  auto running = std::async(std::launch::async, [&] { return testsupport::RunGame(game.path(), options); });
  auto ended = [&] { return running.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
  auto waitFor = [&](const auto& condition) {
    bool held = false;
    (void)testsupport::PollUntil([&] { return (held = condition()) || ended(); }, std::chrono::minutes(2),
                                 std::chrono::milliseconds(50));
    return held;
  };

  // Both windows show their pictures: the box its buttons, the game window the page around the box.
  std::optional<ShownWindow> box, shown;
  graphics::DecodedImage boxPicture, gamePicture, page;
  const bool boxShown = waitFor([&] {
    box = ViewableWindow(screen.display, QuestionCaption);
    if (!box || !Shoot(screen.display, *box, game.File("box.png"), boxPicture)) return false;
    for (uint32_t pixel : boxPicture.pixels)
      if ((pixel & 0xFFFFFF) == ButtonFace) return true;
    return false;
  });
  int compared = 0, wrong = 0;
  const bool pageShown = boxShown && testsupport::DecodePngFile(game.File("page.png"), page) && waitFor([&] {
    shown = ViewableWindow(screen.display, GameTitle);
    if (!shown || !Shoot(screen.display, *shown, game.File("game.png"), gamePicture) ||
        gamePicture.width != GameWidth || gamePicture.height != GameHeight)
      return false;
    compared = wrong = 0;
    for (int y = 0; y < GameHeight; ++y)
      for (int x = 0; x < GameWidth; ++x) {
        const int screenX = shown->x + x, screenY = shown->y + y;
        if (screenX >= box->x && screenX < box->x + box->width && screenY >= box->y && screenY < box->y + box->height)
          continue;
        const size_t at = static_cast<size_t>(y) * GameWidth + x;
        ++compared;
        if ((gamePicture.pixels[at] & 0xFFFFFF) != (page.pixels[at] & 0xFFFFFF)) ++wrong;
      }
    return wrong == 0 && compared > 1000;
  });
  const std::string mapped = process.load() > 0 ? OpenGlMappings(process.load()) : "(no process)";
  looked = true;
  const auto run = running.get();

  ASSERT_TRUE(boxShown) << "the close question's box did not show\n" << run.errorOutput;
  EXPECT_TRUE(pageShown) << compared << " pixels of the game window beside the box, " << wrong
                         << " unlike the snapshot\n" << run.errorOutput;
  EXPECT_TRUE(run.killed) << run.errorOutput;
  EXPECT_EQ(mapped, "") << "OpenGL libraries mapped into the process in the software mode";
}

}  // namespace
