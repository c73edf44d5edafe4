// The pictures of a mouse cursor as the cursor readers decode them from ".cur" and ".ani" files.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Limits of what the readers accept; larger values in a file make it a file that is not a cursor.
constexpr int MaxCursorSide = 256;                 // pixels of either side of a picture
constexpr uint32_t MaxCursorFrames = 1024;         // pictures of an animated cursor
constexpr uint32_t MaxCursorSteps = 4096;          // steps of an animated cursor's sequence
constexpr uint64_t MaxCursorPixels = 4u << 20;     // pixels of all pictures of one cursor together

// One picture: width × height pixels, rows top-down, each 0xAARRGGBB with straight (not premultiplied)
// alpha; 0 alpha is transparent. The hotspot (the point that clicks) lies inside the picture.
struct CursorImage {
  int width = 0;
  int height = 0;
  int hotspotX = 0;
  int hotspotY = 0;
  std::vector<uint32_t> pixels;
};

// One step of an animated cursor: the picture it shows and for how long (milliseconds, at least 1).
struct CursorStep {
  uint32_t image = 0;  // index into CursorFrames::images
  uint32_t durationMs = 0;
};

// A still cursor (one picture, no steps) or an animated one (its pictures and the steps that cycle through
// them, in order, forever).
struct CursorFrames {
  std::vector<CursorImage> images;
  std::vector<CursorStep> steps;  // empty for a still cursor
};

}  // namespace platform
