// Display modes of the primary display and the desktop (SDL's dummy driver has one mode).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/display.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace platform {
namespace {

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  int count = 1;
  while (EnumDisplayMode(count, mode)) ++count;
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

TEST(DisplayWithoutStartTest, NoModesBeforeThePlatformStarts) {
  DisplayMode mode;
  EXPECT_FALSE(EnumDisplayMode(0, mode));
  EXPECT_FALSE(GetDesktopMode(mode));
  EXPECT_EQ(ScreenWidth(), 0);
}

}  // namespace
}  // namespace platform
