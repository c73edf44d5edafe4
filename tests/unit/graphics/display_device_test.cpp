// The display device's software side: the MMX flag and the blend it picks, the display's availability,
// the renderer choice falling back to software, full-screen requests, and the vertical-blank wait.
#include "graphics/display_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "core/system_record.h"
#include "graphics/accelerated_renderer.h"
#include "graphics/blit.h"
#include "graphics/engine_lock.h"
#include "graphics/frame_thread.h"
#include "platform/platform.h"
#include "layer_fixture.h"

namespace graphics {
namespace {

class DisplayDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("MORV_AUTOMATION");
    ASSERT_TRUE(platform::InitPlatform());
  }
  void TearDown() override {
    device.Shutdown();
    unsetenv("MORV_GL_UNAVAILABLE");
    SetAlphaBlendRule(AlphaBlendRule::Packed);
    platform::ShutdownPlatform();
  }
  DisplayDevice device;
};

TEST(HasMmxTest, AgreesWithTheProcessorsFeatureWord) {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  ASSERT_NE(__get_cpuid(1, &eax, &ebx, &ecx, &edx), 0);
  EXPECT_EQ(HasMmx(), (edx & (1u << 23)) != 0);
#else
  EXPECT_FALSE(HasMmx());
#endif
}

TEST_F(DisplayDeviceTest, InitPicksTheBlendStartsTheFrameThreadAndSaysWhetherTheDisplayIsThere) {
  SetAlphaBlendRule(AlphaBlendRule::PerPixel);
  EXPECT_TRUE(device.Init(nullptr, 0));
  EXPECT_EQ(device.hasMmx.load() != 0, HasMmx());
  EXPECT_EQ(CurrentAlphaBlendRule(), HasMmx() ? AlphaBlendRule::Packed : AlphaBlendRule::PerPixel);
  EXPECT_TRUE(frameThread.IsRunning());
  EXPECT_FALSE(device.acceleratedRequested.load());
  device.Shutdown();
  EXPECT_FALSE(frameThread.IsRunning());

  platform::ShutdownPlatform();
  EXPECT_FALSE(device.Init(nullptr, 0)) << "no display: start-up warns";
  device.Shutdown();
  ASSERT_TRUE(platform::InitPlatform());
}

TEST_F(DisplayDeviceTest, TheAcceleratedChoiceWithoutADeviceDrawsInSoftware) {
  setenv("MORV_GL_UNAVAILABLE", "1", 1);
  ASSERT_TRUE(device.Init(nullptr, 1));
  EXPECT_TRUE(device.acceleratedRequested.load());
  auto* window = reinterpret_cast<platform::WindowHandle>(&device);  // any window: no device is made for it
  EXPECT_TRUE(device.CreateDirect3DDevice(window, 320, 240, false, true, false));
  EXPECT_EQ(device.width.load(), 320);
  EXPECT_EQ(device.height.load(), 240);
  EXPECT_EQ(device.vsync.load(), 1);
  EXPECT_EQ(ActiveAcceleratedRenderer(), nullptr);
  EXPECT_FALSE(device.AcceleratedActive());
}

TEST_F(DisplayDeviceTest, AFullScreenRequestThatGivesNoDeviceFallsBackAndTheRecordFollows) {
  EXPECT_FALSE(device.ApplyFullScreenRequest()) << "no window yet";
  setenv("MORV_GL_UNAVAILABLE", "1", 1);
  ASSERT_TRUE(device.Init(nullptr, 1));
  auto* window = reinterpret_cast<platform::WindowHandle>(&device);
  (void)device.CreateDirect3DDevice(window, 320, 240, false, false, false);
  device.fullScreenRequested = 1;
  core::systemRecord.fullScreen = 1;  // what the window recorded when it asked
  EXPECT_TRUE(device.ApplyFullScreenRequest());
  EXPECT_EQ(device.fullScreenApplied.load(), 0) << "the previous state was made again at once";
  EXPECT_EQ(device.fullScreenRequested.load(), 0);
  EXPECT_EQ(core::systemRecord.fullScreen.load(), 0);
  EXPECT_TRUE(device.ApplyFullScreenRequest());
  EXPECT_EQ(device.fullScreenApplied.load(), 0) << "nothing is made again at the next frame: no alternation";
  EXPECT_EQ(device.fullScreenRequested.load(), 0);

  DisplayDevice software;  // renderer mode 0
  (void)software.CreateDirect3DDevice(window, 320, 240, false, false, false);
  software.fullScreenRequested = 1;
  EXPECT_TRUE(software.ApplyFullScreenRequest());
  EXPECT_EQ(software.fullScreenApplied.load(), 0) << "software drawing switches at once, not by request";
}

// The thread that composes applies a full-screen request under the engine lock; a box waits for the UI
// thread, so the boxes of the attempts that made no device are shown once the lock is let go.
TEST_F(DisplayDeviceTest, NoBoxIsShownWhileTheEngineLockIsHeld) {
  setenv("MORV_GL_UNAVAILABLE", "1", 1);
  ASSERT_TRUE(device.Init(nullptr, 1));
  auto* window = reinterpret_cast<platform::WindowHandle>(&device);
  std::string whileHeld;
  const std::vector<std::string> boxes = CaptureBoxes([&] {
    EngineLockHold frame(engineLock);
    (void)device.CreateDirect3DDevice(window, 320, 240, false, false, false);
    device.fullScreenRequested = 1;
    EXPECT_TRUE(device.ApplyFullScreenRequest());
    whileHeld = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
  });
  EXPECT_EQ(whileHeld.find("box: "), std::string::npos) << whileHeld;
  const std::string box = "Direct3D DeviceCreateError | PixelShader Not Found\\n\\nThe graphic mode is made the "
                          "ordinary mode. | OK";
  EXPECT_EQ(boxes, std::vector<std::string>(3, box)) << "one box for each attempt: at start, in full screen, back";

  // Without the lock held the box comes at once.
  const std::vector<std::string> unheld =
      CaptureBoxes([&] { (void)device.CreateDirect3DDevice(window, 320, 240, false, false, false); });
  EXPECT_EQ(unheld, std::vector<std::string>{box});
}

TEST_F(DisplayDeviceTest, TheAcceleratedChoiceMakesTheRendererAndAFullScreenSwitchMakesItAgain) {
  unsetenv("MORV_GL_UNAVAILABLE");
  ASSERT_TRUE(device.Init(nullptr, 1));
  auto* window = reinterpret_cast<platform::WindowHandle>(&device);
  EXPECT_TRUE(device.CreateDirect3DDevice(window, 64, 48, false, false, false));
  ASSERT_NE(ActiveAcceleratedRenderer(), nullptr) << "OpenGL ES 3 (Mesa's software rasteriser at least) is there";
  EXPECT_TRUE(device.AcceleratedActive());
  // A window that cannot be made to cover the screen (here not a window at all; a real one does, as the
  // end-to-end tests on an X server show) leaves no request behind.
  EXPECT_FALSE(device.EnterFullScreen(window, 64, 48));
  EXPECT_EQ(device.fullScreenRequested.load(), 0);
  // The switch is a request that the next frame applies by making the device in the new state.
  device.fullScreenRequested = 1;
  EXPECT_TRUE(device.ApplyFullScreenRequest());
  EXPECT_EQ(device.fullScreenApplied.load(), 1);
  EXPECT_NE(ActiveAcceleratedRenderer(), nullptr);
  (void)device.ReleaseDeviceResources();
  EXPECT_EQ(ActiveAcceleratedRenderer(), nullptr);
}

TEST_F(DisplayDeviceTest, FullScreenNeedsADisplay) {
  EXPECT_FALSE(device.EnterFullScreen(nullptr, 640, 480));
  EXPECT_FALSE(device.LeaveFullScreen(nullptr));
}

TEST_F(DisplayDeviceTest, TheVerticalBlankWaitEndsOncePerRefresh) {
  ASSERT_TRUE(device.Init(nullptr, 0));
  // Each wait ends at a refresh after the one the previous wait ended at: three waits span more than two
  // refreshes of the headless display (60 Hz), however late each one returns.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < 3; ++i) device.WaitForVerticalBlank();
  EXPECT_GT(Clock::now() - start, std::chrono::microseconds(2 * 16666));
}

}  // namespace
}  // namespace graphics
