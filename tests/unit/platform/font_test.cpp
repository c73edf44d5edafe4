// Fonts by their Windows names: the face table, the GDI-shaped metrics and the faces that draw characters
// the named face lacks.
#include "platform/font.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/font_faces.h"

namespace {

using platform::CodePage;

// One lookup: a Windows face name and the selected code page, and the family expected to draw it.
struct FaceCase {
  std::string name;
  CodePage codePage;
  std::string family;
};

TEST(FontFaces, WindowsNamesMapToTheInstalledFaces) {
  // Names match regardless of letter case, full-width letters and the kind of space after "ＭＳ". A
  // known name maps to its family whatever the code page, as "MS PMincho" under GB2312 shows. Only
  // empty, unknown or Latin names fall back by code page: IPAGothic for Shift-JIS, WenQuanYi Zen
  // Hei for GB2312.
  const FaceCase cases[] = {
      {"ＭＳ ゴシック", CodePage::ShiftJis, "IPAGothic"},
      {"MS Gothic", CodePage::ShiftJis, "IPAGothic"},
      {"ms gothic", CodePage::ShiftJis, "IPAGothic"},
      {"ＭＳゴシック", CodePage::ShiftJis, "IPAGothic"},
      {"ＭＳ　ゴシック", CodePage::ShiftJis, "IPAGothic"},
      {"ＭＳ Ｐゴシック", CodePage::ShiftJis, "IPAPGothic"},
      {"MS PGothic", CodePage::ShiftJis, "IPAPGothic"},
      {"ＭＳ 明朝", CodePage::ShiftJis, "IPAMincho"},
      {"MS Mincho", CodePage::ShiftJis, "IPAMincho"},
      {"ＭＳ Ｐ明朝", CodePage::ShiftJis, "IPAPMincho"},
      {"MS PMincho", CodePage::Gb2312, "IPAPMincho"},
      {"宋体", CodePage::Gb2312, "WenQuanYi Zen Hei"},
      {"SimSun", CodePage::Gb2312, "WenQuanYi Zen Hei"},
      {"黑体", CodePage::Gb2312, "WenQuanYi Zen Hei"},
      {"楷体_GB2312", CodePage::Gb2312, "WenQuanYi Zen Hei"},
      {"微软雅黑", CodePage::ShiftJis, "WenQuanYi Zen Hei"},
      {"", CodePage::ShiftJis, "IPAGothic"},
      {"", CodePage::Gb2312, "WenQuanYi Zen Hei"},
      {"No Such Face 123", CodePage::ShiftJis, "IPAGothic"},
      {"No Such Face 123", CodePage::Gb2312, "WenQuanYi Zen Hei"},
      {"Arial", CodePage::ShiftJis, "IPAGothic"},  // fontconfig's Latin substitute is not taken
      {"IPAMincho", CodePage::Gb2312, "IPAMincho"},  // an installed family is itself
  };
  for (const FaceCase& c : cases) {
    EXPECT_EQ(platform::ResolveFaceFamily(c.name, c.codePage), c.family) << c.name;
  }
}

// A font of the edition opened for the test.
std::unique_ptr<platform::Font> OpenFont(std::string face, int32_t height, int32_t width = 0,
                                         CodePage codePage = CodePage::ShiftJis) {
  // EXPECT rather than ASSERT because gtest's fatal assertions need a void function; a failed Open
  // is reported and the font is still returned.
  auto font = std::make_unique<platform::Font>();
  platform::FontSpec spec;
  spec.faceName = std::move(face);
  spec.height = height;
  spec.width = width;
  spec.codePage = codePage;
  EXPECT_TRUE(font->Open(spec));
  return font;
}

TEST(Font, FullWidthCharactersAreAsWideAsTheCellAndHalfWidthOnesHalf) {
  struct Case {
    std::string face;
    int32_t height;
    int32_t width;
    CodePage codePage;
    std::u32string text;
    int32_t cx;
    int32_t cy;
  };
  // With width 0 a full-width character advances by the height and a half-width one by half, so
  // "漢字ab" at 24 is 24+24+12+12=72. A given width sets the half-width advance, so "あA" at width 10
  // is 20+10=30. The empty string still reports cy as the height, 16.
  const Case cases[] = {
      {"ＭＳ ゴシック", 24, 0, CodePage::ShiftJis, U"あ", 24, 24},
      {"ＭＳ ゴシック", 24, 0, CodePage::ShiftJis, U"A", 12, 24},
      {"ＭＳ ゴシック", 24, 0, CodePage::ShiftJis, U"漢字ab", 72, 24},
      {"ＭＳ ゴシック", 96, 0, CodePage::ShiftJis, U"あ", 96, 96},
      {"ＭＳ ゴシック", 24, 10, CodePage::ShiftJis, U"あA", 30, 24},  // width: the average, half a full cell
      {"ＭＳ 明朝", 20, 0, CodePage::ShiftJis, U"。", 20, 20},
      {"宋体", 24, 0, CodePage::Gb2312, U"汉", 24, 24},
      {"", 16, 0, CodePage::Gb2312, U"", 0, 16},
  };
  for (const Case& c : cases) {
    auto font = OpenFont(c.face, c.height, c.width, c.codePage);
    platform::TextExtent extent = font->Extent(c.text);
    EXPECT_EQ(extent.cx, c.cx) << c.face << " " << c.height;
    EXPECT_EQ(extent.cy, c.cy) << c.face << " " << c.height;
  }
}

TEST(Font, CharactersTheFaceLacksComeFromTheDefaultFaces) {
  struct Case {
    std::string face;
    CodePage codePage;
    char32_t character;
    std::string family;
  };
  // Each character is checked against the family actually chosen to draw it: the named face when
  // it has the glyph, otherwise one of the default families.
  const Case cases[] = {
      {"ＭＳ 明朝", CodePage::ShiftJis, U'字', "IPAMincho"},
      {"ＭＳ 明朝", CodePage::ShiftJis, U'这', "WenQuanYi Zen Hei"},  // simplified: neither IPA face has it
      {"宋体", CodePage::Gb2312, U'们', "WenQuanYi Zen Hei"},
      {"宋体", CodePage::Gb2312, U'ヿ', "IPAGothic"},  // Japanese: the Chinese face lacks it
      {"", CodePage::Gb2312, U'说', "WenQuanYi Zen Hei"},
  };
  for (const Case& c : cases) {
    auto font = OpenFont(c.face, 24, 0, c.codePage);
    EXPECT_EQ(font->FamilyOf(c.character), c.family) << c.face << " U+" << std::hex << static_cast<uint32_t>(c.character);
  }
}

// Pixels of a target of the size, all white.
struct Canvas {
  // Starts all white, so any pixel not 0xFFFFFF was written by a draw; Target passes the row
  // stride in pixels, equal to the width.
  Canvas(int width, int height) : width(width), height(height), pixels(static_cast<size_t>(width * height), 0xFFFFFF) {}
  platform::PixelTarget Target() { return {pixels.data(), width, height, static_cast<size_t>(width)}; }
  int Inked() const {
    int count = 0;
    for (uint32_t pixel : pixels) count += pixel != 0xFFFFFF;
    return count;
  }
  int width;
  int height;
  std::vector<uint32_t> pixels;
};

TEST(Font, DrawingInksInsideTheCellAndStaysInsideTheTarget) {
  auto font = OpenFont("ＭＳ ゴシック", 24);
  Canvas canvas(24, 24);
  font->Draw(U"口", 0, 0, 0x000000, canvas.Target(), platform::GlyphSmoothing::AntiAliased);
  // Drawn black at the origin of a 24-pixel cell; the lower bound only shows that a glyph was
  // drawn at all.
  EXPECT_GT(canvas.Inked(), 40);
  // The glyph lies inside the cell: the first and last rows and columns stay nearly clear.
  int topRow = 0;
  for (int x = 0; x < 24; ++x) topRow += canvas.pixels[static_cast<size_t>(x)] != 0xFFFFFF;
  // Fewer than 4 of the 24 top-row pixels may be inked.
  EXPECT_LT(topRow, 4);

  Canvas aliased(24, 24);
  font->Draw(U"口", 0, 0, 0x000000, aliased.Target(), platform::GlyphSmoothing::Aliased);
  // Aliased drawing writes only the full colour or leaves white, never an in-between grey.
  for (uint32_t pixel : aliased.pixels) EXPECT_TRUE(pixel == 0xFFFFFF || pixel == 0) << std::hex << pixel;

  Canvas offside(8, 8);  // drawn far outside: nothing is written
  // At x = -100 both 24-pixel characters end before column 0, and y = 50 is below the 8-row
  // target, so every write must be clipped.
  font->Draw(U"口口", -100, 50, 0x000000, offside.Target(), platform::GlyphSmoothing::AntiAliased);
  EXPECT_EQ(offside.Inked(), 0);
}

TEST(Font, BoldFacesDrawHeavierStrokesOnTheSameAdvances) {
  auto regular = OpenFont("ＭＳ ゴシック", 24);
  // The bold font copies the regular spec, changing only the weight to 700.
  platform::FontSpec boldSpec = regular->Spec();
  boldSpec.weight = 700;
  platform::Font bold;
  ASSERT_TRUE(bold.Open(boldSpec));
  Canvas thin(48, 24), heavy(48, 24);
  regular->Draw(U"口a", 0, 0, 0x000000, thin.Target(), platform::GlyphSmoothing::AntiAliased);
  bold.Draw(U"口a", 0, 0, 0x000000, heavy.Target(), platform::GlyphSmoothing::AntiAliased);
  // Bold must ink at least 21 more pixels than regular while its advances stay equal.
  EXPECT_GT(heavy.Inked(), thin.Inked() + 20);
  EXPECT_EQ(bold.Extent(U"口a").cx, regular->Extent(U"口a").cx);
}

TEST(Font, HugeSizesAreCapped) {
  // A height and width of 1 << 30 are both expected to be capped: the cell height and the
  // full-width advance each equal MaxFontPixels.
  auto font = OpenFont("", 1 << 30, 1 << 30);
  EXPECT_EQ(font->CellHeight(), platform::MaxFontPixels);
  EXPECT_EQ(font->Extent(U"あ").cx, platform::MaxFontPixels);
}

}  // namespace
