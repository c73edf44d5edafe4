// Loading pictures into a surface: our loader (Surface::LoadFromMemory, colour and alpha planes) against
// libspng decoding the same PNG files to RGBA8 and against a plain copy of the same BMP files' pixel bytes,
// at 640 × 480 and 1920 × 1080. The pictures are gradients and shapes made here: RGB, RGBA and palette PNG,
// 24- and 32-bit BMP, and an ".mvg" holding a colour PNG and an alpha PNG.
//
// Every benchmark runs ten times, interleaved with the others in a random order, and the median run
// counts, so that other work on the machine disturbs the comparison less. At the end it prints one
// "ratio NAME X.XX" line per picture (our time over the peer's) and two over the sums of the times:
// picture_load_png (every PNG and the ".mvg") and picture_load_bmp.
#include <benchmark/benchmark.h>
#include <spng.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "graphics/surface.h"
#include "ratio_reporter.h"
#include "support/image_maker.h"

namespace {

enum class Peer { Spng, Copy };

constexpr int Repetitions = 10;

struct Picture {
  std::string name;
  Peer peer;
  std::vector<uint8_t> file;
  // What the peer decodes (every PNG inside the file) or copies (the BMP's pixel bytes).
  std::vector<std::span<const uint8_t>> peerParts;
};

std::string PeerName(const Picture& picture) { return picture.peer == Peer::Spng ? "libspng" : "copy"; }

// The scene's colours at a place: soft gradients under a few flat shapes, as backgrounds and characters
// drawn for a game are. Opacity: opaque inside the shapes, a ramp outside them.
struct Scene {
  int width;
  int height;

  bool InShape(int x, int y, int& shape) const {
    int cx = width / 3, cy = height / 2, r = height / 4;
    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r) return shape = 0, true;
    if (x > width / 2 && x < width * 7 / 8 && y > height / 8 && y < height * 3 / 8) return shape = 1, true;
    if (x > width * 5 / 8 && y > height * 5 / 8 && x - width * 5 / 8 < y - height * 5 / 8) return shape = 2, true;
    return false;
  }
  void Colour(int x, int y, uint16_t rgb[3]) const {
    static const uint16_t shapeColours[3][3] = {{230, 40, 60}, {30, 120, 220}, {250, 210, 40}};
    int shape = 0;
    if (InShape(x, y, shape)) {
      for (int c = 0; c < 3; ++c) rgb[c] = shapeColours[shape][c];
      return;
    }
    rgb[0] = static_cast<uint16_t>(x * 255 / (width - 1));
    rgb[1] = static_cast<uint16_t>(y * 255 / (height - 1));
    rgb[2] = static_cast<uint16_t>(64 + (height - 1 - y) * 127 / (height - 1));
  }
  uint16_t Opacity(int x, int y) const {
    int shape = 0;
    return InShape(x, y, shape) ? 255 : static_cast<uint16_t>(x * 255 / (width - 1));
  }
};

std::vector<uint8_t> ScenePng(const Scene& scene, int colourType) {
  PngPicture png;
  png.width = static_cast<uint32_t>(scene.width);
  png.height = static_cast<uint32_t>(scene.height);
  png.colourType = colourType;
  if (colourType == 3) {
    // 6 × 7 × 6 levels of red, green and blue.
    for (uint32_t i = 0; i < 252; ++i)
      png.palette.push_back(((i / 42) * 51 << 16) | ((i / 6 % 7) * 42 << 8) | (i % 6) * 51);
  }
  for (int y = 0; y < scene.height; ++y) {
    for (int x = 0; x < scene.width; ++x) {
      uint16_t rgb[3];
      scene.Colour(x, y, rgb);
      if (colourType == 0) {
        png.samples.push_back(static_cast<uint16_t>(255 - scene.Opacity(x, y)));
      } else if (colourType == 3) {
        png.samples.push_back(static_cast<uint16_t>((rgb[0] / 51) * 42 + (rgb[1] / 42) * 6 + rgb[2] / 51));
      } else {
        png.samples.insert(png.samples.end(), rgb, rgb + 3);
        if (colourType == 6) png.samples.push_back(scene.Opacity(x, y));
      }
    }
  }
  return MakePng(png);
}

std::vector<uint8_t> SceneBmp(const Scene& scene, uint16_t bitCount) {
  BmpPicture bmp;
  bmp.width = scene.width;
  bmp.height = scene.height;
  bmp.bitCount = bitCount;
  for (int y = 0; y < scene.height; ++y) {
    for (int x = 0; x < scene.width; ++x) {
      uint16_t rgb[3];
      scene.Colour(x, y, rgb);
      uint32_t fourth = bitCount == 32 ? uint32_t{scene.Opacity(x, y)} << 24 : 0;
      bmp.values.push_back(fourth | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2]);
    }
  }
  return MakeBmp(bmp);
}

std::vector<Picture> MakePictures() {
  std::vector<Picture> pictures;
  for (Scene scene : {Scene{640, 480}, Scene{1920, 1080}}) {
    std::string size = std::to_string(scene.width) + "x" + std::to_string(scene.height);
    pictures.push_back({"png_rgb_" + size, Peer::Spng, ScenePng(scene, 2), {}});
    pictures.push_back({"png_rgba_" + size, Peer::Spng, ScenePng(scene, 6), {}});
    pictures.push_back({"png_palette_" + size, Peer::Spng, ScenePng(scene, 3), {}});
    std::vector<uint8_t> mvg = MakeMvg({.colour = ScenePng(scene, 2), .alpha = ScenePng(scene, 0)});
    pictures.push_back({"mvg_" + size, Peer::Spng, std::move(mvg), {}});
    pictures.push_back({"bmp24_" + size, Peer::Copy, SceneBmp(scene, 24), {}});
    pictures.push_back({"bmp32_" + size, Peer::Copy, SceneBmp(scene, 32), {}});
  }
  for (Picture& p : pictures) {
    std::span<const uint8_t> file(p.file);
    if (p.peer == Peer::Copy) {
      uint32_t pixelOffset = file[10] | (file[11] << 8) | (file[12] << 16) | (uint32_t{file[13]} << 24);
      p.peerParts.push_back(file.subspan(pixelOffset));
      continue;
    }
    if (file[0] != 'M') {
      p.peerParts.push_back(file);
      continue;
    }
    // The ".mvg" blocks: offset and size of the colour image at 0x28, of the alpha image at 0x30.
    for (size_t field : {size_t{0x28}, size_t{0x30}}) {
      auto le32 = [&](size_t at) {
        return file[at] | (file[at + 1] << 8) | (file[at + 2] << 16) | (uint32_t{file[at + 3]} << 24);
      };
      p.peerParts.push_back(file.subspan(le32(field), le32(field + 4)));
    }
  }
  return pictures;
}

void OurLoad(benchmark::State& state, const Picture* picture) {
  graphics::Surface surface;
  for (auto _ : state) {
    if (!surface.LoadFromMemory(picture->file)) {
      state.SkipWithError("our loader refused the picture");
      return;
    }
    benchmark::DoNotOptimize(surface.ColourPixels().data());
    benchmark::ClobberMemory();
  }
  state.counters["file_KiB"] = static_cast<double>(picture->file.size()) / 1024;
}

// As a program using libspng decodes a file: a context, the output size, a fresh buffer, the decode.
bool SpngDecode(std::span<const uint8_t> png) {
  spng_ctx* context = spng_ctx_new(0);
  if (context == nullptr) return false;
  size_t size = 0;
  bool ok = spng_set_png_buffer(context, png.data(), png.size()) == 0 &&
            spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size) == 0;
  void* out = ok ? std::malloc(size) : nullptr;
  ok = out != nullptr && spng_decode_image(context, out, size, SPNG_FMT_RGBA8, 0) == 0;
  benchmark::DoNotOptimize(out);
  benchmark::ClobberMemory();
  std::free(out);
  spng_ctx_free(context);
  return ok;
}

void PeerLoad(benchmark::State& state, const Picture* picture) {
  for (auto _ : state) {
    for (std::span<const uint8_t> part : picture->peerParts) {
      if (picture->peer == Peer::Spng) {
        if (!SpngDecode(part)) {
          state.SkipWithError("libspng refused the picture");
          return;
        }
        continue;
      }
      std::unique_ptr<uint8_t[]> copy(new uint8_t[part.size()]);
      std::memcpy(copy.get(), part.data(), part.size());
      benchmark::DoNotOptimize(copy.get());
      benchmark::ClobberMemory();
    }
  }
  state.counters["file_KiB"] = static_cast<double>(picture->file.size()) / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Picture> pictures = MakePictures();
  for (const Picture& p : pictures) {
    benchmark::RegisterBenchmark(("ours/" + p.name).c_str(), OurLoad, &p)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.2)
        ->Repetitions(Repetitions);
    benchmark::RegisterBenchmark((PeerName(p) + "/" + p.name).c_str(), PeerLoad, &p)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.2)
        ->Repetitions(Repetitions);
  }
  // The repetitions of all benchmarks run in a random order, so that ours and the peer's see the same
  // changes in the machine's load.
  std::vector<char*> arguments(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave.data());
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  bench::RatioReporter reporter(bench::RatioReporter::Measure::MedianProcessorTime);
  benchmark::RunSpecifiedBenchmarks(&reporter);

  double sums[2][2] = {};  // [png, bmp][ours, peer]
  bool complete[2] = {true, true};
  for (const Picture& p : pictures) {
    int group = p.peer == Peer::Spng ? 0 : 1;
    double ours = reporter.TimeOf("ours/" + p.name), theirs = reporter.TimeOf(PeerName(p) + "/" + p.name);
    if (ours < 0 || theirs <= 0) {
      complete[group] = false;
      continue;
    }
    std::printf("ratio picture_load_%s %.2f\n", p.name.c_str(), ours / theirs);
    sums[group][0] += ours;
    sums[group][1] += theirs;
  }
  const char* groups[2] = {"picture_load_png", "picture_load_bmp"};
  for (int g = 0; g < 2; ++g)
    if (complete[g] && sums[g][1] > 0) std::printf("ratio %s %.2f\n", groups[g], sums[g][0] / sums[g][1]);
  benchmark::Shutdown();
  return 0;
}
