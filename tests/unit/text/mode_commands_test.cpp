// The skip, read-skip and auto modes as scripts see them: their commands, what new clicks and keys do to
// each mode before the next instruction as its cancel flag says, and the mode icons that follow the flags.
#include "commands/text/mode_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/system_record.h"
#include "graphics/layer_manager.h"
#include "script/command_table.h"
#include "script/script_context.h"
#include "support/script_writer.h"
#include "text/mode_icons.h"
#include "unit/graphics/layer_fixture.h"
#include "window/game_window.h"

namespace text {
namespace {

using script::ScriptContext;

enum class Input { None, Decide, Left, WindowErase, Right };

// Maps an input kind to the game window counter whose count the hook raises; None falls through to
// the middle button's counter, but the hook only calls this when the input is not None.
window::InputCounter& CounterOf(Input input) {
  window::GameWindow& game = window::gameWindow;
  switch (input) {
    case Input::Decide: return game.decideInput;
    case Input::Left: return game.leftInput;
    case Input::WindowErase: return game.windowEraseInput;
    case Input::Right: return game.rightInput;
    case Input::None: break;
  }
  return game.middleInput;
}

// A command whose handler the tests replace to act in the middle of a script.
constexpr std::string_view Hook = "Random";
// Global so that the plain function RunHook in the command table can reach a test's lambda; an
// empty action makes the hooked command do nothing, and SetUp and TearDown empty it so no lambda
// holding a finished test's locals is ever called.
std::function<void(ScriptContext&)> hookAction;
script::CommandResultPtr RunHook(ScriptContext& context, const script::Arguments&) {
  if (hookAction) hookAction(context);
  return nullptr;
}

// Each test and each case starts from all three modes off and every cancel flag on, so by default
// a new click ends each mode, with no icon entries or icon sprites.
void ResetModes() {
  core::SystemRecord& record = core::systemRecord;
  record.skipMode = 0;
  record.alreadySkipMode = 0;
  record.autoMode = 0;
  record.skipModeCancelLKey = 1;
  record.alreadySkipModeCancelLKey = 1;
  record.autoModeCancelLKey = 1;
  record.modeIconTable = {};
  record.modeIconSprites = {};
  window::GameWindow& game = window::gameWindow;
  // Clears the held state and takes any pending press of these five counters, so a press left by
  // an earlier case cannot end a mode before the script's next instruction; the middle button's
  // counter is not touched here.
  for (window::InputCounter* counter : {&game.decideInput, &game.leftInput, &game.windowEraseInput,
                                        &game.rightInput, &game.skipInput}) {
    counter->held = 0;
    counter->TakePress();
  }
}

class ModeCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModes();
    // SwapCommandHandler hands back the handler it replaced, and TearDown swaps it back so later
    // tests find the command as it was.
    savedHook = script::SwapCommandHandler(Hook, RunHook);
    hookAction = {};
    context = std::make_unique<ScriptContext>();
    context->layerManager = &layers;
  }
  void TearDown() override {
    (void)script::SwapCommandHandler(Hook, savedHook);
    hookAction = {};
    context.reset();
    ResetModes();
  }

  // Runs the script to its end in a frame that skips (frameSkipMode 1).
  void Run(ScriptWriter& writer) {
    // The frame is pushed and given the script before its skip mode is set, and PopAllFrames
    // leaves the context with no frame for the next Run.
    script::ScriptFrame* frame = context->PushFrame();
    frame->Adopt("modes.mvs", writer.Script(), nullptr, 0);
    frame->frameSkipMode = 1;
    EXPECT_TRUE(context->RunFrame());
    context->PopAllFrames();
  }

  // A source layer whose graphic has two 8 × 8 characters, and a target layer for the icons.
  void GiveIconLayers() {
    graphics::GraphicLayer* source = layers.CreateLayer(50);
    // Sixteen by eight pixels (128 values), cut by the frame table into two 8 × 8 cells side by
    // side: character 0 at x 0 and character 1 at x 8.
    ASSERT_TRUE(source->graphic.LoadMvg(MakeMvg({.colour = MakeBmp(BmpPicture{.width = 16, .height = 8,
                                                                              .values = std::vector<uint32_t>(128, 9)}),
                                                 .frameTable = FrameTableBytes({Cell(0, 0, 8, 8, 100), Separator(),
                                                                                Cell(8, 0, 8, 8, 100)})})));
    target = layers.CreateLayer(60);
  }
  // The icon sprites in the target layer.
  int Icons() const {
    int count = 0;
    // Only sprites drawn from layer 50's graphic count, so any sprite on layer 60 taken from that
    // graphic is counted, whether it is an icon or not.
    for (const auto& sprite : target->sprites)
      if (sprite != nullptr && sprite->surface == &layers.FindLayer(50)->graphic) ++count;
    return count;
  }

  graphics::GraphicLayerManager layers;
  graphics::GraphicLayer* target = nullptr;
  std::unique_ptr<ScriptContext> context;
  script::CommandHandler savedHook = nullptr;
};

// Traced: Flag 1 is read before any set (0), Flags 2 to 4 after all three sets (1); AutoModeReset
// ends auto mode only (Flags 5 and 6 give 0 and 1); AllSkipModeReset ends both skip and read-skip
// (Flags 7 and 8 give 0); each set followed by its reset leaves its mode off (Flags 9 and 10).
TEST_F(ModeCommandsTest, TurningModesOnAndOffAndAskingForThem) {
  ScriptWriter s;
  s.Target(ScriptArg::Flag(1)).Call("SkipModeCheck");
  s.Call("SkipModeSet").Call("AutoModeSet").Call("AlreadySkipModeSet");
  s.Target(ScriptArg::Flag(2)).Call("SkipModeCheck");
  s.Target(ScriptArg::Flag(3)).Call("AutoModeCheck");
  s.Target(ScriptArg::Flag(4)).Call("AlreadySkipModeCheck");
  s.Call("AutoModeReset");
  s.Target(ScriptArg::Flag(5)).Call("AutoModeCheck");
  s.Target(ScriptArg::Flag(6)).Call("SkipModeCheck");
  s.Call("AllSkipModeReset");
  s.Target(ScriptArg::Flag(7)).Call("SkipModeCheck");
  s.Target(ScriptArg::Flag(8)).Call("AlreadySkipModeCheck");
  s.Call("AlreadySkipModeSet").Call("AlreadySkipModeReset").Call("SkipModeSet").Call("SkipModeReset");
  s.Target(ScriptArg::Flag(9)).Call("AlreadySkipModeCheck");
  s.Target(ScriptArg::Flag(10)).Call("SkipModeCheck");
  Run(s);
  const std::vector<int32_t> expected = {0, 1, 1, 1, 0, 1, 0, 0, 0, 0};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(context->Flag[i + 1], expected[i]) << "Flag[" << i + 1 << "]";
}

TEST_F(ModeCommandsTest, ScriptSkipModeSetsTheFramesOwnModeAndZeroEndsSkipping) {
  struct Case {
    const char* what;
    std::vector<ScriptArg> arguments;
    int32_t frameSkipMode;
    uint8_t skip, alreadySkip, autoMode;
  };
  // Every case starts with all three modes on and the frame's mode at 7, so an expected 7 means
  // the frame was left alone; 1 and 2 are stored as given and leave the global modes on.
  const Case cases[] = {
      {"0 ends skip and read-skip mode, auto mode stays", {ScriptArg::Int(0)}, 0, 0, 0, 1},
      {"1", {ScriptArg::Int(1)}, 1, 1, 1, 1},
      {"2", {ScriptArg::Int(2)}, 2, 1, 1, 1},
      {"another value does nothing", {ScriptArg::Int(3)}, 7, 1, 1, 1},
      {"no argument does nothing", {}, 7, 1, 1, 1},
      {"two arguments do nothing", {ScriptArg::Int(0), ScriptArg::Int(0)}, 7, 1, 1, 1},
  };
  core::SystemRecord& record = core::systemRecord;
  for (const Case& c : cases) {
    record.skipMode = 1;
    record.alreadySkipMode = 1;
    record.autoMode = 1;
    ScriptWriter s;
    s.Call("ScriptSkipMode", c.arguments);
    script::ScriptFrame* frame = context->PushFrame();
    frame->Adopt("modes.mvs", s.Script(), nullptr, 0);
    frame->frameSkipMode = 7;
    EXPECT_TRUE(context->RunFrame());
    // Read before PopAllFrames, while the frame pointer still belongs to the context's frame
    // stack.
    EXPECT_EQ(frame->frameSkipMode, c.frameSkipMode) << c.what;
    EXPECT_EQ(record.skipMode, c.skip) << c.what;
    EXPECT_EQ(record.alreadySkipMode, c.alreadySkip) << c.what;
    EXPECT_EQ(record.autoMode, c.autoMode) << c.what;
    context->PopAllFrames();
  }
}

// Each command stores its result flag after it acts: a call with no argument gives the current
// value (1 from ResetModes), 0 stores and gives 0, 5 stores 1, two arguments leave 1,
// AlreadyNoWaitModeGet gives 0, Set(9) stores 1, and Set with no argument gives that 1 back.
TEST_F(ModeCommandsTest, CancelFlagsAndTheReadTextFlagGiveTheirValue) {
  ScriptWriter s;
  s.Target(ScriptArg::Flag(1)).Call("SkipModeCancelLKey");
  s.Target(ScriptArg::Flag(2)).Call("SkipModeCancelLKey", {ScriptArg::Int(0)});
  s.Target(ScriptArg::Flag(3)).Call("AutoModeCancelLKey", {ScriptArg::Int(5)});
  s.Target(ScriptArg::Flag(4)).Call("AlreadySkipModeCancelLKey", {ScriptArg::Int(0), ScriptArg::Int(1)});
  s.Target(ScriptArg::Flag(5)).Call("AlreadyNoWaitModeGet");
  s.Target(ScriptArg::Flag(6)).Call("AlreadyNoWaitModeSet", {ScriptArg::Int(9)});
  s.Target(ScriptArg::Flag(7)).Call("AlreadyNoWaitModeSet");
  Run(s);
  // Two arguments change nothing; a nonzero value counts as 1.
  const std::vector<int32_t> expected = {1, 0, 1, 1, 0, 1, 1};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(context->Flag[i + 1], expected[i]) << "Flag[" << i + 1 << "]";
  const core::SystemRecord& record = core::systemRecord;
  EXPECT_EQ(record.skipModeCancelLKey, 0);
  EXPECT_EQ(record.autoModeCancelLKey, 1);
  EXPECT_EQ(record.alreadySkipModeCancelLKey, 1);
  EXPECT_EQ(context->alreadyNoWait, 1);
}

// Before each instruction a new click or decide key press ends each mode whose cancel flag is on; a new
// right click or erase key ends every mode. The modes are turned on and the flags set by the script's
// commands; the input arrives while the script runs.
TEST_F(ModeCommandsTest, NewInputEndsTheModesAsTheirCancelFlagsSay) {
  struct Case {
    const char* what;
    int32_t skipCancel, alreadySkipCancel, autoCancel;
    Input input;
    int32_t skipAfter, alreadySkipAfter, autoAfter;
  };
  const Case cases[] = {
      {"no input", 1, 1, 1, Input::None, 1, 1, 1},
      {"a click ends every mode that asks for it", 1, 1, 1, Input::Left, 0, 0, 0},
      {"the decide key likewise", 1, 1, 1, Input::Decide, 0, 0, 0},
      {"a click leaves skip mode on without its flag", 0, 1, 1, Input::Left, 1, 0, 0},
      {"and read-skip mode", 1, 0, 1, Input::Left, 0, 1, 0},
      {"and auto mode", 1, 1, 0, Input::Decide, 0, 0, 1},
      {"without any flag a click ends nothing", 0, 0, 0, Input::Left, 1, 1, 1},
      {"a right click ends every mode whatever the flags", 0, 0, 0, Input::Right, 0, 0, 0},
      {"the erase key likewise", 0, 0, 0, Input::WindowErase, 0, 0, 0},
  };
  // ResetModes again on each pass, since the previous case's press or its turned-off modes would
  // otherwise carry over.
  for (const Case& c : cases) {
    ResetModes();
    ScriptWriter s;
    s.Call("SkipModeCancelLKey", {ScriptArg::Int(c.skipCancel)});
    s.Call("AlreadySkipModeCancelLKey", {ScriptArg::Int(c.alreadySkipCancel)});
    s.Call("AutoModeCancelLKey", {ScriptArg::Int(c.autoCancel)});
    s.Call("SkipModeSet").Call("AlreadySkipModeSet").Call("AutoModeSet");
    // The input arrives in the middle of the script, after the modes and flags are set, so the
    // checks that follow see what the instruction loop made of a new press.
    s.Call(Hook);
    s.Target(ScriptArg::Flag(1)).Call("SkipModeCheck");
    s.Target(ScriptArg::Flag(2)).Call("AlreadySkipModeCheck");
    s.Target(ScriptArg::Flag(3)).Call("AutoModeCheck");
    // Captures the case by reference; the lambda only runs inside this iteration's Run.
    hookAction = [&c](ScriptContext&) {
      // A new press is a raised count with nothing held.
      if (c.input != Input::None) ++CounterOf(c.input).count;
    };
    Run(s);
    EXPECT_EQ(context->Flag[1], c.skipAfter) << c.what;
    EXPECT_EQ(context->Flag[2], c.alreadySkipAfter) << c.what;
    EXPECT_EQ(context->Flag[3], c.autoAfter) << c.what;
  }
}

// The left and right presses are counted before the script starts, and the skip key is held;
// SkipModeSet must leave skip mode on (Flag 1 is 1) and release the held key.
TEST_F(ModeCommandsTest, PressesMadeBeforeSkipModeStartsDoNotEndIt) {
  ++window::gameWindow.leftInput.count;
  ++window::gameWindow.rightInput.count;
  window::gameWindow.skipInput.held = 1;
  ScriptWriter s;
  s.Call("SkipModeSet");
  s.Target(ScriptArg::Flag(1)).Call("SkipModeCheck");
  Run(s);
  EXPECT_EQ(context->Flag[1], 1);
  EXPECT_EQ(window::gameWindow.skipInput.held, 0) << "a held skip key is let go";
}

TEST_F(ModeCommandsTest, IconsFollowTheModes) {
  GiveIconLayers();
  ScriptWriter s;
  // The arguments give layer 60 at (3, 4), drawn from layer 50's character 1, as the expectations
  // below check.
  s.Call("IconSetSkip", {ScriptArg::Int(60), ScriptArg::Int(3), ScriptArg::Int(4), ScriptArg::Int(50),
                         ScriptArg::Int(1)});
  s.Call("SkipModeSet").Call("SkipModeSet");
  s.Call(Hook);  // sees the icon once, however often the mode was set
  s.Call("SkipModeReset");
  s.Call(Hook);
  int whileOn = -1;
  int afterReset = -1;
  graphics::Sprite seen;
  int calls = 0;
  // The first hook call sees the icon while skip mode is on; the second sees it after
  // SkipModeReset.
  hookAction = [&](ScriptContext&) {
    if (calls++ == 0) {
      whileOn = Icons();
      // The sprite is copied only when exactly one icon is there, so index 0 holds it because
      // layer 60 has no other sprites.
      if (whileOn == 1) seen = *target->sprites[0];
    } else {
      afterReset = Icons();
    }
  };
  Run(s);
  EXPECT_EQ(whileOn, 1);
  EXPECT_EQ(seen.x, 3);
  EXPECT_EQ(seen.y, 4);
  EXPECT_EQ(seen.visible, 1);
  EXPECT_EQ(seen.animationMode, 0);
  EXPECT_EQ(seen.kind, graphics::SpriteKind::Image);
  EXPECT_EQ(seen.characterNumber, 1);
  EXPECT_EQ(afterReset, 0);
}

// The icon entry is set after auto mode is already on, and the hook right after sees it, so the
// icon appears without another SkipModeSet or AutoModeSet.
TEST_F(ModeCommandsTest, AnIconSetWhileItsModeIsOnShowsBeforeTheNextInstruction) {
  GiveIconLayers();
  std::vector<int> seen;
  hookAction = [&](ScriptContext&) { seen.push_back(Icons()); };
  ScriptWriter s;
  s.Call("AutoModeSet");
  s.Call("IconSetAutoMode", {ScriptArg::Int(60), ScriptArg::Int(0), ScriptArg::Int(0), ScriptArg::Int(50),
                             ScriptArg::Int(0)});
  s.Call(Hook);
  // All five zero: the icon is off; the sprite shown already stays until its mode ends.
  s.Call("IconSetAlready", {ScriptArg::Int(0), ScriptArg::Int(0), ScriptArg::Int(0), ScriptArg::Int(0),
                            ScriptArg::Int(0)});
  // Four arguments leave the auto icon's entry as it was, so the second hook still sees one icon.
  s.Call("IconSetAutoMode", {ScriptArg::Int(60), ScriptArg::Int(0), ScriptArg::Int(0), ScriptArg::Int(50)});
  s.Call(Hook);
  Run(s);
  EXPECT_EQ(seen, (std::vector<int>{1, 1})) << "the instruction loop showed the icon; four arguments change nothing";
  EXPECT_FALSE(IsAlreadyIconShown(&layers));
}

TEST_F(ModeCommandsTest, AnIconWhoseSpriteWentWithItsLayerComesBack) {
  GiveIconLayers();
  // The entry lists layer 60 at (1, 2), drawn from layer 50's character 0; the update call with
  // only its last flag true shows it.
  core::systemRecord.modeIconTable[SkipModeIcon] = {60, 1, 2, 50, 0};
  UpdateModeIcons(&layers, false, false, true);
  ASSERT_EQ(Icons(), 1);

  // The script deletes the layer with the icon in it and makes it again, with a sprite of its own.
  layers.DeleteLayer(60);
  target = layers.CreateLayer(60);
  auto own = std::make_unique<graphics::Sprite>();
  ASSERT_TRUE(own->SetFromCharacter(layers.FindLayer(50), 0, 1, 2, 0, 1));
  ASSERT_TRUE(target->AttachSprite(std::move(own)));
  const graphics::Sprite* scriptSprite = target->sprites[0].get();

  UpdateModeIcons(&layers, false, false, true);
  EXPECT_EQ(Icons(), 2) << "the icon counts as hidden and is shown again; the script's sprite is not taken for it";
  HideModeIcon(&layers, SkipModeIcon);
  ASSERT_EQ(Icons(), 1);
  EXPECT_EQ(target->sprites[0].get(), scriptSprite) << "hiding the icon leaves the script's sprite alone";

  // An icon whose layer or picture is missing is not shown, and the mode itself goes on.
  core::systemRecord.modeIconTable[AutoModeIcon] = {61, 0, 0, 50, 0};
  core::systemRecord.modeIconTable[AlreadySkipModeIcon] = {60, 0, 0, 50, 7};
  UpdateModeIcons(&layers, true, true, false);
  EXPECT_EQ(Icons(), 1);
}

// The already-read icon shown twice gives one sprite; an update with every mode off leaves it, and
// only HideModeIcon removes it.
TEST_F(ModeCommandsTest, TheAlreadyReadIconIsLeftToTheKeyWait) {
  GiveIconLayers();
  core::systemRecord.modeIconTable[AlreadyReadIcon] = {60, 0, 0, 50, 0};
  ShowModeIcon(&layers, AlreadyReadIcon);
  ShowModeIcon(&layers, AlreadyReadIcon);
  EXPECT_EQ(Icons(), 1);
  EXPECT_TRUE(IsAlreadyIconShown(&layers));
  UpdateModeIcons(&layers, false, false, false);
  EXPECT_TRUE(IsAlreadyIconShown(&layers));
  HideModeIcon(&layers, AlreadyReadIcon);
  EXPECT_EQ(Icons(), 0);
  EXPECT_FALSE(IsAlreadyIconShown(&layers));
}

}  // namespace
}  // namespace text
