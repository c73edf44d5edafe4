// SystemDataWrite and AlreadyDataWrite: the frame window writes the file on the UI thread.
#include "commands/core/system_commands.h"

#include "core/system_record.h"
#include "core/ui_messages.h"
#include "platform/window.h"

namespace core {
namespace {

script::CommandResultPtr WriteThroughFrameWindow(uint32_t message) {
  const platform::LResult written = platform::SendMessage(systemRecord.frameWindow, message, 0, 0);
  return script::CommandResult::MakeInteger(written != 0 ? 1 : 0);
}

}  // namespace

script::CommandResultPtr SystemDataWrite(script::ScriptContext&, const script::Arguments&) {
  return WriteThroughFrameWindow(MsgWriteSystemData);
}

script::CommandResultPtr AlreadyDataWrite(script::ScriptContext&, const script::Arguments&) {
  return WriteThroughFrameWindow(MsgWriteSeenData);
}

}  // namespace core
