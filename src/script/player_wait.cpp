/*
 * Sets the automation's waiting mark on construction and clears it on destruction.
 */
#include "script/player_wait.h"

#include "platform/automation.h"

namespace script {

PlayerWaitScope::PlayerWaitScope() { platform::SetWaitingForInput(true); }
PlayerWaitScope::~PlayerWaitScope() { platform::SetWaitingForInput(false); }

}  // namespace script
