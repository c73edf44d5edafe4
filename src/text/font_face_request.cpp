/*
 * Hands a font face from any thread to the engine thread: the request is stored under a lock, and
 * the engine applies it once.
 */
#include "text/font_face_request.h"

#include <atomic>
#include <mutex>

#include "text/font_slot.h"

namespace text {
namespace {

std::mutex requestLock;
core::LogFont requested;  // only its face name is used; guarded by requestLock
// Atomic so FontFaceRequested can poll without taking the lock.
std::atomic<bool> pending{false};

}  // namespace

void RequestFontFace(std::string_view face) {
  std::lock_guard hold(requestLock);
  StoreFaceName(requested, face);
  pending = true;
}

bool FontFaceRequested() { return pending.load(std::memory_order_relaxed); }

void ApplyRequestedFontFace() {
  std::lock_guard hold(requestLock);
  // Clears the flag while reading it, so each request is applied once; a request made meanwhile
  // waits for the lock.
  if (!pending.exchange(false)) return;
  for (FontSlot& slot : fontSlots) {
    slot.logFont.lfFaceName = requested.lfFaceName;
    (void)slot.ResetCanvas();
  }
}

}  // namespace text
