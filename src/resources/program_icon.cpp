#include "resources/program_icon.h"

#include <algorithm>
#include <cmath>

namespace resources {
namespace {

constexpr int IconSize = 32;
constexpr int Samples = 4;  // per axis: each pixel's coverage is measured at 4 × 4 points

// Which part of the picture a point (in pixels, 0..32) lies in.
enum class Part { Outside, Tile, Bubble, Dot };

bool InRoundedSquare(double x, double y) {
  constexpr double corner = 6.0;
  const double dx = std::max({1.0 + corner - x, 0.0, x - (IconSize - 1.0 - corner)});
  const double dy = std::max({1.0 + corner - y, 0.0, y - (IconSize - 1.0 - corner)});
  return x >= 1.0 && x <= IconSize - 1.0 && y >= 1.0 && y <= IconSize - 1.0 && dx * dx + dy * dy <= corner * corner;
}

bool InBubble(double x, double y) {
  const double ex = (x - 16.0) / 11.5;
  const double ey = (y - 14.0) / 8.5;
  if (ex * ex + ey * ey <= 1.0) return true;
  // The tail: a triangle from under the bubble's left half down to the lower left.
  return y >= 19.0 && y <= 27.0 && x >= 8.0 + (y - 19.0) * 0.25 && x <= 15.0 - (y - 19.0) * 0.75;
}

bool InDot(double x, double y) {
  for (double centre : {10.5, 16.0, 21.5}) {
    const double dx = x - centre;
    const double dy = y - 14.0;
    if (dx * dx + dy * dy <= 2.1 * 2.1) return true;
  }
  return false;
}

Part PartAt(double x, double y) {
  if (!InRoundedSquare(x, y)) return Part::Outside;
  if (!InBubble(x, y)) return Part::Tile;
  return InDot(x, y) ? Part::Dot : Part::Bubble;
}

// The tile's colour shades from a deep purple at the top to a lighter one at the bottom.
void TileColour(double y, double rgb[3]) {
  const double t = y / IconSize;
  rgb[0] = 0x3B + t * (0x6E - 0x3B);
  rgb[1] = 0x2A + t * (0x52 - 0x2A);
  rgb[2] = 0x6B + t * (0xB8 - 0x6B);
}

platform::Icon DrawIcon() {
  platform::Icon icon;
  icon.width = IconSize;
  icon.height = IconSize;
  icon.pixels.resize(IconSize * IconSize);
  for (int py = 0; py < IconSize; ++py) {
    for (int px = 0; px < IconSize; ++px) {
      double sum[3] = {0, 0, 0};
      int covered = 0;
      for (int sy = 0; sy < Samples; ++sy) {
        for (int sx = 0; sx < Samples; ++sx) {
          const double x = px + (sx + 0.5) / Samples;
          const double y = py + (sy + 0.5) / Samples;
          double rgb[3] = {0xFF, 0xFF, 0xFF};
          switch (PartAt(x, y)) {
            case Part::Outside: continue;
            case Part::Tile:
            case Part::Dot: TileColour(y, rgb); break;
            case Part::Bubble: break;
          }
          for (int c = 0; c < 3; ++c) sum[c] += rgb[c];
          ++covered;
        }
      }
      if (covered == 0) continue;  // transparent
      const auto channel = [&](int c) { return static_cast<uint32_t>(std::lround(sum[c] / covered)) & 0xFF; };
      const uint32_t alpha = static_cast<uint32_t>(covered * 255 / (Samples * Samples));
      icon.pixels[static_cast<size_t>(py * IconSize + px)] =
          (alpha << 24) | (channel(0) << 16) | (channel(1) << 8) | channel(2);
    }
  }
  return icon;
}

}  // namespace

const platform::Icon* LoadIcon(uint16_t id) {
  if (id != ProgramIconId) return nullptr;
  static const platform::Icon* const programIcon = new platform::Icon(DrawIcon());
  return programIcon;
}

}  // namespace resources
