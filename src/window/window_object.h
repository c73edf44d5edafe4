// Window objects: a C++ object that owns one window of the UI thread and handles its messages.
//
// Other threads ask the frame window to create or destroy the object's window (RequestCreate,
// RequestDestroy); the work then happens on the UI thread, where every window lives.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/cursor.h"
#include "platform/edit.h"
#include "platform/window.h"

namespace window {

// The class of the standard edit control: its windows take the platform's own class, with no cursor of ours.
constexpr const char* EditClassName = platform::EditClassName;

class WindowObject {
 public:
  WindowObject() = default;
  virtual ~WindowObject() = default;
  WindowObject(const WindowObject&) = delete;
  WindowObject& operator=(const WindowObject&) = delete;

  // The object's message handling; everything it does not consume goes to DefWindowProc.
  virtual platform::LResult HandleMessage(platform::WindowHandle handle, uint32_t message, platform::WParam wParam,
                                          platform::LParam lParam);
  // UI thread: unless the class is the edit control's, the class cursor becomes the normal cursor and the
  // class is registered (once); then the window is created from the fields below. True when it exists.
  virtual bool Create();
  // UI thread: destroys the window; true when it was destroyed.
  virtual bool Destroy();

  // Any thread: has the frame window create or destroy the window; returns when it is done.
  bool RequestCreate();
  bool RequestDestroy();
  // Shows (and brings to the front) or hides the window.
  bool Show(bool visible);

  // The procedure of every class registered by window objects: hands each message to the object.
  static platform::LResult StaticWndProc(platform::WindowHandle handle, uint32_t message, platform::WParam wParam,
                                         platform::LParam lParam);

  // Set by Create and cleared by Destroy on the UI thread; read by other threads (the frame thread
  // presents into it).
  std::atomic<platform::WindowHandle> window{nullptr};
  uint32_t style = platform::WsPopup;
  platform::WindowHandle parentWindow = nullptr;  // the parent of a child window
  std::string className;
  std::string title;  // code-page bytes
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;   // client size in pixels
  int32_t height = 0;
  // The cursor of the window's class and of its WmSetCursor (null: the standard arrow). Any thread: the
  // UI thread shows it while a script's CursorLoad replaces it on the engine thread.
  platform::CursorHandle ClassCursor() const;
  void SetClassCursor(platform::CursorHandle cursor);

 private:
  mutable std::mutex classCursorLock;  // guards classCursor
  platform::CursorHandle classCursor;
};

}  // namespace window
