// Composing a reference scene: an opaque background, three characters with alpha, a message window with
// 60 glyph-sized alpha sprites, and a sepia filter layer over everything.
//
// compose_640x480, compose_1920x1080: our compositor composing the whole scene against pixman doing the
//   same operations on the same buffers (SRC for the background, OVER for every picture with alpha, from
//   premultiplied copies). pixman has no colour-matrix operator, so its run filters with our sepia filter:
//   the comparison is of the composition, and both runs pay the same for the filter.
// compose_dirty: one 32 × 32 sprite moves every frame of the 640 × 480 scene and the game picture composes
//   and presents only its dirty rectangle, against the same picture recomposing the whole frame.
// idle_cpu: the frame thread keeps the static 640 × 480 scene for 5 s; CPU time over wall time.
// idle_cpu_held: the same with the game clock held, as the automation holds it.
//
// Ends with "ratio NAME X.XX" lines: the median processor time of ours over the peer's (for compose_dirty:
// the dirty frame over the whole frame).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ratio_reporter.h"
#include "graphics/colour_filters.h"
#include "graphics/frame_thread.h"
#include "graphics/game_picture.h"
#include "graphics/layer_manager.h"
#include "graphics/surface.h"
#include "platform/game_clock.h"

namespace {

// Runs of each benchmark, interleaved at random with the others.
constexpr int Repetitions = 10;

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

Picture MakePicture(int width, int height, std::mt19937& random, bool opaque) {
  Picture p;
  p.width = width;
  p.height = height;
  p.colour.resize(static_cast<size_t>(width) * height);
  for (uint32_t& c : p.colour) c = random() & 0x00FFFFFF;
  if (!opaque) p.opacity.resize(p.colour.size(), 255);
  return p;
}

// A character: opaque inside an ellipse, fading over its edge, transparent outside.
void ShapeCharacter(Picture& p) {
  double cx = p.width / 2.0, cy = p.height / 2.0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      double dx = (x - cx) / cx, dy = (y - cy) / cy, r = std::sqrt(dx * dx + dy * dy);
      double a = std::clamp((1.0 - r) * 12.0, 0.0, 1.0);
      p.opacity[static_cast<size_t>(y) * p.width + x] = static_cast<uint8_t>(a * 255);
    }
}

// Glyphs: strokes of full opacity with soft edges on a transparent cell.
void ShapeGlyphs(Picture& p, int size, std::mt19937& random) {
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

Scene MakeScene(int width, int height) {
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

// --- ours ---

std::unique_ptr<graphics::Surface> OurSurface(const Picture& p) {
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

void FillGraphic(graphics::GraphicLayer& layer, const Picture& p) {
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
void BuildLayers(const Scene& s, graphics::GraphicLayerManager& manager, graphics::Surface& atlas) {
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

void OurCompose(benchmark::State& state, int width, int height) {
  Scene scene = MakeScene(width, height);
  graphics::GraphicLayerManager manager;
  graphics::Surface atlas, target;
  BuildLayers(scene, manager, atlas);
  if (!target.Create(width, height)) {
    state.SkipWithError("surface creation failed");
    return;
  }
  for (auto _ : state) {
    (void)manager.ComposeAll(&target, graphics::WholePicture);
    benchmark::DoNotOptimize(target.ColourPixels().data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}

// --- pixman ---

pixman_image_t* PixmanImage(const Picture& p, std::vector<uint32_t>& storage) {
  storage.resize(p.colour.size());
  if (p.opacity.empty()) {
    std::copy(p.colour.begin(), p.colour.end(), storage.begin());
    return pixman_image_create_bits(PIXMAN_x8r8g8b8, p.width, p.height, storage.data(), p.width * 4);
  }
  for (size_t i = 0; i < storage.size(); ++i) {
    uint32_t a = p.opacity[i], c = p.colour[i], premultiplied = a << 24;
    for (int shift = 0; shift < 24; shift += 8) premultiplied |= (((c >> shift) & 0xFF) * a / 255) << shift;
    storage[i] = premultiplied;
  }
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, p.width, p.height, storage.data(), p.width * 4);
}

void PixmanCompose(benchmark::State& state, int width, int height) {
  Scene scene = MakeScene(width, height);
  std::map<const Picture*, std::vector<uint32_t>> storage;
  std::map<const Picture*, pixman_image_t*> images;
  images[&scene.background] = PixmanImage(scene.background, storage[&scene.background]);
  for (const Draw& d : scene.draws)
    if (images.count(d.picture) == 0) images[d.picture] = PixmanImage(*d.picture, storage[d.picture]);
  graphics::Surface target;
  if (!target.Create(width, height)) {
    state.SkipWithError("surface creation failed");
    return;
  }
  pixman_image_t* dst =
      pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, target.ColourPixels().data(), width * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, images[&scene.background], nullptr, dst, 0, 0, 0, 0, 0, 0, width, height);
    for (const Draw& d : scene.draws)
      pixman_image_composite32(PIXMAN_OP_OVER, images[d.picture], nullptr, dst, d.sx, d.sy, 0, 0, d.x, d.y, d.width,
                               d.height);
    graphics::ApplySepiaFilter(&target, 0, 0, width, height);
    benchmark::DoNotOptimize(target.ColourPixels().data());
    benchmark::ClobberMemory();
  }
  for (auto& [picture, image] : images) pixman_image_unref(image);
  pixman_image_unref(dst);
  state.SetItemsProcessed(state.iterations() * width * height);
}

// --- the dirty rectangle ---

void PictureFrames(benchmark::State& state, bool dirtyOnly) {
  Scene scene = MakeScene(640, 480);
  graphics::GamePicture picture;
  graphics::Surface atlas;
  if (!picture.CreatePictureSurfaces(640, 480)) {
    state.SkipWithError("surface creation failed");
    return;
  }
  BuildLayers(scene, *picture.layerManager, atlas);
  graphics::GraphicLayer* moving = picture.layerManager->CreateLayer(5);
  moving->visible = 1;
  std::unique_ptr<graphics::Surface> block = OurSurface(scene.characters[0]);
  auto sprite = std::make_unique<graphics::Sprite>();
  sprite->surface = block.get();
  sprite->width = sprite->height = 32;
  sprite->sourceRect = {100, 200, 132, 232};
  sprite->visible = 1;
  graphics::Sprite* mover = sprite.get();
  (void)moving->AttachSprite(std::move(sprite));
  picture.layerManager->DirtyAll();
  (void)picture.ComposeAndPresent();
  int step = 0;
  for (auto _ : state) {
    mover->Invalidate();
    mover->x = 40 + (step * 3) % 560;
    mover->y = 100 + (step * 2) % 300;
    ++step;
    mover->Invalidate();
    if (!dirtyOnly) picture.layerManager->DirtyAll();
    (void)picture.ComposeAndPresent();
    benchmark::DoNotOptimize(picture.backSurface.ColourPixels().data());
    benchmark::ClobberMemory();
  }
}

// --- idle ---

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// CPU time over wall time while the frame thread keeps a static scene for 5 s, with the game clock
// running or held.
double IdleCpuShare(bool clockHeld) {
  Scene scene = MakeScene(640, 480);
  graphics::GamePicture picture;
  graphics::Surface atlas;
  if (!picture.CreatePictureSurfaces(640, 480)) return -1;
  BuildLayers(scene, *picture.layerManager, atlas);
  picture.layerManager->DirtyAll();
  graphics::FrameThread thread;
  thread.SetClient(&picture);
  if (!thread.Start()) return -1;
  thread.Sync();  // the first frame composes the scene; from now on nothing changes
  if (clockHeld) platform::HoldGameClock();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  double cpu = CpuSeconds(), wall = WallSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(5));
  double share = (CpuSeconds() - cpu) / (WallSeconds() - wall);
  (void)thread.Stop();
  platform::RunGameClock();
  return share;
}

struct Comparison {
  const char* name;
  int width;
  int height;
};

const Comparison comparisons[] = {{"compose_640x480", 640, 480}, {"compose_1920x1080", 1920, 1080}};

}  // namespace

int main(int argc, char** argv) {
  for (const Comparison& c : comparisons) {
    benchmark::RegisterBenchmark((std::string("ours/") + c.name).c_str(), OurCompose, c.width, c.height)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.2)
        ->Repetitions(Repetitions);
    benchmark::RegisterBenchmark((std::string("pixman/") + c.name).c_str(), PixmanCompose, c.width, c.height)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.2)
        ->Repetitions(Repetitions);
  }
  benchmark::RegisterBenchmark("ours/compose_dirty", PictureFrames, true)
      ->Unit(benchmark::kMicrosecond)
      ->MinTime(0.2)
      ->Repetitions(Repetitions);
  benchmark::RegisterBenchmark("whole/compose_dirty", PictureFrames, false)
      ->Unit(benchmark::kMicrosecond)
      ->MinTime(0.2)
      ->Repetitions(Repetitions);
  bench::RatioReporter reporter(bench::RatioReporter::Measure::MedianProcessorTime);
  bench::RunInterleaved(argc, argv, reporter);
  for (const Comparison& c : comparisons) reporter.PrintRatio(c.name, "pixman");
  reporter.PrintRatio("compose_dirty", "whole");
  std::fflush(stdout);
  double idle = IdleCpuShare(false);
  if (idle >= 0) std::printf("ratio idle_cpu %.2f\n", idle);
  double idleHeld = IdleCpuShare(true);
  if (idleHeld >= 0) std::printf("ratio idle_cpu_held %.2f\n", idleHeld);
  benchmark::Shutdown();
  return 0;
}
