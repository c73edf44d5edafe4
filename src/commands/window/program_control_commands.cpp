// Ending the game and returning to the title.
#include "commands/window/window_commands.h"

#include "core/system_record.h"
#include "core/ui_messages.h"
#include "platform/window.h"
#include "script/script_context.h"
#include "window/game_window.h"

namespace window {

script::CommandResultPtr ScriptExit(script::ScriptContext& context, const script::Arguments& arguments) {
  if (arguments.Int(0) == 0) {
    // As the close button: the player is asked, and Cancel goes on.
    platform::SendMessage(gameWindow.window, platform::WmClose, 0, 0);
    return nullptr;
  }
  core::SystemRecord& record = core::systemRecord;
  record.quitRequested = 1;
  platform::SendMessage(record.frameWindow, core::MsgWriteSystemData, 0, 0);
  platform::SendMessage(record.frameWindow, core::MsgWriteSeenData, 0, 0);
  // Every frame ends, so the interpreter returns and the program ends.
  for (script::ScriptFrame* frame = context.topFrame; frame != nullptr; frame = frame->caller) {
    frame->pc = frame->codeCount;
    frame->nextPc = frame->codeCount;
  }
  return nullptr;
}

script::CommandResultPtr Restart(script::ScriptContext&, const script::Arguments& arguments) {
  const auto noAsk = static_cast<platform::LParam>(arguments.Int(0));
  platform::SendMessage(gameWindow.window, platform::WmCommand, core::CmdReturnToTitle, noAsk);
  return nullptr;
}

}  // namespace window
