// The UI thread's shared state: windows, classes, the message queue, messages sent from other threads,
// timers and the registered session windows. Private to the platform layer.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display.h"
#include "platform/window.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

struct Frame;
class ChildPainter;

using UiClock = std::chrono::steady_clock;

struct Window {
  WindowProcedure procedure = nullptr;
  uint32_t classStyle = 0;
  CursorHandle classCursor;
  const Icon* bigIcon = nullptr;    // WmSetIcon's icons (platform/icon.h); the big one starts as the class's
  const Icon* smallIcon = nullptr;
  uint32_t style = 0;
  std::string title;
  // Client area in screen pixels; its size is the game's resolution that mouse coordinates refer to.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  WindowHandle parent = nullptr;
  bool visible = false;
  bool minimized = false;   // MinimizeWindow; ShowWindow brings it back
  uint64_t shownOrder = 0;  // when it was last shown; the latest visible top-level window takes injected input
  void* userData = nullptr;
  // A child that draws itself into its parent's presented pictures (the edit control), or null. Set when
  // the child is created; read under the mutex and used through a copy of the pointer.
  std::shared_ptr<ChildPainter> painter;
  // Only for shown top-level windows with a real display.
  SDL_Window* sdlWindow = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureWidth = 0;
  int textureHeight = 0;
  uint32_t textureFormat = 0;  // SDL's pixel format of the texture
  int textureYuvMode = 0;      // SDL's conversion of a planar texture's colours
  // The X window behind sdlWindow (0 on other video drivers), to know it in a notice that another client
  // destroyed it.
  unsigned long nativeWindow = 0;
  std::shared_ptr<const Frame> shownFrame;  // re-shown when the window is exposed
  // Drawn over each picture the window shows (an open menu), into a copy of the picture: 0x00RRGGBB
  // pixels, width × height, rows packed. UI thread.
  std::function<void(uint32_t* pixels, int width, int height)> overlay;
  std::vector<uint32_t> overlaid;  // the copy the overlay was drawn into
  // Full screen: how the window covers the screen, and the display mode of a mode change. Kept also
  // while the window has no SDL window (headless, or not shown yet); an SDL window takes it when made.
  FullScreenForm fullScreen = FullScreenForm::Windowed;
  DisplayMode fullScreenMode;
};

// A message (or a task) handed to the UI thread by another thread, which waits on it. Lives on the
// sender's stack; the UI thread touches it only while it is queued or being handled.
struct SentItem {
  WindowHandle window = nullptr;
  uint32_t message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
  std::function<LResult()> task;  // run instead of a window procedure when set
  LResult result = 0;
  bool handled = false;  // the UI thread ran it (else it was released by the end of the loop)
  bool done = false;
};

struct Timer {
  WindowHandle window = nullptr;
  uintptr_t id = 0;
  uint32_t periodMs = 0;
  UiClock::time_point due;
};

struct UiState {
  std::mutex mutex;                    // guards everything below except the atomics
  std::condition_variable wake;        // the UI thread waits on it for work
  std::condition_variable sentDone;    // senders wait on it for their result
  uint64_t wakeCount = 0;              // raised with every wake-up
  std::set<Window*> windows;
  std::unordered_map<std::string, WindowClass> classes;
  std::deque<Message> posted;
  std::deque<SentItem*> sent;
  std::vector<SentItem*> sentInHandling;  // taken from `sent` and being handled (modal loops nest them)
  bool quitPosted = false;
  int quitCode = 0;
  bool loopEnded = false;              // WmQuit was taken or the platform shut down
  uint64_t shownCounter = 0;
  int firstShownWidth = 0;             // client size of the first window ever shown
  int firstShownHeight = 0;
  std::vector<Timer> timers;
  WindowHandle focus = nullptr;
  std::vector<WindowHandle> sessionWindows;
  std::atomic<pid_t> uiThread{0};      // 0: the process's main thread
  std::atomic<bool> sdlStarted{false};
  std::atomic<bool> headlessDriver{false};
  // The end of the desktop session (platform/session_end.h). Set without the mutex: by a signal handler
  // (the signal's number), by Xlib's handlers on the UI thread, or by the UI thread meeting a notice.
  std::atomic<int> endSignal{0};
  std::atomic<bool> sessionEnding{false};
  std::atomic<bool> displayLost{false};  // the connection to the X server is broken
  std::atomic<bool> uiThreadParked{false};  // the UI thread met the broken connection and waits for the end
  bool sessionEndDelivered = false;      // WmEndSession has gone out; UI thread only
  bool sdlWindowsAbandoned = false;      // the lost display's windows were let go; UI thread only
};

// The one state; made on first use and never destroyed, so threads left running at exit never see it go.
UiState& Ui();

// True when windows are drawn on a real display (SDL started with a driver other than the headless ones,
// and its connection has not broken).
bool HasRealDisplay();

// Wakes the UI thread's wait.
void WakeUi();
void WakeUiLocked(UiState& ui);

// A child's client area in its parent's client coordinates; the far edges saturate at the 32-bit limit, so
// a child placed or sized at the extremes never overflows. The caller holds ui.mutex.
Rect ChildArea(const Window& child);

// True for a live window; the caller holds ui.mutex.
bool IsWindowLocked(const UiState& ui, WindowHandle window);
bool IsTopLevel(const Window& window);

// The visible top-level window shown last, or null (the game window: injected input and "close").
WindowHandle InputTargetWindow();

// Hands a task to the UI thread and waits for its result. False (result untouched) when the UI loop has
// ended before the task ran. On the UI thread the task runs at once.
bool SendTaskToUi(const std::function<LResult()>& task, LResult& result);

// Ends the UI loop: senders waiting now and later get 0, posting fails.
void EndUiLoop();

// Lets go the senders whose messages the UI thread was handling when it parked for good (it met the broken
// connection inside a call and never returns to finish them): they get 0, as after the end of the loop.
// Only for a parked UI thread, which never touches the items again.
void ReleaseSendersOfParkedUi();

}  // namespace platform
