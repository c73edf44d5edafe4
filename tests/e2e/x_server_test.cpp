// The real program on a real X server (Xvfb, started here on a display number it picks itself): the game
// window appears centred with the game's size and title, and a screenshot of it shows exactly the picture
// the automation's snapshot wrote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/temp_folder.h"

namespace {

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
constexpr int GameWidth = 320;
constexpr int GameHeight = 240;

// An X server of its own for the test, on the first free display (Xvfb picks it and tells it back).
class VirtualScreen {
 public:
  VirtualScreen() {
    int report[2];
    if (pipe(report) != 0) return;
    server = fork();
    if (server == 0) {
      close(report[0]);
      const int devNull = open("/dev/null", O_RDWR);
      dup2(devNull, 0);
      dup2(devNull, 1);
      dup2(devNull, 2);
      const std::string fd = std::to_string(report[1]);
      const std::string screen = std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24";
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(report[1]);
    std::string number;
    pollfd wait{report[0], POLLIN, 0};
    char byte = 0;
    while (poll(&wait, 1, 20000) == 1 && read(report[0], &byte, 1) == 1 && byte != '\n') number += byte;
    close(report[0]);
    if (!number.empty()) display = ":" + number;
  }
  ~VirtualScreen() {
    if (server <= 0) return;
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
  }
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  std::string display;  // empty when the server did not start

 private:
  pid_t server = -1;
};

// What a command prints on standard output.
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    pclose(pipe);
  }
  return text;
}

struct ShownWindow {
  std::string id;
  std::string line;  // xwininfo's line for it: id, name, class, geometry
  int width = 0, height = 0, x = 0, y = 0;
};

// The program's top-level window as the X server lists it (its class is the program's name).
std::optional<ShownWindow> FindGameWindow(const std::string& display) {
  std::istringstream lines(Output("xwininfo -display " + display + " -root -tree"));
  for (std::string line; std::getline(lines, line);) {
    if (line.find("(\"morv\" ") == std::string::npos) continue;
    ShownWindow window;
    window.line = line;
    std::istringstream words(line);
    words >> window.id;
    const size_t geometry = line.find(")  ");
    if (geometry == std::string::npos ||
        std::sscanf(line.c_str() + geometry + 3, "%dx%d+%d+%d", &window.width, &window.height, &window.x, &window.y) != 4)
      continue;
    return window;
  }
  return std::nullopt;
}

std::vector<uint8_t> Bmp(int width, int height) {
  BmpPicture picture;
  picture.width = width;
  picture.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.values.push_back(((x * 3) << 16) | ((y * 5 % 256) << 8) | ((x ^ y) & 0xFF));
  return MakeBmp(picture);
}

TEST(XServer, TheWindowShowsWhatTheSnapshotShows) {
  VirtualScreen screen;
  ASSERT_FALSE(screen.display.empty()) << "Xvfb did not start (scripts/install-deps installs it)";

  testsupport::TempFolder game;
  game.Write("default.ini", "WindowSize = 320, 240\r\n");
  game.Write("system.mvg", Bmp(4, 4));
  game.Write("scene.bmp", Bmp(GameWidth, GameHeight));
  game.Write("start.mvs", "GraphicLoad(1, \"scene.bmp\")\r\nWait(8000)\r\n");
  const std::string snapshot = game.File("snapshot.png");

  testsupport::GameRunOptions options;
  options.automation = "wait 1500\nsnapshot " + snapshot + "\n";
  options.environment = {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", screen.display}};
  // The display's own libraries (D-Bus, X) keep a few allocations until the end; leaks are checked by
  // every headless run.
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.environment.emplace_back("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0");
  auto running = std::async(std::launch::async, [&] { return testsupport::RunGame(game.path(), options); });

  for (int i = 0; i < 3000 && !game.Exists("snapshot.png"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(game.Exists("snapshot.png"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the UI thread shows what was presented
  const std::optional<ShownWindow> window = FindGameWindow(screen.display);
  std::string shown;
  if (window) {
    shown = game.File("screen.png");
    EXPECT_EQ(std::system(("import -display " + screen.display + " -window " + window->id + " png:" + shown).c_str()), 0);
  }
  const auto run = running.get();
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  ASSERT_TRUE(window.has_value()) << Output("xwininfo -display " + screen.display + " -root -tree");

  EXPECT_EQ(window->width, GameWidth) << window->line;
  EXPECT_EQ(window->height, GameHeight) << window->line;
  EXPECT_EQ(window->x, (ScreenWidth - GameWidth) / 2) << "centred on the screen: " << window->line;
  EXPECT_EQ(window->y, (ScreenHeight - GameHeight) / 2) << window->line;
  EXPECT_NE(window->line.find("(has no name)"), std::string::npos) << "the game's title is empty: " << window->line;

  graphics::DecodedImage expected, got;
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

}  // namespace
