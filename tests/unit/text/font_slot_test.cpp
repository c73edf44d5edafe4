// Font slots: construction, measuring, the canvas, the four effects' boxes, planes and colours, the glyph
// cache, and rendered glyphs against the font drawn directly.
#include "text/font_slot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/sprite.h"
#include "platform/font.h"
#include "platform/ui_font.h"
#include "text/text_sprite_rendering.h"
#include "text_fixture.h"

namespace {

// The masked alpha value of a pixel with no ink; 0 is fully opaque. Alpha also returns it for
// coordinates outside the sprite.
constexpr uint32_t Transparent = 0x00FFFFFF;

// Fixture whose helpers render through the global font slots and read the resulting alpha and
// colour planes.
class FontSlotTest : public texttest::TextTest {
 protected:
  // A sprite rendered by slot 0 with the colours and effect.
  graphics::Sprite Render(std::string_view utf8, int32_t effect, uint32_t colour = 0xFFFFFF, int32_t shadow = -1,
                          int32_t border = -1, int32_t slot = 0) {
    // Shadow and border -1 leave the colour to the system record's default, as the colour test
    // below shows.
    graphics::Sprite sprite;
    sprite.colour = colour;
    sprite.effect = effect;
    sprite.shadowColour = shadow;
    sprite.borderColour = border;
    EXPECT_TRUE(text::fontSlots[slot].DrawTextSprite(sprite, Bytes(utf8)));
    return sprite;
  }
  // Reading outside the sprite as transparent lets the shadow and border tests sample shifted
  // neighbours at the edges without range checks.
  static uint32_t Alpha(const graphics::Sprite& sprite, int x, int y) {
    if (x < 0 || y < 0 || x >= sprite.width || y >= sprite.height) return Transparent;
    // The top byte is masked off, so only the low three bytes decide opacity.
    return sprite.surface->AlphaRow(y)[x] & 0x00FFFFFF;
  }
  // Has no bounds check, so callers pass coordinates inside the sprite.
  static uint32_t Colour(const graphics::Sprite& sprite, int x, int y) { return sprite.surface->Row(y)[x]; }
  // True when every channel of the two pixels is within a few steps (edges of smoothed ink mix a little).
  static bool Near(uint32_t a, uint32_t b, int steps = 4) {
    // Compares the three low bytes one at a time; the top byte is ignored.
    for (int shift = 0; shift < 24; shift += 8) {
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > steps) return false;
    }
    return true;
  }
  // Counts only fully opaque pixels (alpha 0), not partly covered ones.
  static int Opaque(const graphics::Sprite& sprite) {
    int count = 0;
    for (int y = 0; y < sprite.height; ++y)
      for (int x = 0; x < sprite.width; ++x) count += Alpha(sprite, x, y) == 0;
    return count;
  }
};

TEST_F(FontSlotTest, ANewSlotMeasuresAndRendersA24PixelFont) {
  text::FontSlot& slot = text::fontSlots[0];
  EXPECT_EQ(slot.logFont.lfHeight, 24);
  // The Chinese edition switches the default character set from 128 to 134, as the end of this
  // test shows.
  EXPECT_EQ(slot.logFont.lfCharSet, 128);
  EXPECT_EQ(slot.superSampleFactor, 2);
  EXPECT_EQ(slot.cellWidth, 24);
  EXPECT_EQ(slot.linePitch, 24);
  text::TextSize size;
  ASSERT_TRUE(slot.Measure(Bytes("あ"), size));
  // One double-byte character at half a 24-pixel cell per byte gives 24.
  EXPECT_EQ(size.width, 24);
  EXPECT_EQ(size.height, 24);
  graphics::Sprite sprite = Render("あ", 0);
  EXPECT_EQ(sprite.width, 24);
  EXPECT_EQ(sprite.height, 24);
  EXPECT_GT(Opaque(sprite), 10);

  Prepare(resources::Edition::Chinese);
  EXPECT_EQ(text::fontSlots[0].logFont.lfCharSet, 134);
}

TEST_F(FontSlotTest, MeasuringCountsHalfACellPerByteOrAsksTheFont) {
  struct Case {
    std::string what;
    std::string text;  // UTF-8
    int32_t cellWidth;
    int32_t width;
    int32_t height;
  };
  // Width counts the text's bytes in the edition's code page at half a cell each. For example,
  // "ab@r(1,x)c" leaves a, b and c, so 3 × 12 = 36, and "@m(2)あい" leaves four bytes, so 48. With a
  // cell of 0 or below, the font's own extent is used instead: "あA" gives 24 + 12 = 36.
  const Case cases[] = {
      {"a complete ruby tag is left out", "ab@r(1,x)c", 24, 36, 24},
      {"a no-break tag is left out", "@m(2)あい", 24, 48, 24},
      {"a tag never closed runs to the end", "x@r(abc", 24, 12, 24},
      {"bytes past 1023 are not counted", std::string(2000, 'a'), 24, 1023 * 12, 24},
      {"a huge cell does not overflow", "ああ", INT32_MAX, INT32_MAX, 24},
      {"cell 0: the font's extent", "あA", 0, 36, 24},
      {"cell -1: the font's extent", "漢", -1, 24, 24},
  };
  text::FontSlot& slot = text::fontSlots[0];
  for (const Case& c : cases) {
    slot.cellWidth = c.cellWidth;
    text::TextSize size;
    ASSERT_TRUE(slot.Measure(Bytes(c.text), size)) << c.what;
    EXPECT_EQ(size.width, c.width) << c.what;
    EXPECT_EQ(size.height, c.height) << c.what;
  }
  // Empty text returns false and leaves the size as it was.
  text::TextSize untouched{7, 8};
  EXPECT_FALSE(slot.Measure("", untouched));
  EXPECT_EQ(untouched.width, 7);
}

TEST_F(FontSlotTest, TheCanvasFollowsTheFontAndTheLastRendering) {
  text::FontSlot& slot = text::fontSlots[0];
  EXPECT_FALSE(slot.HasCanvas());
  ASSERT_TRUE(slot.ResetCanvas());
  EXPECT_TRUE(slot.HasCanvas());
  EXPECT_EQ(slot.Height(), 48);  // factor 2 × 24
  EXPECT_FALSE(slot.HasColourPlane()) << "without a width the canvas is 0 wide";
  slot.logFont.lfWidth = 10;
  ASSERT_TRUE(slot.ResetCanvas());
  EXPECT_EQ(slot.Width(), 48);
  slot.logFont.lfWidth = 0;

  (void)Render("あ", text::FontEffectSmoothed);
  EXPECT_EQ(slot.superSampleFactor, 4);
  EXPECT_EQ(slot.Width(), 96);
  EXPECT_EQ(slot.Height(), 96);
  (void)Render("A", text::FontEffectPlain);
  EXPECT_EQ(slot.superSampleFactor, 1);
  EXPECT_EQ(slot.Width(), 96) << "a canvas large enough is not remade";
}

TEST_F(FontSlotTest, EachEffectHasItsBoxAndFactor) {
  struct Case {
    std::string what;
    int32_t effect;
    int32_t defaultEffect;
    int32_t width;
    int32_t height;
    int32_t factor;
    bool aliased;
  };
  // Effect 1 is plain with hard edges at factor 1, and 2 is smoothed at factor 4. Effects 3 and 4
  // add a 2-pixel margin. Below 1, the system record's default effect is used, so a default of 3
  // gives a shadow. Effect 5 and a default of 8 both fall back to plain.
  const Case cases[] = {
      {"plain", 1, 2, 24, 24, 1, true},
      {"smoothed", 2, 1, 24, 24, 4, false},
      {"shadow: two pixels more", 3, 2, 26, 26, 4, false},
      {"border: rounded up, two more", 4, 2, 26, 26, 4, false},
      {"below 1: the default", 0, 3, 26, 26, 4, false},
      {"the default 8 is plain", 0, 8, 24, 24, 1, true},
      {"5 is plain", 5, 2, 24, 24, 1, true},
  };
  for (const Case& c : cases) {
    core::systemRecord.defaultFontEffect = c.defaultEffect;
    graphics::Sprite sprite = Render("永", c.effect);
    EXPECT_EQ(sprite.width, c.width) << c.what;
    EXPECT_EQ(sprite.height, c.height) << c.what;
    EXPECT_EQ(text::fontSlots[0].superSampleFactor, c.factor) << c.what;
    ASSERT_NE(sprite.surface, nullptr);
    // Every effect yields an alpha surface whose source rectangle spans the full width.
    EXPECT_EQ(sprite.surface->Kind(), graphics::SurfaceKind::Alpha) << c.what;
    EXPECT_EQ(sprite.sourceRect.right, c.width);
    // True only when no pixel is partly covered; only the plain effect should keep that.
    bool onlyFull = true;
    for (int y = 0; y < sprite.height; ++y)
      for (int x = 0; x < sprite.width; ++x) onlyFull = onlyFull && (Alpha(sprite, x, y) == 0 || Alpha(sprite, x, y) == Transparent);
    EXPECT_EQ(onlyFull, c.aliased) << c.what;
  }
}

TEST_F(FontSlotTest, TheShadowIsTheGlyphTwoPixelsRightAndDownInTheShadowColour) {
  const uint32_t text = 0x336699, shadow = 0x102030;  // 0x00BBGGRR
  // The smoothed rendering of the same glyph is the reference for where the ink lies.
  graphics::Sprite plain = Render("永", text::FontEffectSmoothed, text);
  graphics::Sprite shadowed = Render("永", text::FontEffectShadow, text, shadow);
  int shadowOnly = 0;
  for (int y = 0; y < shadowed.height; ++y) {
    for (int x = 0; x < shadowed.width; ++x) {
      // cast is the reference pixel two up and left, that is, the ink whose shadow lands at (x,
      // y).
      const uint32_t own = Alpha(plain, x, y), cast = Alpha(plain, x - 2, y - 2);
      // Opaque wherever the glyph or its shadow is opaque (the reduction of one canvas: within a step).
      if (own == 0 || cast == 0) EXPECT_LE(Alpha(shadowed, x, y) & 0xFF, 1u) << x << "," << y;
      // Pixels covered only by the shadow carry its colour with red and blue swapped: 0x102030
      // reads as 0x302010.
      if (own == Transparent && cast == 0) {
        ++shadowOnly;
        EXPECT_TRUE(Near(Colour(shadowed, x, y), 0x302010u)) << "the shadow colour, read in drawing order";
      }
      if (own == 0) EXPECT_TRUE(Near(Colour(shadowed, x, y), 0x996633u)) << "the text colour, read in drawing order";
    }
  }
  // Makes sure enough shadow-only pixels were found for the check above to mean anything.
  EXPECT_GT(shadowOnly, 10);
}

TEST_F(FontSlotTest, TheBorderRingsTheGlyphInTheBorderColour) {
  const uint32_t text = 0xFFFFFF, border = 0x0000FF;
  // A solid block gives a large glyph with a ring around it that is easy to count.
  graphics::Sprite plain = Render("■", text::FontEffectSmoothed, text);
  graphics::Sprite bordered = Render("■", text::FontEffectBorder, text, -1, border);
  int ring = 0;
  for (int y = 0; y < bordered.height; ++y) {
    for (int x = 0; x < bordered.width; ++x) {
      // The text lies one pixel right and down of its place in the smoothed box; the ink spreads over the
      // two pixels on either side of that.
      if (Alpha(plain, x - 1, y - 1) == 0) {
        EXPECT_EQ(Colour(bordered, x, y), 0xFFFFFFu) << x << "," << y;
        // The diagonal neighbours of each text pixel must be fully opaque as well.
        for (int d : {-1, 1}) EXPECT_EQ(Alpha(bordered, x + d, y + d), 0u) << x << "," << y;
      }
      // 0x0000FF reads back as 0xFF0000 because drawn colours are read in swapped byte order.
      if (Alpha(bordered, x, y) == 0 && Colour(bordered, x, y) == 0xFF0000u) ++ring;
    }
  }
  EXPECT_GT(ring, 10) << "an opaque ring in the border colour";
}

TEST_F(FontSlotTest, ShadowAndBorderSizesFromTheSettingsAreClamped) {
  struct Case {
    std::string what;
    int32_t effect;
    int32_t thickness;  // "FontShadowThickSize" or "FontBorderThickSize"
    int32_t size;       // width and height of the glyph's box
  };
  // The thickness is clamped to the range 0 to 64. A negative value leaves the 24-pixel box, and a
  // huge one gives 24 + 64 = 88.
  const Case cases[] = {
      {"a negative shadow is none", text::FontEffectShadow, -3, 24},
      {"a huge shadow is 64 pixels", text::FontEffectShadow, 100000, 24 + 64},
      {"a negative border is none", text::FontEffectBorder, -1, 24},
      {"a huge border is 64 pixels", text::FontEffectBorder, INT32_MAX, 24 + 64},
  };
  for (const Case& c : cases) {
    // Both settings are set because each effect reads only its own.
    core::systemRecord.fontShadowThickSize = c.thickness;
    core::systemRecord.fontBorderThickSize = c.thickness;
    graphics::Sprite sprite = Render("■", c.effect);
    EXPECT_EQ(sprite.width, c.size) << c.what;
    EXPECT_EQ(sprite.height, c.size) << c.what;
    // The glyph still has ink, whatever thickness is clamped.
    EXPECT_GT(Opaque(sprite), 100) << c.what;
  }
}

TEST_F(FontSlotTest, FontsFromADamagedFileDrawNothingWrongAndStayInBounds) {
  text::FontSlot& slot = text::fontSlots[4];
  struct Case {
    std::string what;
    int32_t height;
    int32_t width;
    int32_t maxSize;  // the glyph's box, its shadow or border of 2 pixels included, is no larger
  };
  const Case cases[] = {
      {"a negative height", -24, 0, 3},
      {"a negative width", 24, -40, 26},
      {"no height", 0, 0, 3},
  };
  for (const Case& c : cases) {
    // Each case starts from the construction defaults before the font fields are damaged.
    slot.SetConstructionDefaults();
    slot.logFont.lfHeight = c.height;
    slot.logFont.lfWidth = c.width;
    slot.logFont.lfFaceName.fill('x');  // no terminating zero: read up to the field's end only
    // Every drawing effect is tried on each damaged font; the sprite stays within the bound and
    // its width is never negative.
    for (int32_t effect : {1, 2, 3, 4}) {
      graphics::Sprite sprite = Render("字", effect, 0xFFFFFF, -1, -1, 4);
      EXPECT_LE(sprite.width, c.maxSize) << c.what << ", effect " << effect;
      EXPECT_LE(sprite.height, c.maxSize) << c.what << ", effect " << effect;
      EXPECT_GE(sprite.width, 0) << c.what;
    }
    text::TextSize size;
    EXPECT_TRUE(slot.Measure(Bytes("字"), size)) << c.what;
  }
}

TEST_F(FontSlotTest, ColoursFillingAPlaneAndColoursDrawnAreReadInTheirOwnOrders) {
  // The same colour value reads back differently for a plane fill and for drawn text.
  graphics::Sprite smoothed = Render("■", text::FontEffectSmoothed, 0x0000FF);
  graphics::Sprite shadowed = Render("■", text::FontEffectShadow, 0x0000FF, 0x00FF00);
  EXPECT_EQ(Colour(smoothed, 12, 12), 0x0000FFu) << "the fill keeps the value: blue on screen";
  EXPECT_EQ(Colour(shadowed, 12, 12), 0xFF0000u) << "drawn text reads it 0x00BBGGRR: red";

  // A shadow of -1 takes the system record's default shadow colour; when that is -1 too, the
  // shadow is black.
  core::systemRecord.defaultShadowColour = 0x808080;
  graphics::Sprite byDefault = Render("■", text::FontEffectShadow, 0xFFFFFF, -1);
  core::systemRecord.defaultShadowColour = -1;
  graphics::Sprite black = Render("■", text::FontEffectShadow, 0xFFFFFF, -1);
  // The pixel one in from the bottom-right corner lies past the glyph, where only the shadow
  // lands.
  const int corner = byDefault.width - 1;
  EXPECT_EQ(Colour(byDefault, corner - 1, corner - 1), 0x808080u);
  EXPECT_EQ(Colour(black, corner - 1, corner - 1), 0x000000u) << "no colour at all: black";
}

// Cached glyphs are told apart by text, colour and effect: the same request shares a surface, and
// a different colour or effect makes a new one.
TEST_F(FontSlotTest, AGlyphIsRenderedOnceAndSharedWhileTheFontStays) {
  graphics::Sprite first = Render("字", 2, 0xFFFFFF);
  graphics::Sprite again = Render("字", 2, 0xFFFFFF);
  graphics::Sprite otherColour = Render("字", 2, 0x00FF00);
  graphics::Sprite otherEffect = Render("字", 3, 0xFFFFFF);
  EXPECT_EQ(first.surface, again.surface);
  EXPECT_NE(first.surface, otherColour.surface);
  EXPECT_NE(first.surface, otherEffect.surface);
  // Three distinct renderings give three entries; the repeated one adds none.
  EXPECT_EQ(text::fontSlots[0].Glyphs().Size(), 3u);

  // A new height means a new font, which empties the cache and renders 30 wide.
  text::fontSlots[0].logFont.lfHeight = 30;
  graphics::Sprite larger = Render("字", 2, 0xFFFFFF);
  EXPECT_NE(larger.surface, first.surface);
  EXPECT_EQ(larger.width, 30);
  EXPECT_EQ(text::fontSlots[0].Glyphs().Size(), 1u) << "a new font starts a new cache";
  // The earlier sprite still holds its own 24-pixel surface, and its rows remain readable.
  EXPECT_EQ(first.width, 24) << "sprites keep the glyphs they were given";
  EXPECT_NE(first.surface->Row(0), nullptr);

  // With the cache off, every rendering makes its own surface.
  text::fontSlots[0].UseGlyphCache(false);
  graphics::Sprite uncached = Render("字", 2, 0xFFFFFF);
  graphics::Sprite uncachedAgain = Render("字", 2, 0xFFFFFF);
  EXPECT_NE(uncached.surface, uncachedAgain.surface);
}

// The coverage (0 none to 255 full) of a 24 × 24 glyph drawn by the font at output size, smoothed.
std::vector<int> DirectCoverage(std::u32string_view text) {
  // Draws black text on a white 24 × 24 buffer, so coverage is 255 minus the low byte of each
  // pixel.
  platform::Font font;
  platform::FontSpec spec;
  spec.height = 24;
  EXPECT_TRUE(font.Open(spec));
  std::vector<uint32_t> pixels(24 * 24, 0xFFFFFF);
  font.Draw(text, 0, 0, 0x000000, {pixels.data(), 24, 24, 24}, platform::GlyphSmoothing::AntiAliased);
  std::vector<int> coverage;
  for (uint32_t pixel : pixels) coverage.push_back(255 - static_cast<int>(pixel & 0xFF));
  return coverage;
}

TEST_F(FontSlotTest, SmoothedGlyphsMatchTheFontDrawnDirectlyWithinATolerance) {
  for (std::string_view utf8 : {"永", "あ", "漢", "A"}) {
    graphics::Sprite sprite = Render(utf8, text::FontEffectSmoothed);
    std::vector<int> expected = DirectCoverage(platform::DecodeUtf8(utf8));
    double difference = 0, ourX = 0, ourY = 0, ourMass = 0, theirX = 0, theirY = 0, theirMass = 0;
    for (int y = 0; y < sprite.height; ++y) {
      for (int x = 0; x < sprite.width; ++x) {
        // Sprite alpha 0 is full ink, so 255 minus the alpha byte is coverage on the same scale as
        // the direct drawing.
        const int ours = 255 - static_cast<int>(Alpha(sprite, x, y) & 0xFF);
        // The index assumes the smoothed sprite is no wider than 24, the size of the direct
        // buffer.
        const int theirs = expected[static_cast<size_t>(y * 24 + x)];
        difference += std::abs(ours - theirs);
        ourX += ours * x, ourY += ours * y, ourMass += ours;
        theirX += theirs * x, theirY += theirs * y, theirMass += theirs;
      }
    }
    ASSERT_GT(ourMass, 0) << utf8;
    // The mean absolute difference per pixel must stay below 16 out of 255.
    EXPECT_LT(difference / (24 * 24), 16) << utf8 << ": coverage differs by anti-aliasing only";
    // The ink centroids must agree within half a pixel, and the total ink within 10 per cent.
    EXPECT_NEAR(ourX / ourMass, theirX / theirMass, 0.5) << utf8 << ": the glyph is where the font puts it";
    EXPECT_NEAR(ourY / ourMass, theirY / theirMass, 0.5) << utf8;
    EXPECT_NEAR(ourMass, theirMass, theirMass * 0.1) << utf8;
  }
}

TEST_F(FontSlotTest, EveryEditionDrawsItsTextWithoutBoxes) {
  for (resources::Edition edition : {resources::Edition::Japanese, resources::Edition::Chinese}) {
    Prepare(edition);
    graphics::Sprite missing = Render("\xEE\x80\x80", 2);  // U+E000: no face has it, the box is drawn
    for (std::string_view utf8 : {"们", "说", "あ", "字"}) {
      if (platform::FromUtf8(utf8).find('?') != std::string::npos) continue;  // not in the edition's code page
      graphics::Sprite sprite = Render(utf8, 2);
      int differ = 0;
      for (int y = 0; y < sprite.height; ++y)
        for (int x = 0; x < sprite.width; ++x) differ += Alpha(sprite, x, y) != Alpha(missing, x, y);
      // A character the edition supports must differ from the box glyph in more than 30 pixels.
      EXPECT_GT(differ, 30) << utf8;
    }
  }
}

TEST_F(FontSlotTest, SpritesOfASlotOutsideTheTenRenderNothing) {
  graphics::Sprite sprite;
  sprite.character = {'a', 0};
  // Slot 10 is out of range: the call still reports success but leaves the sprite without a
  // surface.
  EXPECT_TRUE(text::RenderCharSprite(10, sprite));
  EXPECT_EQ(sprite.surface, nullptr);
  // A negative slot has a cell width of 0, and a huge cell width is clamped to MaxLayoutCell.
  EXPECT_EQ(text::SlotCellWidth(-1), 0);
  text::fontSlots[2].cellWidth = INT32_MAX;
  EXPECT_EQ(text::SlotCellWidth(2), text::MaxLayoutCell);
  EXPECT_TRUE(text::RenderCharSprite(0, sprite));
  // One byte at half of slot 0's 24-pixel cell gives 12.
  EXPECT_EQ(sprite.width, 12);
}

}  // namespace
