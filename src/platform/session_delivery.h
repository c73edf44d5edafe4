// Handing a session event to the registered windows. Private to the platform layer.
#pragma once

namespace platform {

// Posts WmWtsSessionChange with the event (WtsSessionLock, ...) to every registered window.
void DeliverSessionEvent(int event);

}  // namespace platform
