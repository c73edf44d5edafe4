// The software blitter: per-pixel results of every kind, clipping, and blits of a surface onto itself.
#include "graphics/blit.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "surface_fixture.h"

using graphics::AlphaBlendRule;
using graphics::SurfaceKind;

namespace {

constexpr uint32_t Magenta = 0x00FF00FF;
constexpr uint32_t White = 0x00FFFFFF;
constexpr AlphaBlendRule Packed = AlphaBlendRule::Packed;
constexpr AlphaBlendRule PerPixel = AlphaBlendRule::PerPixel;

// Sets the process-wide blend rule for one scope and puts the earlier rule back on destruction, so
// a PerPixel case cannot change the rule that later tests see.
class BlendRuleGuard {
 public:
  explicit BlendRuleGuard(AlphaBlendRule rule) : saved(graphics::CurrentAlphaBlendRule()) {
    graphics::SetAlphaBlendRule(rule);
  }
  ~BlendRuleGuard() { graphics::SetAlphaBlendRule(saved); }

 private:
  AlphaBlendRule saved;
};

struct BlendCase {
  const char* what;
  // Add sums the channels and stops at 0xFF (0x80 + 0xA0 gives 0xFF). Sub results here fit d -
  // (255 - s) floored at 0, so red 0x20 - 0x0F = 0x11 while green and blue go to 0. ColourKey
  // skips a pixel whose low 24 bits equal the key, whatever its fourth byte. Blending Add and Sub
  // zero the fourth byte.
  SurfaceKind kind;
  uint32_t source;
  uint32_t alpha;  // the source's alpha-plane pixel
  uint32_t dest;
  // For the Opaque kind the table fits a destination weight w = (255 × t) >> 8. A t of 0 or 1
  // gives w 0 and copies all four bytes; 128 gives 127 and 255 gives 254, so black over white
  // becomes floor(255 × 127 / 256) = 0x7E. Above 255 the destination stays, a negative t draws
  // opaque, and blends zero the fourth byte.
  int transparency;
  // Only the Alpha kind depends on the rule. With the transparent word 0x00FFFFFF, Packed still
  // moves white one step to 0xFE while PerPixel keeps all four destination bytes. A fourth byte of
  // 0xFF over 0, with an alpha word of 0x80000000, gives 0x7F under Packed but 0 under PerPixel.
  AlphaBlendRule rule;
  // An Alpha example per channel: source 0x20/0x40/0x60 with alpha 0xFF/0x80/0x00 over
  // 0xA0/0xC0/0xE0 gives 0x20 + floor(0x80 × 255 / 256) = 0x9F, then 0x40 + 0x40 = 0x80, and 0x60
  // unchanged. An alpha word of 0 copies the source whole, and 0xFF000000 copies its colour with
  // the fourth byte 0.
  uint32_t expected;
  // Without an alpha plane the Alpha kind leaves the destination untouched, and Add draws a plain
  // copy.
  bool withAlphaPlane = true;
};

// The source is Wide × 2: its top row holds the pixel under test in every column and is drawn onto a
// Wide × 1 destination (so rows run through the vector lanes and the tail); its bottom row is magenta,
// which makes magenta the colour key.
const BlendCase blendCases[] = {
    {"opaque t0 copies whole", SurfaceKind::Opaque, 0x7F123456, 0, 0x00ABCDEF, 0, Packed, 0x7F123456},
    {"opaque t1 has weight 0: copy", SurfaceKind::Opaque, 0x7F102030, 0, 0x00ABCDEF, 1, Packed, 0x7F102030},
    {"opaque t128 weight 127", SurfaceKind::Opaque, 0x55000000, 0, 0xAAFFFFFF, 128, Packed, 0x007E7E7E},
    {"opaque t255 weight 254 up", SurfaceKind::Opaque, 0x00000000, 0, 0x00FFFFFF, 255, Packed, 0x00FDFDFD},
    {"opaque t255 weight 254 floors down", SurfaceKind::Opaque, 0x00FFFFFF, 0, 0x00000000, 255, Packed, 0x00010101},
    {"opaque beyond 255 keeps dest", SurfaceKind::Opaque, 0x00000000, 0, 0x12ABCDEF, 300, Packed, 0x12ABCDEF},
    {"opaque negative is opaque", SurfaceKind::Opaque, 0x00102030, 0, 0x12ABCDEF, -5, Packed, 0x00102030},

    {"alpha half, s black", SurfaceKind::Alpha, 0x00000000, 0x00808080, 0x00FFFFFF, 0, Packed, 0x007F7F7F},
    {"alpha half, s white", SurfaceKind::Alpha, 0x00FFFFFF, 0x00808080, 0x00000000, 0, Packed, 0x007F7F7F},
    {"alpha half per pixel", SurfaceKind::Alpha, 0x00000000, 0x00808080, 0x00FFFFFF, 0, PerPixel, 0x007F7F7F},
    {"alpha transparent packed moves one step", SurfaceKind::Alpha, 0x00000000, White, 0x00FFFFFF, 0, Packed,
     0x00FEFEFE},
    {"alpha transparent per pixel keeps dest", SurfaceKind::Alpha, 0x00000000, White, 0x33ABCDEF, 0, PerPixel,
     0x33ABCDEF},
    {"alpha transparent per pixel with t keeps dest", SurfaceKind::Alpha, 0, White, 0x33ABCDEF, 200, PerPixel,
     0x33ABCDEF},
    {"alpha opaque packed copies", SurfaceKind::Alpha, 0x80102030, 0, 0x00ABCDEF, 0, Packed, 0x80102030},
    {"alpha opaque per pixel copies", SurfaceKind::Alpha, 0x80102030, 0, 0x00ABCDEF, 0, PerPixel, 0x80102030},
    {"alpha from png alpha packed", SurfaceKind::Alpha, 0xFF102030, 0xFF000000, 0x00ABCDEF, 0, Packed, 0x00102030},
    {"alpha from png alpha per pixel", SurfaceKind::Alpha, 0xFF102030, 0xFF000000, 0x00ABCDEF, 0, PerPixel,
     0x00102030},
    {"alpha t255 over opaque leaves one step", SurfaceKind::Alpha, 0x00FFFFFF, 0, 0, 255, Packed, 0x00010101},
    {"alpha t255 over opaque per pixel", SurfaceKind::Alpha, 0x00FFFFFF, 0, 0, 255, PerPixel, 0x00010101},
    {"alpha t128 adds to opaque", SurfaceKind::Alpha, 0x00000000, 0, 0x00FFFFFF, 128, Packed, 0x007E7E7E},
    {"alpha per-channel weights", SurfaceKind::Alpha, 0x00204060, 0x00FF8000, 0x00A0C0E0, 0, Packed, 0x009F8060},
    {"alpha per-channel per pixel", SurfaceKind::Alpha, 0x00204060, 0x00FF8000, 0x00A0C0E0, 0, PerPixel,
     0x009F8060},
    {"alpha fourth byte blended packed", SurfaceKind::Alpha, 0xFF000000, 0x80000000, 0, 0, Packed, 0x7F000000},
    {"alpha fourth byte zero per pixel", SurfaceKind::Alpha, 0xFF000000, 0x80000000, 0, 0, PerPixel, 0x00000000},
    {"alpha without plane draws nothing", SurfaceKind::Alpha, 0x00102030, 0, 0x00ABCDEF, 0, Packed, 0x00ABCDEF,
     false},

    {"key: other colour copied whole", SurfaceKind::ColourKey, 0x7F123456, 0, 0x00ABCDEF, 0, Packed, 0x7F123456},
    {"key: fourth byte ignored", SurfaceKind::ColourKey, 0x7FFF00FF, 0, 0x00ABCDEF, 0, Packed, 0x00ABCDEF},
    {"key: transparency unused", SurfaceKind::ColourKey, 0x00123456, 0, 0x00ABCDEF, 200, Packed, 0x00123456},

    {"add: transparent alpha keeps", SurfaceKind::Add, 0x00808080, White, 0x00A01020, 0, Packed, 0x00A01020},
    {"add: zero alpha copies whole", SurfaceKind::Add, 0x7F102030, 0, 0x00A01020, 0, Packed, 0x7F102030},
    {"add: png-opaque alpha adds", SurfaceKind::Add, 0x00808080, 0xFF000000, 0x00A01020, 0, Packed, 0x00FF90A0},
    {"add: partial alpha adds, t unused", SurfaceKind::Add, 0x00808080, 0x00808080, 0x33A01020, 200, Packed,
     0x00FF90A0},
    {"add without plane draws opaque", SurfaceKind::Add, 0x00808080, 0, 0x00A01020, 0, Packed, 0x00808080, false},

    {"sub: png-opaque alpha copies", SurfaceKind::Sub, 0x7F808080, 0xFF000000, 0x00A01020, 0, Packed, 0x7F808080},
    {"sub: white keeps dest colour", SurfaceKind::Sub, White, 0x00808080, 0x7F123456, 0, Packed, 0x00123456},
    {"sub: black makes black", SurfaceKind::Sub, 0x00000000, 0x00010101, 0x00123456, 0, Packed, 0x00000000},
    {"sub: clamps per channel", SurfaceKind::Sub, 0x00F08010, 0x00808080, 0x00204080, 0, Packed, 0x00110000},
    {"sub: transparent alpha keeps", SurfaceKind::Sub, 0x00000000, White, 0x00123456, 0, Packed, 0x00123456},

    {"filter kind draws nothing", SurfaceKind::FilterSepia, 0x00102030, 0, 0x00ABCDEF, 0, Packed, 0x00ABCDEF},
};

class BlendKinds : public testing::TestWithParam<BlendCase> {};

TEST_P(BlendKinds, PixelResult) {
  const BlendCase& c = GetParam();
  BlendRuleGuard rule(c.rule);
  const int wide = 21;
  std::vector<uint32_t> pixels(wide, c.source), alpha(wide, c.alpha);
  // Appends the magenta bottom row and a zero alpha row beneath it; only the top row gets drawn.
  pixels.resize(2 * wide, Magenta);
  alpha.resize(2 * wide, 0);
  // Created Opaque and then switched, so the kind under test comes from SetKind.
  auto source = MakeSurface(wide, 2, pixels, SurfaceKind::Opaque, c.withAlphaPlane ? alpha : std::vector<uint32_t>{});
  ASSERT_TRUE(source->SetKind(c.kind));
  auto dest = MakeSurface(wide, 1, std::vector<uint32_t>(wide, c.dest));
  // Draws source columns [0, wide) of row 0 at the destination origin; right and bottom are edges,
  // not sizes.
  graphics::BlitSurfaceEx(dest.get(), 0, 0, source.get(), 0, 0, wide, 1, c.transparency);
  // Each column is checked, so the vector lanes and the tail are held to the same result.
  for (int x = 0; x < wide; ++x) {
    char message[64];
    std::snprintf(message, sizeof message, "expected %08X got %08X at %d", c.expected, dest->Row(0)[x], x);
    EXPECT_EQ(dest->Row(0)[x], c.expected) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BlendKinds, testing::ValuesIn(blendCases),
                         [](const testing::TestParamInfo<BlendCase>& info) {
                           // gtest parameter names may hold only letters, digits and underscores,
                           // so every other character of what becomes '_'.
                           std::string name = info.param.what;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// Both rules agree with the exact formula wherever the weight word is neither 0 nor 0x00FFFFFF, on a
// row long enough to run through the packed lanes and the tail.
TEST(AlphaBlend, RulesAgreeOnOrdinaryWeightsAcrossARow) {
  const int width = 37;
  std::vector<uint32_t> source, alpha, dest;
  for (int x = 0; x < width; ++x) {
    source.push_back(static_cast<uint32_t>(x * 0x00070B0D) & 0x00FFFFFF);
    // Channels run 1..253, never 0 or 0xFF, so no weight word is 0 or 0x00FFFFFF and both rules
    // must blend.
    alpha.push_back(0x00010101u * static_cast<uint32_t>(1 + (x * 7) % 253));
    dest.push_back(static_cast<uint32_t>(0x00FFFFFF - x * 0x00050301));
  }
  for (int t : {0, 77, 255}) {
    // Index 0 holds the Packed result and index 1 the PerPixel one.
    std::vector<uint32_t> results[2];
    for (AlphaBlendRule rule : {Packed, PerPixel}) {
      BlendRuleGuard guard(rule);
      // Fresh surfaces for each rule, so the second blit does not start from the first one's
      // output.
      auto s = MakeSurface(width, 1, source, SurfaceKind::Alpha, alpha);
      auto d = MakeSurface(width, 1, dest);
      graphics::BlitSurfaceEx(d.get(), 0, 0, s.get(), 0, 0, width, 1, t);
      results[rule == Packed ? 0 : 1] = PixelsOf(*d);
    }
    EXPECT_EQ(results[0], results[1]) << "transparency " << t;
    // Spot-check one pixel against the formula s + floor((d - s) * w / 256).
    uint32_t a = alpha[5] & 0xFF, w = a + (((255 - a) * static_cast<uint32_t>(t)) >> 8);
    int s = static_cast<int>(source[5] & 0xFF), dv = static_cast<int>(dest[5] & 0xFF);
    int expected = s + (((dv - s) * static_cast<int>(w)) >> 8);
    EXPECT_EQ(static_cast<int>(results[0][5] & 0xFF), expected) << "transparency " << t;
  }
}

// Runs of alpha words that are all 0, all transparent (0x00FFFFFF) or all opaque from an alpha channel
// (0xFF000000) give, blended across a row, what each pixel gives blended alone.
TEST(AlphaBlend, RunsOfPlainAlphaWordsBlendAsEachPixelAlone) {
  // The fourth word, 0x7F808080, breaks up the plain runs with an ordinary weight.
  const uint32_t kinds[] = {0, 0x00FFFFFF, 0xFF000000, 0x7F808080};
  const int width = 131;
  std::vector<uint32_t> source, alpha, dest;
  uint32_t seed = 12345;
  // A fixed linear congruential sequence, so the pixels are the same on every run.
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int x = 0; x < width; ++x) {
    source.push_back(next() ^ (next() << 16));
    dest.push_back(next() ^ (next() << 16));
    alpha.push_back(kinds[(x / 19) % 4]);  // runs longer than any vector
  }
  auto s = MakeSurface(width, 1, source, SurfaceKind::Alpha, alpha);
  auto row = MakeSurface(width, 1, dest);
  graphics::BlitSurfaceEx(row.get(), 0, 0, s.get(), 0, 0, width, 1, 0);
  for (int x = 0; x < width; ++x) {
    auto one = MakeSurface(1, 1, {dest[static_cast<size_t>(x)]});
    // Blits source column x alone, from x to the edge x + 1, onto a fresh 1 × 1 copy of the
    // destination pixel.
    graphics::BlitSurfaceEx(one.get(), 0, 0, s.get(), x, 0, x + 1, 1, 0);
    EXPECT_EQ(row->Row(0)[x], one->Row(0)[0]) << "pixel " << x << " alpha " << std::hex << alpha[static_cast<size_t>(x)];
  }
}

TEST(AlphaBlend, PackedIsTheDefaultRule) { EXPECT_EQ(graphics::CurrentAlphaBlendRule(), Packed); }

// BlitSurface returns true for a drawn copy. BlitSurfaceEx with transparency 100 returns false,
// and a null source or a default-constructed Surface on either side also gives false.
TEST(Blit, OnlyThePlainCopyReportsTrue) {
  auto source = MakeSurface(1, 1, {1});
  auto dest = MakeSurface(1, 1, {0});
  EXPECT_TRUE(graphics::BlitSurface(dest.get(), 0, 0, source.get(), 0, 0, 1, 1));
  EXPECT_FALSE(graphics::BlitSurfaceEx(dest.get(), 0, 0, source.get(), 0, 0, 1, 1, 100));
  EXPECT_FALSE(graphics::BlitSurface(dest.get(), 0, 0, nullptr, 0, 0, 1, 1));
  graphics::Surface empty;
  EXPECT_FALSE(graphics::BlitSurface(&empty, 0, 0, source.get(), 0, 0, 1, 1));
  EXPECT_FALSE(graphics::BlitSurface(dest.get(), 0, 0, &empty, 0, 0, 1, 1));
}

TEST(Blit, NegativeDestinationColumnSkipsSourceColumns) {
  std::vector<uint32_t> columns(100);
  for (uint32_t x = 0; x < 100; ++x) columns[x] = x + 1;
  auto source = MakeSurface(100, 1, columns);
  auto dest = MakeSurface(100, 1, std::vector<uint32_t>(100, 0));
  // At x = -10 the first 10 source columns fall off the left, so destination x gets source column
  // x + 10, which holds x + 11, and the last 10 columns stay 0.
  graphics::BlitSurface(dest.get(), -10, 0, source.get(), 0, 0, 100, 1);
  for (int x = 0; x < 100; ++x) EXPECT_EQ(dest->Row(0)[x], x < 90 ? static_cast<uint32_t>(x + 11) : 0u) << x;
}

// A 4 × 4 source whose pixel (x, y) is 1 + x + 16 y, drawn onto a 4 × 4 destination of zeros: after the
// blit, destination pixels inside [x0, x1) × [y0, y1) hold source pixel (x + ox, y + oy), the rest 0.
struct ClipCase {
  const char* what;
  // right and bottom are exclusive source edges: sx 2 with right 4 copies two columns.
  int dx, dy, sx, sy, right, bottom;
  int x0, y0, x1, y1, ox, oy;
};

// For "negative destination" at (-1, -2), the visible part is [0, 3) × [0, 2), filled from source
// (x + 1, y + 2). A negative source column moves the destination instead: sx -1 with right 2 draws
// source columns 0 and 1 at destination columns 1 and 2. Huge coordinates must draw nothing rather
// than wrap.
const ClipCase clipCases[] = {
    {"whole", 0, 0, 0, 0, 4, 4, 0, 0, 4, 4, 0, 0},
    {"moved right and down", 2, 1, 0, 0, 4, 4, 2, 1, 4, 4, -2, -1},
    {"negative destination", -1, -2, 0, 0, 4, 4, 0, 0, 3, 2, 1, 2},
    {"negative source moves destination", 0, 0, -1, 0, 2, 1, 1, 0, 3, 1, -1, 0},
    {"corner pixel", 3, 3, 0, 0, 4, 4, 3, 3, 4, 4, -3, -3},
    {"right before sx", 0, 0, 2, 2, 1, 4, 0, 0, 0, 0, 0, 0},
    {"edges beyond the source", 0, 0, 0, 0, 100, 1, 0, 0, 4, 1, 0, 0},
    {"at the destination's right edge", 4, 0, 0, 0, 4, 4, 0, 0, 0, 0, 0, 0},
    {"inner source rectangle", 1, 1, 2, 1, 4, 3, 1, 1, 3, 3, 1, 0},
    {"huge values", 2147483647, 0, 0, 0, 2147483647, 4, 0, 0, 0, 0, 0, 0},
    {"huge negative", -2147483647, -2147483647, 0, 0, 4, 4, 0, 0, 0, 0, 0, 0},
};

class BlitClipping : public testing::TestWithParam<ClipCase> {};

TEST_P(BlitClipping, DrawsTheClippedRectangle) {
  const ClipCase& c = GetParam();
  std::vector<uint32_t> pixels;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pixels.push_back(static_cast<uint32_t>(1 + x + 16 * y));
  auto source = MakeSurface(4, 4, pixels);
  auto dest = MakeSurface(4, 4, std::vector<uint32_t>(16, 0));
  graphics::BlitSurface(dest.get(), c.dx, c.dy, source.get(), c.sx, c.sy, c.right, c.bottom);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
      uint32_t expected = inside ? static_cast<uint32_t>(1 + (x + c.ox) + 16 * (y + c.oy)) : 0;
      EXPECT_EQ(dest->Row(y)[x], expected) << "at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BlitClipping, testing::ValuesIn(clipCases));

struct ClippedCase {
  const char* what;
  int x, y, sx, sy, right, bottom;
  // Going by these cases, it reads as left, top, right, bottom with exclusive right and bottom, so
  // {2, 2, 2, 4} is empty.
  platform::Rect clip;
  int x0, y0, x1, y1, ox, oy;
};

// In "clip moves the source" the blit covers destination columns 1..3 and the clip starts at 2, so
// drawing begins one source column later, at source column 1.
const ClippedCase clippedCases[] = {
    {"clip covers all", 0, 0, 0, 0, 4, 4, {0, 0, 9999, 9999}, 0, 0, 4, 4, 0, 0},
    {"clip inner square", 0, 0, 0, 0, 4, 4, {1, 1, 3, 3}, 1, 1, 3, 3, 0, 0},
    {"clip moves the source", 1, 0, 0, 0, 3, 4, {2, 0, 4, 2}, 2, 0, 4, 2, -1, 0},
    {"clip outside", 0, 0, 0, 0, 4, 4, {5, 5, 9, 9}, 0, 0, 0, 0, 0, 0},
    {"empty clip", 0, 0, 0, 0, 4, 4, {2, 2, 2, 4}, 0, 0, 0, 0, 0, 0},
};

class BlitClippedToRect : public testing::TestWithParam<ClippedCase> {};

TEST_P(BlitClippedToRect, DrawsInsideTheClip) {
  const ClippedCase& c = GetParam();
  std::vector<uint32_t> pixels;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pixels.push_back(static_cast<uint32_t>(1 + x + 16 * y));
  auto source = MakeSurface(4, 4, pixels);
  auto dest = MakeSurface(4, 4, std::vector<uint32_t>(16, 0));
  graphics::BlitSurfaceClipped(dest.get(), c.x, c.y, source.get(), c.sx, c.sy, c.right, c.bottom, c.clip, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
      uint32_t expected = inside ? static_cast<uint32_t>(1 + (x + c.ox) + 16 * (y + c.oy)) : 0;
      EXPECT_EQ(dest->Row(y)[x], expected) << "at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BlitClippedToRect, testing::ValuesIn(clippedCases));

// A surface drawn onto itself reads the picture as it was before the blit, in either direction.
TEST(Blit, OntoItselfReadsTheOldPicture) {
  struct Case {
    int dx, dy, sx, sy, right, bottom, transparency;
    std::vector<uint32_t> expected;
  };
  const uint32_t W = White, B = 0;
  // Row 0 shifted right by one must read W B W from before the blit and give W W B W, where
  // copying left to right from the live row would spread W across it. At t 128 the same shift
  // blends the old values: white over black gives 255 - 127 = 0x80, and black over white gives
  // 0x7E.
  const Case cases[] = {
      {1, 0, 0, 0, 3, 1, 0, {W, W, B, W, /**/ B, W, B, W}},
      {0, 0, 1, 0, 4, 1, 0, {B, W, B, B, /**/ B, W, B, W}},
      {0, 1, 0, 0, 4, 1, 0, {W, B, W, B, /**/ W, B, W, B}},
      {1, 0, 0, 0, 3, 1, 128, {W, 0x00808080, 0x007E7E7E, 0x00808080, /**/ B, W, B, W}},
  };
  for (const Case& c : cases) {
    // A fresh checkerboard for each case, so no case sees another's output.
    auto surface = MakeSurface(4, 2, {W, B, W, B, B, W, B, W});
    graphics::BlitSurfaceEx(surface.get(), c.dx, c.dy, surface.get(), c.sx, c.sy, c.right, c.bottom, c.transparency);
    EXPECT_EQ(PixelsOf(*surface), c.expected) << c.dx << "," << c.dy << " t " << c.transparency;
  }
}

TEST(Blit, TransmittanceBecomesTransparency) {
  // The pairs fit floor(transmittance × 255 / 1000): 4 gives 1.02, so 1, and 500 gives 127.5, so
  // 127.
  const std::pair<int, int> cases[] = {{0, 0}, {3, 0}, {4, 1}, {200, 51}, {500, 127}, {999, 254}, {1000, 255}};
  for (auto [transmittance, transparency] : cases)
    EXPECT_EQ(graphics::TransparencyFromTransmittance(transmittance), transparency) << transmittance;
}

}  // namespace
