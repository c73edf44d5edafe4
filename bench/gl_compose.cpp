// The accelerated renderer on OpenGL ES (Mesa's software rasteriser where there is no GPU) with the
// composition benchmark's reference scene (compose_scene.h).
//
// gl_compose_1920x1080: a whole 1920 × 1080 frame drawn through the renderer and read back into the picture,
//   against the software compositor composing the same frame on one core. Processor time of the whole
//   process, so the rasteriser's own threads count: no goal, the rasteriser runs on the CPU too.
// gl_idle_cpu: the frame thread keeps the still 640 × 480 scene in accelerated mode for 5 s; processor time
//   over wall time (at most 0.05: a picture whose inputs did not change is not drawn again).
//
// Ends with "ratio NAME X.XX" lines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "compose_scene.h"
#include "graphics/accelerated_renderer.h"
#include "graphics/display_device.h"
#include "graphics/frame_thread.h"
#include "graphics/game_picture.h"
#include "graphics/gl_renderer.h"
#include "ratio_reporter.h"

namespace {

constexpr int Repetitions = 10;

// A renderer for a picture of the size, installed while it lives. Null when OpenGL ES cannot start.
struct InstalledRenderer {
  InstalledRenderer(int width, int height) {
    std::string why;
    std::unique_ptr<platform::GlCanvas> canvas = platform::GlCanvas::Create(why);
    if (canvas == nullptr) {
      std::fprintf(stderr, "no OpenGL ES: %s\n", why.c_str());
      return;
    }
    graphics::displayDevice.width = width;
    graphics::displayDevice.height = height;
    renderer = std::make_unique<graphics::GlRenderer>(std::move(canvas));
    graphics::InstallAcceleratedRenderer(renderer.get());
  }
  ~InstalledRenderer() { graphics::InstallAcceleratedRenderer(nullptr); }
  std::unique_ptr<graphics::GlRenderer> renderer;
};

void AcceleratedCompose(benchmark::State& state, int width, int height) {
  bench::Scene scene = bench::MakeScene(width, height);
  graphics::GraphicLayerManager manager;
  graphics::Surface atlas, target;
  bench::BuildLayers(scene, manager, atlas);
  if (!target.Create(width, height)) {
    state.SkipWithError("surface creation failed");
    return;
  }
  InstalledRenderer installed(width, height);
  if (installed.renderer == nullptr) {
    state.SkipWithError("no OpenGL ES");
    return;
  }
  // The first frame makes the textures; the frames measured find them made and check them.
  if (installed.renderer->BeginScene(0, 0, 0))
    (void)manager.Compose(&target, graphics::Unclipped, INT32_MAX, INT32_MIN, graphics::ComposeAccelerated);
  installed.renderer->PresentFrame(&target);
  for (auto _ : state) {
    if (installed.renderer->BeginScene(0, 0, 0))
      (void)manager.Compose(&target, graphics::Unclipped, INT32_MAX, INT32_MIN, graphics::ComposeAccelerated);
    installed.renderer->PresentFrame(&target);
    benchmark::DoNotOptimize(target.ColourPixels().data());
    benchmark::ClobberMemory();
  }
  // The surfaces' textures go before the renderer that made them.
  manager.DeleteAllLayers();
  atlas.Free();
}

void SoftwareCompose(benchmark::State& state, int width, int height) {
  bench::Scene scene = bench::MakeScene(width, height);
  graphics::GraphicLayerManager manager;
  graphics::Surface atlas, target;
  bench::BuildLayers(scene, manager, atlas);
  if (!target.Create(width, height)) {
    state.SkipWithError("surface creation failed");
    return;
  }
  for (auto _ : state) {
    (void)manager.ComposeAll(&target, graphics::WholePicture);
    benchmark::DoNotOptimize(target.ColourPixels().data());
    benchmark::ClobberMemory();
  }
}

// Processor time over wall time while the frame thread keeps the still scene for 5 s with the accelerated
// renderer; -1 without OpenGL ES.
double AcceleratedIdleCpuShare() {
  bench::Scene scene = bench::MakeScene(640, 480);
  auto picture = std::make_unique<graphics::GamePicture>();
  graphics::Surface atlas;
  if (!picture->CreatePictureSurfaces(640, 480)) return -1;
  bench::BuildLayers(scene, *picture->layerManager, atlas);
  InstalledRenderer installed(640, 480);
  if (installed.renderer == nullptr) return -1;
  picture->layerManager->DirtyAll();
  graphics::FrameThread thread;
  thread.SetClient(picture.get());
  if (!thread.Start()) return -1;
  thread.Sync();  // the first frame renders the scene; from now on nothing changes
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const double cpu = bench::CpuSeconds(), wall = bench::WallSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(5));
  const double share = (bench::CpuSeconds() - cpu) / (bench::WallSeconds() - wall);
  (void)thread.Stop();
  picture.reset();
  atlas.Free();
  return share;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("ours/gl_compose_1920x1080", AcceleratedCompose, 1920, 1080)
      ->Unit(benchmark::kMicrosecond)
      ->MeasureProcessCPUTime()
      ->MinTime(0.2)
      ->Repetitions(Repetitions);
  benchmark::RegisterBenchmark("software/gl_compose_1920x1080", SoftwareCompose, 1920, 1080)
      ->Unit(benchmark::kMicrosecond)
      ->MeasureProcessCPUTime()
      ->MinTime(0.2)
      ->Repetitions(Repetitions);
  bench::RatioReporter reporter(bench::RatioReporter::Measure::MedianProcessorTime);
  bench::RunInterleaved(argc, argv, reporter);
  reporter.PrintRatio("gl_compose_1920x1080", "software");
  std::fflush(stdout);
  const double idle = AcceleratedIdleCpuShare();
  if (idle >= 0) std::printf("ratio gl_idle_cpu %.2f\n", idle);
  benchmark::Shutdown();
  return 0;
}
