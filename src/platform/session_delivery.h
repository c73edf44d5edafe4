// Handing a session event to the registered windows. Private to the platform layer.
#pragma once

namespace platform {

// Posts WmWtsSessionChange with the event (WtsSessionLock, ...) to every registered window.
void DeliverSessionEvent(int event);

// The login manager's signals (session_logind.cpp): started with the first registered window, stopped
// with the last (within a fifth of a second).
void StartSessionSignals();
void StopSessionSignals();

}  // namespace platform
