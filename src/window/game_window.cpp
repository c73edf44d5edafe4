#include "window/game_window.h"

#include <utility>

#include "core/system_record.h"
#include "core/ui_messages.h"
#include "platform/codepage.h"
#include "platform/cursor.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/present.h"
#include "platform/sync.h"

namespace window {

GameWindow::GameWindow() { className = GameWindowClassName; }

namespace {

// A confirmation asked by a script: caption in wParam, text in lParam (code-page texts); 1 for OK or Yes.
platform::LResult Confirm(platform::WindowHandle owner, platform::WParam caption, platform::LParam text,
                          unsigned buttons) {
  const char* captionText = reinterpret_cast<const char*>(caption);
  const char* bodyText = reinterpret_cast<const char*>(text);
  int answer = platform::MessageBox(owner, platform::ToUtf8(bodyText != nullptr ? bodyText : ""),
                                    platform::ToUtf8(captionText != nullptr ? captionText : ""),
                                    buttons | platform::MbIconWarning | platform::MbTopmost);
  return (answer == platform::IdOk || answer == platform::IdYes) ? 1 : 0;
}

}  // namespace

platform::LResult GameWindow::HandleMessage(platform::WindowHandle handle, uint32_t message,
                                            platform::WParam wParam, platform::LParam lParam) {
  switch (message) {
    case platform::WmDestroy:
      // Every listener sees the destruction first, so a command waiting for the player wakes and the
      // engine thread can end; then each is taken out.
      NotifyListeners(handle, message, wParam, lParam);
      for (auto& slot : listeners) {
        if (InputListener* listener = slot.load()) RemoveListener(listener);
      }
      destroyed = 1;
      return platform::DefWindowProc(handle, message, wParam, lParam);
    case platform::WmMove:
      x = static_cast<int16_t>(lParam & 0xFFFF);
      y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
      return 0;
    case platform::WmPaint:
      // The platform keeps the picture presented last; while a movie plays it paints the window itself.
      if (suspended.load() != 0) break;
      platform::RepaintWindow(handle);
      return 0;
    case platform::WmSetCursor: {
      platform::CursorHandle cursor = ClassCursor();
      if (cursor == nullptr || (lParam & 0xFFFF) != platform::HtClient) break;
      (void)platform::SetCursor(std::move(cursor));
      return 0;
    }
    case platform::WmEnterMenuLoop:
      EnterMenuLoop(wParam);
      break;
    case platform::WmExitMenuLoop:
      ExitMenuLoop(handle);
      break;
    case core::MsgShowCursor:
      cursorHidden = 0;
      while (platform::CursorDisplayCount() < 0) (void)platform::ShowCursor(true);
      return 0;
    case core::MsgHideCursor:
      cursorHidden = 1;
      while (platform::CursorDisplayCount() >= 0) (void)platform::ShowCursor(false);
      return 0;
    case core::MsgListenerRemoved: {
      // The listener being removed still sees this message; its slot is cleared afterwards.
      NotifyListeners(handle, message, wParam, lParam);
      ClearListenerSlot(reinterpret_cast<InputListener*>(lParam));
      return platform::DefWindowProc(handle, message, wParam, lParam);
    }
    case core::MsgConfirmOkCancel:
      return Confirm(handle, wParam, lParam, platform::MbOkCancel);
    case core::MsgConfirmOk:
      return Confirm(handle, wParam, lParam, platform::MbOk);
    case core::MsgConfirmYesNo:
      return Confirm(handle, wParam, lParam, platform::MbYesNo);
    case core::MsgSaveFileDialog:
      return platform::GetSaveFileName(*reinterpret_cast<platform::SaveFileRequest*>(wParam)) ? 1 : 0;
    case platform::WmRButtonDown:
      CountInput(message, wParam, lParam);
      // With a popup menu the right click opens it (still counted as a right click) and goes no further,
      // unless the game has switched the menu off (a sub-menu script, or a hidden message window).
      if (platform::MenuHandle menu = popupMenu.load(); menu != nullptr && !core::PopupMenuSwitchedOff(core::systemRecord)) {
        platform::Point at{static_cast<int32_t>(lParam & 0xFFFF), static_cast<int32_t>((lParam >> 16) & 0xFFFF)};
        (void)platform::ClientToScreen(handle, at);
        (void)platform::TrackPopupMenu(menu, 0, at.x, at.y, handle);
        return 0;
      }
      break;
    default:
      CountInput(message, wParam, lParam);
      break;
  }
  NotifyListeners(handle, message, wParam, lParam);
  return WindowObject::HandleMessage(handle, message, wParam, lParam);
}

void GameWindow::CountInput(uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  const core::SystemRecord& record = core::systemRecord;
  switch (message) {
    case platform::WmActivate:
      // Switching away stops a held skip key or button from skipping on.
      if ((wParam & 0xFFFF) == platform::WaInactive) {
        skipInput.held = 0;
        leftInput.held = 0;
      }
      break;
    case platform::WmKeyDown: {
      if ((lParam & platform::KeyRepeatBit) != 0) break;  // auto-repeat is not a new press
      const auto key = static_cast<int32_t>(wParam);
      if (key == record.skipKey) skipInput.held = 1;
      if (key == record.decideKey) ++decideInput.count;
      if (key == record.windowEraseKey) ++windowEraseInput.count;
      break;
    }
    case platform::WmKeyUp:
      if (static_cast<int32_t>(wParam) == record.skipKey) skipInput.held = 0;
      break;
    case platform::WmLButtonDown:
      leftInput.held = 1;
      ++leftInput.count;
      break;
    case platform::WmLButtonUp:
      leftInput.held = 0;
      break;
    case platform::WmRButtonDown:
      rightInput.held = 1;
      ++rightInput.count;
      break;
    case platform::WmRButtonUp:
      rightInput.held = 0;
      break;
    case platform::WmMButtonDown:
      middleInput.held = 1;
      break;
    case platform::WmMButtonUp:
      middleInput.held = 0;
      break;
    case platform::WmMouseWheel:
      // The signed high word in wheel units; whole notches, rounded toward zero.
      wheelNotches += static_cast<int16_t>((wParam >> 16) & 0xFFFF) / platform::WheelDelta;
      break;
    default:
      break;
  }
}

void GameWindow::NotifyListeners(platform::WindowHandle handle, uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) {
  const int32_t count = listenerCount.load();
  for (int32_t i = 0; i < count && i < ListenerCapacity; ++i) {
    if (InputListener* listener = listeners[i].load()) listener->HandleMessage(handle, message, wParam, lParam);
  }
}

bool GameWindow::AddListener(InputListener* listener) {
  if (listener == nullptr) return false;
  for (const auto& slot : listeners)
    if (slot.load() == listener) return false;
  for (int32_t i = 0; i < ListenerCapacity; ++i) {
    if (listeners[i].load() != nullptr) continue;
    // The count covers the slot before the slot is filled: the UI thread hands each message to the slots
    // below the count, and a listener seen in its slot (a waiter ready for the player) must get the next
    // message, not miss it until the count catches up.
    int32_t count = listenerCount.load();
    while (count < i + 1 && !listenerCount.compare_exchange_weak(count, i + 1)) {
    }
    InputListener* empty = nullptr;
    if (listeners[i].compare_exchange_strong(empty, listener)) {
      RecountListeners();
      return true;
    }
  }
  RecountListeners();
  return false;
}

bool GameWindow::RemoveListener(InputListener* listener) {
  if (listener == nullptr) return false;
  bool registered = false;
  for (const auto& slot : listeners)
    if (slot.load() == listener) registered = true;
  if (!registered) return false;
  // The UI thread clears the slot while it handles the message; without a window nobody else reads it.
  if (window != nullptr && platform::IsWindow(window))
    platform::SendMessage(window, core::MsgListenerRemoved, 0, reinterpret_cast<platform::LParam>(listener));
  ClearListenerSlot(listener);
  return false;
}

bool GameWindow::HasListenerOfKind(int32_t kind) const {
  for (const auto& slot : listeners) {
    const InputListener* listener = slot.load();
    if (listener != nullptr && listener->kind == kind) return true;
  }
  return false;
}

void GameWindow::ClearListenerSlot(InputListener* listener) {
  if (listener == nullptr) return;
  for (auto& slot : listeners) {
    InputListener* expected = listener;
    slot.compare_exchange_strong(expected, nullptr);
  }
  RecountListeners();
}

void GameWindow::RecountListeners() {
  int32_t count = 0;
  for (int32_t i = 0; i < ListenerCapacity; ++i)
    if (listeners[i].load() != nullptr) count = i + 1;
  listenerCount = count;
}

void GameWindow::EnterMenuLoop(platform::WParam wParam) {
  if (wParam != 1) return;
  inPopupMenu = 1;
  // A busy script must not make the menu sluggish.
  if (uint32_t engine = engineThreadId.load(); engine != 0)
    platform::SetThreadPriority(engine, platform::ThreadPriority::Lowest);
}

void GameWindow::ExitMenuLoop(platform::WindowHandle handle) {
  // The click that closed the menu does not reach the game.
  (void)platform::RemovePostedMessage(handle, platform::WmMouseMove, platform::WmMButtonDblClk);
  inPopupMenu = 0;
  RequestFullRedraw();
  if (uint32_t engine = engineThreadId.load(); engine != 0)
    platform::SetThreadPriority(engine, platform::ThreadPriority::Normal);
}

bool GameWindow::InputCutsShort() const {
  if (mayCutShort.load() != 1) return false;
  const core::SystemRecord& record = core::systemRecord;
  if (skipInput.held.load() != 0 || record.skipMode.load() != 0) return true;
  if (record.autoMode.load() != 0) return false;
  return decideInput.HasNewPress() || leftInput.HasNewPress();
}

}  // namespace window
