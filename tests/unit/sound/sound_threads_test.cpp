// The sound stream thread's registrations and the fade timer's ticks against the real clock.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/sync.h"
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
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // most often the thread waits by now
  // A stop that waited for its time-out would take the whole minute.
  auto start = std::chrono::steady_clock::now();
  thread.StopThread(60000);
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "woken, not timed out";
  for (int i = 0; i < 100; ++i) (void)thread.Unregister(events[static_cast<size_t>(i)].get(), manager.FindSound(i));
}

TEST(FadeTimer, TicksAddUpToTheRealTime) {
  sound::fadeTimer.StopThread(1000);  // only the timer under test ticks the manager
  sound::FadeTimer timer;
  sound::SoundManager manager;
  // A group fade of 1 per ms from 1000 to 0 measures the time the ticks handed over. After 400 ms the
  // test waits for one more tick (however late a busy machine makes it): that tick hands over at least
  // the 400 ms, and no more than the time since the fade started.
  auto start = std::chrono::steady_clock::now();
  (void)manager.FadeGroupVolume(0, 0, 1000);
  EXPECT_LT(timer.Register(&manager, true), sound::FadeTimerSlotCount);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const int32_t before = manager.GetGroupVolume(0);
  int32_t volume = before;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (volume == before && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    volume = manager.GetGroupVolume(0);
  }
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  timer.Unregister(&manager);
  timer.StopThread(1000);
  EXPECT_GE(1000 - volume, 400 - 1) << "elapsed " << elapsed << " ms";
  EXPECT_LE(1000 - volume, elapsed + 1);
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
