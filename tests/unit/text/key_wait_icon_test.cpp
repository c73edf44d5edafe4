// Where the key-wait icon goes in its text layer, for each placement.
#include "text/key_wait_icon.h"

#include <gtest/gtest.h>

#include <climits>

#include "graphics/layer_manager.h"

namespace text {
namespace {

TEST(KeyWaitIconTest, EachPlacement) {
  graphics::GraphicLayerManager layers;
  graphics::GraphicLayer& layer = *layers.CreateLayer(10);
  layer.textRect = platform::Rect{10, 5, 586, 78};
  layer.cursorX = 120;
  layer.cursorY = 40;
  struct Case {
    int32_t placement, ox, oy;
    platform::Point at;
  };
  const Case cases[] = {
      {0, 7, 9, {556, 48}},     // 30 pixels in from the text area's bottom-right corner; offsets unused
      {1, 7, 9, {7, 9}},        // the offsets alone
      {2, 7, 9, {17, 14}},      // the text area's top-left corner moved
      {3, -7, -9, {579, 69}},   // its bottom-right corner moved
      {4, 7, -9, {127, 31}},    // the text cursor moved
      {5, 7, 9, {556, 48}},     // any other placement as 0
      {-1, 7, 9, {556, 48}},
      {1, INT_MAX, INT_MIN, {INT_MAX, INT_MIN}},
      {2, INT_MAX, INT_MIN, {INT_MAX, INT_MIN + 5}},  // a sum stops at the end of the range
      {4, -5, INT_MAX, {115, INT_MAX}},
  };
  for (const Case& c : cases) {
    layer.keyWaitIconPlacement = c.placement;
    layer.keyWaitIconOffsetX = c.ox;
    layer.keyWaitIconOffsetY = c.oy;
    const platform::Point at = KeyWaitIconPosition(layer);
    EXPECT_EQ(at.x, c.at.x) << c.placement;
    EXPECT_EQ(at.y, c.at.y) << c.placement;
  }
}

}  // namespace
}  // namespace text
