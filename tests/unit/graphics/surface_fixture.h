// Small surfaces for the graphics tests, built from pixel lists (rows top-down).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/surface.h"

// A width × height surface of the kind holding the pixels; with an alpha plane when alpha is not empty.
inline std::unique_ptr<graphics::Surface> MakeSurface(int width, int height, const std::vector<uint32_t>& pixels,
                                                      graphics::SurfaceKind kind = graphics::SurfaceKind::Opaque,
                                                      const std::vector<uint32_t>& alpha = {}) {
  auto surface = std::make_unique<graphics::Surface>();
  EXPECT_TRUE(surface->Create(width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) surface->Row(y)[x] = pixels[static_cast<size_t>(y * width + x)];
  if (!alpha.empty()) {
    EXPECT_TRUE(surface->CreateAlphaPlane());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) surface->AlphaRow(y)[x] = alpha[static_cast<size_t>(y * width + x)];
  }
  EXPECT_TRUE(surface->SetKind(kind));
  return surface;
}

// The colour plane's pixels, rows top-down.
inline std::vector<uint32_t> PixelsOf(const graphics::Surface& surface) {
  auto pixels = surface.ColourPixels();
  return {pixels.begin(), pixels.end()};
}

inline std::vector<uint32_t> AlphaOf(const graphics::Surface& surface) {
  auto pixels = surface.AlphaPixels();
  return {pixels.begin(), pixels.end()};
}
