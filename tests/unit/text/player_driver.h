// Playing the part of the player in unit tests of the commands that wait for one.
//
// The test's thread is the UI thread: it serves the game window while the work (a command, or a script
// run) goes on a thread of its own, as on the engine thread. Each time a wait for the player begins, the
// next step runs on the UI thread: it may look at the picture and the state, and gives the inputs that
// answer the wait (posted to the game window in order), or none.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "core/system_record.h"
#include "core/ui_messages.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "window/game_window.h"

namespace text {

// One message to the game window.
struct PlayerInput {
  uint32_t message = 0;
  platform::WParam wParam = 0;
  platform::LParam lParam = 0;
};

inline PlayerInput ClickAt(int x, int y) {
  return {platform::WmLButtonDown, platform::MkLButton, platform::MakePointLParam(x, y)};
}
inline PlayerInput RightClickAt(int x, int y) {
  return {platform::WmRButtonDown, platform::MkRButton, platform::MakePointLParam(x, y)};
}
inline PlayerInput KeyPress(int32_t key) { return {platform::WmKeyDown, static_cast<platform::WParam>(key), 1}; }

class PlayerDriver : public window::InputListener {
 public:
  using Step = std::function<std::vector<PlayerInput>()>;

  PlayerDriver() : InputListener(0) {}

  // The game window (dummy video) with this driver listening; call from the test's SetUp.
  void Open() {
    window::GameWindow& game = window::gameWindow;
    game.destroyed = 0;
    game.width = 640;
    game.height = 480;
    ASSERT_TRUE(game.Create());
    ASSERT_TRUE(game.AddListener(this));
  }
  // From the test's TearDown; destroying the window asks the program to quit.
  void Close() {
    window::GameWindow& game = window::gameWindow;
    (void)game.RemoveListener(this);
    game.Destroy();
  }

  // Runs the work; each wait for the player that begins gets the next step. A wait that is still there a
  // second after the steps ran out fails the test and is ended by a quit request. Returns the number of
  // waits that ended.
  int Play(const std::function<void()>& work, const std::vector<Step>& steps) {
    using Clock = std::chrono::steady_clock;
    window::GameWindow& game = window::gameWindow;
    const int endedBefore = ended;
    std::atomic<bool> done{false};
    std::thread engine([&] {
      work();
      done = true;
    });
    size_t given = 0;
    Clock::time_point idleSince{};
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(30);
    while (!done) {
      const bool waiting = static_cast<size_t>(ended - endedBefore) == given &&
                           game.HasListenerOfKind(window::InputListener::SelectAreasKind);
      if (!waiting) {
        idleSince = {};
      } else if (given < steps.size()) {
        for (const PlayerInput& input : steps[given++]())
          (void)platform::PostMessage(game.window, input.message, input.wParam, input.lParam);
      } else if (idleSince == Clock::time_point{}) {
        idleSince = Clock::now();
      } else if (Clock::now() - idleSince > std::chrono::seconds(1) || Clock::now() > limit) {
        ADD_FAILURE() << "a wait for the player was left without input";
        core::systemRecord.quitRequested = 1;
      }
      Serve();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine.join();
    Serve();
    return ended - endedBefore;
  }

  // Counts the waits that ended: the game window tells every listener when one leaves.
  platform::LResult HandleMessage(platform::WindowHandle, uint32_t message, platform::WParam,
                                  platform::LParam lParam) override {
    if (message != core::MsgListenerRemoved) return 0;
    const auto* leaving = reinterpret_cast<const InputListener*>(lParam);
    if (leaving != this && leaving->kind == SelectAreasKind) ++ended;
    return 0;
  }

  static void Serve() {
    platform::ServeSentMessages();
    platform::Message message;
    while (platform::PeekMessage(message)) (void)platform::DispatchMessage(message);
  }

 private:
  int ended = 0;  // UI thread only
};

}  // namespace text
