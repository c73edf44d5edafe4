#include "script/player_wait.h"

#include "platform/automation.h"
#include "shell/system_record.h"

namespace script {

bool HasStopRequest() {
  const shell::SystemRecord& record = shell::systemRecord;
  return record.quitRequested == 1 || record.loadRequest == 1 || record.restartRequest == 1 ||
         record.frameWindowClosed == 1;
}

bool IsQuitting() {
  return shell::systemRecord.quitRequested == 1 || shell::systemRecord.frameWindowClosed == 1;
}

PlayerWaitScope::PlayerWaitScope() { platform::SetWaitingForInput(true); }
PlayerWaitScope::~PlayerWaitScope() { platform::SetWaitingForInput(false); }

}  // namespace script
