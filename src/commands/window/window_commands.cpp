// The window's title and icon, the screen mode, the script's questions and the slot and font menus.
#include "commands/window/window_commands.h"

#include <string>

#include "core/system_record.h"
#include "core/ui_messages.h"
#include "platform/codepage.h"
#include "platform/icon.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/window.h"
#include "resources/program_icon.h"
#include "resources/system_command_texts.h"
#include "window/game_window.h"

namespace window {
namespace {

// Every message in this file goes through here to the game window. The return value is the
// window's reply, which Confirmation reads as the player's answer.
platform::LResult SendToGameWindow(uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  return platform::SendMessage(gameWindow.window, message, wParam, lParam);
}

// The box kinds of `Confirmation`: OK and Cancel, OK, Yes and No.
uint32_t ConfirmationMessage(int32_t kind) {
  // Any other kind gives 0, and Confirmation answers 0 for it without showing a box.
  switch (kind) {
    case 0: return core::MsgConfirmOkCancel;
    case 1: return core::MsgConfirmOk;
    case 2: return core::MsgConfirmYesNo;
    default: return 0;
  }
}

// Opens the save-slot, load-slot or font menu at the script's point, or right-aligned at the top-right
// corner of the picture.
script::CommandResultPtr PopMenu(uint32_t message, const script::Arguments& arguments) {
  // With x and y, the point is packed into the LParam with no alignment flag. Otherwise x is the
  // picture width and y is 0, and TpmRightAlign puts the menu's right edge at that point.
  if (arguments.Count() >= 2) {
    SendToGameWindow(message, 0, platform::MakePointLParam(arguments.Int(0), arguments.Int(1)));
  } else {
    SendToGameWindow(message, platform::TpmRightAlign, platform::MakePointLParam(core::systemRecord.windowWidth, 0));
  }
  return nullptr;
}

}  // namespace

script::CommandResultPtr WindowNameSet(script::ScriptContext&, const script::Arguments& arguments) {
  // Without a window the title is left alone. The text is converted to UTF-8 before it reaches the
  // platform title.
  if (arguments.Count() < 1 || gameWindow.window == nullptr) return nullptr;
  (void)platform::SetWindowTitle(gameWindow.window, platform::ToUtf8(std::string(arguments.Text(0))));
  return nullptr;
}

script::CommandResultPtr WindowIconChange(script::ScriptContext&, const script::Arguments& arguments) {
  if (arguments.Count() < 1) return nullptr;
  // Only the low 16 bits choose the icon, so 0x10001 picks icon 1.
  const platform::Icon* icon = resources::LoadIcon(static_cast<uint16_t>(arguments.Int(0) & 0xFFFF));
  const auto iconParameter = reinterpret_cast<platform::LParam>(icon);
  // The same icon is sent for both the big and the small slot.
  SendToGameWindow(platform::WmSetIcon, platform::IconBig, iconParameter);
  SendToGameWindow(platform::WmSetIcon, platform::IconSmall, iconParameter);
  return nullptr;
}

script::CommandResultPtr FullScreenModeSet(script::ScriptContext&, const script::Arguments& arguments) {
  if (arguments.Count() < 1) return nullptr;
  // Any nonzero argument asks for full screen.
  const bool wanted = arguments.Int(0) != 0;
  const uint8_t fullScreen = core::systemRecord.fullScreen;
  // A command is sent only when the mode would change. A fullScreen value other than 0 or 1 sends
  // neither command.
  if (wanted && fullScreen == 0) SendToGameWindow(platform::WmCommand, core::CmdFullScreen, 0);
  if (!wanted && fullScreen == 1) SendToGameWindow(platform::WmCommand, core::CmdWindowed, 0);
  return nullptr;
}

script::CommandResultPtr FullScreenModeGet(script::ScriptContext&, const script::Arguments&) {
  // Any stored value other than 1 reads as windowed.
  return script::CommandResult::MakeInteger(core::systemRecord.fullScreen == 1 ? 1 : 0);
}

script::CommandResultPtr Confirmation(script::ScriptContext&, const script::Arguments& arguments) {
  const int32_t count = arguments.Count();
  // With no argument the command answers 0 without asking the player.
  if (count < 1) return script::CommandResult::MakeInteger(0);
  std::string caption;
  std::string text;
  int32_t kind = 0;
  // One argument is the text, shown under the stock caption. With more, the caption comes first,
  // then the text, then the kind.
  if (count == 1) {
    caption = platform::FromUtf8(resources::Pick(resources::ConfirmationCaption));
    text = arguments.Text(0);
  } else {
    caption = arguments.Text(0);
    text = arguments.Text(1);
    kind = arguments.Int(2);
  }
  const uint32_t message = ConfirmationMessage(kind);
  if (message == 0) return script::CommandResult::MakeInteger(0);
  // The two strings travel as pointers in the message parameters. caption and text are locals that
  // outlive the send.
  const platform::LResult answer = SendToGameWindow(message, reinterpret_cast<platform::WParam>(caption.c_str()),
                                                    reinterpret_cast<platform::LParam>(text.c_str()));
  // Any nonzero reply is folded to 1.
  return script::CommandResult::MakeInteger(answer != 0 ? 1 : 0);
}

script::CommandResultPtr SavePopMenu(script::ScriptContext&, const script::Arguments& arguments) {
  return PopMenu(core::MsgSaveMenu, arguments);
}

script::CommandResultPtr LoadPopMenu(script::ScriptContext&, const script::Arguments& arguments) {
  return PopMenu(core::MsgLoadMenu, arguments);
}

script::CommandResultPtr FontPopMenu(script::ScriptContext&, const script::Arguments& arguments) {
  return PopMenu(core::MsgFontMenu, arguments);
}

}  // namespace window
