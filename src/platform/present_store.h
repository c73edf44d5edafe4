// The presented frames on their way to the UI thread, and the last one for snapshots. Private.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/window.h"

namespace platform {

// One presented picture: 0xRRGGBB pixels, rows packed (width pixels each); the top byte is never shown.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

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
