// The reference scene of the composition benchmarks: an opaque background, three characters with alpha,
// a message window with 60 glyph-sized alpha sprites, and a sepia filter layer over everything; built as
// plain pictures (for peers) and as the layers of a manager. Also the process's processor and wall clocks.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "graphics/layer_manager.h"
#include "graphics/surface.h"

namespace bench {

// A picture as both compositors take it: colours and, unless opaque, an opacity per pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> colour;   // 0x00RRGGBB
  std::vector<uint8_t> opacity;   // 0..255; empty for an opaque picture
};

// A rectangle of a picture drawn at a place.
struct Draw {
  const Picture* picture;
  int x, y;    // destination
  int sx, sy;  // source corner
  int width, height;
};

struct Scene {
  int width = 0;
  int height = 0;
  Picture background;
  Picture characters[3];
  Picture window;
  Picture glyphs;  // an atlas of 10 glyphs side by side
  int glyphSize = 0;
  std::vector<Draw> draws;  // everything above the background, in order
};

inline Picture MakePicture(int width, int height, std::mt19937& random, bool opaque) {
  Picture p;
  p.width = width;
  p.height = height;
  p.colour.resize(static_cast<size_t>(width) * height);
  for (uint32_t& c : p.colour) c = random() & 0x00FFFFFF;
  if (!opaque) p.opacity.resize(p.colour.size(), 255);
  return p;
}

// A character: opaque inside an ellipse, fading over its edge, transparent outside.
inline void ShapeCharacter(Picture& p) {
  double cx = p.width / 2.0, cy = p.height / 2.0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      double dx = (x - cx) / cx, dy = (y - cy) / cy, r = std::sqrt(dx * dx + dy * dy);
      double a = std::clamp((1.0 - r) * 12.0, 0.0, 1.0);
      p.opacity[static_cast<size_t>(y) * p.width + x] = static_cast<uint8_t>(a * 255);
    }
}

// Glyphs: strokes of full opacity with soft edges on a transparent cell.
inline void ShapeGlyphs(Picture& p, int size, std::mt19937& random) {
  std::fill(p.opacity.begin(), p.opacity.end(), 0);
  for (int g = 0; g < 10; ++g)
    for (int stroke = 0; stroke < 4; ++stroke) {
      bool across = random() % 2 == 0;
      int at = 2 + static_cast<int>(random() % static_cast<uint32_t>(size - 4));
      for (int i = 2; i < size - 2; ++i)
        for (int d = -1; d <= 1; ++d) {
          int x = g * size + (across ? i : at + d), y = across ? at + d : i;
          p.opacity[static_cast<size_t>(y) * p.width + x] = d == 0 ? 255 : 128;
        }
    }
  for (uint32_t& c : p.colour) c = 0x00F8F8F8;
}

inline Scene MakeScene(int width, int height) {
  std::mt19937 random(2024);
  Scene s;
  s.width = width;
  s.height = height;
  s.background = MakePicture(width, height, random, true);
  int cw = width * 2 / 5, ch = height * 9 / 10;
  for (int i = 0; i < 3; ++i) {
    s.characters[i] = MakePicture(cw, ch, random, false);
    ShapeCharacter(s.characters[i]);
    s.draws.push_back({&s.characters[i], width / 20 + i * width * 3 / 10, height - ch, 0, 0, cw, ch});
  }
  int ww = width * 37 / 40, wh = height / 5, wx = width / 80, wy = height - wh - height / 40;
  s.window = MakePicture(ww, wh, random, false);
  std::fill(s.window.opacity.begin(), s.window.opacity.end(), 160);
  s.draws.push_back({&s.window, wx, wy, 0, 0, ww, wh});
  s.glyphSize = height / 20;
  s.glyphs = MakePicture(s.glyphSize * 10, s.glyphSize, random, false);
  ShapeGlyphs(s.glyphs, s.glyphSize, random);
  for (int i = 0; i < 60; ++i) {
    int row = i / 20, column = i % 20;
    s.draws.push_back({&s.glyphs, wx + s.glyphSize / 2 + column * s.glyphSize, wy + s.glyphSize / 2 + row * s.glyphSize,
                       (i % 10) * s.glyphSize, 0, s.glyphSize, s.glyphSize});
  }
  return s;
}

inline std::unique_ptr<graphics::Surface> OurSurface(const Picture& p) {
  auto surface = std::make_unique<graphics::Surface>();
  if (!surface->Create(p.width, p.height)) return surface;
  std::copy(p.colour.begin(), p.colour.end(), surface->ColourPixels().begin());
  if (!p.opacity.empty() && surface->CreateAlphaPlane()) {
    // As the picture loaders make it from an alpha channel: 255 minus the opacity in the three colour
    // bytes, the opacity itself in the fourth.
    for (size_t i = 0; i < p.opacity.size(); ++i)
      surface->AlphaPixels()[i] = (uint32_t{p.opacity[i]} << 24) | (255u - p.opacity[i]) * 0x010101u;
    (void)surface->SetKind(graphics::SurfaceKind::Alpha);
  }
  return surface;
}

inline void FillGraphic(graphics::GraphicLayer& layer, const Picture& p) {
  std::unique_ptr<graphics::Surface> made = OurSurface(p);
  (void)layer.graphic.Create(p.width, p.height);
  std::copy(made->ColourPixels().begin(), made->ColourPixels().end(), layer.graphic.ColourPixels().begin());
  if (made->HasAlphaPlane() && layer.graphic.CreateAlphaPlane()) {
    std::copy(made->AlphaPixels().begin(), made->AlphaPixels().end(), layer.graphic.AlphaPixels().begin());
    (void)layer.graphic.SetKind(graphics::SurfaceKind::Alpha);
  }
  layer.GraphicChanged();
}

// The scene as layers of a manager; the glyph atlas (which the sprites show) is kept by the caller.
inline void BuildLayers(const Scene& s, graphics::GraphicLayerManager& manager, graphics::Surface& atlas) {
  graphics::GraphicLayer* ground = manager.CreateLayer(0);
  FillGraphic(*ground, s.background);
  ground->visible = 1;
  for (int i = 0; i < 3; ++i) {
    graphics::GraphicLayer* layer = manager.CreateLayer(1 + i);
    FillGraphic(*layer, s.characters[i]);
    layer->x = s.draws[static_cast<size_t>(i)].x;
    layer->y = s.draws[static_cast<size_t>(i)].y;
    layer->visible = 1;
  }
  const Draw& windowDraw = s.draws[3];
  graphics::GraphicLayer* window = manager.CreateLayer(10);
  FillGraphic(*window, s.window);
  window->x = windowDraw.x;
  window->y = windowDraw.y;
  window->visible = 1;
  std::unique_ptr<graphics::Surface> glyphs = OurSurface(s.glyphs);
  (void)atlas.Create(s.glyphs.width, s.glyphs.height);
  std::copy(glyphs->ColourPixels().begin(), glyphs->ColourPixels().end(), atlas.ColourPixels().begin());
  (void)atlas.CreateAlphaPlane();
  std::copy(glyphs->AlphaPixels().begin(), glyphs->AlphaPixels().end(), atlas.AlphaPixels().begin());
  (void)atlas.SetKind(graphics::SurfaceKind::Alpha);
  for (size_t i = 4; i < s.draws.size(); ++i) {
    const Draw& d = s.draws[i];
    auto sprite = std::make_unique<graphics::Sprite>();
    sprite->surface = &atlas;
    sprite->x = d.x - windowDraw.x;
    sprite->y = d.y - windowDraw.y;
    sprite->width = d.width;
    sprite->height = d.height;
    sprite->sourceRect = {d.sx, d.sy, d.sx + d.width, d.sy + d.height};
    sprite->visible = 1;
    sprite->kind = graphics::SpriteKind::Text;
    (void)window->AttachSprite(std::move(sprite));
  }
  graphics::GraphicLayer* sepia = manager.CreateLayer(20);
  (void)sepia->graphic.SetKind(graphics::SurfaceKind::FilterSepia);
  sepia->visible = 1;
}

inline double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

inline double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

}  // namespace bench
