// The frame thread: it ticks every interval, composes only when the tick asks for it (every frame with the
// accelerated renderer), hands the tick the real elapsed time, and Sync and Stop behave while a frame is
// under way.
#include "graphics/frame_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "graphics/accelerated_renderer.h"
#include "graphics/game_picture.h"
#include "platform/clock.h"
#include "support/time_scale.h"

using graphics::FrameThread;

namespace {

// Polls until the condition holds or a minute (times the tests' time factor) has passed.
template <typename Condition>
bool Eventually(Condition condition) {
  const auto limit = std::chrono::steady_clock::now() + testsupport::Scaled(std::chrono::seconds(60));
  while (std::chrono::steady_clock::now() < limit) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

// A picture that records what the frame thread asks of it. Its composition can be held at a gate.
class RecordingPicture : public graphics::FrameClient {
 public:
  bool TickLayers(uint32_t elapsed) override {
    elapsedTimes.push_back(elapsed);
    if (tickTakesMs > 0) platform::Sleep(tickTakesMs);
    ++ticks;
    return changed.load();
  }
  bool ComposeAndPresent() override {
    composing = true;
    {
      std::unique_lock<std::mutex> hold(gateLock);
      gateChanged.wait(hold, [&] { return gateOpen; });
    }
    ++composes;
    composing = false;
    return true;
  }
  void CloseGate() {
    std::lock_guard<std::mutex> hold(gateLock);
    gateOpen = false;
  }
  void OpenGate() {
    {
      std::lock_guard<std::mutex> hold(gateLock);
      gateOpen = true;
    }
    gateChanged.notify_all();
  }

  std::atomic<int> ticks{0};
  std::atomic<int> composes{0};
  std::atomic<bool> composing{false};
  std::atomic<bool> changed{false};
  std::atomic<uint32_t> tickTakesMs{0};
  std::vector<uint32_t> elapsedTimes;  // written under the engine lock by the frame thread

 private:
  std::mutex gateLock;
  std::condition_variable gateChanged;
  bool gateOpen = true;
};

class FrameThreadTest : public testing::Test {
 protected:
  void SetUp() override { thread.SetClient(&picture); }
  void TearDown() override {
    picture.OpenGate();
    (void)thread.Stop();
    if (opener.joinable()) opener.join();
  }
  // Starts the thread and returns while its first composition waits at the gate, which opens 50 ms later.
  void StartWithAFrameUnderWay() {
    picture.changed = true;
    picture.CloseGate();
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(Eventually([&] { return picture.composing.load(); }));
    opener = std::thread([&] {
      platform::Sleep(50);
      picture.OpenGate();
    });
  }
  FrameThread thread;
  RecordingPicture picture;
  std::thread opener;
};

TEST_F(FrameThreadTest, WithNothingChangingItTicksButNeverComposes) {
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(Eventually([&] { return picture.ticks >= 5; }));
  EXPECT_EQ(picture.composes, 0);
  picture.changed = true;
  EXPECT_TRUE(Eventually([&] { return picture.composes >= 2; }));
}

TEST_F(FrameThreadTest, WithTheAcceleratedRendererAStillPictureIsNotDrawnAgain) {
  struct IdleRenderer : graphics::AcceleratedRenderer {
    bool BeginScene(float, float, float) override { return true; }
    void PresentFrame(graphics::Surface*) override {}
    void SetPixelShader(graphics::PixelShader) override {}
    void DrawLayer(const graphics::GraphicLayer&) override {}
    void DrawSprite(const graphics::GraphicLayer&, const graphics::Sprite&) override {}
    void CaptureFrame(graphics::GraphicLayerManager&, graphics::Surface*) override {}
  } renderer;
  graphics::InstallAcceleratedRenderer(&renderer);
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(Eventually([&] { return picture.ticks >= 5; }));
  EXPECT_EQ(picture.composes, 0) << "the frame last presented still shows it";
  picture.changed = true;
  EXPECT_TRUE(Eventually([&] { return picture.composes >= 2; }));
  (void)thread.Stop();
  graphics::InstallAcceleratedRenderer(nullptr);
}

TEST_F(FrameThreadTest, TheTickIsToldTheTimeThatReallyPassed) {
  picture.tickTakesMs = 40;
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(Eventually([&] { return picture.ticks >= 4; }));
  (void)thread.Stop();
  // Each frame starts at once after a 40 ms tick, and the next tick is told at least those 40 ms.
  for (size_t i = 1; i < picture.elapsedTimes.size(); ++i) EXPECT_GE(picture.elapsedTimes[i], 40u) << i;
}

TEST_F(FrameThreadTest, SyncStartsAFrameAtOnceAndReturnsAfterIt) {
  thread.interval = 60000;  // frames only when woken
  ASSERT_TRUE(thread.Start());
  for (int round = 0; round < 3; ++round) {
    int before = picture.ticks;
    thread.Sync();
    EXPECT_EQ(picture.ticks, before + 1);
  }
}

TEST_F(FrameThreadTest, SyncWhileAFrameIsUnderWayReturnsWhenNoCompositionIsInProgress) {
  StartWithAFrameUnderWay();
  thread.Sync();  // the frame-done wait ends after one interval; the lock then waits for the frame
  EXPECT_FALSE(picture.composing);
  EXPECT_GE(picture.composes, 1);
}

TEST_F(FrameThreadTest, SyncWhileHoldingTheEngineLockDoesNotWait) {
  thread.interval = 60000;
  ASSERT_TRUE(thread.Start());
  int before;
  {
    graphics::EngineLockHold hold(thread.engineLock);
    before = picture.ticks;
    thread.Sync();  // returns at once: the frame it asks for needs this lock
    EXPECT_EQ(picture.ticks, before);
  }
  EXPECT_TRUE(Eventually([&] { return picture.ticks > before; }));
}

TEST_F(FrameThreadTest, StopWhileAFrameIsUnderWayEndsAfterThatFrame) {
  StartWithAFrameUnderWay();
  EXPECT_TRUE(thread.Stop());
  EXPECT_FALSE(thread.IsRunning());
  EXPECT_EQ(picture.composes, 1);
}

TEST_F(FrameThreadTest, AStoppedThreadEndsAtOnceWhenWoken) {
  thread.interval = 3600000;  // an hour: a stop that did not wake the thread would wait for its next frame
  ASSERT_TRUE(thread.Start());
  thread.Sync();
  EXPECT_TRUE(thread.Stop());
  // Stop gives the thread a second, which a busy machine may not: woken, it ends however long that takes.
  EXPECT_TRUE(thread.WaitForEnd(static_cast<uint32_t>(testsupport::ScaledMs(60000)))) << "the stop woke the thread";
  EXPECT_FALSE(thread.IsRunning());
  thread.Sync();  // without a thread: returns
}

// A picture destroyed while the thread runs (as static objects may be at exit) is never driven again.
TEST(FrameThreadClient, APictureThatGoesAwayIsNoLongerDriven) {
  FrameThread thread;
  auto picture = std::make_unique<graphics::GamePicture>();
  ASSERT_TRUE(picture->CreatePictureSurfaces(8, 8));
  picture->layerManager->CreateLayer(1)->StartRotation(2000, 100, graphics::RotationMode::Endless);
  thread.SetClient(picture.get());
  ASSERT_TRUE(thread.Start());
  thread.Sync();
  picture.reset();
  thread.Sync();
  thread.Sync();
  EXPECT_TRUE(thread.IsRunning());
  EXPECT_TRUE(thread.Stop());
}

}  // namespace
