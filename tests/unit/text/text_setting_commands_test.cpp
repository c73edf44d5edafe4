// The text settings and font slot commands called as scripts call them: what each stores, and what they
// refuse.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "commands/text/text_commands.h"
#include "script/script_context.h"
#include "text_fixture.h"

namespace {

using texttest::PlacedText;

// One argument as a test writes it.
struct Arg {
  // For a Null argument, Call pushes a default-constructed cell, so the handler sees an argument
  // position without a value.
  enum class Kind { Int, Text, Null } kind = Kind::Int;
  int32_t value = 0;
  std::string text;
};
// These build each kind of argument, so a test can write its argument list as a brace list.
Arg Int(int32_t value) { return {Arg::Kind::Int, value, {}}; }
Arg Text(std::string text) { return {Arg::Kind::Text, 0, std::move(text)}; }
Arg Null() { return {Arg::Kind::Null, 0, {}}; }

// Runs the commands against the fixture's message window, with a script context whose text layer
// is selected.
class TextSettingCommands : public texttest::TextTest {
 protected:
  // Layer 10 is selected as the text layer, so a command given only a colour or value acts on
  // window. The test stops if that selection fails.
  void SetUp() override {
    TextTest::SetUp();
    window = MessageWindow(manager);
    context.layerManager = &manager;
    ASSERT_TRUE(context.SelectTextLayer(10));
  }
  // Calls the handler with the arguments; returns its integer result (0 without one).
  int32_t Call(script::CommandHandler handler, const std::vector<Arg>& arguments) {
    // Deques hold the values because emplace_back on a deque never moves elements already stored.
    // The pointers kept in earlier cells therefore stay valid while later arguments are added.
    std::deque<int32_t> ints;
    std::deque<std::string> texts;
    std::vector<script::ArgumentCell> cells;
    for (const Arg& argument : arguments) {
      if (argument.kind == Arg::Kind::Int) {
        cells.push_back({script::ArgumentCell::Kind::Integer, &ints.emplace_back(argument.value), 4});
      } else if (argument.kind == Arg::Kind::Text) {
        std::string& stored = texts.emplace_back(argument.text);
        cells.push_back({script::ArgumentCell::Kind::Text, stored.data(), static_cast<uint32_t>(stored.size())});
      } else {
        cells.push_back({});
      }
    }
    // A null result reads as 0, so a command that returns nothing cannot be told from one that
    // returns 0.
    script::CommandResultPtr result = handler(context, script::Arguments(cells));
    return result != nullptr ? result->value : 0;
  }

  graphics::GraphicLayerManager manager;
  graphics::GraphicLayer* window = nullptr;
  script::ScriptContext context;
};

// Layer 11 is created so the command has a second existing layer to switch to. With only a layer
// number, textRect is not touched and the cursor keeps its 0.
TEST_F(TextSettingCommands, TextWindowSetChoosesTheLayerAndItsArea) {
  graphics::GraphicLayer* other = manager.CreateLayer(11);
  Call(text::TextWindowSetCommand, {Int(11)});
  EXPECT_EQ(context.textLayerNumber, 11);
  EXPECT_EQ(context.textLayer, other);
  EXPECT_EQ(other->cursorX, 0) << "without a rectangle the cursor stays";

  // The four extra arguments form the rectangle. The cursor and the pre-wrap y move to its
  // top-left corner, (20, 30).
  Call(text::TextWindowSetCommand, {Int(11), Int(20), Int(30), Int(300), Int(200)});
  EXPECT_EQ(other->textRect.left, 20);
  EXPECT_EQ(other->textRect.bottom, 200);
  EXPECT_EQ(other->cursorX, 20);
  EXPECT_EQ(other->cursorY, 30);
  EXPECT_EQ(other->preWrapPosition.y, 30);

  Call(text::TextWindowSetCommand, {Int(50)});  // no such layer: the number changes, the layer stays
  EXPECT_EQ(context.textLayerNumber, 50);
  EXPECT_EQ(context.textLayer, other);
  Call(text::TextColorCommand, {Int(0x123456)});
  EXPECT_EQ(other->textColour, 0xFFFFFF) << "TextColor looks for layer 50 and finds nothing";
}

// Each field is set to 77 first, so a stored value can be told from an untouched one. A colour
// above 0xFFFFFF or below 0 is stored as -1. With two arguments, the first is the layer number
// (10, the window) and the second is the colour.
TEST_F(TextSettingCommands, ColoursAboveTheRangeAreStoredAsTheDefault) {
  struct Case {
    script::CommandHandler handler;
    // A pointer to member lets one table check textColour, shadowColour and borderColour.
    int32_t graphics::GraphicLayer::*field;
    std::vector<Arg> arguments;
    int32_t stored;
  };
  const Case cases[] = {
      {text::TextColorCommand, &graphics::GraphicLayer::textColour, {Int(0x123456)}, 0x123456},
      {text::TextColorCommand, &graphics::GraphicLayer::textColour, {Int(0x1000000)}, -1},
      {text::TextColorCommand, &graphics::GraphicLayer::textColour, {Int(-2)}, -1},
      {text::TextColorCommand, &graphics::GraphicLayer::textColour, {Int(10), Int(0xFFFFFF)}, 0xFFFFFF},
      {text::TextShadowColorCommand, &graphics::GraphicLayer::shadowColour, {Int(0x808080)}, 0x808080},
      {text::TextShadowColorCommand, &graphics::GraphicLayer::shadowColour, {Int(10), Int(-5)}, -1},
      {text::TextBorderColorCommand, &graphics::GraphicLayer::borderColour, {Int(0x0000FF)}, 0x0000FF},
      {text::TextBorderColorCommand, &graphics::GraphicLayer::borderColour, {Int(0x7FFFFFFF)}, -1},
  };
  for (const Case& c : cases) {
    window->*c.field = 77;
    Call(c.handler, c.arguments);
    EXPECT_EQ(window->*c.field, c.stored);
  }
  window->textColour = 5;
  Call(text::TextColorCommand, {Int(10), Int(1), Int(2)});
  EXPECT_EQ(window->textColour, 5) << "three arguments change nothing";
}

// DefaultTextWindowGroup stores its integer arguments in order. With 10, 12, a null cell and 14,
// the count is 3 and the third entry is 14: the null cell is skipped, not stored as zero. Twenty
// arguments are capped at 16, and no arguments empty the group.
TEST_F(TextSettingCommands, TheGroupTheAlreadyColourTheRubyAndTheLayerFont) {
  core::SystemRecord& record = core::systemRecord;
  Call(text::DefaultTextWindowGroupCommand, {Int(10), Int(12), Null(), Int(14)});
  ASSERT_EQ(record.textWindowGroupCount, 3);
  EXPECT_EQ(record.textWindowGroup[2], 14);
  std::vector<Arg> many(20, Int(3));
  Call(text::DefaultTextWindowGroupCommand, many);
  EXPECT_EQ(record.textWindowGroupCount, 16);
  Call(text::DefaultTextWindowGroupCommand, {});
  EXPECT_EQ(record.textWindowGroupCount, 0);

  // TextAlreadyColor takes exactly one colour. Two arguments leave the stored 0x808080, and no
  // argument resets it to -1.
  Call(text::TextAlreadyColorCommand, {Int(0x808080)});
  EXPECT_EQ(record.alreadyReadColour, 0x808080);
  Call(text::TextAlreadyColorCommand, {Int(1), Int(2)});
  EXPECT_EQ(record.alreadyReadColour, 0x808080);
  Call(text::TextAlreadyColorCommand, {});
  EXPECT_EQ(record.alreadyReadColour, -1);

  // The result is compared with the slot stored before each call. That is 0 from
  // ResetTextSettings, then 4 once set, and still 4 when 10 is refused.
  EXPECT_EQ(Call(text::RubyFontSetCommand, {}), 0);
  EXPECT_EQ(Call(text::RubyFontSetCommand, {Int(4)}), 4);
  EXPECT_EQ(Call(text::RubyFontSetCommand, {Int(10)}), 4) << "slots outside 0 to 9 are refused";

  // FontSet takes a layer number and a slot from 0 to 9. A slot of 10 or -1, or a missing slot,
  // leaves the layer's 9.
  Call(text::FontSetCommand, {Int(10), Int(9)});
  EXPECT_EQ(window->fontSlot, 9);
  for (const std::vector<Arg>& refused : {std::vector<Arg>{Int(10), Int(10)}, {Int(10), Int(-1)}, {Int(10)}}) {
    Call(text::FontSetCommand, refused);
    EXPECT_EQ(window->fontSlot, 9);
  }
}

// Both commands add a sprite to the selected text layer, in call order. The cursor starts at the
// text area's left, 10, and each glyph advances 24, so two glyphs give 58. With textLayer cleared,
// the call adds no sprite.
TEST_F(TextSettingCommands, PictureFontGlyphsGoToTheTextLayer) {
  Call(text::GraphicFontCommand, {Int(5)});
  Call(text::OriginalFontCommand, {Int(12)});
  std::vector<texttest::Glyph> glyphs = texttest::GlyphsOf(*window);
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(glyphs[0].text, "@g(5)");
  EXPECT_EQ(glyphs[1].text, "@o(12)");
  EXPECT_EQ(window->cursorX, 58) << "a glyph without a picture advances a cell";
  context.textLayer = nullptr;
  Call(text::GraphicFontCommand, {Int(5)});
  EXPECT_EQ(texttest::GlyphsOf(*window).size(), 2u);
}

// The argument count picks the layout. Four are slot, face, height and weight; five put a width
// before the weight; six put cell width and line pitch after the weight; seven have both. Without
// explicit cells, the cell width follows the height, and the line pitch follows the width if one
// is given, else the height. Negative sizes become 0.
TEST_F(TextSettingCommands, DefaultFontSetDefinesASlotByItsArgumentCount) {
  struct Case {
    std::string what;
    std::vector<Arg> arguments;
    int32_t height;
    int32_t width;
    int32_t weight;
    int32_t cellWidth;
    int32_t linePitch;
  };
  const Case cases[] = {
      {"height and weight", {Int(3), Text("MS Mincho"), Int(20), Int(400)}, 20, 0, 400, 20, 20},
      {"with a width", {Int(3), Text("MS Mincho"), Int(20), Int(16), Int(400)}, 20, 16, 400, 20, 16},
      {"with cells", {Int(3), Text("MS Mincho"), Int(20), Int(400), Int(22), Int(30)}, 20, 0, 400, 22, 30},
      {"width and cells", {Int(3), Text("x"), Int(20), Int(16), Int(700), Int(18), Int(19)}, 20, 16, 700, 18, 19},
      {"negative sizes", {Int(3), Text("x"), Int(-20), Int(-16), Int(400)}, 0, 0, 400, 0, 0},
  };
  // Slot 3 is written again by every case, so each expectation reflects only that case's
  // arguments.
  text::FontSlot& slot = text::fontSlots[3];
  for (const Case& c : cases) {
    Call(text::DefaultFontSetCommand, c.arguments);
    EXPECT_EQ(slot.logFont.lfHeight, c.height) << c.what;
    EXPECT_EQ(slot.logFont.lfWidth, c.width) << c.what;
    EXPECT_EQ(slot.logFont.lfWeight, c.weight) << c.what;
    EXPECT_EQ(slot.cellWidth, c.cellWidth) << c.what;
    EXPECT_EQ(slot.linePitch, c.linePitch) << c.what;
    EXPECT_EQ(slot.logFont.lfCharSet, 128) << c.what;
    EXPECT_TRUE(slot.HasCanvas()) << c.what;
  }
  Call(text::DefaultFontSetCommand, {Int(3), Text("MS Mincho"), Int(20), Int(400)});
  EXPECT_STREQ(slot.logFont.lfFaceName.data(), "MS Mincho");

  // A face is kept to 31 bytes, never half a character.
  const std::string longFace = Bytes("ＭＳ ゴシック") + std::string(17, 'x') + Bytes("字");  // 13 + 17 + 2 bytes
  // 13 plus 17 bytes fill 30. The 31st byte would be the lead byte of 字, so the face stops at 30
  // rather than holding half a character.
  Call(text::DefaultFontSetCommand, {Int(3), Text(longFace), Int(20), Int(400)});
  EXPECT_EQ(std::string(slot.logFont.lfFaceName.data()), longFace.substr(0, 30));

  // Slots 10 and -1 are outside 0 to 9, three arguments are too few and eight are too many. Each
  // refused call leaves the height at the 20 of the last accepted one.
  const core::LogFont before = slot.logFont;
  for (const std::vector<Arg>& refused : {std::vector<Arg>{Int(10), Text("x"), Int(30), Int(400)},
                                          {Int(-1), Text("x"), Int(30), Int(400)},
                                          {Int(3), Text("x"), Int(30)},
                                          {Int(3), Text("x"), Int(30), Int(1), Int(2), Int(3), Int(4), Int(5)}}) {
    Call(text::DefaultFontSetCommand, refused);
    EXPECT_EQ(slot.logFont.lfHeight, before.lfHeight);
  }
}

// DefaultFontEffect stores its argument plus one, so 0 becomes 1 and 7 becomes 8, yet INT32_MAX
// stays INT32_MAX. Default shadow and border colours outside 0 to 0xFFFFFF become -1. The call
// without arguments must leave each stored value as it is.
TEST_F(TextSettingCommands, TheDefaultEffectAndColours) {
  core::SystemRecord& record = core::systemRecord;
  struct Case {
    script::CommandHandler handler;
    int32_t core::SystemRecord::*field;
    int32_t argument;
    int32_t stored;
  };
  const Case cases[] = {
      {text::DefaultFontEffectCommand, &core::SystemRecord::defaultFontEffect, 0, 1},
      {text::DefaultFontEffectCommand, &core::SystemRecord::defaultFontEffect, 7, 8},
      {text::DefaultFontEffectCommand, &core::SystemRecord::defaultFontEffect, INT32_MAX, INT32_MAX},
      {text::DefaultTextShadowColorCommand, &core::SystemRecord::defaultShadowColour, 0x102030, 0x102030},
      {text::DefaultTextShadowColorCommand, &core::SystemRecord::defaultShadowColour, -5, -1},
      {text::DefaultTextShadowColorCommand, &core::SystemRecord::defaultShadowColour, 0x1000000, -1},
      {text::DefaultTextBorderColorCommand, &core::SystemRecord::defaultBorderColour, 0xFFFFFF, 0xFFFFFF},
      {text::DefaultTextBorderColorCommand, &core::SystemRecord::defaultBorderColour, -1, -1},
  };
  for (const Case& c : cases) {
    Call(c.handler, {Int(c.argument)});
    EXPECT_EQ(record.*c.field, c.stored) << c.argument;
    Call(c.handler, {});
    EXPECT_EQ(record.*c.field, c.stored) << "no argument: nothing";
  }
}

// DefaultFontEffect(2) stores 3, the value the third glyph then sets on the layer itself. Both of
// those glyphs measure 26, two more than the plain 24. The stored default of 1 from
// DefaultFontEffect(0) does not override the layer's own 3.
TEST_F(TextSettingCommands, UnstyledTextTakesTheDefaultEffect) {
  Call(text::DefaultFontEffectCommand, {Int(0)});
  window->PutCharacterCurrentFont(Bytes("字"));
  Call(text::DefaultFontEffectCommand, {Int(2)});
  window->PutCharacterCurrentFont(Bytes("字"));
  Call(text::DefaultFontEffectCommand, {Int(0)});
  window->fontEffect = 3;
  window->PutCharacterCurrentFont(Bytes("字"));
  std::vector<texttest::Glyph> glyphs = texttest::GlyphsOf(*window);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[0].width, 24) << "plain";
  EXPECT_EQ(glyphs[1].width, 26) << "the default shadow";
  EXPECT_EQ(glyphs[2].width, 26) << "a sprite's own effect 3 ignores the plain default";
}

}  // namespace
