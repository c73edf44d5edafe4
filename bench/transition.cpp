// The transitions' pixel work against pixman doing the same blends over the same surfaces, and the
// processor time a crossfade costs.
//
// transition_crossfade_640x480, transition_crossfade_1920x1080: one crossfade step (the old and new
// pictures blended by a weight into the back surface) against pixman compositing the new picture over the
// back surface through a constant mask of that weight. transition_crossfade is their summed times.
// transition_rule_640x480, transition_rule_1920x1080: one step of a soft rule-image transition (each pixel
// blended by a weight that its rule level gives at that step) against pixman compositing the new picture
// over the back surface through an 8-bit mask of those weights. transition_rule is their summed times.
// transition_cpu: the processor time of the thread that runs a 1 s crossfade of the game window's picture at
// 640 × 480 (the engine thread's part of a headless run), over the wall time it takes.
//
// Ends with "ratio NAME X.XX" lines: the median processor time of ours over pixman's, and the share.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "graphics/surface.h"
#include "graphics/transition_pixels.h"
#include "window/game_window.h"

namespace {

constexpr int Repetitions = 10;
constexpr uint32_t CrossfadeWeight = 96;  // step 12 of 32
constexpr int RuleStepIndex = 160;

struct Pictures {
  graphics::Surface old, fresh, back, rule;
  std::vector<uint8_t> levels;
  Pictures(int width, int height) {
    std::mt19937 random(5);
    (void)old.Create(width, height);
    (void)fresh.Create(width, height);
    (void)back.Create(width, height);
    (void)rule.Create(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        old.Row(y)[x] = static_cast<uint32_t>(x * 3 + y * 7) & 0x00FFFFFF;
        fresh.Row(y)[x] = random() & 0x00FFFFFF;
        rule.Row(y)[x] = 0x00010101u * static_cast<uint32_t>((x + y) & 0xFF);
      }
    (void)graphics::RuleLevels(rule, {0, 0, width, height}, levels);
  }
};

void OurCrossfade(benchmark::State& state, int width, int height) {
  Pictures p(width, height);
  for (auto _ : state) {
    graphics::BlendArea({p.old, p.fresh, p.back}, {0, 0, width, height}, CrossfadeWeight);
    benchmark::DoNotOptimize(p.back.Row(0));
  }
}

void OurRule(benchmark::State& state, int width, int height) {
  Pictures p(width, height);
  for (auto _ : state) {
    graphics::RuleStep(graphics::RuleKind::Soft, {p.old, p.fresh, p.back}, {0, 0, width, height}, p.levels,
                       RuleStepIndex);
    benchmark::DoNotOptimize(p.back.Row(0));
  }
}

pixman_image_t* Image(graphics::Surface& surface) {
  return pixman_image_create_bits(PIXMAN_x8r8g8b8, surface.Width(), surface.Height(), surface.ColourPixels().data(),
                                  surface.Width() * 4);
}

void PixmanCrossfade(benchmark::State& state, int width, int height) {
  Pictures p(width, height);
  pixman_image_t* source = Image(p.fresh);
  pixman_image_t* dest = Image(p.back);
  const pixman_color_t weight{0, 0, 0, static_cast<uint16_t>(CrossfadeWeight * 257)};
  pixman_image_t* mask = pixman_image_create_solid_fill(&weight);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, source, mask, dest, 0, 0, 0, 0, 0, 0, width, height);
    benchmark::DoNotOptimize(p.back.Row(0));
  }
  pixman_image_unref(mask);
  pixman_image_unref(dest);
  pixman_image_unref(source);
}

void PixmanRule(benchmark::State& state, int width, int height) {
  Pictures p(width, height);
  // The weights of the step as an 8-bit mask, each level's weight u = level + 2i - 255 clamped.
  const int stride = (width + 3) & ~3;
  std::vector<uint8_t> weights(static_cast<size_t>(stride) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int u = p.levels[static_cast<size_t>(y * width + x)] + 2 * RuleStepIndex - 255;
      weights[static_cast<size_t>(y * stride + x)] = static_cast<uint8_t>(u <= 0 ? 0 : u >= 255 ? 255 : u);
    }
  pixman_image_t* source = Image(p.fresh);
  pixman_image_t* dest = Image(p.back);
  pixman_image_t* mask =
      pixman_image_create_bits(PIXMAN_a8, width, height, reinterpret_cast<uint32_t*>(weights.data()), stride);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, source, mask, dest, 0, 0, 0, 0, 0, 0, width, height);
    benchmark::DoNotOptimize(p.back.Row(0));
  }
  pixman_image_unref(mask);
  pixman_image_unref(dest);
  pixman_image_unref(source);
}

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// A 1 s crossfade (125 ms steps under quality priority: 32 steps of 31 ms) of the game window's picture.
double CrossfadeCpuShare() {
  window::GameWindow& game = window::gameWindow;
  if (!game.CreatePictureSurfaces(640, 480)) return -1;
  game.backSurface.Fill(0x00336699);
  const double cpu = Seconds(CLOCK_THREAD_CPUTIME_ID), wall = Seconds(CLOCK_MONOTONIC);
  (void)game.RunTransition(2, 125, nullptr);
  return (Seconds(CLOCK_THREAD_CPUTIME_ID) - cpu) / (Seconds(CLOCK_MONOTONIC) - wall);
}

struct Comparison {
  const char* name;
  void (*ours)(benchmark::State&, int, int);
  void (*pixman)(benchmark::State&, int, int);
};

const Comparison comparisons[] = {{"transition_crossfade", OurCrossfade, PixmanCrossfade},
                                  {"transition_rule", OurRule, PixmanRule}};
const std::pair<int, int> sizes[] = {{640, 480}, {1920, 1080}};

std::string SizeName(const char* name, std::pair<int, int> size) {
  return std::string(name) + "_" + std::to_string(size.first) + "x" + std::to_string(size.second);
}

}  // namespace

int main(int argc, char** argv) {
  for (const Comparison& c : comparisons)
    for (const auto& size : sizes) {
      benchmark::RegisterBenchmark(("ours/" + SizeName(c.name, size)).c_str(), c.ours, size.first, size.second)
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(0.2)
          ->Repetitions(Repetitions);
      benchmark::RegisterBenchmark(("pixman/" + SizeName(c.name, size)).c_str(), c.pixman, size.first, size.second)
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(0.2)
          ->Repetitions(Repetitions);
    }
  bench::RatioReporter reporter(bench::RatioReporter::Measure::MedianProcessorTime);
  bench::RunInterleaved(argc, argv, reporter);
  for (const Comparison& c : comparisons) {
    double ours = 0, theirs = 0;
    for (const auto& size : sizes) {
      reporter.PrintRatio(SizeName(c.name, size), "pixman");
      ours += reporter.TimeOf("ours/" + SizeName(c.name, size));
      theirs += reporter.TimeOf("pixman/" + SizeName(c.name, size));
    }
    if (ours > 0 && theirs > 0) std::printf("ratio %s %.2f\n", c.name, ours / theirs);
  }
  const double share = CrossfadeCpuShare();
  if (share >= 0) std::printf("ratio transition_cpu %.2f\n", share);
  benchmark::Shutdown();
  return 0;
}
