// The sound stream thread's registrations and the fade timer's ticks against the real clock.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/sync.h"
#include "support/poll_until.h"
#include "sound/fade_timer.h"
#include "sound/sound_manager.h"
#include "sound/sound_stream_thread.h"

namespace {

TEST(SoundStreamThread, RegisteringAndUnregisteringAtOnceLeavesNothing) {
  sound::SoundStreamThread thread;
  platform::Event event;
  sound::SoundManager manager;
  sound::SoundObject* sound = manager.CreateSound(1);
  EXPECT_TRUE(thread.Register(&event, sound));
  EXPECT_EQ(thread.PendingCount(), 1u);
  EXPECT_TRUE(thread.Register(&event, nullptr)) << "a null sound is not registered";
  EXPECT_EQ(thread.PendingCount(), 1u);
  EXPECT_TRUE(thread.Unregister(&event, sound));
  EXPECT_EQ(thread.PendingCount(), 0u);
  EXPECT_TRUE(thread.Register(&event, sound));
  thread.RunPass();
  EXPECT_EQ(thread.UsedCount(), 1u);
  EXPECT_TRUE(thread.Unregister(&event, sound));
  EXPECT_EQ(thread.UsedCount(), 0u);
}

TEST(SoundStreamThread, ManyStreamsFitAndTheThreadStopsWhenAsked) {
  sound::SoundStreamThread thread;
  sound::SoundManager manager;
  std::vector<std::unique_ptr<platform::Event>> events;
  for (int i = 0; i < 100; ++i) {
    events.push_back(std::make_unique<platform::Event>());
    EXPECT_TRUE(thread.Register(events.back().get(), manager.CreateSound(i)));
  }
  thread.RunPass();
  EXPECT_EQ(thread.UsedCount(), 100u) << "no fixed table size";
  ASSERT_TRUE(thread.StartThread());
  // A registration the thread has taken into its list: it has made a pass and goes back to its wait.
  platform::Event last;
  EXPECT_TRUE(thread.Register(&last, manager.CreateSound(100)));
  EXPECT_TRUE(testsupport::PollUntil([&] { return thread.PendingCount() == 0; }, std::chrono::seconds(30)));
  // A stop that waited for its time-out would take the whole minute.
  auto start = std::chrono::steady_clock::now();
  thread.StopThread(60000);
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "woken, not timed out";
  for (int i = 0; i < 100; ++i) (void)thread.Unregister(events[static_cast<size_t>(i)].get(), manager.FindSound(i));
  (void)thread.Unregister(&last, manager.FindSound(100));
}

TEST(FadeTimer, TicksAddUpToTheRealTime) {
  sound::fadeTimer.StopThread(1000);  // only the timer under test ticks the manager
  sound::FadeTimer timer;
  sound::SoundManager manager;
  // A group fade of 1 per ms from 1000 to 0 measures the time the ticks handed over. The test looks at it
  // every millisecond until 400 ms have been handed over: each tick it meets came after the look before,
  // so it hands over at least the time up to that look (however late a busy machine makes it), and no
  // more than the time up to this look.
  using Clock = std::chrono::steady_clock;
  auto since = [](Clock::time_point start, Clock::time_point at) {
    return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(at - start).count());
  };
  const Clock::time_point start = Clock::now();
  (void)manager.FadeGroupVolume(0, 0, 1000);
  EXPECT_LT(timer.Register(&manager, true), sound::FadeTimerSlotCount);
  int32_t volume = 1000;
  Clock::time_point lookedBefore = start;
  const Clock::time_point limit = Clock::now() + std::chrono::seconds(30);
  int ticks = 0;
  while (1000 - volume < 400 && Clock::now() < limit) {
    const int32_t now = manager.GetGroupVolume(0);
    const Clock::time_point lookedAt = Clock::now();
    if (now != volume) {
      ++ticks;
      EXPECT_GE(1000 - now, since(start, lookedBefore) - 1) << "a tick hands over the time up to it";
      EXPECT_LE(1000 - now, since(start, lookedAt) + 1) << "and no more";
      volume = now;
    }
    lookedBefore = lookedAt;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  timer.Unregister(&manager);
  timer.StopThread(1000);
  EXPECT_GE(1000 - volume, 400) << "400 ms handed over within the bound";
  EXPECT_GE(ticks, 2);
}

TEST(FadeTimer, SlotsAreKeptPerManager) {
  sound::FadeTimer timer;
  std::vector<std::unique_ptr<sound::SoundManager>> managers;
  for (int i = 0; i < sound::FadeTimerSlotCount + 1; ++i) managers.push_back(std::make_unique<sound::SoundManager>());
  for (int i = 0; i < sound::FadeTimerSlotCount; ++i) EXPECT_EQ(timer.Register(managers[static_cast<size_t>(i)].get(), true), i);
  EXPECT_EQ(timer.Register(managers[3].get(), false), 3) << "a registered manager keeps its slot";
  EXPECT_EQ(timer.Register(managers.back().get(), true), sound::FadeTimerSlotCount) << "all taken";
  timer.Unregister(managers[3].get());
  EXPECT_EQ(timer.Register(managers.back().get(), true), 3);
  for (auto& m : managers) timer.Unregister(m.get());
  timer.StopThread(1000);
}

}  // namespace
