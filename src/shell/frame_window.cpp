#include "shell/frame_window.h"

#include "platform/session.h"
#include "save/seen_text_store.h"
#include "shell/engine_stage_hooks.h"
#include "shell/system_record.h"
#include "shell/window_object.h"

namespace shell {
namespace {

LockPauseState lockPauseState;

void HandleSessionChange(platform::WParam event) {
  switch (event) {
    case platform::WtsConsoleConnect:
      lockPauseState.consoleDisconnected = 0;
      ResumeSoundForSession();
      break;
    case platform::WtsConsoleDisconnect:
      lockPauseState.consoleDisconnected = 1;
      PauseSoundForSession();
      break;
    case platform::WtsSessionLock:
      PauseSoundForSession();
      break;
    case platform::WtsSessionUnlock:
      if (lockPauseState.consoleDisconnected == 0) ResumeSoundForSession();
      break;
    default:
      break;
  }
}

}  // namespace

platform::WindowHandle CreateFrameWindow() {
  platform::WindowClass windowClass;
  windowClass.name = FrameWindowClassName;
  windowClass.procedure = &FrameWindowProc;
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
    case MsgCreateWindow:
      reinterpret_cast<WindowObject*>(lParam)->Create();
      return 0;
    case MsgDestroyWindow:
      reinterpret_cast<WindowObject*>(lParam)->Destroy();
      return 0;
    case MsgMovieOpen:
      CreateMovieGraph(window);
      return 0;
    case MsgMovieClose:
      ReleaseMovieGraph();
      return 0;
    case MsgWriteSystemData:
      return systemRecord.SaveSystemData() ? 1 : 0;
    case MsgWriteSeenData:
      return save::seenTextStore.Save() ? 1 : 0;
    case platform::WmWtsSessionChange:
      HandleSessionChange(wParam);
      break;
    case platform::WmDestroy:
      // The interpreter has returned: write the persistent files, stop whatever interpreter code still
      // runs, and end the message loop. WinMain writes both files once more afterwards.
      (void)systemRecord.SaveSystemData();
      (void)save::seenTextStore.Save();
      systemRecord.frameWindowClosed = 1;
      platform::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return platform::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace shell
