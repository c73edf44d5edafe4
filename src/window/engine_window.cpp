// The program's game window: the popup menu's messages, the close question, Esc and Alt+Enter, display
// changes, activation on a 256-colour desktop, and the cursor that hides while the mouse rests.
#include "core/system_record.h"
#include "core/ui_messages.h"
#include "graphics/display_device.h"
#include "platform/message_box.h"
#include "platform/midi.h"
#include "resources/startup_texts.h"
#include "sound/midi_player.h"
#include "window/game_window.h"
#include "window/popup_menu.h"
#include "window/popup_menu_hooks.h"

namespace window {

EngineWindow gameWindow;

EngineWindow::EngineWindow() { style = platform::WsCaption | platform::WsSysMenu | platform::WsMinimizeBox; }

bool EngineWindow::AskToQuit(platform::WindowHandle handle) {
  // The accelerated renderer's full screen would cover the box: the window is left for the question.
  const bool leftFullScreen = core::systemRecord.fullScreen == 1 && graphics::displayDevice.AcceleratedActive();
  if (leftFullScreen) SetFullScreen(false);
  int answer = platform::MessageBox(handle, resources::Pick(resources::QuitConfirmText),
                                    resources::Pick(resources::QuitConfirmCaption),
                                    platform::MbOkCancel | platform::MbIconWarning | platform::MbTopmost);
  if (leftFullScreen) SetFullScreen(true);
  return answer == platform::IdOk;
}

void EngineWindow::HandleDisplayChange(platform::WindowHandle handle, platform::WParam wParam,
                                       platform::LParam lParam) {
  const int32_t bitsPerPixel = static_cast<int32_t>(wParam);
  const int32_t newWidth = static_cast<int32_t>(lParam & 0xFFFF);
  const int32_t newHeight = static_cast<int32_t>((lParam >> 16) & 0xFFFF);
  if (!graphics::displayDevice.AcceleratedActive()) {
    if (newWidth == width && newHeight == height) {
      RequestFullRedraw();  // the display now has the game's size: the picture is drawn anew
    } else {
      core::SystemRecord& record = core::systemRecord;
      record.desktopBitsPerPixel = bitsPerPixel;
      record.desktopHeight = newHeight;
      record.desktopWidth = newWidth;
    }
  }
  if (bitsPerPixel <= 8) (void)platform::MinimizeWindow(handle);
}

void EngineWindow::MouseActive(platform::WindowHandle handle) {
  (void)platform::PostMessage(handle, core::MsgShowCursor, 0, 0);
  const int32_t idleMs = core::systemRecord.cursorAutoHideMs;
  if (idleMs != 0) (void)platform::SetTimer(handle, CursorHideTimer, static_cast<uint32_t>(idleMs));
}

void EngineWindow::SwitchScreenMode(bool on) {
  if ((core::systemRecord.fullScreen == 1) == on) return;
  SetFullScreen(on);
}

bool EngineWindow::HandleMenuMessage(platform::WindowHandle handle, uint32_t message, platform::WParam wParam,
                                     platform::LParam lParam) {
  const PopupMenuHooks& hooks = InstalledPopupMenuHooks();
  switch (message) {
    case platform::WmInitMenuPopup:
      RefreshPopupMenuStates(*this, hooks.frameSkipMode != nullptr ? hooks.frameSkipMode() : 0);
      return true;
    case core::MsgSaveMenu:
      TrackMenuAtClientPoint(handle, saveSlotMenu, wParam, lParam);
      return true;
    case core::MsgLoadMenu:
      TrackMenuAtClientPoint(handle, loadSlotMenu, wParam, lParam);
      return true;
    case core::MsgFontMenu:
      ListFontMenuFaces(*this);
      TrackMenuAtClientPoint(handle, fontMenu, wParam, lParam);
      return true;
    case platform::WmCommand:
      return RunPopupMenuCommand(*this, handle, static_cast<uint32_t>(wParam & 0xFFFF), lParam);
    default:
      return false;
  }
}

platform::LResult EngineWindow::HandleMessage(platform::WindowHandle handle, uint32_t message,
                                              platform::WParam wParam, platform::LParam lParam) {
  if (HandleMenuMessage(handle, message, wParam, lParam)) return 0;
  switch (message) {
    case platform::WmCreate:
      // The menus come with the window; the slot items are labelled as soon as the watcher runs.
      if (BuildPopupMenus(*this)) {
        if (auto start = InstalledPopupMenuHooks().startSaveMenuWatcher) start();
      }
      break;
    case platform::WmClose:
      if (!AskToQuit(handle)) return 0;
      core::systemRecord.quitRequested = 1;
      (void)Destroy();
      return 0;
    case platform::WmDestroy:
      if (auto stop = InstalledPopupMenuHooks().stopSaveMenuWatcher) stop();
      DestroyPopupMenus(*this);
      core::systemRecord.quitRequested = 1;
      platform::PostQuitMessage(0);
      break;
    case platform::WmActivate: {
      const platform::WParam state = wParam & 0xFFFF;
      const bool activated = state == platform::WaActive || state == platform::WaClickActive;
      if (activated && core::systemRecord.desktopBitsPerPixel <= 8) SetFullScreen(true);
      break;
    }
    case platform::WmDisplayChange:
      HandleDisplayChange(handle, wParam, lParam);
      break;
    case platform::WmKeyDown:
      if (wParam == platform::VkEscape) platform::PostMessage(handle, platform::WmClose, 0, 0);  // as the close button
      break;
    case platform::WmSysKeyDown:
      if (wParam != platform::VkReturn) break;
      // Alt+Enter switches the screen mode, except while a movie plays.
      if (!HasListenerOfKind(InputListener::MovieKind)) SetFullScreen(core::systemRecord.fullScreen != 1);
      return 0;
    case platform::WmSetCursor:
    case platform::WmMouseMove:
      MouseActive(handle);
      break;
    case platform::WmTimer:
      if (wParam == CursorHideTimer) {
        (void)platform::KillTimer(handle, CursorHideTimer);
        (void)platform::PostMessage(handle, core::MsgHideCursor, 0, 0);
      }
      return 0;
    case platform::MmMciNotify:
      // A MIDI piece has played to its end: it starts again, unless it was stopped or replaced meanwhile.
      if (wParam == platform::MciNotifySuccessful) sound::midiPlayer.Replay(handle, static_cast<uint64_t>(lParam));
      return 0;
    default:
      break;
  }
  return GameWindow::HandleMessage(handle, message, wParam, lParam);
}

}  // namespace window
