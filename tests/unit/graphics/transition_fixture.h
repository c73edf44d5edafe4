// The three pictures of a transition step for the transition tests: the old and new pictures filled with
// two colours, and the back surface starting as the old picture.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "graphics/surface.h"
#include "graphics/transition_pixels.h"

constexpr uint32_t OldPixel = 0x00102030;
constexpr uint32_t NewPixel = 0x00F0E0D0;

struct TransitionTrio {
  graphics::Surface old;
  graphics::Surface fresh;
  graphics::Surface back;
  TransitionTrio(int width, int height, uint32_t oldPixel = OldPixel, uint32_t newPixel = NewPixel) {
    EXPECT_TRUE(old.CreateFilled(width, height, oldPixel));
    EXPECT_TRUE(fresh.CreateFilled(width, height, newPixel));
    EXPECT_TRUE(back.CreateFilled(width, height, oldPixel));
  }
  graphics::TransitionPictures Pictures() { return {old, fresh, back}; }
  // The back surface's colour at (x, y).
  uint32_t At(int x, int y) { return back.Row(y)[x] & 0x00FFFFFF; }
};
