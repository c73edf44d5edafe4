// Helpers for every wait of the engine thread: the requests that end all waits, and the mark that tells
// the automation of headless runs that the engine waits for the player.
#pragma once

#include "core/system_record.h"

namespace script {

// True when a quit, a load, a return to the title or the closing of the frame window is requested: the
// current wait and the running frame end. Read before every instruction.
inline bool HasStopRequest() {
  const core::SystemRecord& record = core::systemRecord;
  return record.quitRequested == 1 || record.loadRequest == 1 || record.restartRequest == 1 ||
         record.frameWindowClosed == 1;
}
// True when the program is ending (quit requested or the frame window closed).
inline bool IsQuitting() {
  return core::systemRecord.quitRequested == 1 || core::systemRecord.frameWindowClosed == 1;
}

// Marks the engine as waiting for the player (a key wait, selection areas, a choice) for the life of the
// object. Create one around every wait for the player's input.
class PlayerWaitScope {
 public:
  PlayerWaitScope();
  ~PlayerWaitScope();
  PlayerWaitScope(const PlayerWaitScope&) = delete;
  PlayerWaitScope& operator=(const PlayerWaitScope&) = delete;
};

}  // namespace script
