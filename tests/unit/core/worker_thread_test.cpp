/*
 * Checks WorkerThread, which runs a procedure on its own thread and passes it the WorkerThread
 * itself. Wait sets stopRequested to 1 and waits a bounded time, so a procedure ends only if it
 * polls that flag. Restart reruns the procedure given to the constructor with the flag cleared.
 */
#include "core/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using core::WorkerThread;

// Shared by all tests, so each test that reads it resets it first.
std::atomic<int> runs{0};

int CountAndReturn(WorkerThread*) {
  ++runs;
  return 0;
}

// Bumps runs first, so the test can tell the procedure has started, then sleeps in 1 ms steps
// until Wait sets stopRequested.
int RunUntilStopped(WorkerThread* self) {
  ++runs;
  while (self->stopRequested == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 0;
}

std::atomic<bool> releaseStubborn{false};
int IgnoreStop(WorkerThread*) {
  while (!releaseStubborn) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 0;
}

// Even with no thread started, Wait sets stopRequested to 1.
TEST(WorkerThread, WaitOnANeverStartedThreadReturnsAtOnce) {
  WorkerThread thread;
  thread.Wait(1000);
  EXPECT_EQ(thread.stopRequested, 1);
  EXPECT_FALSE(thread.IsRunning());
}

TEST(WorkerThread, WaitEndsAThreadThatPollsTheStopFlag) {
  runs = 0;
  WorkerThread thread;
  ASSERT_TRUE(thread.Start(&RunUntilStopped));
  while (runs == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(thread.IsRunning());
  thread.Wait(5000);
  EXPECT_FALSE(thread.IsRunning());
}

// Each Restart clears stopRequested and runs CountAndReturn again, so two restarts give runs == 2.
TEST(WorkerThread, RestartRunsTheStoredProcedureWithAClearedStopFlag) {
  runs = 0;
  WorkerThread thread(&CountAndReturn);
  ASSERT_TRUE(thread.Restart());
  thread.Wait(5000);
  EXPECT_EQ(thread.stopRequested, 1);
  ASSERT_TRUE(thread.Restart());
  EXPECT_EQ(thread.stopRequested, 0);
  thread.Wait(5000);
  EXPECT_EQ(runs, 2);
  EXPECT_NE(thread.threadId, 0u);
}

// Wait(20) returns while IgnoreStop is still running, because the stop flag alone cannot end it.
TEST(WorkerThread, AThreadThatIgnoresTheStopFlagIsLeftRunningAfterTheWait) {
  releaseStubborn = false;
  WorkerThread thread;
  ASSERT_TRUE(thread.Start(&IgnoreStop));
  thread.Wait(20);
  EXPECT_TRUE(thread.IsRunning());
  // Frees IgnoreStop and waits for it, so it does not outlive the test.
  releaseStubborn = true;
  while (thread.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(WorkerThread, RestartWithoutAProcedureFails) {
  WorkerThread thread;
  EXPECT_FALSE(thread.Restart());
}

}  // namespace
