/*
 * Enters the game window's parking gate for the scope's lifetime unless this thread holds the
 * engine lock; it leaves only when it entered.
 */
#include "window/engine_park_scope.h"

#include "graphics/engine_lock.h"
#include "window/game_window.h"

namespace window {

EngineParkScope::EngineParkScope() : parked(!graphics::engineLock.HeldByThisThread()) {
  if (parked) gameWindow.engineParking.Enter();
}

EngineParkScope::~EngineParkScope() {
  if (parked) gameWindow.engineParking.Leave();
}

}  // namespace window
