// The software compositor on explicit layer stacks: every kind of layer, transmittance, filters, scale and
// rotation, sprites, the cache, the coverage and particle passes, the clip, and where the accelerated
// renderer joins.
#include <gtest/gtest.h>

#include <climits>

#include "graphics/accelerated_renderer.h"
#include "graphics/font_surfaces.h"
#include "graphics/layer_manager.h"
#include "graphics/particle_state.h"
#include "graphics/rect_math.h"
#include "layer_fixture.h"

using graphics::GraphicLayer;
using graphics::GraphicLayerManager;
using graphics::SurfaceKind;

namespace {

constexpr uint32_t Ground = 0x00204060;  // the background every stack starts with
constexpr uint32_t MidGrey = 0x00808080;
constexpr uint32_t White = 0x00FFFFFF;

// Integer grey as the greyscale filter gives it, (3r + 6g + b) / 10 in every channel: pure red
// 0xFF gives 765 / 10 = 76 = 0x4C.
uint32_t Grey(uint32_t p) {
  uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF, v = (6 * g + 3 * r + b) / 10;
  return (v << 16) | (v << 8) | v;
}

// The weight of the Opaque kind at transparency t, and of the Alpha kind for an alpha byte a.
uint32_t OpaqueWeight(uint32_t t) { return std::min<uint32_t>(255, t * 255 / 256); }
// OpaqueWeight(127) = 32385 / 256 = 126. AlphaWeight(0x40, 127) = 64 + 191 × 127 / 256 = 64 + 94 =
// 158. An alpha byte of 255 gives 255 whatever t is, and the min bounds both results at 255.
uint32_t AlphaWeight(uint32_t a, uint32_t t) { return std::min<uint32_t>(255, a + (255 - a) * t / 256); }

// A 4 × 1 stack: layer 0 is an opaque background of Ground; the case adds layer 1, a 2 × 1 picture at x 1.
struct StackCase {
  const char* what;
  SurfaceKind kind;
  uint32_t colour;
  int32_t alpha;         // alpha-plane value, -1 for none
  // On the 0 to 1000 scale, the cases expect 500 to weigh like transparency 127 and 999 like 254.
  // A value of 1000 hides the picture, and a negative value draws it as 0 does.
  double transmittance;
  uint32_t expected;     // pixels 1 and 2; pixels 0 and 3 keep the ground
};

// Additive expects the plain clamped sum of ground and colour: 0x20 + 0xF0 clamps to 0xFF, 0x40 +
// 0x10 = 0x50 and 0x60 + 0x10 = 0x70, so the 0x80 alpha plane does not halve it. The Alpha cases
// weigh by the alpha byte itself: 0x80 gives 128 and 0xFF gives 255.
const StackCase stackCases[] = {
    {"opaque", SurfaceKind::Opaque, 0x00A0B0C0, -1, 0, 0x00A0B0C0},
    {"opaque at transmittance 500", SurfaceKind::Opaque, 0x00A0B0C0, -1, 500,
     MixEach(0x00A0B0C0, Ground, OpaqueWeight(127))},
    {"opaque at transmittance 999", SurfaceKind::Opaque, 0x00A0B0C0, -1, 999,
     MixEach(0x00A0B0C0, Ground, OpaqueWeight(254))},
    {"invisible at transmittance 1000", SurfaceKind::Opaque, 0x00A0B0C0, -1, 1000, Ground},
    {"negative transmittance is opaque", SurfaceKind::Opaque, 0x00A0B0C0, -1, -300, 0x00A0B0C0},
    {"alpha half", SurfaceKind::Alpha, 0x00A0B0C0, 0x00808080, 0, MixEach(0x00A0B0C0, Ground, 128)},
    {"alpha at transmittance 500", SurfaceKind::Alpha, 0x00A0B0C0, 0x00404040, 500,
     MixEach(0x00A0B0C0, Ground, AlphaWeight(0x40, 127))},
    {"alpha transparent", SurfaceKind::Alpha, 0x00A0B0C0, 0x00FFFFFF, 0, MixEach(0x00A0B0C0, Ground, 255)},
    {"additive", SurfaceKind::Add, 0x00F01010, 0x00808080, 0, 0x00FF5070},
    {"subtractive", SurfaceKind::Sub, 0x00F0F0F0, 0x00808080, 0, 0x00113151},
    {"colour key", SurfaceKind::ColourKey, 0x00A0B0C0, -1, 0, Ground},  // a flat picture is all key
};

class LayerStacks : public testing::TestWithParam<StackCase> {};

TEST_P(LayerStacks, ComposeByTheFormulas) {
  const StackCase& c = GetParam();
  GraphicLayerManager manager;
  // Layer 0 covers all four pixels, so pixels 0 and 3 can only hold Ground and the target's zeros
  // never show.
  ShownFlatLayer(manager, 0, 4, 1, Ground);
  GraphicLayer* top = manager.CreateLayer(1);
  GiveFlatGraphic(*top, 2, 1, c.colour, c.kind, c.alpha);
  top->MoveTo(1, 0);
  // A layer is not drawn until visible is set, as the filter layer 70 left invisible in a later
  // test shows.
  top->visible = 1;
  top->transmittance = c.transmittance;
  auto target = MakeSurface(4, 1, std::vector<uint32_t>(4, 0));
  // ComposeAll returns false for an empty clip or while an accelerated renderer is installed, as
  // later tests show; here it must succeed.
  ASSERT_TRUE(manager.ComposeAll(target.get(), graphics::WholePicture));
  EXPECT_EQ(PixelsOf(*target), (std::vector<uint32_t>{Ground, c.expected, c.expected, Ground}));
}

INSTANTIATE_TEST_SUITE_P(Table, LayerStacks, testing::ValuesIn(stackCases),
                         CaseName<StackCase>);

struct FilterCase {
  const char* what;
  SurfaceKind kind;
  uint32_t below;
  uint32_t expected;
};

// A filter layer has no picture of its own. It recolours what is already composed beneath it and
// matches the software filters' one-pixel results.
const FilterCase filterCases[] = {
    {"sepia of mid grey", SurfaceKind::FilterSepia, MidGrey, 0x00947D56},
    {"sepia of white", SurfaceKind::FilterSepia, White, 0x00FFFCD5},
    {"greyscale", SurfaceKind::FilterGreyscale, 0x00FF0000, 0x004C4C4C},
    {"negative", SurfaceKind::FilterNegative, 0x00204060, 0x00DFBF9F},
    {"no effect", SurfaceKind::FilterNone, 0x00204060, 0x00204060},
};

class FilterLayers : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterLayers, FilterWhatLiesBelowInsideTheClip) {
  const FilterCase& c = GetParam();
  GraphicLayerManager manager;
  ShownFlatLayer(manager, 0, 3, 1, c.below);
  // SetKind on a freshly created layer turns its empty graphic into a filter; no size or pixels
  // are given.
  GraphicLayer* filter = manager.CreateLayer(50);
  ASSERT_TRUE(filter->graphic.SetKind(c.kind));
  filter->visible = 1;
  auto target = MakeSurface(3, 1, std::vector<uint32_t>(3, 0));
  // The clip {1, 0, 2, 1} holds only pixel 1. Neither the filter nor the layer below may write
  // pixels 0 and 2, which keep the target's zeros.
  ASSERT_TRUE(manager.ComposeAll(target.get(), {1, 0, 2, 1}));
  EXPECT_EQ(PixelsOf(*target), (std::vector<uint32_t>{0, c.expected, 0}));
}

INSTANTIATE_TEST_SUITE_P(Table, FilterLayers, testing::ValuesIn(filterCases),
                         CaseName<FilterCase>);

TEST(Compositor, FiltersStackAndLeaveTheLayersAboveThemAlone) {
  GraphicLayerManager manager;
  ShownFlatLayer(manager, 10, 2, 1, 0x00FF0000);
  for (int32_t number : {50, 60}) {
    GraphicLayer* filter = manager.CreateLayer(number);
    ASSERT_TRUE(filter->graphic.SetKind(number == 50 ? SurfaceKind::FilterGreyscale : SurfaceKind::FilterNegative));
    filter->visible = 1;
  }
  GraphicLayer* hiddenFilter = manager.CreateLayer(70);
  ASSERT_TRUE(hiddenFilter->graphic.SetKind(SurfaceKind::FilterNegative));
  // Layer 80 covers pixel 0 above both filters, so its blue is left as drawn; pixel 1 has nothing
  // above the filters.
  ShownFlatLayer(manager, 80, 1, 1, 0x000000FF);
  auto target = MakeSurface(2, 1, {0, 0});
  ASSERT_TRUE(manager.ComposeAll(target.get(), graphics::WholePicture));
  // Greyscale at 50 comes first, then negative at 60: red becomes 0x4C4C4C, then 0xB3B3B3. The
  // hidden negative at 70 would have turned it back to 0x4C4C4C.
  uint32_t greyThenNegative = Grey(0x00FF0000) ^ 0x00FFFFFF;
  EXPECT_EQ(PixelsOf(*target), (std::vector<uint32_t>{0x000000FF, greyThenNegative}));
}

TEST(Compositor, HiddenLayersAndHiddenSpritesAreNotDrawnAndFirstAndLastBoundTheLayers) {
  GraphicLayerManager manager;
  graphics::Surface dot;
  ASSERT_TRUE(dot.Create(1, 1));
  dot.Fill(0x00111111);
  for (int32_t number : {1, 2, 3}) {
    GraphicLayer* layer = manager.CreateLayer(number);
    GiveFlatGraphic(*layer, 1, 1, 0x00010101u * static_cast<uint32_t>(number));
    layer->MoveTo(number, 0);
    layer->visible = number == 2 ? 0 : 1;
    // With the last argument 3, layer 1's sprite lands on pixel 4, three to the right of its
    // layer. Layer 2 is hidden, so its sprite on pixel 5 is not drawn either. Layer 3's sprite is
    // hidden itself, so pixel 6 stays 0.
    AttachShownSprite(*layer, &dot, {0, 0, 1, 1}, 3)->visible = number == 3 ? 0 : 1;
  }
  auto target = MakeSurface(7, 1, std::vector<uint32_t>(7, 0));
  ASSERT_TRUE(manager.ComposeAll(target.get(), graphics::WholePicture));
  EXPECT_EQ(PixelsOf(*target), (std::vector<uint32_t>{0, 0x00010101, 0, 0x00030303, 0x00111111, 0, 0}));
  auto partial = MakeSurface(7, 1, std::vector<uint32_t>(7, 0));
  // The third and fourth arguments bound the layer numbers taken. The range 2 to 2 takes only the
  // hidden layer 2, so nothing is drawn.
  ASSERT_TRUE(manager.Compose(partial.get(), graphics::WholePicture, 2, 2, 0));
  EXPECT_EQ(PixelsOf(*partial), std::vector<uint32_t>(7, 0));
  // Taking layers up to 1 draws layer 1 and its sprite, so the upper bound is inclusive; layer 3
  // stays out.
  ASSERT_TRUE(manager.Compose(partial.get(), graphics::WholePicture, 1, INT32_MIN, 0));
  EXPECT_EQ(PixelsOf(*partial), (std::vector<uint32_t>{0, 0x00010101, 0, 0, 0x00111111, 0, 0}));
}

// Sprites take their layer's transparency (0 when the layer's sprites ignore it), also when the layer's own
// picture is too transparent to be drawn.
TEST(Compositor, SpritesTakeTheLayersTransparency) {
  struct Case {
    double transmittance;
    uint8_t withoutAttribute;
    uint32_t expectedGraphic, expectedSprite;
  };
  const uint32_t graphic = 0x00F0F0F0, spriteColour = 0x00FF8000;
  // Case three: with spriteWithoutGraphicAttribute at 1, the sprite is drawn as at transparency 0.
  // Case four: at 1000 the layer's own picture is not drawn (Ground), yet its sprite still is,
  // with weight OpaqueWeight(255) = 254.
  const Case cases[] = {
      {0, 0, graphic, spriteColour},
      {500, 0, MixEach(graphic, Ground, OpaqueWeight(127)), MixEach(spriteColour, Ground, OpaqueWeight(127))},
      {500, 1, MixEach(graphic, Ground, OpaqueWeight(127)), spriteColour},
      {1000, 0, Ground, MixEach(spriteColour, Ground, OpaqueWeight(255))},
  };
  for (const Case& c : cases) {
    GraphicLayerManager manager;
    ShownFlatLayer(manager, 0, 2, 1, Ground);
    GraphicLayer* layer = ShownFlatLayer(manager, 1, 1, 1, graphic);
    layer->transmittance = c.transmittance;
    layer->spriteWithoutGraphicAttribute = c.withoutAttribute;
    auto picture = MakeSurface(3, 1, {0, spriteColour, 0});
    // The sprite takes only the middle pixel of its picture, {1, 0, 2, 1}. The last argument 1
    // puts it on target pixel 1, which the 1 × 1 layer does not reach.
    AttachShownSprite(*layer, picture.get(), {1, 0, 2, 1}, 1);
    auto target = MakeSurface(2, 1, {0, 0});
    ASSERT_TRUE(manager.ComposeAll(target.get(), graphics::WholePicture));
    EXPECT_EQ(PixelsOf(*target), (std::vector<uint32_t>{c.expectedGraphic, c.expectedSprite}))
        << "transmittance " << c.transmittance << " without attribute " << int{c.withoutAttribute};
  }
}

TEST(Compositor, AScaledLayerIsDrawnFromItsStretchedCopyAboutItsCentre) {
  GraphicLayerManager manager;
  GraphicLayer* layer = manager.CreateLayer(1);
  GiveGraphic(*layer, 2, 1, {0x00112233, 0x00445566});
  layer->visible = 1;
  layer->MoveTo(2, 1);
  // The scale centre is in picture coordinates: with the layer at (2, 1), picture pixel (1, 0) is
  // screen (3, 1).
  layer->SetScaleCentre(1, 0);
  layer->SetScale(2.0, 2.0);
  auto target = MakeSurface(6, 3, std::vector<uint32_t>(18, 0));
  ASSERT_TRUE(manager.ComposeAll(target.get(), graphics::WholePicture));
  // 4 × 2, drawn so that the centre (1, 0) stays at screen (3, 1).
  const uint32_t a = 0x00112233, b = 0x00445566;
  EXPECT_EQ(PixelsOf(*target), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0,  //
                                                      0, a, a, b, b, 0,  //
                                                      0, a, a, b, b, 0}));
  // Keeping (3, 1) fixed, the 4-wide copy starts at 3 − 1 × 2 = 1 and ends at 5. The centre's y is
  // 0, so the copy's two rows start at screen row 1. Hence drawOffsetX is 1 and the drawn rect is
  // {1, 1, 5, 3}.
  EXPECT_EQ(layer->drawOffsetX, 1);
  EXPECT_EQ(layer->scaleSurface.Width(), 4);
  EXPECT_TRUE(SameRect(layer->DrawnRect(), {1, 1, 5, 3}));

  // A new picture in the layer is scaled again although the scale did not change.
  GiveGraphic(*layer, 2, 1, {0x00778899, 0x00778899});
  ASSERT_TRUE(manager.ComposeAll(target.get(), graphics::WholePicture));
  EXPECT_EQ(target->Row(1)[1], 0x00778899u);
}

TEST(Compositor, AScaledAlphaLayerKeepsItsAlpha) {
  GraphicLayerManager manager;
  ShownFlatLayer(manager, 0, 2, 2, Ground);
  GraphicLayer* layer = manager.CreateLayer(1);
  // The alpha plane has to be stretched along with the colour: each of the four copied pixels
  // expects weight 128.
  GiveGraphic(*layer, 1, 1, {0x00F0F0F0}, SurfaceKind::Alpha, {0x00808080});
  layer->visible = 1;
  layer->SetScale(2.0, 2.0);
  auto target = MakeSurface(2, 2, std::vector<uint32_t>(4, 0));
  ASSERT_TRUE(manager.ComposeAll(target.get(), graphics::WholePicture));
  EXPECT_EQ(PixelsOf(*target), std::vector<uint32_t>(4, MixEach(0x00F0F0F0, Ground, 128)));
}

// A picture of four coloured quadrants turned a quarter clockwise about its centre: each quadrant moves
// one place clockwise, and the corners of the copy stay transparent.
TEST(Compositor, ARotatedLayerTurnsClockwiseAboutItsCentre) {
  const uint32_t topLeft = 0x00FF0000, topRight = 0x0000FF00, bottomLeft = 0x000000FF, bottomRight = 0x00FFFF00;
  GraphicLayerManager manager;
  ShownFlatLayer(manager, 0, 100, 100, Ground);
  GraphicLayer* layer = manager.CreateLayer(1);
  std::vector<uint32_t> pixels(40 * 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      pixels[static_cast<size_t>(y * 40 + x)] = y < 20 ? (x < 20 ? topLeft : topRight) : (x < 20 ? bottomLeft : bottomRight);
  GiveGraphic(*layer, 40, 40, pixels);
  layer->visible = 1;
  layer->MoveTo(30, 30);
  layer->SetRotationCentre(20, 20);
  layer->SetRotation(500);
  auto target = MakeSurface(100, 100, std::vector<uint32_t>(100 * 100, 0));
  ASSERT_TRUE(manager.ComposeAll(target.get(), graphics::WholePicture));
  EXPECT_EQ(layer->rotationSurface.Width(), 57);  // the diagonal 56.57 plus 1
  // The copy is an Alpha surface so that its corners, outside the turned picture, can be
  // transparent.
  EXPECT_EQ(layer->rotationSurface.Kind(), SurfaceKind::Alpha);
  auto at = [&](int x, int y) { return target->Row(y)[x]; };
  // The centre of the picture is at screen (50, 50); sample well inside each quadrant.
  EXPECT_EQ(at(40, 40), bottomLeft);
  EXPECT_EQ(at(60, 40), topLeft);
  EXPECT_EQ(at(60, 60), topRight);
  EXPECT_EQ(at(40, 60), bottomRight);
  // A corner of the copy is transparent: the Alpha blend's weight 255 still moves one step toward the
  // copy's colour there (black), and the ground outside the copy is untouched.
  EXPECT_EQ(at(25, 25), MixEach(0, Ground, 255));
  EXPECT_EQ(at(75, 75), MixEach(0, Ground, 255));
  EXPECT_EQ(at(5, 5), Ground);

  // The layer dirties where it is drawn: the whole copy.
  platform::Rect drawn = layer->DrawnRect();
  EXPECT_EQ(drawn.right - drawn.left, 57);
  // The 57-wide copy centred on 50 spans about 21.5 to 78.5, so these bounds leave half a pixel
  // for rounding.
  EXPECT_LE(drawn.left, 30 - 8);
  EXPECT_GE(drawn.right, 70 + 8);

  // A 100 × 50 picture gets a copy of 112 × 112.
  GiveFlatGraphic(*layer, 100, 50, White);
  ASSERT_TRUE(manager.ComposeAll(target.get(), graphics::WholePicture));
  // The copy's side is the whole part of the diagonal plus 1: √(100² + 50²) ≈ 111.8 gives 112,
  // just as 56.57 gave 57 for the 40 × 40 picture.
  EXPECT_EQ(layer->rotationSurface.Width(), 112);
  EXPECT_EQ(layer->rotationSurface.Height(), 112);
}

TEST(Compositor, ACacheStandsForTheLayersUpToItsNumber) {
  GraphicLayerManager manager;
  GraphicLayer* low = ShownFlatLayer(manager, 10, 2, 1, 0x00111111);
  GraphicLayer* high = manager.CreateLayer(30);
  GiveGraphic(*high, 1, 1, {0x00333333});
  high->visible = 1;
  // The cache stands for the layers up to 20 at 2 × 1, holding layer 10 as it is now (0x00111111).
  // Layer 30 lies above the cache and is still composed from its own picture.
  ASSERT_TRUE(manager.CreateCache(20, 2, 1));
  GiveFlatGraphic(*low, 2, 1, 0x00222222);  // a change below the cache is not seen
  auto target = MakeSurface(2, 1, {0, 0});
  // Layers 0 to 100 are asked for; below the cache's number, the cached pixels stand in.
  ASSERT_TRUE(manager.Compose(target.get(), graphics::WholePicture, 100, 0, 0));
  EXPECT_EQ(PixelsOf(*target), (std::vector<uint32_t>{0x00333333, 0x00111111}));
  manager.DropCache();
  // After DropCache the layers are composed again, and layer 10's new colour appears.
  ASSERT_TRUE(manager.ComposeAll(target.get(), graphics::WholePicture));
  EXPECT_EQ(PixelsOf(*target), (std::vector<uint32_t>{0x00333333, 0x00222222}));
}

TEST(Compositor, TheCoveragePassDarkensWhereLayersCover) {
  GraphicLayerManager manager;
  ShownFlatLayer(manager, 1, 1, 1, 0x00123456);
  GraphicLayer* half = manager.CreateLayer(2);
  GiveFlatGraphic(*half, 1, 1, 0x00123456, SurfaceKind::Alpha, 0x00808080);
  half->MoveTo(1, 0);
  half->visible = 1;
  auto target = MakeSurface(3, 1, std::vector<uint32_t>(3, White));
  // The coverage pass ignores the layers' colours, which are both 0x00123456. The opaque layer
  // makes pixel 0 black, the half-alpha layer leaves 255 − 128 = 0x7F, and the uncovered pixel 2
  // keeps White.
  ASSERT_TRUE(manager.Compose(target.get(), graphics::Unclipped, INT32_MAX, INT32_MIN, graphics::ComposeCoverage));
  EXPECT_EQ(PixelsOf(*target), (std::vector<uint32_t>{0, 0x007F7F7F, White}));
}

TEST(Compositor, TheParticleLayersCanBeLeftOut) {
  GraphicLayerManager manager;
  ShownFlatLayer(manager, 0, 1, 1, Ground);
  ShownFlatLayer(manager, 40, 1, 1, White);
  // particleState is global, so marking layer 40 as a particle layer here holds for every manager
  // until it is set back at the end.
  graphics::particleState.layers[3] = 40;
  auto target = MakeSurface(1, 1, {0});
  ASSERT_TRUE(manager.Compose(target.get(), graphics::WholePicture, INT32_MAX, INT32_MIN,
                              graphics::ComposeSkipParticles));
  EXPECT_EQ(target->Row(0)[0], Ground);
  // The crossfade draws each particle layer alone.
  manager.ComposeParticleLayers(target.get(), graphics::WholePicture);
  EXPECT_EQ(target->Row(0)[0], White);
  // Set back because particleState outlives this test.
  graphics::particleState.layers[3] = -1;
}

TEST(Compositor, ParticleSpritesFadeThroughTheWorkSurface) {
  GraphicLayerManager manager;
  GraphicLayer* petals = manager.CreateLayer(40);
  petals->visible = 1;
  petals->EnsureWorkSurface(2, 1);
  petals->workSurface.Row(0)[0] = White;  // uncovered: the petal shows
  petals->workSurface.Row(0)[1] = 0;      // covered by a layer above: the petal is hidden
  auto petal = MakeSurface(2, 1, {0x00FF00FF, 0x00FF00FF});
  AttachShownSprite(*petals, petal.get(), {0, 0, 2, 1});
  graphics::particleState.layers[0] = 40;
  auto target = MakeSurface(2, 1, {Ground, Ground});
  manager.ComposeParticleLayers(target.get(), graphics::WholePicture);
  EXPECT_EQ(PixelsOf(*target), (std::vector<uint32_t>{0x00FF00FF, Ground}));
  // ComposeParticleLayers leaves workSurfaceInUse at 0 once it has drawn the sprites.
  EXPECT_EQ(petals->workSurfaceInUse, 0);
  // Set back because particleState outlives this test.
  graphics::particleState.layers[0] = -1;
}

// Composing only a rectangle gives the same pixels there as composing everything, and leaves the rest of
// the target alone, sprites included.
TEST(Compositor, AClippedCompositionMatchesTheFullOneInsideTheClip) {
  GraphicLayerManager manager;
  GraphicLayer* ground = manager.CreateLayer(0);
  std::vector<uint32_t> pixels(8 * 8);
  // i × 0x030507 gives every ground pixel a different colour, so a pixel taken from the wrong
  // place would show.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i * 0x030507);
  GiveGraphic(*ground, 8, 8, pixels);
  ground->visible = 1;
  GraphicLayer* window = manager.CreateLayer(10);
  GiveFlatGraphic(*window, 6, 4, 0x00102030, SurfaceKind::Alpha, 0x00606060);
  window->MoveTo(1, 3);
  window->visible = 1;
  // Transmittance, an alpha sprite and the sepia filter above put blending, a sprite and a filter
  // inside the clip.
  window->transmittance = 300;
  auto glyph = MakeSurface(3, 3, std::vector<uint32_t>(9, 0x00FFEEDD), SurfaceKind::Alpha,
                           std::vector<uint32_t>(9, 0x00202020));
  AttachShownSprite(*window, glyph.get(), {0, 0, 3, 3}, 2, 0);
  GraphicLayer* sepia = manager.CreateLayer(20);
  ASSERT_TRUE(sepia->graphic.SetKind(SurfaceKind::FilterSepia));
  sepia->visible = 1;

  auto full = MakeSurface(8, 8, std::vector<uint32_t>(64, 0));
  ASSERT_TRUE(manager.ComposeAll(full.get(), graphics::WholePicture));
  const platform::Rect clip{2, 2, 5, 5};
  // Filling with 7 marks every pixel that the clipped pass must not write.
  auto part = MakeSurface(8, 8, std::vector<uint32_t>(64, 7));
  ASSERT_TRUE(manager.ComposeAll(part.get(), clip));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
      EXPECT_EQ(part->Row(y)[x], inside ? full->Row(y)[x] : 7u) << x << ", " << y;
    }
  auto none = MakeSurface(8, 8, std::vector<uint32_t>(64, 7));
  // A clip whose left equals its right is empty, and ComposeAll returns false for it.
  EXPECT_FALSE(manager.ComposeAll(none.get(), {3, 3, 3, 9}));
}

TEST(Compositor, GlyphsOfTheOriginalFontTakeTheirSpritesColour) {
  // originalFontSurface is global and is loaded from a built MVG: a 2 × 1 glyph with alpha 0 and
  // 0x80, plus a frame table of one cell. It is freed at the end so later tests start without it.
  ASSERT_TRUE(graphics::originalFontSurface.LoadMvg(
      MakeMvg({.colour = MakeBmp({.width = 2, .height = 1, .values = {0, 0}}),
               .alpha = MakeBmp({.width = 2, .height = 1, .values = {0x000000, 0x808080}}),
               .frameTable = FrameTableBytes({Cell(0, 0, 2, 1, 0)})})));
  GraphicLayerManager manager;
  GraphicLayer* layer = manager.CreateLayer(10);
  layer->visible = 1;
  ASSERT_TRUE(layer->PutOriginalFontGlyphWithColours(0, 0x000000FF, 0, -1, -1));  // red as 0x00BBGGRR
  auto target = MakeSurface(2, 1, {Ground, Ground});
  ASSERT_TRUE(manager.ComposeAll(target.get(), graphics::WholePicture));
  // Alpha 0 draws the red in full, and 0x80 blends with weight 128: the alpha values count
  // transparency, as in the Alpha layer cases.
  EXPECT_EQ(PixelsOf(*target), (std::vector<uint32_t>{0x00FF0000, MixEach(0x00FF0000, Ground, 128)}));
  graphics::originalFontSurface.Free();
}

// A stand-in for the accelerated renderer that records what the compositor hands it.
class RecordingRenderer : public graphics::AcceleratedRenderer {
 public:
  bool BeginScene(float, float, float) override { return true; }
  void PresentFrame(graphics::Surface*) override {}
  void SetPixelShader(graphics::PixelShader shader) override { calls.push_back("shader " + Name(shader)); }
  void DrawLayer(const GraphicLayer& layer) override { calls.push_back("layer " + std::to_string(layer.number)); }
  void DrawSprite(const GraphicLayer& layer, const graphics::Sprite&) override {
    calls.push_back("sprite of " + std::to_string(layer.number));
  }
  void CaptureFrame(GraphicLayerManager&, graphics::Surface*) override { calls.push_back("capture"); }
  // The function reaches "?" only for a value outside the listed shaders.
  static std::string Name(graphics::PixelShader shader) {
    switch (shader) {
      case graphics::PixelShader::None: return "none";
      case graphics::PixelShader::Greyscale: return "greyscale";
      case graphics::PixelShader::Sepia: return "sepia";
      case graphics::PixelShader::Negative: return "negative";
      case graphics::PixelShader::HardMask: return "hard mask";
      case graphics::PixelShader::SoftMask: return "soft mask";
    }
    return "?";
  }
  std::vector<std::string> calls;
};

TEST(Compositor, TheAcceleratedRendererGetsTheLayersWithTheNearestFilterAbove) {
  GraphicLayerManager manager;
  ShownFlatLayer(manager, 0, 2, 1, Ground);
  GraphicLayer* masked = manager.CreateLayer(5);
  GiveFlatGraphic(*masked, 2, 1, White);
  // maskMode 2 makes the renderer receive the soft mask shader for this layer.
  masked->graphic.maskMode = 2;
  masked->visible = 1;
  GraphicLayer* grey = manager.CreateLayer(10);
  ASSERT_TRUE(grey->graphic.SetKind(SurfaceKind::FilterGreyscale));
  grey->visible = 1;
  GraphicLayer* sepia = manager.CreateLayer(20);
  ASSERT_TRUE(sepia->graphic.SetKind(SurfaceKind::FilterSepia));
  sepia->visible = 1;
  GraphicLayer* above = manager.CreateLayer(30);
  above->visible = 1;
  graphics::Surface dot;
  ASSERT_TRUE(dot.Create(1, 1));
  AttachShownSprite(*above, &dot, {0, 0, 1, 1});

  RecordingRenderer renderer;
  graphics::InstallAcceleratedRenderer(&renderer);
  auto target = MakeSurface(2, 1, {1, 2});
  // While a renderer is installed, the software pass is refused and the target keeps {1, 2}.
  EXPECT_FALSE(manager.ComposeAll(target.get(), graphics::WholePicture));  // software composition refused
  EXPECT_TRUE(manager.Compose(target.get(), graphics::WholePicture, INT32_MAX, INT32_MIN, graphics::ComposeAccelerated));
  // CreateCache reports success but makes no cacheSurface.
  EXPECT_TRUE(manager.CreateCache(10, 2, 1));  // nothing with the renderer
  EXPECT_EQ(manager.cacheSurface, nullptr);
  EXPECT_TRUE(manager.CaptureFrame(target.get()));
  graphics::InstallAcceleratedRenderer(nullptr);
  EXPECT_EQ(PixelsOf(*target), (std::vector<uint32_t>{1, 2}));
  // Layers 0 and 5 lie under the greyscale filter at 10, so greyscale is set before each, and
  // layer 5 then adds its soft mask. Filters 10 and 20 set their own shaders as they are reached.
  // Layer 30 has no filter above it and gets none before itself and its sprite. The capture comes
  // last.
  EXPECT_EQ(renderer.calls, (std::vector<std::string>{"shader greyscale", "layer 0", "shader greyscale",
                                                      "shader soft mask", "layer 5", "shader greyscale",
                                                      "shader sepia", "shader none", "layer 30", "sprite of 30",
                                                      "capture"}));
  EXPECT_FALSE(manager.Compose(target.get(), graphics::WholePicture, INT32_MAX, INT32_MIN,
                               graphics::ComposeAccelerated));  // no renderer: no accelerated pass
}

}  // namespace
