// The popup menu's save, made on another thread while the engine thread runs a script: it holds the
// engine thread where it only waits and saves the state it holds there.
#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "core/system_record.h"
#include "platform/byte_fields.h"
#include "save/popup_menu_saves.h"
#include "save/save_file_writer.h"
#include "save/state_image.h"
#include "script/instruction_loop.h"
#include "state_scene.h"
#include "support/poll_until.h"
#include "support/time_scale.h"

namespace savetest {
namespace {

using namespace std::chrono_literals;

// A game whose engine thread counts in Flag[1], waiting 3 ms after each step, until asked to quit.
class CountingGame : public testing::Test {
 protected:
  void SetUp() override {
    core::systemRecord.quitRequested = 0;
    ScriptWriter counting;
    counting.Label("top")
        .Assign(ScriptArg::Flag(1), {ScriptArg::Flag(1), ScriptArg::Label("+"), ScriptArg::Int(1)})
        .Call("Wait", {ScriptArg::Int(3)})
        .Call("ScriptJump", {ScriptArg::Label("top")});
    PushScript(*game.context, "count.mvs", counting);
    engine = std::thread([this] { (void)game.context->Run(); });
  }
  void TearDown() override {
    core::systemRecord.quitRequested = 1;
    game.context->pauseEvent->Set();
    engine.join();
    core::systemRecord.quitRequested = 0;
  }

  // Flag[1] as the engine thread left it, read while it is held.
  int32_t Count() {
    platform::ParkingGate& gate = window::gameWindow.engineParking;
    EXPECT_TRUE(gate.Hold(60000, 10, {}));
    const int32_t count = game.context->Flag[1];
    gate.Release();
    return count;
  }
  // The name of the command the engine thread stands at, read while it is held.
  std::string WaitingBefore() {
    platform::ParkingGate& gate = window::gameWindow.engineParking;
    EXPECT_TRUE(gate.Hold(60000, 10, {}));
    const script::ScriptFrame* frame = game.context->topFrame;
    const script::CodeRecord* record = frame != nullptr ? script::RecordAt(*frame, frame->pc) : nullptr;
    std::string name = record != nullptr ? std::string(script::RecordText(*frame, *record)) : "";
    gate.Release();
    return name;
  }
  void WaitForCount(int32_t above) {
    (void)testsupport::PollUntil([&] { return Count() > above; }, 60s, 2ms);
  }

  GameFolder folder;
  Game game;
  std::thread engine;
};

// Flag[1] as the state image of a save file holds it.
int32_t SavedCount(const std::vector<uint8_t>& file) {
  const uint32_t image = platform::ReadU32(file.data() + 32);
  const uint32_t flags = platform::ReadU32(file.data() + image + offsetof(save::StateImageHeader, flagOffset));
  return platform::ReadI32(file.data() + flags + 4);
}

TEST_F(CountingGame, AHoldKeepsTheEngineThreadStillInItsWait) {
  WaitForCount(3);
  platform::ParkingGate& gate = window::gameWindow.engineParking;
  ASSERT_TRUE(gate.Hold(60000, 10, {}));
  const int32_t held = game.context->Flag[1];
  // Its 3 ms wait ends while it is held: it would go on, but waits at the gate.
  EXPECT_TRUE(testsupport::PollUntil([&] { return gate.OwnerWaitsToLeave(); }, 60s, 1ms));
  EXPECT_EQ(game.context->Flag[1], held);
  gate.Release();
  WaitForCount(held + 2);
  EXPECT_GT(Count(), held + 2) << "released, the script goes on";
}

TEST_F(CountingGame, TheMenusSaveWritesTheStateItHeldTheEngineAt) {
  WaitForCount(3);
  // The menu stops the engine thread before it asks the player (the pause event): here while the thread's
  // wait has ended and it stands at the gate, so that once released it stops before its next instruction.
  platform::ParkingGate& gate = window::gameWindow.engineParking;
  ASSERT_TRUE(gate.Hold(60000, 10, {}));
  ASSERT_TRUE(testsupport::PollUntil([&] { return gate.OwnerWaitsToLeave(); }, 60s, 1ms));
  game.context->pauseEvent->ResetEvent();
  gate.Release();
  ASSERT_TRUE(testsupport::PollUntil([&] { return WaitingBefore() == "ScriptJump"; }, 60s, 1ms))
      << "stopped by the pause event after its wait";
  int served = 0;
  ASSERT_TRUE(save::SaveWithEngineHeld(*game.context, 3, [&] { ++served; }));
  // Still stopped by the pause event where it was: the count saved is the count now.
  const int32_t now = Count();
  EXPECT_EQ(WaitingBefore(), "ScriptJump");
  EXPECT_EQ(SavedCount(folder.Read("savedata.003")), now);
  game.context->pauseEvent->Set();
  WaitForCount(now + 2);
  EXPECT_GT(Count(), now + 2);
}

// Inside a menu script the checkpoint written when it began is copied onto the slot; inside a choice, the
// select-point save of slot 0. Either way the comment is appended, and without the file to copy nothing
// is saved.
TEST_F(CountingGame, InsideAMenuScriptOrAChoiceTheirEarlierSaveIsCopied) {
  struct Case {
    const char* name;
    uint8_t menuFrame;
    int32_t choiceKind;
    const char* copiedFile;
  };
  const Case cases[] = {{"menu script", 1, 0, "savedata.---"},
                        {"Select choice", 0, 1, "savedata.000"},
                        {"MouseSelect choice", 0, 2, "savedata.000"}};
  WaitForCount(3);
  game.context->pauseEvent->ResetEvent();
  platform::ParkingGate& gate = window::gameWindow.engineParking;
  int32_t slot = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(folder.File("savedata.---"));
    std::filesystem::remove(folder.File("savedata.000"));
    ASSERT_TRUE(gate.Hold(60000, 10, {}));
    game.context->topFrame->menuFrame = c.menuFrame;
    game.context->activeChoiceKind = c.choiceKind;
    gate.Release();
    EXPECT_FALSE(save::SaveWithEngineHeld(*game.context, slot, {})) << "nothing to copy";
    EXPECT_FALSE(folder.Exists("savedata.00" + std::to_string(slot)));
    ASSERT_TRUE(gate.Hold(60000, 10, {}));
    const bool earlierSaved = save::SaveToNamedFile(c.copiedFile, *game.context, std::nullopt);
    gate.Release();
    ASSERT_TRUE(earlierSaved);
    const std::vector<uint8_t> earlier = folder.Read(c.copiedFile);
    ASSERT_TRUE(save::SaveWithEngineHeld(*game.context, slot, {}));
    const std::vector<uint8_t> copied = folder.Read("savedata.00" + std::to_string(slot));
    ASSERT_GE(copied.size(), earlier.size());
    EXPECT_TRUE(std::equal(earlier.begin() + 72, earlier.end(), copied.begin() + 72))
        << "the earlier save's bytes, with the comment appended";
    ++slot;
  }
  ASSERT_TRUE(gate.Hold(60000, 10, {}));
  game.context->topFrame->menuFrame = 0;
  game.context->activeChoiceKind = 0;
  gate.Release();
  game.context->pauseEvent->Set();
}

// The usual moment of a save: the engine thread waits for the player in a key wait. The menu's save holds
// it there, and the save goes back to that key wait.
TEST(PopupMenuSave, HoldsTheEngineThreadInAKeyWait) {
  GameFolder folder;
  Game game;
  core::systemRecord.quitRequested = 0;
  ScriptWriter waiting;
  waiting.Assign(ScriptArg::Flag(1), {ScriptArg::Int(1)}).Call("KeyWait").Assign(ScriptArg::Flag(1), {ScriptArg::Int(2)});
  PushScript(*game.context, "wait.mvs", waiting);
  std::thread engine([&] { (void)game.context->Run(); });

  platform::ParkingGate& gate = window::gameWindow.engineParking;
  std::string waitingAt;
  const auto limit = std::chrono::steady_clock::now() + testsupport::Scaled(60s);
  while (waitingAt != "KeyWait" && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(2ms);
    ASSERT_TRUE(gate.Hold(60000, 10, {}));
    const script::ScriptFrame* frame = game.context->topFrame;
    const script::CodeRecord* record = frame != nullptr ? script::RecordAt(*frame, frame->pc) : nullptr;
    waitingAt = record != nullptr ? std::string(script::RecordText(*frame, *record)) : "";
    gate.Release();
  }
  ASSERT_EQ(waitingAt, "KeyWait");
  game.context->pauseEvent->ResetEvent();
  EXPECT_TRUE(save::SaveWithEngineHeld(*game.context, 2, {}));
  game.context->pauseEvent->Set();
  core::systemRecord.quitRequested = 1;  // ends the key wait and the run
  engine.join();
  core::systemRecord.quitRequested = 0;

  Game loaded;
  std::vector<uint8_t> file = folder.Read("savedata.002");
  std::string error;
  ASSERT_TRUE(loaded.context->ReadStateImage(file, platform::ReadU32(file.data() + 32), error)) << error;
  EXPECT_EQ(loaded.context->Flag[1], 1);
  const script::ScriptFrame* frame = loaded.context->topFrame;
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(script::RecordText(*frame, *script::RecordAt(*frame, frame->pc)), "KeyWait") << "the key wait runs again";
}

}  // namespace
}  // namespace savetest
