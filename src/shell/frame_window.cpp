#include "shell/frame_window.h"

#include "core/seen_text_store.h"
#include "core/system_record.h"
#include "platform/session.h"
#include "resources/program_icon.h"
#include "shell/engine_stages.h"
#include "text/font_slot.h"
#include "window/game_window.h"
#include "window/window_object.h"

namespace shell {
namespace {

LockPauseState lockPauseState;

void HandleSessionChange(platform::WParam event) {
  switch (event) {
    case platform::WtsConsoleConnect:
      lockPauseState.consoleDisconnected = 0;
      ResumeSoundForSession(lockPauseState);
      break;
    case platform::WtsConsoleDisconnect:
      lockPauseState.consoleDisconnected = 1;
      PauseSoundForSession(lockPauseState);
      break;
    case platform::WtsSessionLock:
      PauseSoundForSession(lockPauseState);
      break;
    case platform::WtsSessionUnlock:
      if (lockPauseState.consoleDisconnected == 0) ResumeSoundForSession(lockPauseState);
      break;
    default:
      break;
  }
}

// The desktop session ends (a logout or a shutdown, the X server or the game window gone, a termination
// signal): the game ends as after the player's confirmed close, without the question. The interpreter
// stops at its next instruction, a waiting command ends with the game window, and the shutdown after the
// message loop writes the system files and removes the temporary saves.
void EndAsConfirmedClose() {
  core::systemRecord.quitRequested = 1;
  if (window::gameWindow.window.load() != nullptr) (void)window::gameWindow.Destroy();
}

}  // namespace

platform::WindowHandle CreateFrameWindow() {
  platform::WindowClass windowClass;
  windowClass.name = FrameWindowClassName;
  windowClass.procedure = &FrameWindowProc;
  windowClass.icon = resources::LoadIcon(resources::ProgramIconId);
  (void)platform::RegisterWindowClass(windowClass);
  return platform::CreateWindow(FrameWindowClassName, "", platform::WsPopup, 0, 0, 0, 0, nullptr);
}

bool RegisterSessionNotification(platform::WindowHandle window) {
  (void)platform::RegisterSessionNotification(window);  // no notifications on systems without them
  return true;
}

bool UnregisterSessionNotification(platform::WindowHandle window) {
  platform::UnregisterSessionNotification(window);
  return true;
}

platform::LResult FrameWindowProc(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam) {
  switch (message) {
    case core::MsgCreateWindow:
      reinterpret_cast<window::WindowObject*>(lParam)->Create();
      return 0;
    case core::MsgDestroyWindow:
      reinterpret_cast<window::WindowObject*>(lParam)->Destroy();
      return 0;
    case core::MsgWriteSystemData:
      return core::systemRecord.SaveSystemData(text::GetFontSettings()) ? 1 : 0;
    case core::MsgWriteSeenData:
      return core::seenTextStore.Save() ? 1 : 0;
    case platform::WmWtsSessionChange:
      HandleSessionChange(wParam);
      break;
    case platform::WmEndSession:
      if (wParam != 0) EndAsConfirmedClose();
      return 0;
    case platform::WmDestroy:
      // The interpreter has returned: write the persistent files, stop whatever interpreter code still
      // runs, and end the message loop. WinMain writes both files once more afterwards.
      (void)core::systemRecord.SaveSystemData(text::GetFontSettings());
      (void)core::seenTextStore.Save();
      core::systemRecord.frameWindowClosed = 1;
      platform::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return platform::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace shell
