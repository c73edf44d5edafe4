// The key-wait commands that only keep settings, and the waits that need no player: KeyWaitNA on read
// text, and the timed register of KeyWaitTTELoop.
#include "commands/text/key_wait_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/system_record.h"
#include "graphics/layer_manager.h"
#include "script/command_table.h"
#include "script/script_context.h"

namespace text {
namespace {

// Integer argument cells that live as long as the object.
class IntArguments {
 public:
  // The cells point into `values`, which is filled before the loop and never resized afterwards,
  // so the pointers stay valid for the object's lifetime; each cell is marked as a 4-byte integer
  // to match `int32_t`.
  IntArguments(std::initializer_list<int32_t> given) : values(given) {
    for (int32_t& value : values) cells.push_back({script::ArgumentCell::Kind::Integer, &value, 4});
  }
  // The returned Arguments reads through these cells, so it is usable only while this object
  // lives; a temporary such as `IntArguments{12}.Get()` lives to the end of its full statement,
  // which covers the command call.
  script::Arguments Get() const { return script::Arguments(cells); }

 private:
  std::vector<int32_t> values;
  std::vector<script::ArgumentCell> cells;
};

// Records a failure on a null or non-integer result and returns -1 for null, so the test goes on
// without dereferencing it.
int32_t IntegerOf(const script::CommandResultPtr& result) {
  EXPECT_NE(result, nullptr);
  if (result == nullptr) return -1;
  EXPECT_EQ(result->type, script::CommandResult::Integer);
  return result->value;
}

class KeyWaitCommandsTest : public testing::Test {
 protected:
  // The system record is global, so it is reset first; the context gets this fixture's layer
  // manager so that commands which look layers up by number find layer 10.
  void SetUp() override {
    core::systemRecord.Reset(nullptr);
    context.layerManager = &layers;
  }
  // Clears the skip mode a test may have set and resets the global record, so nothing carries over
  // to the next test.
  void TearDown() override {
    core::systemRecord.skipMode = 0;
    core::systemRecord.Reset(nullptr);
  }

  graphics::GraphicLayerManager layers;
  script::ScriptContext context;
};

TEST_F(KeyWaitCommandsTest, LayerListsKeepTheFirstSixteen) {
  // Twenty arguments go in: the count stops at 16, and slot 15 holds the sixteenth value, 16.
  IntArguments twenty{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  EXPECT_EQ(KeyWaitGraphicShowCommand(context, twenty.Get()), nullptr);
  EXPECT_EQ(context.keyWaitShownLayerCount, 16);
  EXPECT_EQ(context.keyWaitShownLayers[15], 16);
  IntArguments two{30, 31};
  (void)KeyWaitGraphicHideCommand(context, two.Get());
  EXPECT_EQ(context.keyWaitHiddenLayerCount, 2);
  EXPECT_EQ(context.keyWaitHiddenLayers[1], 31);
  (void)KeyWaitGraphicShowCommand(context, IntArguments{}.Get());
  EXPECT_EQ(context.keyWaitShownLayerCount, 0) << "no argument empties the list";
}

TEST_F(KeyWaitCommandsTest, TheIconsSettings) {
  struct Case {
    std::vector<int32_t> arguments;
    uint8_t on;
  };
  // Only 0 and 1 switch the icon; anything else leaves it as it was.
  const Case cases[] = {{{1}, 1}, {{2}, 1}, {{}, 1}, {{0}, 0}, {{-1}, 0}, {{1, 0}, 1}};
  for (const Case& c : cases) {
    std::vector<script::ArgumentCell> cells;
    // Copies the values so the cells point at storage that lives through this iteration's call.
    std::vector<int32_t> values = c.arguments;
    for (int32_t& value : values) cells.push_back({script::ArgumentCell::Kind::Integer, &value, 4});
    (void)KeyWaitIconCommand(context, script::Arguments(cells));
    EXPECT_EQ(context.keyWaitIconOn, c.on) << c.arguments.size();
  }

  (void)KeyWaitIconNumberCommand(context, IntArguments{12}.Get());
  EXPECT_EQ(context.keyWaitIconCharacter, 12);
  (void)KeyWaitIconNumberCommand(context, IntArguments{13, 14}.Get());
  EXPECT_EQ(context.keyWaitIconCharacter, 12) << "exactly one argument";

  // The arguments are layer number, placement, x offset and y offset.
  graphics::GraphicLayer* layer = layers.CreateLayer(10);
  (void)KeyWaitIconPositionSetCommand(context, IntArguments{10, 3, -4, 6}.Get());
  EXPECT_EQ(layer->keyWaitIconPlacement, 3);
  EXPECT_EQ(layer->keyWaitIconOffsetX, -4);
  EXPECT_EQ(layer->keyWaitIconOffsetY, 6);
  (void)KeyWaitIconPositionSetCommand(context, IntArguments{10, 1, 1}.Get());
  EXPECT_EQ(layer->keyWaitIconPlacement, 3) << "exactly four arguments";
  (void)KeyWaitIconPositionSetCommand(context, IntArguments{11, 1, 1, 1}.Get());  // no such layer
  EXPECT_EQ(layer->keyWaitIconPlacement, 3);
}

TEST_F(KeyWaitCommandsTest, WhetherVoicesFadeAtTheEndOfAKeyWait) {
  // After the reset the setting reads 1; Set returns the setting as it stands after the call and
  // stores its opposite in `keepVoicesAtKeyIn`, so 0 keeps voices.
  EXPECT_EQ(IntegerOf(DefaultKeyinSoundStopGetCommand(context, {})), 1);
  EXPECT_EQ(IntegerOf(DefaultKeyinSoundStopSetCommand(context, IntArguments{0}.Get())), 0);
  EXPECT_EQ(core::systemRecord.keepVoicesAtKeyIn, 1);
  EXPECT_EQ(IntegerOf(DefaultKeyinSoundStopSetCommand(context, {})), 0) << "no argument only reads";
  // Any nonzero argument counts as 1: 5 returns 1 and clears the keep flag.
  EXPECT_EQ(IntegerOf(DefaultKeyinSoundStopSetCommand(context, IntArguments{5}.Get())), 1);
  EXPECT_EQ(core::systemRecord.keepVoicesAtKeyIn, 0);
  EXPECT_EQ(IntegerOf(DefaultKeyinSoundStopGetCommand(context, {})), 1);
}

TEST_F(KeyWaitCommandsTest, WaitsThatNeedNoPlayer) {
  // KeyWaitNA on an instruction that ran before passes without a wait (here nothing could end one).
  context.alreadyExecuted = 1;
  EXPECT_EQ(KeyWaitNACommand(context, {}), nullptr);

  // In skip mode the wait passes at once; the looping register never holds 0.
  core::systemRecord.skipMode = 1;
  // Zeroing first means the lower bound shows the command wrote a value even though skip mode
  // passed the wait at once.
  core::systemRecord.tteRegister = 0;
  (void)KeyWaitTTELoopCommand(context, {});
  EXPECT_GE(core::systemRecord.tteRegister, 1u);
  EXPECT_LT(core::systemRecord.tteRegister, 10000u);
}

}  // namespace
}  // namespace text
