// Playing the part of the player in unit tests of the commands that wait for one, step by step.
//
// The test's thread is the UI thread (player_input_fixture.h): it serves the game window while the work (a
// command, or a script run) goes on a thread of its own, as on the engine thread. Each time a wait for
// the player begins, the next step runs on the UI thread: it may look at the picture and the state, and
// gives the inputs that answer the wait (posted to the game window in order), or none.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "core/system_record.h"
#include "support/time_scale.h"
#include "unit/text/player_input_fixture.h"
#include "window/game_window.h"

namespace texttest {

class PlayerDriver {
 public:
  using Step = std::function<std::vector<Input>()>;

  // The headless game window with the driver listening; from the test's SetUp.
  void Open() {
    StartWithWindow(window::gameWindow, 640, 480);
    ASSERT_TRUE(window::gameWindow.AddListener(&counter));
  }
  // From the test's TearDown.
  void Close() {
    (void)window::gameWindow.RemoveListener(&counter);
    StopWithWindow(window::gameWindow);
  }

  // Runs the work; each wait for the player that begins gets the next step. A wait still there ten seconds
  // after the steps ran out fails the test and is ended by a quit request (a wait that ends by itself may
  // take a while on a busy machine). Returns the number of waits
  // that ended.
  int Play(const std::function<void()>& work, const std::vector<Step>& steps) {
    using Clock = std::chrono::steady_clock;
    window::GameWindow& game = window::gameWindow;
    const int endedBefore = counter.ended;
    size_t given = 0;
    Clock::time_point idleSince{};
    RunAsEngineThread(work, [&] {
      const bool waiting = static_cast<size_t>(counter.ended - endedBefore) == given &&
                           game.HasListenerOfKind(window::InputListener::SelectAreasKind);
      if (!waiting) {
        idleSince = {};
      } else if (given < steps.size()) {
        for (const Input& input : steps[given++]()) Post(game, input);
      } else if (idleSince == Clock::time_point{}) {
        idleSince = Clock::now();
      } else if (Clock::now() - idleSince > testsupport::Scaled(std::chrono::seconds(10)) &&
                 core::systemRecord.quitRequested == 0) {
        ADD_FAILURE() << "a wait for the player was left without input";
        core::systemRecord.quitRequested = 1;
      }
    });
    return counter.ended - endedBefore;
  }

 private:
  WaitCounter counter;
};

}  // namespace texttest
