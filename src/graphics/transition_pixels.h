// The pixel work of the screen transitions: copying, dithering, crossfading and rule-image blending of the
// new picture into the back surface, each over a rectangle of the picture.
//
// These are pure functions over surfaces: the transition framework (window/) paces them by the game
// clock and presents the back surface between steps; tests call them at chosen steps without a window.
// Every rectangle is clipped to the surfaces it touches, so an empty, inverted or outside rectangle
// writes nothing. Blends work per colour channel; the fourth byte of a written pixel is not significant.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/surface.h"
#include "platform/window.h"

namespace graphics {

// The pictures one step of a transition works on: the old picture (the screen when the transition
// began), the new picture (composed for the transition) and the back surface the step writes. The old
// picture may be the back surface itself for the families that only copy new pixels.
struct TransitionPictures {
  const Surface& oldPicture;
  const Surface& newPicture;
  Surface& back;
};

// The rectangle cut to the surface.
platform::Rect ClipToSurface(const platform::Rect& rect, const Surface& surface);

// Copies the rectangle of `from` into `to` at the same place.
void CopyArea(const Surface& from, Surface& to, const platform::Rect& area);
// Copies the pixels of `from` inside `sourceArea` to (x + dx, y + dy) in `to`, where that lies inside
// `clip` (and both surfaces).
void CopyShifted(const Surface& from, Surface& to, const platform::Rect& sourceArea, int dx, int dy,
                 const platform::Rect& clip);

// The 4 x 4 ordered dither: the cell (x, y) of every 4 x 4 block that step k (0..15) reveals.
struct DitherCell {
  int x;
  int y;
};
extern const DitherCell DitherOrderTable[16];
// Step k of the dither: copies the pixels (left + cell.x + 4a, top + cell.y + 4b) of the new picture.
void DitherStep(const Surface& newPicture, Surface& back, const platform::Rect& rect, int k);

// One pixel blended: o + floor((n - o) × w / 256) per channel, w 0..256, computed as (o × (256 - w) + n × w) / 256.
inline uint32_t BlendPixel(uint32_t o, uint32_t n, uint32_t w) {
  const auto channel = [w](uint32_t a, uint32_t b) { return (a * (256 - w) + b * w) >> 8; };
  return channel(o & 0xFF, n & 0xFF) | (channel((o >> 8) & 0xFF, (n >> 8) & 0xFF) << 8) |
         (channel((o >> 16) & 0xFF, (n >> 16) & 0xFF) << 16);
}

// Crossfade: back = old + floor((new - old) * weight / 256) per channel, weight 0..256 (256: the new
// picture). Step i of N steps has weight i * 256 / N.
void BlendArea(const TransitionPictures& pictures, const platform::Rect& rect, uint32_t weight);
// The same rows through the plain per-channel formula; the fast path is held to it by the tests.
void BlendRowPlain(uint32_t* dest, const uint32_t* oldRow, const uint32_t* newRow, int count, uint32_t weight);
void BlendRow(uint32_t* dest, const uint32_t* oldRow, const uint32_t* newRow, int count, uint32_t weight);

// Rule images. The level of a rule pixel is (blue + green + red) / 3.
enum class RuleKind { Hard = 1, Soft = 2 };
// The levels of the rule over the rectangle, row by row (width × height bytes). False (levels empty) when
// the rule has no pixels or does not cover the rectangle.
[[nodiscard]] bool RuleLevels(const Surface& rule, const platform::Rect& rect, std::vector<uint8_t>& levels);
// Step i (1..256) of a rule transition over the rectangle with its levels: hard: new where level + i >= 255,
// else old; soft: u = level + 2i - 255, old for u <= 0, new for u >= 256, else old + floor((new - old) * u / 256).
void RuleStep(RuleKind kind, const TransitionPictures& pictures, const platform::Rect& rect,
              const std::vector<uint8_t>& levels, int i);
// One row of a rule step; the plain per-pixel rule, and the fast path that the tests hold to it.
void RuleRowPlain(RuleKind kind, uint32_t* dest, const uint32_t* oldRow, const uint32_t* newRow, const uint8_t* levels,
                  int count, int i);
void RuleRow(RuleKind kind, uint32_t* dest, const uint32_t* oldRow, const uint32_t* newRow, const uint8_t* levels,
             int count, int i);

}  // namespace graphics
