// An X server of a test's own (Xvfb, on a display number not used for long before or after), without a
// window manager unless the test starts one, and what the tests read from it: the program's window and
// screenshots.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace testsupport {

class VirtualScreen {
 public:
  VirtualScreen(int width, int height);
  ~VirtualScreen();
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  // Ends the server, as at the end of a desktop session, and waits until it has gone (the window manager
  // first, where one runs).
  void Stop();

  // Starts a window manager (openbox, with its stock settings) on the server and waits until it has
  // announced itself on the root window, as programs look for one; false when it does not come.
  [[nodiscard]] bool StartWindowManager();

  std::string display;  // ":N"; empty when the server did not start

 private:
  void StopWindowManager();

  pid_t server = -1;
  pid_t windowManager = -1;
};

// What a shell command prints on standard output.
std::string CommandOutput(const std::string& command);

// Takes a window's picture ("root": the whole screen) with ImageMagick's import into a PNG file, given
// 30 s times the tests' time factor (support/time_scale.h); false when it fails or takes longer.
[[nodiscard]] bool ImportPicture(const std::string& display, const std::string& window, const std::string& file);

struct ShownWindow {
  std::string id;
  std::string line;  // xwininfo's line for it: id, name, class, geometry
  int width = 0, height = 0, x = 0, y = 0;  // x and y on the screen
};

// The program's top-level window as the X server lists it (its class is the program's name).
std::optional<ShownWindow> FindGameWindow(const std::string& display);
// The program's window of that name (its title, UTF-8) as the X server lists it, shown or not.
std::optional<ShownWindow> FindWindowNamed(const std::string& display, const std::string& name);
// True while the window (an id as xwininfo prints it) is on the screen.
bool WindowViewable(const std::string& display, const std::string& id);

}  // namespace testsupport
