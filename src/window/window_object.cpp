/*
 * Implements window objects. Create registers the class with StaticWndProc as its procedure and
 * creates the window. StaticWndProc then finds the object through the window's user data and
 * passes each message to HandleMessage. Messages that arrive while CreateWindow is still running
 * come before that user data exists. Create therefore publishes the object in a thread-local,
 * which the procedure adopts. The class cursor is shared between threads under a mutex.
 */
#include "window/window_object.h"

#include <utility>

#include "core/system_record.h"
#include "core/ui_messages.h"
#include "platform/codepage.h"
#include "resources/program_icon.h"

namespace window {
namespace {

// The object whose window is being created on this thread: its procedure receives WmCreate before
// CreateWindow has returned the handle.
thread_local WindowObject* objectBeingCreated = nullptr;

}  // namespace

platform::LResult WindowObject::HandleMessage(platform::WindowHandle handle, uint32_t message,
                                              platform::WParam wParam, platform::LParam lParam) {
  return platform::DefWindowProc(handle, message, wParam, lParam);
}

bool WindowObject::Create() {
  // Windows of the edit control's class are neither registered nor given our cursor.
  if (className != EditClassName) {
    SetClassCursor(core::systemRecord.NormalCursor());
    platform::WindowClass windowClass;
    windowClass.name = className;
    windowClass.procedure = &WindowObject::StaticWndProc;
    windowClass.cursor = ClassCursor();
    windowClass.icon = resources::LoadIcon(resources::ProgramIconId);
    (void)platform::RegisterWindowClass(windowClass);  // a second registration of the class just fails
  }
  // This must be set before CreateWindow and cleared after it, so that messages sent during
  // creation reach this object.
  objectBeingCreated = this;
  platform::WindowHandle created = platform::CreateWindow(className, platform::ToUtf8(title), style, x, y, width,
                                                          height, parentWindow);
  objectBeingCreated = nullptr;
  if (created == nullptr) return false;
  window = created;
  // The user data may already have been set by StaticWndProc during creation, and setting it again
  // stores the same pointer.
  platform::SetWindowUserData(created, this);
  return true;
}

platform::CursorHandle WindowObject::ClassCursor() const {
  std::lock_guard guard(classCursorLock);
  return classCursor;
}

void WindowObject::SetClassCursor(platform::CursorHandle cursor) {
  // Declared before the guard, so it is destroyed after the guard has released the lock.
  platform::CursorHandle replaced;  // freed outside the lock
  std::lock_guard guard(classCursorLock);
  replaced = std::exchange(classCursor, std::move(cursor));
}

bool WindowObject::Destroy() {
  // On failure the handle is kept.
  if (window == nullptr || !platform::DestroyWindow(window)) return false;
  window = nullptr;
  return true;
}

bool WindowObject::RequestCreate() {
  // The object's address travels as the LParam, and the result of the frame window's work is not
  // passed back here.
  platform::SendMessage(core::systemRecord.frameWindow, core::MsgCreateWindow, 0, reinterpret_cast<platform::LParam>(this));
  return true;
}

bool WindowObject::RequestDestroy() {
  platform::SendMessage(core::systemRecord.frameWindow, core::MsgDestroyWindow, 0, reinterpret_cast<platform::LParam>(this));
  return true;
}

bool WindowObject::Show(bool visible) {
  if (window == nullptr) return false;
  return platform::ShowWindow(window, visible ? platform::SwShow : platform::SwHide);
}

platform::LResult WindowObject::StaticWndProc(platform::WindowHandle handle, uint32_t message,
                                              platform::WParam wParam, platform::LParam lParam) {
  auto* object = static_cast<WindowObject*>(platform::GetWindowUserData(handle));
  // The object is adopted only while the window has no user data yet, which happens during
  // creation.
  if (object == nullptr && objectBeingCreated != nullptr) {
    object = objectBeingCreated;
    object->window = handle;
    platform::SetWindowUserData(handle, object);
  }
  // A window with no object, even after creation, gets the default handling.
  if (object == nullptr) return platform::DefWindowProc(handle, message, wParam, lParam);
  return object->HandleMessage(handle, message, wParam, lParam);
}

}  // namespace window
