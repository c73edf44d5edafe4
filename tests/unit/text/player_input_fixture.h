// What the tests of waits for the player share: the player's input as the game window's messages, and
// the test's thread as the UI thread of a headless platform with a game window, serving that window while
// another thread waits as the engine thread does.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <thread>

#include "core/system_record.h"
#include "core/ui_messages.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "window/game_window.h"

namespace texttest {

using platform::LParam;
using platform::WParam;

// One message of the game window.
struct Input {
  uint32_t message;
  WParam wParam = 0;
  LParam lParam = 0;
};

constexpr int32_t VkReturn = 0x0D;
constexpr int32_t VkControl = 0x11;
constexpr int32_t VkSpace = 0x20;
constexpr int32_t VkPrior = 0x21;

inline Input KeyDown(int32_t key) { return {platform::WmKeyDown, static_cast<WParam>(key), 1}; }
// A key-down while the key was already down (bit 30 of lParam).
inline Input KeyRepeat(int32_t key) {
  return {platform::WmKeyDown, static_cast<WParam>(key), 1 | platform::KeyRepeatBit};
}
inline Input Move(int x, int y) { return {platform::WmMouseMove, 0, platform::MakePointLParam(x, y)}; }
inline Input LeftDown(int x, int y) {
  return {platform::WmLButtonDown, platform::MkLButton, platform::MakePointLParam(x, y)};
}
inline Input RightDown(int x, int y) {
  return {platform::WmRButtonDown, platform::MkRButton, platform::MakePointLParam(x, y)};
}
inline Input MiddleDown(int x, int y) {
  return {platform::WmMButtonDown, platform::MkMButton, platform::MakePointLParam(x, y)};
}
// A wheel message of `delta` units (120 a notch, positive away from the player).
inline Input Wheel(int delta, int x = 0, int y = 0) {
  return {platform::WmMouseWheel, static_cast<WParam>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16,
          platform::MakePointLParam(x, y)};
}
inline Input Message(uint32_t message) { return {message, 0, 0}; }

// The settings at their start values, and none of the program's requests or modes pending (a destroyed
// game window asks the program to quit).
inline void ResetRecord() {
  core::SystemRecord& record = core::systemRecord;
  (void)record.Reset(nullptr);
  record.quitRequested = 0;
  record.loadRequest = 0;
  record.restartRequest = 0;
  record.frameWindowClosed = 0;
  record.skipMode = 0;
  record.alreadySkipMode = 0;
  record.autoMode = 0;
}

// A headless platform (SDL's dummy driver), this thread its UI thread, and the game window made.
inline void StartWithWindow(window::GameWindow& game, int width, int height) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  unsetenv("MORV_AUTOMATION");
  ASSERT_TRUE(platform::InitPlatform());
  ResetRecord();
  game.destroyed = 0;
  game.width = width;
  game.height = height;
  ASSERT_TRUE(game.Create());
}

// The window destroyed and the platform shut down; the window object is left as other tests expect to find
// the program's game window: not destroyed, no key or button held, no press pending.
inline void StopWithWindow(window::GameWindow& game) {
  if (game.window != nullptr) game.Destroy();
  ResetRecord();
  platform::ShutdownPlatform();
  game.destroyed = 0;
  for (window::InputCounter* input : {&game.skipInput, &game.decideInput, &game.windowEraseInput, &game.leftInput,
                                      &game.rightInput, &game.middleInput}) {
    input->held = 0;
    input->TakePress();
  }
  game.wheelNotches = 0;
}

// Serves what other threads sent to the window and dispatches what was posted to it.
inline void ServeWindow() {
  platform::ServeSentMessages();
  platform::Message message;
  while (platform::PeekMessage(message)) (void)platform::DispatchMessage(message);
}

// Runs the work on a thread of its own, as the engine thread, while this thread serves the game window;
// `tick` runs on this thread before each serving, about every millisecond, until the work is done.
inline void RunAsEngineThread(const std::function<void()>& work, const std::function<void()>& tick) {
  std::atomic<bool> done{false};
  std::thread engine([&] {
    work();
    done = true;
  });
  while (!done) {
    tick();
    ServeWindow();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  engine.join();
  ServeWindow();
}

inline void Post(window::GameWindow& game, const Input& input) {
  (void)platform::PostMessage(game.window, input.message, input.wParam, input.lParam);
}

// Counts the waits for the player that ended: the game window tells every listener when one leaves.
class WaitCounter : public window::InputListener {
 public:
  WaitCounter() : InputListener(0) {}
  platform::LResult HandleMessage(platform::WindowHandle, uint32_t message, WParam, LParam lParam) override {
    if (message != core::MsgListenerRemoved) return 0;
    const auto* leaving = reinterpret_cast<const InputListener*>(lParam);
    if (leaving != this && leaving->kind == SelectAreasKind) ++ended;
    return 0;
  }
  int ended = 0;  // UI thread only
};

}  // namespace texttest
