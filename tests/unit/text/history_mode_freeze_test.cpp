// History mode freezes the picture while it lays out a page, as the transitions do: under the engine lock, so
// that a frame under way (the frame thread holds the lock for the whole of each frame) never sees the freeze
// begin in its middle, and no frame is under way once the freeze is in force.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "commands/text/key_wait_calls.h"
#include "core/system_record.h"
#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "script/script_context.h"
#include "text/history_ring.h"
#include "text_fixture.h"
#include "unit/text/player_driver.h"
#include "window/game_window.h"

namespace text {
namespace {

using texttest::KeyDown;
using texttest::LeftDown;
using texttest::PlayerDriver;

constexpr int32_t VkLeft = 0x25;
constexpr int32_t VkRight = 0x27;

// Frames under way, one after another, as the frame thread makes them: a thread of its own takes the
// engine lock the moment it is free, holds it a little while, lets it go for a moment, and notes each hold
// during which the picture froze. A freeze made under the lock waits for the hold to end.
class FramesUnderWay {
 public:
  FramesUnderWay() {
    thread = std::thread([this] {
      using Clock = std::chrono::steady_clock;
      const window::GameWindow& game = window::gameWindow;
      while (!stop.load()) {
        if (!graphics::engineLock.try_lock()) continue;
        const bool frozenBefore = game.drawStopped.load() != 0;
        for (const auto end = Clock::now() + std::chrono::microseconds(100); Clock::now() < end;) {
        }
        if (!frozenBefore && game.drawStopped.load() != 0) ++frozenDuringAHold;
        ++holds;
        graphics::engineLock.unlock();
        // A thread waiting for the lock gets it meanwhile.
        for (const auto end = Clock::now() + std::chrono::microseconds(50); Clock::now() < end;) {
        }
      }
    });
  }
  ~FramesUnderWay() { Stop(); }
  void Stop() {
    stop = true;
    if (thread.joinable()) thread.join();
  }

  std::atomic<int> frozenDuringAHold{0};
  std::atomic<int> holds{0};

 private:
  std::atomic<bool> stop{false};
  std::thread thread;
};

class HistoryModeFreezeTest : public texttest::TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    driver.Open();
    window::gameWindow.popupMenu = nullptr;
    core::SystemRecord& record = core::systemRecord;
    record.textWindowGroup[0] = 10;
    record.textWindowGroupCount = 1;
    context = std::make_unique<script::ScriptContext>();
    context->layerManager = &layers;
    textLayer = MessageWindow(layers);
    context->textLayer = textLayer;
    context->textLayerNumber = 10;
    // Pages of one character each, told apart by their character.
    for (char character : std::string("ABCDE")) {
      HistoryEntry entry;
      entry.items.push_back(HistoryItem{.layer = 10, .kind = HistoryCharacterKind, .character = {character, 0}});
      context->historyRing->Append(std::move(entry));
    }
  }
  void TearDown() override {
    context.reset();
    driver.Close();
    TextTest::TearDown();
  }
  // The characters the message window shows.
  std::string Shown() {
    graphics::EngineLockHold hold(graphics::engineLock);
    std::string shown;
    for (const auto& sprite : textLayer->sprites)
      if (sprite != nullptr && sprite->kind == graphics::SpriteKind::Text && sprite->visible != 0)
        shown += sprite->character[0];
    return shown;
  }

  PlayerDriver driver;
  graphics::GraphicLayerManager layers;
  graphics::GraphicLayer* textLayer = nullptr;
  std::unique_ptr<script::ScriptContext> context;
};

TEST_F(HistoryModeFreezeTest, EachPageIsFrozenUnderTheEngineLock) {
  std::vector<std::string> pages;
  auto look = [&](std::vector<texttest::Input> inputs) {
    return [&, inputs] {
      pages.push_back(Shown());
      return inputs;
    };
  };
  // From the newest page back to the oldest and forward again, ten times over (each page shown is a freeze
  // that a frame may meet), and out with a click.
  constexpr int Rounds = 10;
  std::vector<PlayerDriver::Step> steps;
  std::vector<std::string> expected;
  for (int round = 0; round < Rounds; ++round) {
    for (int i = 0; i < 4; ++i) steps.push_back(look({KeyDown(VkLeft)}));
    for (int i = 0; i < 4; ++i) steps.push_back(look({KeyDown(VkRight)}));
    for (const char* page : {"E", "D", "C", "B", "A", "B", "C", "D"}) expected.push_back(page);
  }
  steps.push_back(look({LeftDown(320, 240)}));
  expected.push_back("E");
  FramesUnderWay frames;
  EXPECT_EQ(driver.Play([this] { RunHistoryMode(*context); }, steps), static_cast<int>(steps.size()));
  frames.Stop();
  EXPECT_EQ(pages, expected);
  EXPECT_GT(frames.holds.load(), 0);
  EXPECT_EQ(frames.frozenDuringAHold.load(), 0) << "a frame under way saw the picture freeze in its middle";
}

}  // namespace
}  // namespace text
