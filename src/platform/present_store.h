// The presented frames on their way to the UI thread, and the last one for snapshots. Private.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/window.h"

namespace platform {

// A picture as a movie's decoder made it: 8-bit planes of brightness (Y) and colour (U, V), the colour
// halved both ways (4:2:0). A window with a renderer shows it through a texture of that form, so the
// conversion to our pixels happens where the picture is drawn (on the graphics card when the renderer has
// one); pixels are made from it only when something needs them (a snapshot, a menu drawn over it).
struct PlanarPicture {
  int width = 0;  // the planes' own picture size
  int height = 0;
  const uint8_t* planes[3] = {};
  int pitches[3] = {};
  bool fullRange = false;  // levels 0-255 rather than 16-235
  // Makes width × height 0x00RRGGBB pixels of the planes (scaled); false when it cannot. Holds the planes'
  // buffers alive.
  std::function<bool(int width, int height, std::vector<uint32_t>& pixels)> toPixels;
};

// One presented picture: 0xRRGGBB pixels, rows packed (width pixels each); the top byte is never shown.
// A frame made from a planar picture has no pixels until FramePixels makes them.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  std::shared_ptr<const PlanarPicture> planar;
  mutable std::once_flag madeOnce;
  mutable std::vector<uint32_t> made;  // pixels made from `planar`
};

// The frame's pixels, width × height: its own, or those made once from its planar picture (any thread;
// black when they cannot be made).
const std::vector<uint32_t>& FramePixels(const Frame& frame);

// The picture presented last to any window, or null when nothing was presented yet.
std::shared_ptr<const Frame> LastPresentedFrame();
// Frames presented since start-up.
uint64_t PresentedFrameCount();
// The newest frame of each window that the UI thread has not shown yet (taken away).
std::vector<std::pair<WindowHandle, std::shared_ptr<const Frame>>> TakePendingFrames();
// Drops the pending frame of a destroyed window.
void ForgetWindowFrames(WindowHandle window);
// Forgets everything (start-up and shut-down of the platform).
void ResetPresentedFrames();

}  // namespace platform
