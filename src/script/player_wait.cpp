#include "script/player_wait.h"

#include "core/system_record.h"
#include "platform/automation.h"

namespace script {

bool HasStopRequest() {
  const core::SystemRecord& record = core::systemRecord;
  return record.quitRequested == 1 || record.loadRequest == 1 || record.restartRequest == 1 ||
         record.frameWindowClosed == 1;
}

bool IsQuitting() {
  return core::systemRecord.quitRequested == 1 || core::systemRecord.frameWindowClosed == 1;
}

PlayerWaitScope::PlayerWaitScope() { platform::SetWaitingForInput(true); }
PlayerWaitScope::~PlayerWaitScope() { platform::SetWaitingForInput(false); }

}  // namespace script
