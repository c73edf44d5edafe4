// Events, thread ids and priorities.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "platform/clock.h"
#include "platform/sync.h"

namespace {

using platform::Event;

// Wait(0) polls without blocking. A successful wait on a manual-reset event leaves it set, so a
// second wait succeeds too.
TEST(EventTest, ManualResetStaysSetUntilReset) {
  Event event(Event::Reset::Manual);
  EXPECT_FALSE(event.Wait(0));
  event.Set();
  EXPECT_TRUE(event.Wait(0));
  EXPECT_TRUE(event.Wait(0));
  EXPECT_TRUE(event.IsSet());
  event.ResetEvent();
  EXPECT_FALSE(event.IsSet());
  EXPECT_FALSE(event.Wait(0));
}

// The second constructor argument starts the event set. The threads are joined one after the
// other, so the first wait always consumes the set state before the second runs.
TEST(EventTest, AutoResetReleasesOneWaiter) {
  Event event(Event::Reset::Auto, true);
  EXPECT_TRUE(event.IsSet());
  bool first = false;
  bool second = true;
  std::thread([&] { first = event.Wait(0); }).join();
  std::thread([&] { second = event.Wait(0); }).join();
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_FALSE(event.IsSet());
}

// A default Event starts unset. Because the elapsed time is an unsigned difference, it stays
// correct even if TimeGetTime wraps between the two reads.
TEST(EventTest, BoundedWaitGivesUpAfterItsTime) {
  Event event;
  const uint32_t start = platform::TimeGetTime();
  EXPECT_FALSE(event.Wait(30));
  EXPECT_GE(platform::TimeGetTime() - start, 30u);
}

// Set may come before or after the waiter blocks; either way the infinite wait returns true.
// Afterwards only the manual-reset event is still set.
TEST(EventTest, SetWakesBlockedWaiters) {
  for (Event::Reset kind : {Event::Reset::Manual, Event::Reset::Auto}) {
    Event event(kind);
    std::atomic<bool> woke{false};
    std::thread waiter([&] { woke = event.Wait(platform::Infinite); });
    event.Set();
    waiter.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(event.IsSet(), kind == Event::Reset::Manual);
  }
}

// The id must match gettid on each thread, and two threads must not share an id.
TEST(ThreadTest, CurrentThreadIdIsTheKernelId) {
  const uint32_t mine = platform::CurrentThreadId();
  EXPECT_EQ(mine, static_cast<uint32_t>(syscall(SYS_gettid)));
  uint32_t other = 0;
  uint32_t otherKernel = 0;
  std::thread([&] {
    other = platform::CurrentThreadId();
    otherKernel = static_cast<uint32_t>(syscall(SYS_gettid));
  }).join();
  EXPECT_EQ(other, otherKernel);
  EXPECT_NE(other, mine);
}

// On Linux, getpriority with PRIO_PROCESS and a thread id reads that one thread's nice value.
int NiceOf(uint32_t thread) { return getpriority(PRIO_PROCESS, thread); }

// Reads the effective capability set. Version 3 holds it in 32-bit words, so CAP_SYS_NICE is bit
// CAP_SYS_NICE % 32 of word CAP_SYS_NICE / 32.
bool HasSysNice() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  return (data[CAP_SYS_NICE / 32].effective & (1u << (CAP_SYS_NICE % 32))) != 0;
}

// Going below the process's nice value (AboveNormal, Highest) needs CAP_SYS_NICE. The table steps
// down to Lowest and then up to Highest, so every move is seen in both directions.
TEST(ThreadTest, PrivilegedThreadsMoveBothWays) {
  if (!HasSysNice()) GTEST_SKIP() << "needs CAP_SYS_NICE";
  const int normal = getpriority(PRIO_PROCESS, getpid());
  struct Case {
    platform::ThreadPriority priority;
    int offset;
  };
  const Case cases[] = {
      {platform::ThreadPriority::BelowNormal, 2}, {platform::ThreadPriority::Normal, 0},
      {platform::ThreadPriority::Lowest, 4},      {platform::ThreadPriority::AboveNormal, -2},
      {platform::ThreadPriority::Highest, -4},    {platform::ThreadPriority::Normal, 0},
  };
  // A fresh thread keeps the test thread's own nice value unchanged. Id 0 names the calling
  // thread, which is why `self` is read back.
  std::thread([&] {
    const uint32_t self = platform::CurrentThreadId();
    for (const Case& c : cases) {
      platform::SetThreadPriority(0, c.priority);
      EXPECT_EQ(NiceOf(self), normal + c.offset) << c.offset;
    }
  }).join();
  // Another thread by its id.
  std::atomic<uint32_t> id{0};
  std::atomic<bool> done{false};
  std::thread target([&] {
    id = platform::CurrentThreadId();
    while (!done) platform::Sleep(1);
  });
  while (id == 0) platform::Sleep(1);
  // Sets the priority of another thread by its id, from outside that thread.
  platform::SetThreadPriority(id, platform::ThreadPriority::BelowNormal);
  EXPECT_EQ(NiceOf(id), normal + 2);
  done = true;
  target.join();
}

// In a child without CAP_SYS_NICE and with the given RLIMIT_NICE soft limit: sets Lowest and then Normal
// on its own thread and reports the nice values seen as its exit status (low and high nibble, plus 8).
int ChildNiceAfterLowering(rlim_t niceLimit) {
  const pid_t child = fork();
  if (child == 0) {
    // An RLIMIT_NICE of n lets the child lower its nice value only down to 20 - n. Without
    // CAP_SYS_RESOURCE, setting a limit above the hard limit fails and reports 254.
    rlimit limit{niceLimit, niceLimit};
    if (setrlimit(RLIMIT_NICE, &limit) != 0) _exit(254);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    syscall(SYS_capget, &header, data);
    // Drops CAP_SYS_NICE from the effective set, so that only the nice limit decides what the
    // child may do. If that fails, it reports 255.
    data[CAP_SYS_NICE / 32].effective &= ~(1u << (CAP_SYS_NICE % 32));
    if (syscall(SYS_capset, &header, data) != 0) _exit(255);
    const int normal = getpriority(PRIO_PROCESS, 0);
    const uint32_t self = platform::CurrentThreadId();
    platform::SetThreadPriority(0, platform::ThreadPriority::Lowest);
    const int lowered = NiceOf(self) - normal;
    platform::SetThreadPriority(0, platform::ThreadPriority::Normal);
    const int back = NiceOf(self) - normal;
    // Each offset is shifted by 8 to fit in a nibble. For example, lowered 4 and back 0 gives 12 |
    // (8 << 4) = 140.
    _exit((lowered + 8) | ((back + 8) << 4));
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Returns -1 when the child ended other than by exiting.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ThreadTest, ThreadIsLoweredOnlyWhenItCanBeRaisedBack) {
  if (!HasSysNice()) GTEST_SKIP() << "needs CAP_SYS_NICE to set up the limits";
  const int normal = getpriority(PRIO_PROCESS, getpid());
  // Lowest adds 4, so the nice value needs room up to 19.
  if (normal > 15) GTEST_SKIP() << "no room to lower";
  struct Case {
    rlim_t niceLimit;
    int lowered;  // nice offset after Lowest
    int back;     // nice offset after Normal
  };
  // For example, with a normal value of 0: a limit of 20 lets the nice value return to 0. A limit
  // of 19 lets it return only to 1, so the thread is never lowered. A limit of 0 lets it come down
  // no further than 20.
  const Case cases[] = {
      {0, 0, 0},                                       // could never come back: stays as it is
      {static_cast<rlim_t>(20 - normal), 4, 0},        // the limit reaches Normal: goes and comes back
      {static_cast<rlim_t>(20 - normal - 1), 0, 0},    // one short of Normal: stays
  };
  for (const Case& c : cases) {
    const int status = ChildNiceAfterLowering(c.niceLimit);
    if (status == 254) {
      // Raising the limit above its hard value needs CAP_SYS_RESOURCE, which this run lacks.
      std::printf("skipped nice limit %d: cannot set it here\n", static_cast<int>(c.niceLimit));
      continue;
    }
    // 255 means the child could not drop CAP_SYS_NICE.
    ASSERT_LT(status, 254) << "child could not drop its privilege";
    // Decodes the two nibbles written by ChildNiceAfterLowering.
    EXPECT_EQ((status & 15) - 8, c.lowered) << c.niceLimit;
    EXPECT_EQ((status >> 4) - 8, c.back) << c.niceLimit;
  }
}

}  // namespace
