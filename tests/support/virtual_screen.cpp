#include "support/virtual_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "support/poll_until.h"
#include "support/time_scale.h"

namespace testsupport {

VirtualScreen::VirtualScreen(int width, int height) {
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
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Without -noreset the server resets whenever its last client leaves (a test's xwininfo or import
    // between its looks), and a program whose connection is still being set up at that moment is dropped:
    // it fails to open the display.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(report[1]);
  std::string number;
  pollfd wait{report[0], POLLIN, 0};
  char byte = 0;
  while (poll(&wait, 1, ScaledMs(120000)) == 1 && read(report[0], &byte, 1) == 1 && byte != '\n') number += byte;
  close(report[0]);
  if (number.empty()) return;
  // The server is handed out only once a client of its own display reaches it: a program started on a
  // display it cannot open gives up at once.
  const std::string reached = "xdpyinfo -display :" + number + " >/dev/null 2>&1";
  const bool answered = PollUntil(
      [&] {
        if (server > 0 && waitpid(server, nullptr, WNOHANG) == server) server = -1;  // ended: nothing to reach
        return server <= 0 || std::system(reached.c_str()) == 0;
      },
      std::chrono::seconds(120), std::chrono::milliseconds(50));
  if (answered && server > 0) display = ":" + number;
}

VirtualScreen::~VirtualScreen() { Stop(); }

void VirtualScreen::Stop() {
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

std::optional<ShownWindow> FindGameWindow(const std::string& display) {
  std::istringstream lines(CommandOutput("xwininfo -display " + display + " -root -tree"));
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

}  // namespace testsupport
