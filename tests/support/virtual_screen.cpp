#include "support/virtual_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "support/poll_until.h"
#include "support/time_scale.h"

namespace testsupport {

namespace {

// Display numbers are handed out in turn from a counter that every test on the machine shares (a file in
// the folder of the X sockets, locked while it is read and written), so that a number comes back only
// thousands of servers later. A test that ends its server may leave a program on its way to connect to
// that number; the program must then find no server there, not another test's (where it would show its
// windows among that test's, and take its keys).
constexpr int FirstDisplay = 100;
constexpr int DisplaysInTurn = 30000;

int NextDisplayNumber() {
  const int counter = open("/tmp/morv-test-displays", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (counter < 0) return FirstDisplay + static_cast<int>(getpid() % DisplaysInTurn);
  (void)flock(counter, LOCK_EX);
  char text[16] = {};
  const ssize_t got = pread(counter, text, sizeof text - 1, 0);
  int last = got > 0 ? std::atoi(text) : 0;
  const int next = last >= FirstDisplay && last < FirstDisplay + DisplaysInTurn - 1 ? last + 1 : FirstDisplay;
  const std::string written = std::to_string(next) + "\n";
  if (pwrite(counter, written.data(), written.size(), 0) == static_cast<ssize_t>(written.size()))
    (void)ftruncate(counter, static_cast<off_t>(written.size()));
  close(counter);  // and with it the lock
  return next;
}

// Starts Xvfb on display `number`; its process, once it tells that it listens, or -1 when it ends first
// (another server has the number).
pid_t StartServer(int number, int width, int height) {
  int report[2];
  if (pipe(report) != 0) return -1;
  const pid_t server = fork();
  if (server == 0) {
    close(report[0]);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 0);
    dup2(devNull, 1);
    dup2(devNull, 2);
    const std::string display = ":" + std::to_string(number);
    const std::string fd = std::to_string(report[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Without -noreset the server resets whenever its last client leaves (a test's xwininfo or import
    // between its looks), and a program whose connection is still being set up at that moment is dropped:
    // it fails to open the display.
    execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
           "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(report[1]);
  if (server < 0) {
    close(report[0]);
    return -1;
  }
  // The server writes its display number once it listens; it ends without a word when the number is taken.
  std::string told;
  pollfd wait{report[0], POLLIN, 0};
  char byte = 0;
  while (poll(&wait, 1, ScaledMs(120000)) == 1 && read(report[0], &byte, 1) == 1 && byte != '\n') told += byte;
  close(report[0]);
  if (told.empty() || std::atoi(told.c_str()) != number) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return -1;
  }
  return server;
}

}  // namespace

VirtualScreen::VirtualScreen(int width, int height) {
  int number = -1;
  for (int tries = 0; tries < 200 && server <= 0; ++tries) {
    number = NextDisplayNumber();
    server = StartServer(number, width, height);
  }
  if (server <= 0) return;
  // The server is handed out only once a client of its own display reaches it: a program started on a
  // display it cannot open gives up at once.
  const std::string reached = "xdpyinfo -display :" + std::to_string(number) + " >/dev/null 2>&1";
  const bool answered = PollUntil(
      [&] {
        if (server > 0 && waitpid(server, nullptr, WNOHANG) == server) server = -1;  // ended: nothing to reach
        return server <= 0 || std::system(reached.c_str()) == 0;
      },
      std::chrono::seconds(120), std::chrono::milliseconds(50));
  if (answered && server > 0) display = ":" + std::to_string(number);
}

VirtualScreen::~VirtualScreen() { Stop(); }

bool VirtualScreen::StartWindowManager() {
  if (display.empty() || windowManager > 0) return false;
  windowManager = fork();
  if (windowManager == 0) {
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 0);
    dup2(devNull, 1);
    dup2(devNull, 2);
    setenv("DISPLAY", display.c_str(), 1);
    execlp("openbox", "openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  if (windowManager < 0) return false;
  const std::string announced = "xprop -display " + display + " -root _NET_SUPPORTING_WM_CHECK 2>/dev/null";
  return PollUntil(
      [&] {
        if (windowManager > 0 && waitpid(windowManager, nullptr, WNOHANG) == windowManager) windowManager = -1;
        return windowManager <= 0 || CommandOutput(announced).find("window id #") != std::string::npos;
      },
      std::chrono::seconds(120), std::chrono::milliseconds(50)) &&
         windowManager > 0;
}

void VirtualScreen::StopWindowManager() {
  if (windowManager <= 0) return;
  kill(windowManager, SIGTERM);
  waitpid(windowManager, nullptr, 0);
  windowManager = -1;
}

void VirtualScreen::Stop() {
  StopWindowManager();
  if (server <= 0) return;
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  server = -1;
}

std::string CommandOutput(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    pclose(pipe);
  }
  return text;
}

bool ImportPicture(const std::string& display, const std::string& window, const std::string& file) {
  const int seconds = (ScaledMs(30000) + 999) / 1000;
  const std::string command = "timeout " + std::to_string(seconds) + " import -display " + display + " -window " +
                              window + " png:" + file + " 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

namespace {

// The first of the program's windows (its class is the program's name) in the server's list whose line holds
// `mark` (anything when empty): its id and its place on the screen.
std::optional<ShownWindow> ListedWindow(const std::string& display, const std::string& mark) {
  std::istringstream lines(CommandOutput("xwininfo -display " + display + " -root -tree 2>/dev/null"));
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(mark + "(\"morv\" ");
    if (at == std::string::npos) continue;
    ShownWindow window;
    window.line = line;
    std::istringstream(line) >> window.id;
    // "WxH+X+Y  +ScreenX+ScreenY": the place in its parent (a window manager's frame), then on the screen.
    const size_t geometry = line.find(")  ", at);
    int inParentX = 0, inParentY = 0;
    if (geometry == std::string::npos ||
        std::sscanf(line.c_str() + geometry + 3, "%dx%d%d%d %d%d", &window.width, &window.height, &inParentX,
                    &inParentY, &window.x, &window.y) != 6)
      continue;
    return window;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ShownWindow> FindGameWindow(const std::string& display) { return ListedWindow(display, ""); }

std::optional<ShownWindow> FindWindowNamed(const std::string& display, const std::string& name) {
  return ListedWindow(display, "\"" + name + "\": ");
}

bool WindowViewable(const std::string& display, const std::string& id) {
  return CommandOutput("xwininfo -display " + display + " -id " + id + " 2>/dev/null").find("Map State: IsViewable") !=
         std::string::npos;
}

}  // namespace testsupport
