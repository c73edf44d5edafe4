// ParkingGate: one thread holds another at a known point while it reads what that thread owns.
//
// The owning thread marks the stretches in which it only waits and touches none of its state (a sleep, a
// wait for an event) with a ParkingGate::Scope. A holder waits until the owner is inside such a stretch
// and, from then until it releases the gate, the owner cannot leave it: when its wait ends meanwhile it
// waits at the gate instead. So the holder sees the state exactly as the owner left it, and the owner finds
// it unchanged.
//
// The holder's wait is bounded, and between its short waits it serves what the owner may be waiting for
// (the UI thread serves the messages sent to it), so the two never wait for each other.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace platform {

class ParkingGate {
 public:
  // Owner: a stretch in which it only waits begins and ends (Scope pairs them). Stretches nest; Leave
  // waits while a holder keeps the owner parked.
  void Enter();
  void Leave();
  class Scope {
   public:
    explicit Scope(ParkingGate& gate) : gate(gate) { gate.Enter(); }
    ~Scope() { gate.Leave(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ParkingGate& gate;
  };

  // Holder: waits until the owner is parked, at most timeoutMs, in steps of at most stepMs with `serve`
  // called between them (and once before the first). True when the owner is held; it stays parked until
  // Release. One holder at a time.
  [[nodiscard]] bool Hold(uint32_t timeoutMs, uint32_t stepMs, const std::function<void()>& serve);
  void Release();
  // True while the owner's wait has ended and it waits at the gate for the holder's release: from then on
  // the holder knows that the owner would have gone on but for the hold.
  bool OwnerWaitsToLeave();

 private:
  std::mutex mutex;
  std::condition_variable changed;
  int parked = 0;     // the owner's open scopes
  int leaving = 0;    // the owner's scopes that end as soon as the holder releases
  bool held = false;  // a holder keeps the owner parked
};

}  // namespace platform
