// The key wait: what each click, key, wheel notch and window message does to it, how the modes end it or
// let it pass, the layers shown only while it waits, the key-wait icon, the sub-menu script of a right
// click, the voices it stops, and its commands.
//
// The test's thread is the UI thread: it serves the game window while the key wait runs on a thread of its
// own, as on the engine thread, and gives it the next input each time it starts to listen.
#include "commands/text/key_wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "commands/text/key_wait_commands.h"
#include "core/system_record.h"
#include "core/ui_messages.h"
#include "graphics/layer_manager.h"
#include "graphics/system_surface.h"
#include "script/command_table.h"
#include "script/script_context.h"
#include "support/script_writer.h"
#include "support/temp_folder.h"
#include "support/time_scale.h"
#include "text/select_area_manager.h"
#include "unit/graphics/layer_fixture.h"
#include "unit/sound/sound_fixture.h"
#include "unit/text/player_input_fixture.h"
#include "window/game_window.h"

namespace text {
namespace {

using platform::LParam;
using platform::WParam;

using texttest::Input;
using texttest::KeyDown;
using texttest::KeyRepeat;
using texttest::VkControl;
using texttest::VkPrior;
using texttest::VkSpace;
using texttest::WaitCounter;

Input Click() { return texttest::LeftDown(100, 100); }
Input RightClick() { return texttest::RightDown(100, 100); }
Input Wheel(int notches) { return texttest::Wheel(notches * platform::WheelDelta, 100, 100); }
Input HideTextWindow() { return texttest::Message(core::MsgHideTextWindow); }

// What a driven run saw.
struct Driven {
  int waits = 0;  // waits for the player that ended
  int extra = 0;  // clicks given after the inputs ran out, to end a wait that should not have begun
};

class KeyWaitTest : public testing::Test {
 protected:
  void SetUp() override {
    window::GameWindow& game = window::gameWindow;
    texttest::StartWithWindow(game, 640, 480);
    ASSERT_TRUE(game.AddListener(&counter));
    // The right clicks here are the key wait's: the game has taken the popup menu away, as a sub-menu
    // setting does.
    game.popupMenu = nullptr;
    context = std::make_unique<script::ScriptContext>();
    context->layerManager = &layers;
    textLayer = layers.CreateLayer(10);
    textLayer->visible = 1;
    textLayer->textRect = platform::Rect{10, 5, 586, 78};
    context->textLayer = textLayer;
    context->textLayerNumber = 10;
  }
  void TearDown() override {
    (void)window::gameWindow.RemoveListener(&counter);
    context.reset();
    texttest::StopWithWindow(window::gameWindow);
  }

  // Runs `work` on an engine thread. Each time a wait for the player has begun (and the one before it has
  // ended), the next input is posted to the game window; `during` runs at the first wait. A wait that is
  // still there ten seconds after the inputs ran out gets a click, counted as extra (a wait that ends by
  // itself may take a while on a busy machine).
  Driven Drive(const std::function<void()>& work, const std::vector<Input>& inputs,
               const std::function<void()>& during = {}) {
    using Clock = std::chrono::steady_clock;
    window::GameWindow& game = window::gameWindow;
    const int endedBefore = counter.ended;
    Driven driven;
    int given = 0;
    Clock::time_point waitingSince{};
    const Clock::time_point limit = Clock::now() + testsupport::Scaled(std::chrono::seconds(120));
    texttest::RunAsEngineThread(work, [&] {
      if (Clock::now() > limit) {
        ADD_FAILURE() << "the wait did not end";
        core::systemRecord.quitRequested = 1;
      }
      const bool listening =
          counter.ended - endedBefore == given && game.HasListenerOfKind(window::InputListener::SelectAreasKind);
      if (!listening) {
        waitingSince = {};
      } else if (given < static_cast<int>(inputs.size())) {
        if (given == 0 && during) during();
        texttest::Post(game, inputs[static_cast<size_t>(given++)]);
      } else if (waitingSince == Clock::time_point{}) {
        if (given == 0 && during) during();
        waitingSince = Clock::now();
      } else if (Clock::now() - waitingSince > testsupport::Scaled(std::chrono::seconds(10))) {
        texttest::Post(game, Click());
        ++given;
        ++driven.extra;
        waitingSince = {};
      }
    });
    driven.waits = counter.ended - endedBefore;
    return driven;
  }

  Driven DriveKeyWait(const std::vector<Input>& inputs, const std::function<void()>& during = {}) {
    return Drive([this] { WaitForKey(*context); }, inputs, during);
  }

  WaitCounter counter;
  graphics::GraphicLayerManager layers;
  graphics::GraphicLayer* textLayer = nullptr;
  std::unique_ptr<script::ScriptContext> context;
};

TEST_F(KeyWaitTest, WhatEachInputDoes) {
  struct Case {
    const char* what;
    std::vector<Input> inputs;  // the last one ends the key wait
    bool textWindowShown = true;
    bool inMenuFrame = false;
  };
  const Case cases[] = {
      {"a click", {Click()}},
      {"the decide key: the whole picture is focused", {KeyDown(texttest::VkReturn)}},
      {"a wheel notch back", {Wheel(-1)}},
      {"the skip key", {KeyDown(VkControl)}},
      {"a wheel notch away opens the history, then the wait goes on", {Wheel(1), Click()}},
      {"the history key", {KeyDown(0x25), Click()}},
      {"up and its repeats", {KeyRepeat(0x26), KeyRepeat(0x26), Click()}},
      {"page up", {KeyDown(VkPrior), KeyDown(texttest::VkReturn)}},
      {"the erase key hides the message window, then the wait goes on", {KeyDown(VkSpace), Click()}},
      {"so does the popup menu's message", {HideTextWindow(), Click()}},
      {"a right click without a sub-menu goes on", {RightClick(), Click()}},
      {"with the message window hidden the erase key ends the wait", {KeyDown(VkSpace)}, false},
      {"and so does the history key", {KeyDown(0x25)}, false},
      {"in a menu script the history keys end the wait", {Wheel(1)}, true, true},
  };
  for (const Case& c : cases) {
    textLayer->visible = c.textWindowShown ? 1 : 0;
    script::ScriptFrame* frame = context->PushFrame();
    frame->menuFrame = c.inMenuFrame ? 1 : 0;
    const Driven driven = DriveKeyWait(c.inputs);
    EXPECT_EQ(driven.waits, static_cast<int>(c.inputs.size())) << c.what;
    EXPECT_EQ(driven.extra, 0) << c.what;
    (void)context->PopFrame(frame);
  }
}

TEST_F(KeyWaitTest, PressesDuringTheWaitDoNotCutTheNextTextShort) {
  EXPECT_EQ(DriveKeyWait({KeyDown(texttest::VkReturn)}).waits, 1);
  window::GameWindow& game = window::gameWindow;
  EXPECT_FALSE(game.decideInput.HasNewPress());
  EXPECT_FALSE(game.leftInput.HasNewPress());
  EXPECT_EQ(DriveKeyWait({Click()}).waits, 1);
  EXPECT_FALSE(game.leftInput.HasNewPress());
  EXPECT_EQ(DriveKeyWait({RightClick(), Click()}).waits, 2);
  EXPECT_FALSE(game.rightInput.HasNewPress());
}

TEST_F(KeyWaitTest, TheModes) {
  core::SystemRecord& record = core::systemRecord;
  struct Case {
    const char* what;
    uint8_t skip, alreadySkip, autoMode, alreadyExecuted, autoCancel;
    std::vector<Input> inputs;  // given as soon as each wait begins, well before auto mode's time
    int waits;
    uint8_t skipAfter, alreadySkipAfter, autoAfter;
  };
  const Case cases[] = {
      {"skip mode passes at once", 1, 0, 0, 0, 1, {}, 0, 1, 0, 0},
      {"read-skip mode passes read text", 0, 1, 0, 1, 1, {}, 0, 0, 1, 0},
      {"read-skip mode stops at unread text; a click ends it", 0, 1, 0, 0, 1, {Click()}, 1, 0, 0, 0},
      {"a right click ends read-skip mode and the wait goes on", 0, 1, 0, 0, 0, {RightClick(), Click()}, 2, 0, 0, 0},
      {"auto mode ends the wait by itself", 0, 0, 1, 0, 1, {}, 1, 0, 0, 1},
      {"auto mode: the first click only ends it", 0, 0, 1, 0, 1, {Click(), Click()}, 2, 0, 0, 0},
      {"auto mode: without the cancel flag a click ends the wait", 0, 0, 1, 0, 0, {Click()}, 1, 0, 0, 1},
      {"auto mode: the erase key ends it", 0, 0, 1, 0, 0, {KeyDown(VkSpace), Click()}, 2, 0, 0, 0},
      {"auto mode: a right click ends it", 0, 0, 1, 0, 0, {RightClick(), Click()}, 2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    record.autoSpeed = c.inputs.empty() ? 200 : 5000;
    record.skipMode = c.skip;
    record.alreadySkipMode = c.alreadySkip;
    record.autoMode = c.autoMode;
    record.autoModeCancelLKey = c.autoCancel;
    record.alreadySkipModeCancelLKey = c.autoCancel;
    context->alreadyExecuted = c.alreadyExecuted;
    const Driven driven = DriveKeyWait(c.inputs);
    EXPECT_EQ(driven.waits, c.waits) << c.what;
    EXPECT_EQ(driven.extra, 0) << c.what;
    EXPECT_EQ(record.skipMode, c.skipAfter) << c.what;
    EXPECT_EQ(record.alreadySkipMode, c.alreadySkipAfter) << c.what;
    EXPECT_EQ(record.autoMode, c.autoAfter) << c.what;
  }
}

TEST_F(KeyWaitTest, LayersShownOrHiddenOnlyWhileWaiting) {
  graphics::GraphicLayer* shown = layers.CreateLayer(3);
  graphics::GraphicLayer* hidden = layers.CreateLayer(4);
  hidden->visible = 1;
  context->keyWaitShownLayers = {3, 99};  // a missing layer is passed over
  context->keyWaitShownLayerCount = 2;
  context->keyWaitHiddenLayers = {4};
  context->keyWaitHiddenLayerCount = 1;
  int seenShown = -1;
  int seenHidden = -1;
  EXPECT_EQ(DriveKeyWait({Click()},
                         [&] {
                           seenShown = shown->visible;
                           seenHidden = hidden->visible;
                         })
                .waits,
            1);
  EXPECT_EQ(seenShown, 1);
  EXPECT_EQ(seenHidden, 0);
  EXPECT_EQ(shown->visible, 0);
  EXPECT_EQ(hidden->visible, 1);

  // Skip mode passes the wait, but the layers are shown and put back all the same; a layer that was
  // already as the list wants it stays so afterwards.
  core::systemRecord.skipMode = 1;
  shown->visible = 1;
  EXPECT_EQ(DriveKeyWait({}).waits, 0);
  EXPECT_EQ(shown->visible, 1);
  EXPECT_EQ(hidden->visible, 1);
}

TEST_F(KeyWaitTest, TheIconShowsOnlyWhileWaiting) {
  ASSERT_TRUE(graphics::systemSurface.LoadMvg(
      MakeMvg({.colour = MakeBmp(BmpPicture{.width = 32, .height = 16, .values = std::vector<uint32_t>(512, 0xFF)}),
               .frameTable = FrameTableBytes({Cell(0, 0, 16, 16, 100), Cell(16, 0, 16, 16, 100)})})));
  context->keyWaitIconOn = 1;
  context->keyWaitIconCharacter = 0;
  textLayer->keyWaitIconPlacement = 2;
  textLayer->keyWaitIconOffsetX = 7;
  textLayer->keyWaitIconOffsetY = 9;
  int during = 0;
  graphics::Sprite seen;
  EXPECT_EQ(DriveKeyWait({Click()},
                         [&] {
                           during = textLayer->SpriteCount();
                           if (during == 1) seen = *textLayer->sprites[0];
                         })
                .waits,
            1);
  ASSERT_EQ(during, 1);
  EXPECT_EQ(seen.visible, 1);
  EXPECT_EQ(seen.x, 10 + 7);
  EXPECT_EQ(seen.y, 5 + 9);
  EXPECT_EQ(seen.animationMode, 2) << "its frames play in a loop";
  EXPECT_EQ(seen.surface, &graphics::systemSurface);
  EXPECT_EQ(textLayer->SpriteCount(), 0) << "the icon is gone after the wait";

  // Without a text layer there is no icon, and the wait still runs.
  context->textLayer = nullptr;
  EXPECT_EQ(DriveKeyWait({Click()}).waits, 1);
  graphics::systemSurface.Free();
}

// A right click starts the sub-menu script over the waiting script, which waits again when it returns.
std::vector<std::string> calls;
script::CommandResultPtr RecordWait(script::ScriptContext& context, const script::Arguments& arguments) {
  const script::ScriptFrame* frame = context.topFrame;
  calls.push_back(std::to_string(arguments.Int(0)) + (frame != nullptr && frame->menuFrame == 1 ? " in a menu" : ""));
  return nullptr;
}

TEST_F(KeyWaitTest, ARightClickStartsTheSubMenuScript) {
  testsupport::WorkingTempFolder folder;
  ScriptWriter page;
  page.Call("KeyWait").Call("Wait", {ScriptArg::Int(7)});
  folder.Write("page.mvs", page.Image());
  ScriptWriter menu;
  menu.Call("Wait", {ScriptArg::Int(5)});
  folder.Write("menu.mvs", menu.Image());

  const script::CommandHandler savedWait = script::SwapCommandHandler("Wait", RecordWait);
  calls.clear();
  context->subMenuScript = "menu.mvs";
  ASSERT_TRUE(context->CallScriptFile("page.mvs"));
  context->topFrame->subMenuEnabled = 1;
  const Driven driven = Drive([this] { (void)context->Run(); }, {RightClick(), Click()});
  (void)script::SwapCommandHandler("Wait", savedWait);
  EXPECT_EQ(driven.waits, 2);
  EXPECT_EQ(calls, (std::vector<std::string>{"5 in a menu", "7"}));
}

TEST_F(KeyWaitTest, ARightClickWithoutTheSubMenuEnabledGoesOn) {
  context->subMenuScript = "menu.mvs";
  script::ScriptFrame* frame = context->PushFrame();
  frame->subMenuEnabled = 0;
  EXPECT_EQ(DriveKeyWait({RightClick(), Click()}).waits, 2);
  EXPECT_EQ(context->topFrame, frame) << "no menu frame was pushed";
}

TEST_F(KeyWaitTest, AQuitRequestEndsTheWait) {
  // Without the request the wait would last until the driver gives up after two minutes.
  const auto start = std::chrono::steady_clock::now();
  const Driven driven = DriveKeyWait({}, [] { core::systemRecord.quitRequested = 1; });
  EXPECT_EQ(driven.waits, 1);
  EXPECT_EQ(driven.extra, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, testsupport::Scaled(std::chrono::seconds(60)));
}

TEST_F(KeyWaitTest, KeyWaitTTEMeasuresTheWait) {
  core::systemRecord.tteRegister = 0;
  const Driven driven = Drive([this] { (void)KeyWaitTTECommand(*context, {}); }, {Click()},
                              [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
  EXPECT_EQ(driven.waits, 1);
  EXPECT_GE(core::systemRecord.tteRegister, 300u);
  EXPECT_LT(core::systemRecord.tteRegister, 20000u);
}

// The voices of the page at the end of a key wait that skipping passes: a voice that plays once stops
// (at once while the frame skips, else with its short fade), unless voices are kept; a looping voice and
// other sounds play on.
class KeyWaitVoiceTest : public soundtest::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    WriteFile("a.wav", testsupport::MakeWave16(testsupport::ConstantLevel(44100, 2, 1000), 2, 44100));
    context = std::make_unique<script::ScriptContext>();
    frame = context->PushFrame();
    sound::SoundManager& sounds = *context->soundManager;
    ASSERT_TRUE(sounds.SetGroupRange(0, 7, 8));
    (void)sounds.SetGroupAutomodeSkip(0, sound::AutomodeSkipVoice);
  }
  void TearDown() override {
    core::SystemRecord& record = core::systemRecord;
    record.skipMode = 0;
    record.alreadySkipMode = 0;
    record.Reset(nullptr);
    context.reset();
    SoundTest::TearDown();
  }
  sound::SoundObject* Playing(int32_t number, sound::PlayMode mode) {
    sound::SoundObject* sound = context->soundManager->CreateSound(number);
    EXPECT_TRUE(sound->Load("a.wav"));
    EXPECT_TRUE(sound->Play(mode));
    return sound;
  }

  std::unique_ptr<script::ScriptContext> context;
  script::ScriptFrame* frame = nullptr;
};

TEST_F(KeyWaitVoiceTest, WhichSoundsStop) {
  core::SystemRecord& record = core::systemRecord;
  struct Case {
    const char* what;
    int32_t frameSkipMode;
    uint8_t skip, alreadySkip, alreadyExecuted, keepVoices;
    bool voiceStops;
  };
  const Case cases[] = {
      {"skipping", 1, 1, 0, 0, 0, true},
      {"skipping, voices kept", 1, 1, 0, 0, 1, false},
      {"skip mode in a frame that does not skip", 0, 1, 0, 0, 0, true},
      {"the same, voices kept", 0, 1, 0, 0, 1, false},
      {"read-skip mode on read text", 0, 0, 1, 1, 0, true},
  };
  for (const Case& c : cases) {
    frame->frameSkipMode = c.frameSkipMode;
    record.skipMode = c.skip;
    record.alreadySkipMode = c.alreadySkip;
    context->alreadyExecuted = c.alreadyExecuted;
    record.keepVoicesAtKeyIn = c.keepVoices;
    sound::SoundObject* voice = Playing(7, sound::PlayMode::Once);
    sound::SoundObject* loopingVoice = Playing(8, sound::PlayMode::Looping);
    sound::SoundObject* effect = Playing(20, sound::PlayMode::Once);
    WaitForKey(*context);
    EXPECT_EQ(voice->GetStatus(), c.voiceStops ? sound::SoundStatusStopped : sound::SoundStatusPlayingOnce) << c.what;
    EXPECT_EQ(loopingVoice->GetStatus(), sound::SoundStatusLooping) << c.what;
    EXPECT_EQ(effect->GetStatus(), sound::SoundStatusPlayingOnce) << c.what;
    context->soundManager->DeleteAll();
  }
}

}  // namespace
}  // namespace text
