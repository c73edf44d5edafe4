// What the settings commands change besides the values their getters give: the running frame's sub-menu
// switch, and the frame period and particle steps that follow the transition mode.
#include "commands/core/system_commands.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/system_record.h"
#include "graphics/frame_thread.h"
#include "graphics/particle_state.h"
#include "script/script_context.h"

namespace core {
namespace {

// `values` is taken by value and never resized, so the pointers each cell keeps into it stay valid
// for the whole command call.
script::CommandResultPtr Call(script::CommandHandler command, script::ScriptContext& context,
                              std::vector<int32_t> values) {
  std::vector<script::ArgumentCell> cells;
  for (int32_t& value : values) cells.push_back({script::ArgumentCell::Kind::Integer, &value, 0});
  return command(context, script::Arguments(cells));
}

class SystemCommandsTest : public testing::Test {
 protected:
  // Both set-up and tear-down reset the record, and tear-down also restores the two graphics
  // globals the transition test changes, so later tests start from their defaults.
  void SetUp() override { systemRecord.Reset(nullptr); }
  void TearDown() override {
    systemRecord.Reset(nullptr);
    graphics::particleState.stepDivider = 0;
    graphics::frameThread.interval = graphics::FrameIntervalMs;
  }
  script::ScriptContext context;
};

TEST_F(SystemCommandsTest, SubMenuEnableModeSwitchesTheRunningFrameOnly) {
  script::ScriptFrame* below = context.PushFrame();
  script::ScriptFrame* running = context.PushFrame();
  ASSERT_NE(running, nullptr);
  struct Case {
    std::vector<int32_t> arguments;
    uint8_t expected;
  };
  // The table expects a positive single argument to set 1 and zero or a negative one to set 0; two
  // arguments or none set 1. The closing {1} shows the switch turns back on after being turned
  // off.
  const Case cases[] = {{{1}, 1}, {{2}, 1}, {{0, 0}, 1}, {{}, 1}, {{0}, 0}, {{-1}, 0}, {{1}, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Call(SubMenuEnableMode, context, c.arguments), nullptr);
    EXPECT_EQ(running->subMenuEnabled, c.expected) << c.arguments.size();
  }
  // Only the top frame changes, even after seven calls.
  EXPECT_EQ(below->subMenuEnabled, 0) << "the frame below keeps its own";
  script::ScriptContext empty;
  // A context with no frame must return null without touching anything.
  EXPECT_EQ(Call(SubMenuEnableMode, empty, {1}), nullptr) << "no frame: nothing to change";
}

TEST_F(SystemCommandsTest, TheTransitionModeSetsTheFramePeriodAndHowOftenParticlesMove) {
  struct Case {
    std::vector<int32_t> arguments;
    int32_t stored;
    int32_t stepDivider;
  };
  // With one argument the stored mode is the argument plus one, held between -1 and 2 (-9 gives
  // -1, 5 gives 2). The divider is 2 for stored -1 and 0, 1 for stored 1, and 0 for stored 2. The
  // final {} follows {0} and keeps stored 1 with divider 1.
  const Case cases[] = {
      {{-9}, -1, 2}, {{-1}, 0, 2}, {{0}, 1, 1}, {{1}, 2, 0}, {{5}, 2, 0}, {{-2, 0}, 2, 0}, {{0}, 1, 1}, {{}, 1, 1},
  };
  for (const Case& c : cases) {
    // Both globals start at non-default values, so each case shows that the command wrote them.
    graphics::frameThread.interval = 40;
    graphics::particleState.stepDivider = 7;
    (void)Call(TransitionModeSet, context, c.arguments);
    EXPECT_EQ(systemRecord.transitionMode, c.stored) << c.arguments.size();
    // The frame period returns to the stock interval in every case, whatever mode is stored.
    EXPECT_EQ(graphics::frameThread.interval, graphics::FrameIntervalMs);
    EXPECT_EQ(graphics::particleState.stepDivider, c.stepDivider) << c.stored;
  }
  // A stored value outside the four modes (an old "System.dat") changes neither.
  systemRecord.transitionMode = 9;
  graphics::particleState.stepDivider = 7;
  (void)Call(TransitionModeSet, context, {});
  EXPECT_EQ(graphics::particleState.stepDivider, 7);
  // The getter reports 0 for the out-of-range stored 9.
  EXPECT_EQ(Call(TransitionModeGet, context, {})->value, 0);
}

}  // namespace
}  // namespace core
