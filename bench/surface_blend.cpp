// Blending a picture with an alpha channel over an opaque one: our Alpha blit against pixman's OVER
// operator on the same pictures, at 640 × 480 and 1920 × 1080. Prints "ratio NAME X.XX" (our time over
// pixman's) for each size at the end.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "graphics/blit.h"
#include "graphics/surface.h"

namespace {

// The same picture for both: random colours, an alpha channel that runs through every level.
struct Pictures {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> colour;      // 0x00RRGGBB
  std::vector<uint8_t> opacity;      // 0..255
  std::vector<uint32_t> background;  // opaque 0x00RRGGBB
};

Pictures MakePictures(int width, int height) {
  Pictures p;
  p.width = width;
  p.height = height;
  // A fixed seed, so every call yields the same pictures and ours and pixman blend identical
  // inputs; each pixel takes three draws, in the order colour, opacity, background.
  std::mt19937 random(12345);
  size_t count = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < count; ++i) {
    p.colour.push_back(random() & 0x00FFFFFF);
    p.opacity.push_back(static_cast<uint8_t>(random()));
    p.background.push_back(random() & 0x00FFFFFF);
  }
  return p;
}

void OurBlend(benchmark::State& state, int width, int height) {
  Pictures p = MakePictures(width, height);
  graphics::Surface source, dest;
  if (!source.Create(width, height) || !source.CreateAlphaPlane() || !dest.Create(width, height)) {
    state.SkipWithError("surface creation failed");
    return;
  }
  for (size_t i = 0; i < p.colour.size(); ++i) {
    source.ColourPixels()[i] = p.colour[i];
    // The alpha plane word holds the opacity in its top byte and 255 minus the opacity in each of
    // the three low bytes: opacity 64 gives 0x40BFBFBF.
    source.AlphaPixels()[i] = (uint32_t{p.opacity[i]} << 24) | ((255u - p.opacity[i]) * 0x010101u);
    dest.ColourPixels()[i] = p.background[i];
  }
  (void)source.SetKind(graphics::SurfaceKind::Alpha);
  for (auto _ : state) {
    // The destination is not restored between iterations, so each pass blends over the result of
    // the one before; only the time is kept.
    graphics::BlitSurfaceEx(&dest, 0, 0, &source, 0, 0, width, height, 0);
    benchmark::DoNotOptimize(dest.ColourPixels().data());
    benchmark::ClobberMemory();
  }
  // Items are pixels, so the report gives pixels per second for each size.
  state.SetItemsProcessed(state.iterations() * width * height);
}

void PixmanBlend(benchmark::State& state, int width, int height) {
  Pictures p = MakePictures(width, height);
  // pixman takes the source premultiplied.
  std::vector<uint32_t> source(p.colour.size()), dest(p.background);
  for (size_t i = 0; i < source.size(); ++i) {
    // Each colour channel is scaled by a / 255 with truncation, and the top byte keeps a: channel
    // 200 at a = 128 gives 25600 / 255 = 100.
    uint32_t a = p.opacity[i], c = p.colour[i], premultiplied = a << 24;
    for (int shift = 0; shift < 24; shift += 8) premultiplied |= (((c >> shift) & 0xFF) * a / 255) << shift;
    source[i] = premultiplied;
  }
  // The images wrap the vectors' memory with a stride of width × 4 bytes, so the vectors must
  // outlive them; both images are unreferenced before the function returns, and x8r8g8b8 leaves
  // the destination's top byte unused.
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, source.data(), width * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, dest.data(), width * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, width, height);
    benchmark::DoNotOptimize(dest.data());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.SetItemsProcessed(state.iterations() * width * height);
}

struct Comparison {
  const char* name;
  int width;
  int height;
};

const Comparison comparisons[] = {{"alpha_640x480", 640, 480}, {"alpha_1920x1080", 1920, 1080}};

}  // namespace

int main(int argc, char** argv) {
  for (const Comparison& c : comparisons) {
    // Each size registers ours/NAME and pixman/NAME, the two names that the ratio at the end is
    // asked for by NAME and "pixman".
    benchmark::RegisterBenchmark((std::string("ours/") + c.name).c_str(), OurBlend, c.width, c.height)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("pixman/") + c.name).c_str(), PixmanBlend, c.width, c.height)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  // The reporter is handed the run so that it holds every result before the ratios are printed.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const Comparison& c : comparisons) reporter.PrintRatio(c.name, "pixman");
  benchmark::Shutdown();
  return 0;
}
