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

#include "compose_scene.h"
#include "ratio_reporter.h"
#include "graphics/colour_filters.h"
#include "graphics/frame_thread.h"
#include "graphics/game_picture.h"
#include "graphics/layer_manager.h"
#include "graphics/surface.h"
#include "platform/game_clock.h"

namespace {

using bench::Draw;
using bench::Picture;
using bench::Scene;
using bench::MakeScene;
using bench::BuildLayers;
using bench::OurSurface;
using bench::CpuSeconds;
using bench::WallSeconds;

// Runs of each benchmark, interleaved at random with the others.
constexpr int Repetitions = 10;

// --- ours ---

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
