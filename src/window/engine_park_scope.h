// EngineParkScope: marks a stretch in which the engine thread only waits and touches no game state (the
// pause before an instruction, the sleeps of the waiting commands, the wait for the player), so that the
// popup menu's save on the UI thread can hold it there (the game window's engineParking).
//
// A thread that holds the engine lock is never parked: the holder takes that lock to read the picture and
// must never wait for it.
#pragma once

namespace window {

class EngineParkScope {
 public:
  EngineParkScope();
  ~EngineParkScope();
  EngineParkScope(const EngineParkScope&) = delete;
  EngineParkScope& operator=(const EngineParkScope&) = delete;

 private:
  bool parked = false;
};

}  // namespace window
