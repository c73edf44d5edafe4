#include "window/game_window.h"

#include "core/system_record.h"
#include "core/ui_messages.h"
#include "platform/codepage.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "resources/startup_texts.h"

namespace window {

EngineWindow gameWindow;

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
      destroyed = 1;
      return 0;
    case core::MsgConfirmOkCancel:
      return Confirm(handle, wParam, lParam, platform::MbOkCancel);
    case core::MsgConfirmOk:
      return Confirm(handle, wParam, lParam, platform::MbOk);
    case core::MsgConfirmYesNo:
      return Confirm(handle, wParam, lParam, platform::MbYesNo);
    case core::MsgSaveFileDialog:
      return platform::GetSaveFileName(*reinterpret_cast<platform::SaveFileRequest*>(wParam)) ? 1 : 0;
    default:
      break;
  }
  return WindowObject::HandleMessage(handle, message, wParam, lParam);
}

EngineWindow::EngineWindow() { style = platform::WsCaption | platform::WsSysMenu | platform::WsMinimizeBox; }

platform::LResult EngineWindow::HandleMessage(platform::WindowHandle handle, uint32_t message,
                                              platform::WParam wParam, platform::LParam lParam) {
  switch (message) {
    case platform::WmClose: {
      int answer = platform::MessageBox(handle, resources::Pick(resources::QuitConfirmText),
                                        resources::Pick(resources::QuitConfirmCaption),
                                        platform::MbOkCancel | platform::MbIconWarning | platform::MbTopmost);
      if (answer != platform::IdOk) return 0;
      core::systemRecord.quitRequested = 1;
      Destroy();
      return 0;
    }
    case platform::WmDestroy:
      core::systemRecord.quitRequested = 1;
      platform::PostQuitMessage(0);
      return GameWindow::HandleMessage(handle, message, wParam, lParam);
    case platform::WmKeyDown:
      if (wParam == 0x1B) {  // Escape asks to close, as the close button does
        platform::PostMessage(handle, platform::WmClose, 0, 0);
        return 0;
      }
      break;
    case platform::WmCommand:
      switch (wParam & 0xFFFF) {
        case core::CmdFullScreen:
          SetFullScreenMode(true);
          return 0;
        case core::CmdWindowed:
          SetFullScreenMode(false);
          return 0;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return GameWindow::HandleMessage(handle, message, wParam, lParam);
}

void SetFullScreenMode(bool on) {
  // The display switch itself belongs to the display device; the recorded mode is what the rest of the
  // program and "System.dat" read.
  core::systemRecord.fullScreen = on ? 1 : 0;
}

}  // namespace window
