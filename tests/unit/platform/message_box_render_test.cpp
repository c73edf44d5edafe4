// The picture of a drawn message box: the edition's face covers its texts, text and buttons show up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/box_layout.h"
#include "platform/message_box.h"
#include "platform/ui_font.h"

namespace platform {
namespace {

// One edition under test: the code page the font is opened for, the exact family name it must
// resolve to, and sample box text whose every character that font must cover.
struct FaceCase {
  CodePage codePage;
  const char* family;
  const char* text;
};

class BoxFaceTest : public ::testing::TestWithParam<FaceCase> {};

TEST_P(BoxFaceTest, CoversEveryCharacterOfTheEditionsBoxes) {
  const FaceCase& face = GetParam();
  UiFont font;
  // BoxFontPixels is the same size the box code uses, so coverage is checked for the face the
  // boxes actually get.
  ASSERT_TRUE(font.Open(face.codePage, BoxFontPixels));
  EXPECT_EQ(font.FamilyName(), face.family);
  for (char32_t character : DecodeUtf8(face.text))
    EXPECT_TRUE(font.Covers(character)) << "U+" << std::hex << static_cast<uint32_t>(character);
  // Beyond the sample text, the labels of all seven answer ids, in this code page, must be covered
  // too, since any of them can appear on a button.
  for (int answer : {IdOk, IdCancel, IdAbort, IdRetry, IdIgnore, IdYes, IdNo})
    for (char32_t character : ButtonLabel(answer, face.codePage))
      EXPECT_TRUE(font.Covers(character)) << "label U+" << std::hex << static_cast<uint32_t>(character);
}

INSTANTIATE_TEST_SUITE_P(
    Editions, BoxFaceTest,
    ::testing::Values(FaceCase{CodePage::ShiftJis, "IPAGothic",
                               "同一アプリケーションが既に起動されています２重起動終了します。よろしいですか？"
                               "フォルダが存在しないか権限が足りない為書き込み出来ませんでした。"},
                      FaceCase{CodePage::Gb2312, "WenQuanYi Zen Hei",
                               "已经正在运行，请勿尝试多开。多次启动数据文件系统存档文件无法写入"
                               "本游戏至少需以上的显示模式才可以正常启动。"}));

// Pixels darker than the box's background inside a rectangle.
int DarkPixels(const std::vector<uint32_t>& pixels, int stride, int x0, int y0, int x1, int y1) {
  // Only the lowest byte of each pixel is compared, and a pixel counts as dark when that byte is
  // below 0x80; the rectangle is half-open, x0 to x1 and y0 to y1 exclusive.
  int dark = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if ((pixels[static_cast<size_t>(y) * stride + x] & 0xFF) < 0x80) ++dark;
  return dark;
}

TEST(BoxPictureTest, DrawsTheTextLinesAndButtons) {
  UiFont font;
  ASSERT_TRUE(font.Open(CodePage::ShiftJis, BoxFontPixels));
  const BoxLayout layout = LayOutBox(font, "終了します。\nよろしいですか？", MbOkCancel, CodePage::ShiftJis);
  // The text's single line break gives exactly two lines, and MbOkCancel gives two buttons, Ok
  // first and Cancel second.
  ASSERT_EQ(layout.lines.size(), 2u);
  ASSERT_EQ(layout.buttons.size(), 2u);
  EXPECT_EQ(layout.buttons[0].answer, IdOk);
  EXPECT_EQ(layout.buttons[1].answer, IdCancel);
  const std::vector<uint32_t> pixels = DrawBox(font, layout, 0, -1);
  // The picture is one uint32_t per pixel, row by row, so layout.width serves as the stride for
  // DarkPixels.
  ASSERT_EQ(pixels.size(), static_cast<size_t>(layout.width) * layout.height);
  const int lineHeight = font.LineHeight();
  for (int line = 0; line < 2; ++line) {
    // Lines are expected to sit one font line height apart, starting at textY; each strip runs
    // from textX to the right edge and needs more than 20 dark pixels.
    const int top = layout.textY + line * lineHeight;
    EXPECT_GT(DarkPixels(pixels, layout.width, layout.textX, top, layout.width, top + lineHeight), 20) << line;
  }
  for (const BoxButton& button : layout.buttons) {
    // Only the button's interior, 3 pixels in from each edge, is counted, so the dark pixels have
    // to come from inside the button rather than from its outermost pixels.
    EXPECT_GT(DarkPixels(pixels, layout.width, button.x + 3, button.y + 3, button.x + button.width - 3,
                         button.y + button.height - 3),
              10);
    EXPECT_LE(button.x + button.width, layout.width);
    EXPECT_LE(button.y + button.height, layout.height);
  }
  // Above the buttons and between them lies plain background.
  EXPECT_EQ(DarkPixels(pixels, layout.width, 0, layout.buttons[0].y - 4, layout.width, layout.buttons[0].y), 0);
}

TEST(BoxPictureTest, DifferentCharactersDrawDifferentPictures) {
  UiFont font;
  ASSERT_TRUE(font.Open(CodePage::ShiftJis, BoxFontPixels));
  const BoxLayout first = LayOutBox(font, "あ", MbOk, CodePage::ShiftJis);
  const BoxLayout second = LayOutBox(font, "い", MbOk, CodePage::ShiftJis);
  // Equal widths keep both pictures the same shape, so the inequality below reflects the drawn
  // character and not a different box size.
  ASSERT_EQ(first.width, second.width);
  EXPECT_NE(DrawBox(font, first, 0, -1), DrawBox(font, second, 0, -1));
}

TEST(BoxPictureTest, FocusAndHoverChangeTheButtonOnly) {
  UiFont font;
  ASSERT_TRUE(font.Open(CodePage::ShiftJis, BoxFontPixels));
  const BoxLayout layout = LayOutBox(font, "text", MbYesNo, CodePage::ShiftJis);
  const auto plain = DrawBox(font, layout, 0, -1);
  // Changing the two trailing arguments from 0, -1 to 1, 1 is what this test treats as moving
  // focus and hover.
  const auto moved = DrawBox(font, layout, 1, 1);
  const BoxButton& second = layout.buttons[1];
  for (int y = 0; y < layout.height; ++y)
    for (int x = 0; x < layout.width; ++x) {
      const bool inFirst = x >= layout.buttons[0].x && x < layout.buttons[0].x + layout.buttons[0].width &&
                           y >= layout.buttons[0].y && y < layout.buttons[0].y + layout.buttons[0].height;
      const bool inSecond =
          x >= second.x && x < second.x + second.width && y >= second.y && y < second.y + second.height;
      // Outside both button rectangles every pixel must match; ASSERT stops at the first mismatch
      // and reports its x,y.
      if (!inFirst && !inSecond) ASSERT_EQ(plain[y * layout.width + x], moved[y * layout.width + x]) << x << "," << y;
    }
  // The pictures must still differ somewhere, which can only be inside a button.
  EXPECT_NE(plain, moved);
}

// Bounds on the number of wrapped lines are inclusive, allowing for font-dependent wrap points.
struct WrapCase {
  const char* text;
  size_t minLines;
  size_t maxLines;
};

class BoxWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(BoxWrapTest, BreaksAtLineBreaksAndWrapsWideLinesKeepingEveryCharacter) {
  const WrapCase& wrap = GetParam();
  UiFont font;
  ASSERT_TRUE(font.Open(CodePage::ShiftJis, BoxFontPixels));
  // Every wrapped line is checked against this width, in pixels.
  const int maxWidth = 160;
  const auto lines = WrapBoxText(font, wrap.text, maxWidth);
  EXPECT_GE(lines.size(), wrap.minLines) << wrap.text;
  EXPECT_LE(lines.size(), wrap.maxLines) << wrap.text;
  std::u32string kept;
  for (const auto& line : lines) {
    EXPECT_LE(font.TextWidth(line), maxWidth) << wrap.text;
    kept += line;
  }
  // Everything but the line breaks and the blanks where a line was wrapped is kept, in order.
  std::u32string expected;
  for (char32_t c : DecodeUtf8(wrap.text))
    if (c != U'\r' && c != U'\n' && c != U' ') expected.push_back(c);
  // Spaces are dropped from both sides, so blanks kept or swallowed at a wrap point do not matter;
  // for example, "a\r\nb\r\n" must keep exactly "ab".
  std::erase(kept, U' ');
  EXPECT_EQ(kept, expected) << wrap.text;
}

// A trailing line break still yields a final empty line, hence three lines for "a\r\nb\r\n", and
// an empty text yields one empty line.
INSTANTIATE_TEST_SUITE_P(Texts, BoxWrapTest,
                         ::testing::Values(WrapCase{"short", 1, 1}, WrapCase{"a\nb", 2, 2},
                                           WrapCase{"a\r\nb\r\n", 3, 3}, WrapCase{"", 1, 1},
                                           WrapCase{"同一アプリケーションが既に起動されています", 3, 3},
                                           WrapCase{"word word word word word word word word", 2, 4}));

TEST(Utf8DecodeTest, MalformedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(DecodeUtf8("a\xE3\x81\x82"), U"aあ");
  // A sequence cut short gives one replacement character per byte it has, here two.
  EXPECT_EQ(DecodeUtf8("\xE3\x81"), U"\uFFFD\uFFFD");
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");  // overlong
  // An encoded surrogate is rejected byte by byte, giving three replacement characters.
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
  EXPECT_EQ(DecodeUtf8("\xFF"), U"\uFFFD");
}

}  // namespace
}  // namespace platform
