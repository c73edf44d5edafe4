// A started platform layer (SDL's dummy driver) and windows whose procedure records what they receive.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/automation_runner.h"
#include "platform/automation_script.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace platform::testing_support {

struct Received {
  WindowHandle window = nullptr;
  uint32_t message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
  bool onUiThread = false;
};

// Every message the recording windows received, in order (UI thread).
inline std::vector<Received>& ReceivedMessages() {
  static std::vector<Received> received;
  return received;
}

// Records the message; WmClose ends the loop; WmApp + 1 answers wParam * 10 + lParam.
inline LResult RecordingProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  ReceivedMessages().push_back(Received{window, message, wParam, lParam, IsUiThread()});
  if (message == WmClose) PostQuitMessage(0);
  if (message == WmApp + 1) return static_cast<LResult>(wParam * 10) + lParam;
  return 0;
}

inline constexpr const char* RecordingClass = "RecordingWindow";
inline constexpr const char* DoubleClickClass = "RecordingDoubleClickWindow";

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("MORV_AUTOMATION");
    unsetenv("MORV_HEADLESS_BOXES");
    ASSERT_TRUE(InitPlatform());
    ReceivedMessages().clear();
    ASSERT_TRUE(RegisterWindowClass(WindowClass{RecordingClass, RecordingProcedure, 0}));
    ASSERT_TRUE(RegisterWindowClass(WindowClass{DoubleClickClass, RecordingProcedure, CsDblClks}));
  }
  void TearDown() override { ShutdownPlatform(); }

  static WindowHandle MakeWindow(uint32_t style = WsVisible, int width = 640, int height = 480,
                                 const char* className = RecordingClass) {
    return CreateWindow(className, "test", style, 0, 0, width, height, nullptr);
  }

  // Dispatches messages until the loop ends; returns the quit code.
  static int RunLoop() {
    Message message;
    while (GetMessage(message)) DispatchMessage(message);
    return static_cast<int>(message.wParam);
  }

  // Runs the automation script (which must end by closing the window) through the UI loop.
  static void RunScript(const std::string& script) {
    std::vector<AutomationCommand> commands;
    AutomationParseError error;
    ASSERT_TRUE(ParseAutomationScript(script, commands, error)) << error.reason;
    StartAutomation(std::move(commands));
    RunLoop();
  }

  // The recorded messages of these numbers only.
  static std::vector<Received> Only(std::initializer_list<uint32_t> messages) {
    std::vector<Received> picked;
    for (const Received& received : ReceivedMessages())
      for (uint32_t message : messages)
        if (received.message == message) picked.push_back(received);
    return picked;
  }
};

}  // namespace platform::testing_support
