// The engine lock: recursion, exclusion between threads, and work deferred until the lock is released.
#include "graphics/engine_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using graphics::engineLock;

namespace {

TEST(EngineLock, IsRecursiveAndExcludesOtherThreadsUntilTheOutermostRelease) {
  EXPECT_FALSE(engineLock.HeldByThisThread());
  engineLock.lock();
  engineLock.lock();
  EXPECT_TRUE(engineLock.HeldByThisThread());
  auto tryFromAnotherThread = [] {
    bool taken = false, held = true;
    std::thread other([&] {
      held = engineLock.HeldByThisThread();
      taken = engineLock.try_lock();
      if (taken) engineLock.unlock();
    });
    other.join();
    EXPECT_FALSE(held);
    return taken;
  };
  EXPECT_FALSE(tryFromAnotherThread());
  engineLock.unlock();
  EXPECT_TRUE(engineLock.HeldByThisThread());
  EXPECT_FALSE(tryFromAnotherThread());
  engineLock.unlock();
  EXPECT_FALSE(engineLock.HeldByThisThread());
  EXPECT_TRUE(tryFromAnotherThread());
}

std::atomic<int> deferredRuns{0};
std::atomic<bool> heldWhenRun{false};
void Deferred() {
  ++deferredRuns;
  heldWhenRun = engineLock.HeldByThisThread();
}

TEST(EngineLock, DeferredWorkRunsOnceTheOutermostHoldEnds) {
  deferredRuns = 0;
  engineLock.DeferUntilReleased(&Deferred);  // not held: at once
  EXPECT_EQ(deferredRuns, 1);
  {
    graphics::EngineLockHold outer(engineLock);
    {
      graphics::EngineLockHold inner(engineLock);
      engineLock.DeferUntilReleased(&Deferred);
    }
    EXPECT_EQ(deferredRuns, 1);
  }
  EXPECT_EQ(deferredRuns, 2);
  EXPECT_FALSE(heldWhenRun);
}

std::string ran;
void DeferredA() { ran += 'A'; }
void DeferredB() { ran += 'B'; }

// Two kinds of deferred work on one thread (a box of each kind) both wait for the hold's end; the same work
// asked for twice runs once.
TEST(EngineLock, DistinctDeferredWorkWaitsTogetherAndRunsInOrder) {
  ran.clear();
  {
    graphics::EngineLockHold hold(engineLock);
    engineLock.DeferUntilReleased(&DeferredB);
    engineLock.DeferUntilReleased(&DeferredA);
    engineLock.DeferUntilReleased(&DeferredB);
    EXPECT_EQ(ran, "");
  }
  EXPECT_EQ(ran, "BA");
}

}  // namespace
