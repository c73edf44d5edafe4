// The choice engine on small source scripts: where text and image options go and how they look while the
// player chooses, the numbers the options take, what a sub-menu script, a timed block or a quit does to
// the choice, and that nothing of a choice is left on the picture when it ends.
#include "commands/text/choice_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/system_record.h"
#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "script/command_table.h"
#include "script/script_context.h"
#include "support/temp_folder.h"
#include "support/time_scale.h"
#include "text/chosen_options.h"
#include "text/select_area_manager.h"
#include "unit/graphics/layer_fixture.h"
#include "unit/text/player_driver.h"
#include "window/game_window.h"

namespace text {
namespace {

using texttest::Input;
using texttest::KeyDown;
using texttest::LeftDown;
using texttest::PlayerDriver;
using texttest::RightDown;

// The sprites of a layer as a choice left them, copied under the engine lock.
std::vector<graphics::Sprite> SpritesOf(const graphics::GraphicLayer& layer) {
  graphics::EngineLockHold hold(graphics::engineLock);
  std::vector<graphics::Sprite> sprites;
  for (const auto& sprite : layer.sprites)
    if (sprite != nullptr) sprites.push_back(*sprite);
  return sprites;
}

// A restricted-mode command whose handler the tests replace, to act inside a timed block.
constexpr std::string_view Hook = "Random";
std::function<void(script::ScriptContext&)> hookAction;
script::CommandResultPtr RunHook(script::ScriptContext& context, const script::Arguments&) {
  if (hookAction) hookAction(context);
  return nullptr;
}

class ChoiceEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    driver.Open();
    savedHook = script::SwapCommandHandler(Hook, RunHook);
    hookAction = {};
    context = std::make_unique<script::ScriptContext>();
    context->layerManager = &layers;
    textLayer = layers.CreateLayer(10);
    textLayer->visible = 1;
    textLayer->x = 24;
    textLayer->y = 382;
    textLayer->textRect = platform::Rect{10, 5, 586, 78};
    textLayer->ResetTextCursor();
    context->textLayer = textLayer;
    context->textLayerNumber = 10;
    // Two 8 × 8 characters for image options.
    source = layers.CreateLayer(50);
    ASSERT_TRUE(source->graphic.LoadMvg(MakeMvg(
        {.colour = MakeBmp(BmpPicture{.width = 16, .height = 8, .values = std::vector<uint32_t>(128, 9)}),
         .frameTable = FrameTableBytes({Cell(0, 0, 8, 8, 100), Separator(), Cell(8, 0, 8, 8, 100)})})));
    images = layers.CreateLayer(60);
    images->visible = 1;
  }
  void TearDown() override {
    (void)script::SwapCommandHandler(Hook, savedHook);
    hookAction = {};
    context.reset();
    driver.Close();
  }

  // Runs the source script with the steps answering its waits; returns the number of waits that ended.
  int Play(const std::vector<std::string>& lines, const std::vector<PlayerDriver::Step>& steps,
           bool subMenuEnabled = false) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    folder.Write("choice.mvs", text);
    EXPECT_TRUE(context->CallScriptFile("choice.mvs"));
    context->topFrame->subMenuEnabled = subMenuEnabled ? 1 : 0;
    return driver.Play([this] { (void)context->Run(); }, steps);
  }

  testsupport::WorkingTempFolder folder;
  PlayerDriver driver;
  graphics::GraphicLayerManager layers;
  graphics::GraphicLayer* textLayer = nullptr;
  graphics::GraphicLayer* source = nullptr;
  graphics::GraphicLayer* images = nullptr;
  std::unique_ptr<script::ScriptContext> context;
  script::CommandHandler savedHook = nullptr;
};

TEST_F(ChoiceEngineTest, TextOptionsAreLaidOutFromTheSelectPosition) {
  RecordOptionChosen(9, 3, 1, 1);  // an earlier run chose the second option
  core::systemRecord.skipMode = 1;
  std::vector<graphics::Sprite> seen;
  const int waits = Play(
      {
          "SelectPosition(10, 20, 30, 0, 40)",
          "SelectMode(0, 0x00FF00, 0x0000FF, 0x111111, 0x222222)",
          "SelectID(9)",
          "Select() {",
          "  Case(\"one\") { Flag[1] = 1 }",
          "  Case(\"two\") { Flag[1] = 2 }",
          "  Case(\"three\", 300, 200) { Flag[1] = 3 }",
          "}",
      },
      {[&]() -> std::vector<Input> {
        seen = SpritesOf(*textLayer);
        // The second option's line: from 5 above its text to one step below it, across the text area.
        return {LeftDown(100, 382 + 75 + 3)};
      }});
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(context->Flag[1], 2);
  struct Expected {
    const char* text;
    int32_t x, y;
    uint32_t colour;
    uint8_t visible;
  };
  const Expected expected[] = {
      {"one", 30, 35, 0x0000FF, 1},   {"one", 30, 35, 0x00FF00, 0},
      {"two", 30, 75, 0x222222, 1},   {"two", 30, 75, 0x111111, 0},  // chosen before: the chosen colours
      {"three", 300, 200, 0x0000FF, 1}, {"three", 300, 200, 0x00FF00, 0},
  };
  ASSERT_EQ(seen.size(), std::size(expected));
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].text, expected[i].text) << i;
    EXPECT_EQ(seen[i].x, expected[i].x) << i;
    EXPECT_EQ(seen[i].y, expected[i].y) << i;
    EXPECT_EQ(seen[i].colour, expected[i].colour) << i;
    EXPECT_EQ(seen[i].visible, expected[i].visible) << i;
    EXPECT_EQ(seen[i].id, 1) << i;
  }
  EXPECT_TRUE(SpritesOf(*textLayer).empty()) << "the options are gone with the choice";
  EXPECT_EQ(core::systemRecord.skipMode, 0) << "a choice ends skip mode";
}

TEST_F(ChoiceEngineTest, TheOtherSelectModesAndAMissingLayer) {
  struct Case {
    const char* what;
    std::vector<std::string> settings;
    size_t textSprites;  // in the text layer while the player chooses
  };
  const Case cases[] = {
      {"mode 2: a text per option and a hidden focus image", {"SelectPosition(10, 0, 0, 0, 30)", "SelectMode(2, 50, 1)"}, 4},
      {"mode 1: nothing to see, the keys still choose", {"SelectPosition(10)", "SelectMode(1)"}, 0},
      {"options on a layer that does not exist", {"SelectPosition(77)"}, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = c.settings;
    lines.insert(lines.end(), {"Select() {", "  Case(\"one\") { Flag[1] = 1 }", "  Case(\"two\") { Flag[1] = 2 }",
                               "}"});
    std::vector<graphics::Sprite> seen;
    Play(lines, {[&]() -> std::vector<Input> {
           seen = SpritesOf(*textLayer);
           return {KeyDown(VkDown), KeyDown(VkDown), KeyDown(texttest::VkReturn)};
         }});
    EXPECT_EQ(context->Flag[1], 2) << c.what;
    EXPECT_EQ(seen.size(), c.textSprites) << c.what;
    if (c.textSprites == 4) {
      EXPECT_EQ(seen[1].kind, graphics::SpriteKind::Image) << c.what;
      EXPECT_EQ(seen[1].visible, 0) << c.what;
      EXPECT_EQ(seen[1].characterNumber, 1) << c.what;
      EXPECT_EQ(seen[3].y - seen[1].y, 30) << c.what << ": one step apart";
    }
    context->Flag[1] = 0;
    textLayer->ResetTextCursor();
  }
}

// Numbers go to the options in order: a Case2 whose condition is false takes none, the image of
// AlreadyIndicatePreceding takes one. The select id remembers the number chosen.
TEST_F(ChoiceEngineTest, OptionNumbersAndTheImageOfAnOptionChosenBefore) {
  RecordOptionChosen(11, 5, 0, 1);
  std::vector<graphics::Sprite> seen;
  Play(
      {
          "SelectID(11)",
          "Select() {",
          "  Case(\"a\", 0, 0, 100, 100, 300, 130) { Flag[1] = 1 }",
          "  Case2(0, \"b\", 0, 0, 100, 140, 300, 170) { Flag[1] = 2 }",
          "  AlreadyIndicatePreceding(60, 50, 400, 100, 0, 1) { }",
          "  Case(\"c\", 0, 0, 100, 180, 300, 210) { Flag[1] = 3 }",
          "  AlreadyIndicatePreceding(60, 50, 400, 180, 0, 1) { }",
          "}",
          "Flag[2] = SelectID()",
      },
      {[&]() -> std::vector<Input> {
        seen = SpritesOf(*images);
        return {LeftDown(200, 190)};
      }});
  EXPECT_EQ(context->Flag[1], 3);
  EXPECT_EQ(context->Flag[2], -1) << "the choice used up its select id";
  EXPECT_TRUE(IsOptionChosenBefore(11, 0));
  EXPECT_FALSE(IsOptionChosenBefore(11, 1));
  EXPECT_TRUE(IsOptionChosenBefore(11, 2)) << "c took number 2";
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].characterNumber, 1) << "a was chosen before";
  EXPECT_EQ(seen[0].y, 100);
  EXPECT_EQ(seen[1].characterNumber, 0) << "c was not";
  EXPECT_TRUE(SpritesOf(*images).empty());
}

TEST_F(ChoiceEngineTest, ImageOptionsShowTheirNormalFocusAndDisabledPictures) {
  std::vector<graphics::Sprite> seen;
  Play(
      {
          "MouseSelect() {",
          "  MouseCase(100, 100, 200, 150, 60, 50, 100, 100, 0, 1) { Flag[1] = 1 }",
          "  MouseCase2(0, 300, 100, 400, 150, 60, 50, 300, 100, 0, 1, 1) { Flag[1] = 2 }",
          "}",
      },
      {[&]() -> std::vector<Input> {
        seen = SpritesOf(*images);
        // The disabled option takes no click; the first one does.
        return {LeftDown(350, 120), LeftDown(150, 120)};
      }});
  EXPECT_EQ(context->Flag[1], 1);
  ASSERT_EQ(seen.size(), 5u);
  const std::vector<uint8_t> visible = {1, 0, 0, 0, 1};  // normal, focus; then normal, focus, disabled
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].visible, visible[i]) << i;
  EXPECT_EQ(seen[4].x, 300);
}

// A timed block may delete what the options show; the choice then goes on without those pictures.
TEST_F(ChoiceEngineTest, ATimedBlockThatDeletesTheOptionsLayerLeavesAWorkingChoice) {
  hookAction = [this](script::ScriptContext&) { layers.DeleteLayer(60); };
  const int waits = Play(
      {
          "MouseSelect() {",
          "  MouseCase(100, 100, 200, 150, 60, 50, 100, 100, 0, 1) { Flag[1] = 1 }",
          "  TimeInterrupt(100) { Random(2) }",
          "}",
      },
      {[]() -> std::vector<Input> { return {}; },
       []() -> std::vector<Input> { return {LeftDown(150, 120)}; }});
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(context->Flag[1], 1);
  EXPECT_EQ(layers.FindLayer(60), nullptr);
}

TEST_F(ChoiceEngineTest, ARightClickOpensTheSubMenuAndTheChoiceComesBack) {
  folder.Write("menu.mvs", "Flag[5] = Flag[5] + 1\r\n");
  context->subMenuScript = "menu.mvs";
  window::gameWindow.popupMenu = nullptr;  // a sub-menu setting takes the popup menu away
  const int waits = Play(
      {
          "Select() {",
          "  Case(\"a\", 0, 0, 100, 100, 300, 130) { Flag[1] = 1 }",
          "}",
          "Flag[2] = Flag[2] + 1",
      },
      {[]() -> std::vector<Input> { return {RightDown(10, 10)}; },
       []() -> std::vector<Input> { return {LeftDown(150, 120)}; }},
      true);
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(context->Flag[5], 1) << "the sub-menu script ran once";
  EXPECT_EQ(context->Flag[1], 1) << "then the choice ran again";
  EXPECT_EQ(context->Flag[2], 1);
}

TEST_F(ChoiceEngineTest, AQuitEndsTheChoiceAtOnce) {
  const auto start = std::chrono::steady_clock::now();
  const int waits = Play({"Select() {", "  Case(\"a\") { Flag[1] = 1 }", "}", "Flag[2] = 1"},
                         {[]() -> std::vector<Input> {
                           core::systemRecord.quitRequested = 1;
                           return {};
                         }});
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(context->Flag[1], 0);
  EXPECT_EQ(context->Flag[2], 0) << "the script stops with the program";
  // A choice the request did not end would wait for the player for good.
  EXPECT_LT(std::chrono::steady_clock::now() - start, testsupport::Scaled(std::chrono::seconds(60)));
}

}  // namespace
}  // namespace text
