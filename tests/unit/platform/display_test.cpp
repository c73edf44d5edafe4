// Display modes of the primary display and the desktop (SDL's dummy driver has one mode).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/display.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "window_test_fixture.h"

namespace platform {
namespace {

// Each test runs on SDL's dummy video driver with MORV_AUTOMATION unset, starting the platform
// before the test and shutting it down after.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variables are set before InitPlatform so that the start already sees them.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("MORV_AUTOMATION");
    ASSERT_TRUE(InitPlatform());
  }
  void TearDown() override { ShutdownPlatform(); }
};

TEST_F(DisplayTest, EnumeratesModesFromIndexZeroUntilFalse) {
  DisplayMode mode;
  ASSERT_TRUE(EnumDisplayMode(0, mode));
  EXPECT_GT(mode.width, 0);
  EXPECT_GT(mode.height, 0);
  EXPECT_TRUE(mode.bitsPerPixel == 16 || mode.bitsPerPixel == 24 || mode.bitsPerPixel == 32) << mode.bitsPerPixel;
  // Indexes are tried from 1 upward until one fails, so count ends as the first index with no
  // mode, which is also the number of modes.
  int count = 1;
  while (EnumDisplayMode(count, mode)) ++count;
  // A failed call must leave the mode as it was. Width 1 is checked after asking for the index
  // just past the end and for -1.
  DisplayMode untouched{1, 2, 3};
  EXPECT_FALSE(EnumDisplayMode(count, untouched));
  EXPECT_FALSE(EnumDisplayMode(-1, untouched));
  EXPECT_EQ(untouched.width, 1);
}

TEST_F(DisplayTest, DesktopModeMatchesTheScreenSize) {
  DisplayMode desktop;
  ASSERT_TRUE(GetDesktopMode(desktop));
  EXPECT_EQ(desktop.width, ScreenWidth());
  EXPECT_EQ(desktop.height, ScreenHeight());
  EXPECT_GE(desktop.bitsPerPixel, 16);
}

// The list holds 640x480 at 16, 24 and 8 bits. The mode chosen for 640x480 is 24, the deepest of
// 32, 24 and 16 that is present, and the 8-bit mode is passed over. 640x400 matches no mode, so
// nothing is found.
TEST(FullScreenModeTest, TheGameSizeAtTheDeepestOfThirtyTwoTwentyFourAndSixteenBits) {
  const DisplayMode modes[] = {{640, 480, 16}, {800, 600, 32}, {640, 480, 24}, {640, 480, 8}, {1024, 768, 32}};
  struct Case {
    int width, height;
    bool found;
    int bitsPerPixel;
  };
  const Case cases[] = {{640, 480, true, 24}, {800, 600, true, 32}, {1024, 768, true, 32}, {640, 400, false, 0}};
  for (const Case& c : cases) {
    DisplayMode chosen;
    EXPECT_EQ(FindFullScreenMode(modes, c.width, c.height, chosen), c.found) << c.width << "x" << c.height;
    if (c.found) EXPECT_EQ(chosen.bitsPerPixel, c.bitsPerPixel) << c.width << "x" << c.height;
  }
  const DisplayMode onlyEight[] = {{640, 480, 8}};
  DisplayMode chosen;
  EXPECT_FALSE(FindFullScreenMode(onlyEight, 640, 480, chosen)) << "a palette mode is never switched to";
}

using FullScreenTest = testing_support::UiTest;

// Dispatches every queued message so that the recording window sees it. Then it keeps only the
// WmDisplayChange messages out of all those recorded.
std::vector<testing_support::Received> DisplayChanges() {
  Message message;
  while (PeekMessage(message)) DispatchMessage(message);
  std::vector<testing_support::Received> changes;
  for (const auto& received : testing_support::ReceivedMessages())
    if (received.message == WmDisplayChange) changes.push_back(received);
  return changes;
}

TEST_F(FullScreenTest, AGameOfTheDisplaysSizeSwitchesTheModeAndTellsTheWindows) {
  DisplayMode desktop;
  ASSERT_TRUE(GetDesktopMode(desktop));
  WindowHandle window = MakeWindow(WsVisible, desktop.width, desktop.height);
  ASSERT_TRUE(EnterFullScreen(window, desktop.width, desktop.height, true));
  EXPECT_EQ(GetFullScreenForm(window), FullScreenForm::ModeChange);
  // The lParam holds the height in the high 16 bits and the width in the low 16 bits. For a
  // 1024x768 desktop that is (768 << 16) | 1024.
  const LParam size = (static_cast<LParam>(desktop.height) << 16) | desktop.width;
  auto changes = DisplayChanges();
  ASSERT_EQ(changes.size(), 1u);
  // The wParam carries the bits per pixel of the mode switched to.
  EXPECT_EQ(changes[0].wParam, static_cast<WParam>(desktop.bitsPerPixel));
  EXPECT_EQ(changes[0].lParam, size);

  // The record is cleared so that the next count holds only what leaving full screen sent.
  testing_support::ReceivedMessages().clear();
  ASSERT_TRUE(LeaveFullScreen(window));
  EXPECT_EQ(GetFullScreenForm(window), FullScreenForm::Windowed);
  changes = DisplayChanges();
  ASSERT_EQ(changes.size(), 1u) << "the desktop's mode comes back";
  EXPECT_EQ(changes[0].lParam, size);
}

TEST_F(FullScreenTest, WithoutAModeOfTheGamesSizeTheWindowCoversTheDesktop) {
  // The display has no mode of this odd size, so the window is spread over the desktop instead of
  // the display's mode being changed.
  WindowHandle window = MakeWindow(WsVisible, 633, 411);
  ASSERT_TRUE(EnterFullScreen(window, 633, 411, true));
  EXPECT_EQ(GetFullScreenForm(window), FullScreenForm::Desktop);
  Rect client;
  ASSERT_TRUE(GetClientRect(window, client));
  EXPECT_EQ(client.right, 633) << "the client stays the game's picture";
  EXPECT_EQ(client.bottom, 411);
  ASSERT_TRUE(LeaveFullScreen(window));
  EXPECT_TRUE(DisplayChanges().empty()) << "the display's mode never changed";

  DisplayMode desktop;
  ASSERT_TRUE(GetDesktopMode(desktop));
  // With false as the last argument no mode change is asked for, so even a size the display has
  // gives the desktop form.
  ASSERT_TRUE(EnterFullScreen(window, desktop.width, desktop.height, false));
  EXPECT_EQ(GetFullScreenForm(window), FullScreenForm::Desktop) << "no mode change asked for";
  // A null window is refused.
  EXPECT_FALSE(EnterFullScreen(nullptr, 640, 480, true));
}

// This test has no fixture, so the platform was never started and every query fails or gives zero.
TEST(DisplayWithoutStartTest, NoModesBeforeThePlatformStarts) {
  DisplayMode mode;
  EXPECT_FALSE(EnumDisplayMode(0, mode));
  EXPECT_FALSE(GetDesktopMode(mode));
  EXPECT_EQ(ScreenWidth(), 0);
}

}  // namespace
}  // namespace platform
