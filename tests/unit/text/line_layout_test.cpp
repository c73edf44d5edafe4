// The line layout: glyph positions for wrapping, the line-start rule, ruby and no-break runs, page breaks,
// and markup that is broken or cut short.
#include "text/line_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "text_fixture.h"

namespace {

using texttest::Glyph;
using texttest::GlyphsOf;
using texttest::PlacedText;

// Page breaks clear the layer, as after the player's click, and are counted.
class CountingHost : public text::TextPageHost {
 public:
  // Counts each break, then clears the layer's text so the next glyph lands on an empty page, as
  // `textAreaFull` tests expect.
  void BreakPage(graphics::GraphicLayer& layer) override {
    ++breaks;
    layer.ClearText();
  }
  int breaks = 0;
};

class LineLayout : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    // The message window layer comes from the text fixture; the placements below imply 24-pixel
    // full-width cells, 12-pixel half-width cells and a 24-pixel line pitch.
    layer = MessageWindow(manager);
  }
  // Ruby in slot 1 with a 12-pixel font, cell and line.
  static void UseTwelvePixelRuby() {
    // These are global font settings, so every later layout in the test uses the 12-pixel ruby.
    text::FontSlot& ruby = text::fontSlots[1];
    ruby.logFont.lfHeight = 12;
    ruby.cellWidth = 12;
    ruby.linePitch = 12;
    core::systemRecord.rubyFontSlot = 1;
  }
  // Lays the whole text (UTF-8) out unit by unit from the cursor (x, y); returns the units.
  int LayOut(std::string_view utf8, int32_t x = 10, int32_t y = 5) {
    layer->cursorX = x;
    layer->cursorY = y;
    // The pre-wrap position is set together with the cursor so layout begins as if no wrap had
    // happened yet.
    layer->preWrapPosition = {x, y};
    return LayOutBytes(Bytes(utf8));
  }
  int LayOutBytes(const std::string& bytes) {
    int units = 0;
    for (size_t at = 0; at < bytes.size(); ++units) {
      // Each call returns the bytes it consumed; a zero would repeat forever, so the loop counts
      // it as a failure and stops.
      size_t used = text::LayoutTextUnit(layer, std::string_view(bytes).substr(at), host);
      EXPECT_GT(used, 0u) << "every unit makes progress";
      if (used == 0) break;
      at += used;
    }
    return units;
  }
  std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  }
  // The placed text of the glyphs from index `first` on, `count` of them.
  std::string Placed(size_t first, size_t count) {
    std::vector<Glyph> glyphs = GlyphsOf(*layer);
    std::string out;
    // Stops at the end of the glyphs, so a layout that placed fewer gives a shorter string instead
    // of reading past the vector.
    for (size_t i = first; i < first + count && i < glyphs.size(); ++i) out += (out.empty() ? "" : " ") + glyphs[i].Placed();
    return out;
  }

  graphics::GraphicLayerManager manager;
  graphics::GraphicLayer* layer = nullptr;
  CountingHost host;
};

struct PlacementCase {
  std::string what;
  std::string text;  // UTF-8
  int32_t x;         // cursor at the start
  int32_t y;
  size_t first;      // the glyphs compared
  size_t count;
  std::string placed;
};

TEST_F(LineLayout, GlyphsAreWhereTheCellsAndTheLineStartRulePutThem) {
  const PlacementCase cases[] = {
      {"full-width wrap after 23 cells", Repeat("あ", 25), 10, 5, 22, 3, "あ@538,5 あ@10,29 あ@34,29"},
      {"half-width advance half a cell", Repeat("A", 48), 10, 5, 45, 2, "A@550,5 A@10,29"},
      {"mixed widths", "あAい", 10, 5, 0, 3, "あ@10,5 A@34,5 い@46,5"},
      {"the full stop hangs", "あ。い", 538, 5, 0, 3, "あ@538,5 。@562,5 い@10,29"},
      {"a closing bracket hangs", "あ」", 538, 5, 0, 2, "あ@538,5 」@562,5"},
      {"small kana hang", "あっ", 538, 5, 0, 2, "あ@538,5 っ@562,5"},
      {"two listed characters begin the line", "あ。」", 538, 5, 0, 3, "あ@538,5 。@10,29 」@34,29"},
      {"full-width spaces after a hang are dropped", "あ。　　い", 538, 5, 0, 3, "あ@538,5 。@562,5 い@10,29"},
      {"no hang without a wrap", "あ。", 10, 5, 0, 2, "あ@10,5 。@34,5"},
      {"@r without ( is text", "@rx", 10, 5, 0, 3, "@@10,5 r@22,5 x@34,5"},
      {"@m without ( is text", "a@m", 10, 5, 0, 3, "a@10,5 @@22,5 m@34,5"},
  };
  for (const PlacementCase& c : cases) {
    layer->ClearText();
    LayOut(c.text, c.x, c.y);
    EXPECT_EQ(Placed(c.first, c.count), c.placed) << c.what;
  }
}

TEST_F(LineLayout, GlyphSizesFollowTheCellTheEffectAndTheRubySlot) {
  UseTwelvePixelRuby();
  struct Case {
    std::string what;
    int32_t effect;  // the layer's
    std::string sizes;
  };
  const Case cases[] = {
      {"smoothed by default", 0, "あ24x24 A12x24 字24x24 じ12x12"},
      {"plain", 1, "あ24x24 A12x24 字24x24 じ12x12"},
      {"a shadow of two pixels", 3, "あ26x26 A14x26 字26x26 じ14x14"},
      {"a border of two pixels", 4, "あ26x26 A14x26 字26x26 じ14x14"},
  };
  for (const Case& c : cases) {
    layer->ClearText();
    layer->fontEffect = c.effect;
    LayOut("あA字@r(1,じ)");
    std::string sizes;
    for (const Glyph& glyph : GlyphsOf(*layer)) {
      sizes += (sizes.empty() ? "" : " ") + glyph.text + std::to_string(glyph.width) + "x" + std::to_string(glyph.height);
    }
    EXPECT_EQ(sizes, c.sizes) << c.what;
  }
}

TEST_F(LineLayout, AHangingCharacterClearsThePageFullStateItsLineCaused) {
  LayOut("あ。", 538, 53);  // the wrap below the last line filled the page; the full stop goes back up
  EXPECT_EQ(PlacedText(*layer), "あ@538,53 。@562,53");
  EXPECT_EQ(host.breaks, 0);
  EXPECT_EQ(layer->textAreaFull, 1) << "the hanging stop itself ends the line";
  // This next unit finds the page full, so the host breaks the page once before placing it.
  LayOutBytes(Bytes("い"));
  EXPECT_EQ(host.breaks, 1);
  EXPECT_EQ(PlacedText(*layer), "い@10,5") << "the next unit starts a new page at the top-left corner";
}

TEST_F(LineLayout, RubyIsCentredOverItsCellsAndLeavesTheCursor) {
  UseTwelvePixelRuby();
  // Centring puts the ruby (48 − 36) / 2 = 6 pixels in, so か is at 16, and 12 pixels above the
  // line at y 5 − 12 = −7.
  LayOut("漢字@r(2,かんじ)x");
  // The ruby is 3 × 12 = 36 wide over 2 × 24 = 48 pixels of cells that end at x 58; it stands on the line.
  EXPECT_EQ(PlacedText(*layer), "漢@10,5 字@34,5 か@16,-7 ん@28,-7 じ@40,-7 x@58,5");
  for (const Glyph& glyph : GlyphsOf(*layer)) {
    if (glyph.text == "か") EXPECT_EQ(glyph.slot, 1);
  }
  // 70 is x after the cells (58) plus one half-width cell (12), so the ruby did not move the
  // cursor.
  EXPECT_EQ(layer->cursorX, 70);
  EXPECT_EQ(layer->preWrapPosition.x, 70);
}

TEST_F(LineLayout, RubyTagsAreReadAsTheyAreWritten) {
  struct Case {
    std::string what;
    std::string text;
    std::string placed;
  };
  const Case cases[] = {
      {"blanks before the count", "字@r(  1,じ)", "字@10,5 じ@10,-19"},
      {"count in hexadecimal", "字字@r(0x2,じ)", "字@10,5 字@34,5 じ@22,-19"},
      {"count in octal", "字字@r(02,じ)", "字@10,5 字@34,5 じ@22,-19"},
      {"no comma: no ruby", "字@r(1)x", "字@10,5 x@34,5"},
      {"a line break ends the tag", "字@r(1,じ\nx", "字@10,5 じ@10,-19 \n@34,5 x@46,5"},
      {"never closed: the rest is ruby", "字@r(1,じゅ", "字@10,5 じ@-2,-19 ゅ@22,-19"},
      {"a huge count does not overflow", "字@r(99999999999,x)", "字@10,5 x@-2147483648,-19"},
  };
  for (const Case& c : cases) {
    layer->ClearText();
    LayOut(c.text);
    EXPECT_EQ(PlacedText(*layer), c.placed) << c.what;
  }
}

TEST_F(LineLayout, ANoBreakRunThatWouldReachTheEdgeStartsOnANewLine) {
  struct Case {
    std::string what;
    int32_t x;
    std::string placed;
  };
  const Case cases[] = {
      {"40 pixels left: a new line first", 546, "あ@10,29 い@34,29 う@58,29"},
      {"80 pixels left: the run fits", 506, "あ@506,5 い@530,5 う@554,5"},
  };
  for (const Case& c : cases) {
    layer->ClearText();
    LayOut("@m(3)あいう", c.x);
    EXPECT_EQ(PlacedText(*layer), c.placed) << c.what;
  }
  layer->ClearText();
  LayOut("@m(0)あ", 546);
  EXPECT_EQ(PlacedText(*layer), "あ@546,5") << "an empty run is not measured";
  layer->ClearText();
  // A zero text area turns wrapping off, so the glyphs run on past 586.
  layer->textRect = {0, 0, 0, 0};
  LayOut("@m(3)あいう", 546);
  EXPECT_EQ(PlacedText(*layer), "あ@546,5 い@570,5 う@594,5") << "without a text area nothing wraps";
}

TEST_F(LineLayout, UnitsNeverReadPastTheText) {
  // Each text is its own allocation, so that a read past its end is seen by the address checker.
  const std::string texts[] = {"\x82", "@", "@r", "@r(", "@m(", "@m(2", "@r(1,\x82", "a\x82"};
  for (const std::string& bytes : texts) {
    auto copy = std::make_unique<char[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    std::string_view text(copy.get(), bytes.size());
    size_t at = 0;
    // At most ten units, so a unit that never advanced could not hang the test; `at` must land
    // exactly on the end, never past it.
    for (int units = 0; at < text.size() && units < 10; ++units) at += text::LayoutTextUnit(layer, text.substr(at), host);
    EXPECT_EQ(at, text.size()) << bytes;
  }
}

TEST_F(LineLayout, WithoutALayerTheWholeTextIsTakenAtOnce) {
  const std::string bytes = Bytes("あいう");
  // A null layer consumes the whole text in one call, while empty text returns 0, which is why
  // `LayOutBytes` guards against a zero step.
  EXPECT_EQ(text::LayoutTextUnit(nullptr, bytes, host), bytes.size());
  EXPECT_EQ(text::LayoutTextUnit(layer, "", host), 0u);
}

}  // namespace
