// Pictures with frame tables, layer stacks and small helpers for the layer, sprite and compositor tests.
#pragma once

#include <cstdint>
#include <cctype>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/layer_manager.h"
#include "graphics/surface.h"
#include "support/image_maker.h"
#include "support/picture_formulas.h"
#include "surface_fixture.h"

// A width × height opaque picture, every pixel `colour`, with the frame table of the records.
inline std::unique_ptr<graphics::Surface> MakeFramedSurface(int width, int height,
                                                            const std::vector<FrameRecord>& records,
                                                            uint32_t colour = 0x00808080) {
  BmpPicture picture;
  picture.width = width;
  picture.height = height;
  picture.values.assign(static_cast<size_t>(width * height), colour);
  auto surface = std::make_unique<graphics::Surface>();
  EXPECT_TRUE(surface->LoadMvg(MakeMvg({.colour = MakeBmp(picture), .frameTable = FrameTableBytes(records)})));
  return surface;
}

// A frame record showing the cell (x, y, width, height) for `duration` ms.
inline FrameRecord Cell(int32_t x, int32_t y, int32_t width, int32_t height, int32_t duration, int32_t mode = 0) {
  return {x, y, width, height, duration, mode, 0, 0};
}
inline FrameRecord Jump(int32_t frame) { return {frame, 0, 0, 0, 0, 0, 0, 1}; }
inline FrameRecord Switch(int32_t character) { return {character, 0, 0, 0, 0, 0, 0, 2}; }
inline FrameRecord Separator() { return {0, 0, 0, 0, 0, 0, 0, 0}; }

// Fills a layer's graphic with a picture of the kind (colours and alpha given top-down).
inline void GiveGraphic(graphics::GraphicLayer& layer, int width, int height, const std::vector<uint32_t>& pixels,
                        graphics::SurfaceKind kind = graphics::SurfaceKind::Opaque,
                        const std::vector<uint32_t>& alpha = {}) {
  ASSERT_TRUE(layer.graphic.Create(width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) layer.graphic.Row(y)[x] = pixels[static_cast<size_t>(y * width + x)];
  if (!alpha.empty()) {
    ASSERT_TRUE(layer.graphic.CreateAlphaPlane());
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) layer.graphic.AlphaRow(y)[x] = alpha[static_cast<size_t>(y * width + x)];
  }
  ASSERT_TRUE(layer.graphic.SetKind(kind));
  layer.GraphicChanged();
}

// A uniform picture.
inline void GiveFlatGraphic(graphics::GraphicLayer& layer, int width, int height, uint32_t colour,
                            graphics::SurfaceKind kind = graphics::SurfaceKind::Opaque, int32_t alpha = -1) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height), colour);
  std::vector<uint32_t> alphas;
  if (alpha >= 0) alphas.assign(pixels.size(), static_cast<uint32_t>(alpha));
  GiveGraphic(layer, width, height, pixels, kind, alphas);
}

// A new visible layer of the manager holding a uniform picture.
inline graphics::GraphicLayer* ShownFlatLayer(graphics::GraphicLayerManager& manager, int32_t number, int width,
                                              int height, uint32_t colour,
                                              graphics::SurfaceKind kind = graphics::SurfaceKind::Opaque,
                                              int32_t alpha = -1) {
  graphics::GraphicLayer* layer = manager.CreateLayer(number);
  GiveFlatGraphic(*layer, width, height, colour, kind, alpha);
  layer->visible = 1;
  return layer;
}

inline bool SameRect(const platform::Rect& a, const platform::Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::string RectText(const platform::Rect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

// The formulas of the blitter, one channel at a time, for expected values.
inline uint32_t MixEach(uint32_t s, uint32_t d, uint32_t w) { return testsupport::MixChannels(s, d, w); }

// Runs the body with standard error captured and returns the message boxes it showed, one
// "CAPTION | TEXT | ANSWER" line each (line breaks written as "\n").
template <typename Body>
std::vector<std::string> CaptureBoxes(Body&& body) {
  testing::internal::CaptureStderr();
  body();
  std::istringstream lines(testing::internal::GetCapturedStderr());
  std::vector<std::string> boxes;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("box: ", 0) == 0) boxes.push_back(line.substr(5));
  return boxes;
}

// A parameterised case's name for GoogleTest: its `what` with every character that is not a letter or a
// digit made "_".
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.what;
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

// A visible sprite showing the rectangle (left, top, right, bottom) of a surface at (x, y) in its layer.
inline graphics::Sprite* AttachShownSprite(graphics::GraphicLayer& layer, graphics::Surface* surface,
                                           platform::Rect source, int32_t x = 0, int32_t y = 0) {
  auto sprite = std::make_unique<graphics::Sprite>();
  sprite->surface = surface;
  sprite->sourceRect = source;
  sprite->width = source.right - source.left;
  sprite->height = source.bottom - source.top;
  sprite->x = x;
  sprite->y = y;
  sprite->visible = 1;
  graphics::Sprite* raw = sprite.get();
  EXPECT_TRUE(layer.AttachSprite(std::move(sprite)));
  return raw;
}
