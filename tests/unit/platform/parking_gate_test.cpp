// The parking gate: a holder meets the owner only inside a parked stretch and keeps it there.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/parking_gate.h"
#include "support/poll_until.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// An owner thread that works (counting) and now and then sleeps parked.
class Owner {
 public:
  explicit Owner(ParkingGate& gate) : gate(gate), thread([this] { Run(); }) {}
  ~Owner() {
    stop = true;
    thread.join();
  }
  std::atomic<int> steps{0};
  std::atomic<bool> insideWork{false};

 private:
  void Run() {
    while (!stop) {
      insideWork = true;
      ++steps;
      std::this_thread::sleep_for(1ms);
      insideWork = false;
      ParkingGate::Scope parked(gate);
      std::this_thread::sleep_for(2ms);
    }
  }
  ParkingGate& gate;
  std::atomic<bool> stop{false};
  std::thread thread;
};

TEST(ParkingGate, AHolderFindsTheOwnerParkedAndKeepsItThere) {
  ParkingGate gate;
  Owner owner(gate);
  for (int round = 0; round < 20; ++round) {
    ASSERT_TRUE(gate.Hold(60000, 5, {}));
    EXPECT_FALSE(owner.insideWork) << "held only while the owner waits";
    const int steps = owner.steps;
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(owner.steps, steps) << "the owner does not go on while held";
    gate.Release();
    std::this_thread::sleep_for(3ms);
  }
  const int steps = owner.steps;
  (void)testsupport::PollUntil([&] { return owner.steps != steps; }, 30s, 1ms);
  EXPECT_GT(owner.steps, steps) << "released, the owner goes on";
}

// The holder can tell when the owner's wait has ended and only the hold keeps it: it then waits at the gate.
TEST(ParkingGate, AnOwnerWhoseWaitEndedWhileHeldWaitsAtTheGate) {
  ParkingGate gate;
  Owner owner(gate);
  ASSERT_TRUE(gate.Hold(60000, 5, {}));
  const int steps = owner.steps;
  EXPECT_TRUE(testsupport::PollUntil([&] { return gate.OwnerWaitsToLeave(); }, 30s, 1ms));
  EXPECT_EQ(owner.steps, steps) << "its wait is over, yet it does not go on";
  gate.Release();
  EXPECT_FALSE(gate.OwnerWaitsToLeave());
  EXPECT_TRUE(testsupport::PollUntil([&] { return owner.steps != steps; }, 30s, 1ms)) << "released, it goes on";
}

TEST(ParkingGate, AnOwnerThatNeverParksIsNotHeldAndTheHolderServesMeanwhile) {
  ParkingGate gate;
  int served = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(gate.Hold(60, 10, [&] { ++served; }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 60ms);
  EXPECT_GE(served, 3);
}

TEST(ParkingGate, ALateParkIsFoundWhileTheHolderWaits) {
  ParkingGate gate;
  std::atomic<bool> leave{false};
  std::thread owner([&] {
    std::this_thread::sleep_for(30ms);
    ParkingGate::Scope parked(gate);
    while (!leave) std::this_thread::sleep_for(1ms);
  });
  EXPECT_TRUE(gate.Hold(60000, 5, {}));
  leave = true;
  gate.Release();
  owner.join();
}

}  // namespace
}  // namespace platform
