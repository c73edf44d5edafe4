// Drawing into a picture of 32-bit pixels (0x00RRGGBB) for the platform's own boxes, dialogs and menus:
// rectangles, frames, discs and ticks, every call clipped to the picture. Private to the platform layer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace platform {

// Borrows the pixels for as long as it is used.
struct Canvas {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;  // pixels from one row to the next

  void Put(int x, int y, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * pitch + x] = colour;
  }
  void Fill(int x, int y, int w, int h, uint32_t colour) {
    for (int row = std::max(0, y); row < std::min(height, y + h); ++row)
      for (int column = std::max(0, x); column < std::min(width, x + w); ++column)
        pixels[static_cast<size_t>(row) * pitch + column] = colour;
  }
  void Frame(int x, int y, int w, int h, int thickness, uint32_t colour) {
    Fill(x, y, w, thickness, colour);
    Fill(x, y + h - thickness, w, thickness, colour);
    Fill(x, y, thickness, h, colour);
    Fill(x + w - thickness, y, thickness, h, colour);
  }
  // The focus rectangle: every other pixel of its outline.
  void Dotted(int x, int y, int w, int h, uint32_t colour) {
    for (int i = 0; i < w; i += 2) {
      Put(x + i, y, colour);
      Put(x + i, y + h - 1, colour);
    }
    for (int i = 0; i < h; i += 2) {
      Put(x, y + i, colour);
      Put(x + w - 1, y + i, colour);
    }
  }
  // A filled disc of the given diameter in the square at (x, y).
  void Disc(int x, int y, int diameter, uint32_t colour) {
    // Offsets from the centre are counted in half pixels, so odd diameters centre on a pixel.
    for (int row = 0; row < diameter; ++row) {
      for (int column = 0; column < diameter; ++column) {
        const int dx = 2 * column + 1 - diameter;
        const int dy = 2 * row + 1 - diameter;
        if (dx * dx + dy * dy <= diameter * diameter) Put(x + column, y + row, colour);
      }
    }
  }
  // A tick in the 13-pixel square whose top-left corner is (x, y): a short stroke down, a long one up.
  void Tick(int x, int y, uint32_t colour) {
    for (int i = 0; i <= 2; ++i) Fill(x + 3 + i, y + 6 + i, 2, 2, colour);
    for (int i = 0; i <= 5; ++i) Fill(x + 5 + i, y + 8 - i, 2, 2, colour);
  }
};

}  // namespace platform
