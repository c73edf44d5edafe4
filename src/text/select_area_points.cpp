/*
 * Passes mouse points through unchanged as picture coordinates, and reads the cursor's last known
 * position, giving (-1, -1) without a window or a position.
 */
#include "text/select_area_points.h"

#include "platform/input.h"

namespace text {

platform::Point MapScreenToRender(platform::WindowHandle, platform::Point point) { return point; }

platform::Point MapClientToRender(platform::WindowHandle, int32_t x, int32_t y) { return platform::Point{x, y}; }

platform::Point CursorRenderPoint(platform::WindowHandle window) {
  int x = 0;
  int y = 0;
  if (window == nullptr || !platform::LastMousePosition(window, x, y)) return platform::Point{-1, -1};
  return MapScreenToRender(window, platform::Point{x, y});
}

}  // namespace text
