// The message-window buttons in real waits for the player, on small source scripts: what each button does
// in a key wait and in a choice, their images, button scripts started over the waiting script, hover-only
// entries, the sub-menu script of a right click, and hiding the message window until a click.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/system_record.h"
#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "platform/input.h"
#include "script/script_context.h"
#include "support/temp_folder.h"
#include "unit/graphics/layer_fixture.h"
#include "unit/text/player_driver.h"

namespace text {
namespace {

using texttest::Input;
using texttest::KeyDown;
using texttest::LeftDown;
using texttest::PlayerDriver;
using texttest::RightDown;
using Step = PlayerDriver::Step;

// The buttons' display layer stands at (100, 50); each button is a 20 × 20 square of it, side by side.
constexpr int LayerX = 100;
constexpr int LayerY = 50;
enum Column { HistoryColumn, SkipColumn, AlreadySkipColumn, AutoColumn, EraseColumn, ScriptColumn, HoverColumn };
Input ClickOn(Column column) { return LeftDown(LayerX + column * 20 + 10, LayerY + 10); }
Input ClickElsewhere() { return LeftDown(400, 300); }

// Every button of the key waits and choices, a button script and a hover-only entry, on layer 60; the
// images are characters 0 (normal) and 1 (focused) of layer 50.
const std::vector<std::string> AllButtons = {
    "AreaSetHistoryMode(60, 0, 0, 19, 19, 50, 0, 0, 0, 1, -1)",
    "AreaSetSkip(60, 20, 0, 39, 19)",
    "AreaSetAlreadySkip(60, 40, 0, 59, 19)",
    "AreaSetAutoMode(60, 60, 0, 79, 19)",
    "AreaSetWindowErase(60, 80, 0, 99, 19)",
    "AreaSetMouseLeftScript(7, \"menu.mvs\", 60, 100, 0, 119, 19)",
    "AreaSetIndicate(8, 60, 120, 0, 139, 19, 50, 120, 0, 0, 1)",
};

std::vector<std::string> With(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

struct SpriteState {
  int32_t character;
  int32_t x, y;
  uint8_t visible;
  bool operator==(const SpriteState&) const = default;
};

std::vector<SpriteState> SpritesOf(const graphics::GraphicLayer* layer) {
  graphics::EngineLockHold hold(graphics::engineLock);
  std::vector<SpriteState> states;
  if (layer == nullptr) return states;
  for (const auto& sprite : layer->sprites)
    if (sprite != nullptr) states.push_back({sprite->characterNumber, sprite->x, sprite->y, sprite->visible});
  return states;
}

class MessageWindowButtonsTest : public testing::Test {
 protected:
  void SetUp() override {
    driver.Open();
    // The right clicks of these tests go to the waits, as when a game has taken the popup menu away.
    window::gameWindow.popupMenu = nullptr;
    context = std::make_unique<script::ScriptContext>();
    context->layerManager = &layers;
    textLayer = layers.CreateLayer(10);
    textLayer->visible = 1;
    textLayer->textRect = platform::Rect{10, 5, 586, 78};
    context->textLayer = textLayer;
    context->textLayerNumber = 10;
    core::SystemRecord& record = core::systemRecord;
    record.textWindowGroup[0] = 10;
    record.textWindowGroupCount = 1;
    record.autoSpeed = 60000;  // auto mode never passes a wait by itself here
    source = layers.CreateLayer(50);
    ASSERT_TRUE(source->graphic.LoadMvg(MakeMvg(
        {.colour = MakeBmp(BmpPicture{.width = 40, .height = 20, .values = std::vector<uint32_t>(800, 9)}),
         .frameTable = FrameTableBytes({Cell(0, 0, 20, 20, 100), Separator(), Cell(20, 0, 20, 20, 100)})})));
    buttons = layers.CreateLayer(60);
    buttons->visible = 1;
    buttons->x = LayerX;
    buttons->y = LayerY;
    folder.Write("menu.mvs", "Flag[5] = Flag[5] + 1\r\n");
  }
  void TearDown() override {
    context.reset();
    driver.Close();
  }

  // Runs the source script with the steps answering its waits; returns the number of waits that ended.
  int Play(const std::vector<std::string>& lines, const std::vector<Step>& steps, bool subMenuEnabled = false) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    // A script of its own each time, so that no instruction was read before.
    const std::string name = "page" + std::to_string(++plays) + ".mvs";
    folder.Write(name, text);
    EXPECT_TRUE(context->CallScriptFile(name));
    context->topFrame->subMenuEnabled = subMenuEnabled ? 1 : 0;
    return driver.Play([this] { (void)context->Run(); }, steps);
  }
  static Step Give(std::vector<Input> inputs) {
    return [inputs] { return inputs; };
  }

  testsupport::WorkingTempFolder folder;
  PlayerDriver driver;
  graphics::GraphicLayerManager layers;
  graphics::GraphicLayer* textLayer = nullptr;
  graphics::GraphicLayer* source = nullptr;
  graphics::GraphicLayer* buttons = nullptr;
  std::unique_ptr<script::ScriptContext> context;
  int plays = 0;
};

TEST_F(MessageWindowButtonsTest, WhatEachButtonDoesInAKeyWait) {
  core::SystemRecord& record = core::systemRecord;
  struct Case {
    const char* what;
    std::vector<std::string> before;  // script lines before the key wait
    std::vector<Input> inputs;        // one input for each wait, in order
    int waits;
    uint8_t skip = 0, alreadySkip = 0, autoMode = 0;
    int32_t menuRuns = 0;
  };
  const Case cases[] = {
      {"the skip button turns skip mode on and ends the wait", {}, {ClickOn(SkipColumn)}, 1, 1},
      {"the auto button turns auto mode on; the wait goes on", {}, {ClickOn(AutoColumn), ClickElsewhere()}, 2, 0, 0, 1},
      {"the read-skip button on unread text: the wait goes on", {}, {ClickOn(AlreadySkipColumn), ClickElsewhere()}, 2,
       0, 1},
      {"the history button: history mode, then the wait goes on", {}, {ClickOn(HistoryColumn), ClickElsewhere()}, 2},
      {"the erase button: the hidden window's wait, then the key wait again",
       {},
       {ClickOn(EraseColumn), ClickElsewhere(), ClickElsewhere()},
       3},
      {"a button script runs over the wait, which then comes back",
       {},
       {ClickOn(ScriptColumn), ClickElsewhere()},
       2,
       0, 0, 0, 1},
      {"a hover-only entry is clicked through: the wait ends", {}, {ClickOn(HoverColumn)}, 1},
      {"a button on a hidden layer is not there", {"GraphicHide(60)"}, {ClickOn(SkipColumn)}, 1},
      {"an undefined button is not there", {"AreaSetSkip()"}, {ClickOn(SkipColumn)}, 1},
      {"a button script entry made undefined is not there", {"AreaSetMouseLeftScript(7)"}, {ClickOn(ScriptColumn)}, 1},
      // The menu script waits too; there the history button ends its wait, and the page's wait comes back.
      {"the history button in a menu script ends the wait",
       {},
       {ClickOn(ScriptColumn), ClickOn(HistoryColumn), ClickElsewhere()},
       3,
       0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    record.skipMode = 0;
    record.alreadySkipMode = 0;
    record.autoMode = 0;
    record.autoModeCancelLKey = 0;
    record.alreadySkipModeCancelLKey = 0;
    record.menuScriptOrigin = 1;
    context->Flag[5] = 0;
    buttons->visible = 1;
    context->mouseLeftScripts.clear();
    std::vector<Step> steps;
    for (const Input& input : c.inputs) steps.push_back(Give({input}));
    const bool menuFrameCase = std::string(c.what).find("in a menu script") != std::string::npos;
    if (menuFrameCase) folder.Write("menu.mvs", "Flag[5] = Flag[5] + 1\r\nKeyWait()\r\n");
    const int waits = Play(With(With(AllButtons, c.before), {"KeyWait()"}), steps);
    if (menuFrameCase) folder.Write("menu.mvs", "Flag[5] = Flag[5] + 1\r\n");
    EXPECT_EQ(waits, c.waits) << c.what;
    EXPECT_EQ(record.skipMode, c.skip) << c.what;
    EXPECT_EQ(record.alreadySkipMode, c.alreadySkip) << c.what;
    EXPECT_EQ(record.autoMode, c.autoMode) << c.what;
    EXPECT_EQ(context->Flag[5], c.menuRuns) << c.what;
    if (c.menuRuns > 0) EXPECT_EQ(record.menuScriptOrigin, 0) << c.what << ": started by a key wait";
    EXPECT_EQ(textLayer->visible, 1) << c.what;
    EXPECT_TRUE(SpritesOf(buttons).empty()) << c.what << ": the button images go with the wait";
  }
  record.skipMode = 0;
  record.autoMode = 0;
  record.alreadySkipMode = 0;
}

TEST_F(MessageWindowButtonsTest, TheImagesShowWhileTheWaitOffersTheButtons) {
  std::vector<SpriteState> seen;
  const int waits = Play(With(AllButtons, {"KeyWait()"}),
                         {[&]() -> std::vector<Input> {
                           seen = SpritesOf(buttons);
                           return {ClickElsewhere()};
                         }});
  EXPECT_EQ(waits, 1);
  // The history button's normal and focused images at (0, 0), the hover entry's at (120, 0); the mouse is
  // over none of them.
  EXPECT_EQ(seen, (std::vector<SpriteState>{{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 120, 0, 1}, {1, 120, 0, 0}}));
  EXPECT_TRUE(SpritesOf(buttons).empty());
}

TEST_F(MessageWindowButtonsTest, AHoverOnlyEntryLightsUpUnderTheMouse) {
  std::vector<SpriteState> seen;
  // The mouse comes over the entry, and a right click without a sub-menu lets the wait go on: the next
  // pass shows the entry lit, as the mouse stays over it.
  const int waits = Play(With(AllButtons, {"KeyWait()"}),
                         {[]() -> std::vector<Input> {
                            platform::InputEvent move;
                            move.window = window::gameWindow.window;
                            move.x = LayerX + 130;
                            move.y = LayerY + 10;
                            platform::DeliverInput(move);
                            return {RightDown(LayerX + 130, LayerY + 10)};
                          },
                          [&]() -> std::vector<Input> {
                            seen = SpritesOf(buttons);
                            return {ClickElsewhere()};
                          }});
  EXPECT_EQ(waits, 2);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[2], (SpriteState{0, 120, 0, 0})) << "its normal image goes out";
  EXPECT_EQ(seen[3], (SpriteState{1, 120, 0, 1})) << "and the lit one shows";
}

TEST_F(MessageWindowButtonsTest, ButtonsInAChoice) {
  core::SystemRecord& record = core::systemRecord;
  struct Case {
    const char* what;
    std::vector<Input> inputs;
    int waits;
    int32_t menuRuns;
    uint8_t skip;
  };
  const Case cases[] = {
      {"a button script runs and the choice comes back", {ClickOn(ScriptColumn), LeftDown(150, 120)}, 2, 1, 0},
      {"the skip button turns skip mode on; the choice goes on", {ClickOn(SkipColumn), LeftDown(150, 120)}, 2, 0, 0},
      {"the erase button hides the window until a click", {ClickOn(EraseColumn), ClickElsewhere(), LeftDown(150, 120)},
       3, 0, 0},
  };
  for (const Case& c : cases) {
    context->Flag[1] = 0;
    context->Flag[5] = 0;
    record.menuScriptOrigin = 0;
    std::vector<Step> steps;
    for (const Input& input : c.inputs) steps.push_back(Give({input}));
    const int waits = Play(With(AllButtons, {"Select() {", "  Case(\"a\", 0, 0, 100, 100, 300, 130) { Flag[1] = 1 }",
                                             "}"}),
                           steps);
    // A decision ends the choice with skip mode off again.
    EXPECT_EQ(waits, c.waits) << c.what;
    EXPECT_EQ(context->Flag[1], 1) << c.what;
    EXPECT_EQ(context->Flag[5], c.menuRuns) << c.what;
    if (c.menuRuns > 0) EXPECT_EQ(record.menuScriptOrigin, 1) << c.what << ": started by a choice";
    EXPECT_EQ(record.skipMode, c.skip) << c.what;
    EXPECT_TRUE(SpritesOf(buttons).empty()) << c.what;
  }
}

TEST_F(MessageWindowButtonsTest, TheSubMenuScriptOfARightClick) {
  // With a sub-menu script a right click starts it over the key wait, which then comes back; without one
  // (SubMenuScript with no arguments, or an empty text) the wait goes on.
  struct Case {
    const char* setting;
    int32_t menuRuns;
    bool popupOff;
  };
  const Case cases[] = {
      {"SubMenuScript(\"menu.mvs\")", 1, true},
      {"SubMenuScript(\"menu.mvs\", 1)", 1, true},
      {"SubMenuScript(\"\")", 0, true},
      {"SubMenuScript()", 0, false},
  };
  for (const Case& c : cases) {
    context->Flag[5] = 0;
    const int waits = Play({"SubMenuScript(\"menu.mvs\")", c.setting, "KeyWait()"},
                           {Give({RightDown(10, 10)}), Give({ClickElsewhere()})}, true);
    EXPECT_EQ(waits, 2) << c.setting;
    EXPECT_EQ(context->Flag[5], c.menuRuns) << c.setting;
    EXPECT_EQ(core::PopupMenuSwitchedOff(core::systemRecord), c.popupOff) << c.setting;
  }
}

TEST_F(MessageWindowButtonsTest, TextWindowInvisibleHidesTheMessageWindowUntilAClick) {
  core::SystemRecord& record = core::systemRecord;
  graphics::GraphicLayer* plate = layers.CreateLayer(9);
  plate->visible = 1;
  graphics::GraphicLayer* hiddenMember = layers.CreateLayer(11);
  record.textWindowGroup = {9, 10, 11, 12};  // 12 does not exist
  record.textWindowGroupCount = 4;
  record.popmenuDisableViewMode = 1;
  struct Case {
    const char* what;
    std::vector<Input> inputs;
  };
  const Case cases[] = {
      {"a click", {ClickElsewhere()}},
      // The decide key decides the picture when the mouse over it gave it the focus.
      {"the decide key", {texttest::Move(300, 200), KeyDown(texttest::VkReturn)}},
      {"the erase key", {KeyDown(texttest::VkSpace)}},
      {"a right click", {RightDown(10, 10)}},
  };
  for (const Case& c : cases) {
    record.saveEnabled = 1;
    context->Flag[1] = 0;
    std::vector<uint8_t> during;
    bool popupOffDuring = false;
    uint8_t saveEnabledDuring = 1;
    const int waits = Play({"TextWindowInvisible()", "Flag[1] = 1"},
                           {[&]() -> std::vector<Input> {
                             during = {plate->visible, textLayer->visible, hiddenMember->visible};
                             popupOffDuring = core::PopupMenuSwitchedOff(record);
                             saveEnabledDuring = record.saveEnabled;
                             return c.inputs;
                           }});
    EXPECT_EQ(waits, 1) << c.what;
    EXPECT_EQ(during, (std::vector<uint8_t>{0, 0, 0})) << c.what;
    EXPECT_TRUE(popupOffDuring) << c.what << ": \"PopmenuDisableViewMode\" takes the popup menu away";
    EXPECT_EQ(saveEnabledDuring, 0) << c.what;
    EXPECT_EQ(context->Flag[1], 1) << c.what;
    EXPECT_EQ(plate->visible, 1) << c.what;
    EXPECT_EQ(textLayer->visible, 1) << c.what;
    EXPECT_EQ(hiddenMember->visible, 0) << c.what << ": a layer that was hidden stays hidden";
    EXPECT_FALSE(core::PopupMenuSwitchedOff(record)) << c.what;
    EXPECT_EQ(record.saveEnabled, 1) << c.what;
  }

  // Without a visible layer in the group it returns at once.
  plate->visible = 0;
  textLayer->visible = 0;
  context->Flag[1] = 0;
  EXPECT_EQ(Play({"TextWindowInvisible()", "Flag[1] = 1"}, {}), 0);
  EXPECT_EQ(context->Flag[1], 1);
}

}  // namespace
}  // namespace text
