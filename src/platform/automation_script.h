// The automation script of headless runs: its commands and their parser.
//
// One command a line; blank lines and lines starting with "#" are skipped. Parsing is a pure function of
// the text, so the whole script is checked before the first command runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class AutomationOp {
  Wait,        // number: milliseconds
  WaitFrames,  // number: frames; limitMs: how long they are waited for
  WaitInput,   // number: limit in milliseconds
  Move,        // x, y
  Click,       // x, y, button
  Press,       // x, y, button
  Release,     // x, y, button
  Key,         // number: virtual-key code
  KeyDown,     // number: virtual-key code
  KeyUp,       // number: virtual-key code
  Wheel,       // number: notches, positive away from the player
  Type,        // text: UTF-8
  Box,         // number: the answer (IdOk, IdCancel, ...)
  Menu,        // number: command id, 0 dismisses
  Dialog,      // number: id of the control to press
  File,        // text: the name, empty cancels
  Snapshot,    // text: the PNG file
  Close,
  Session,     // number: WtsSessionLock, WtsSessionUnlock, WtsConsoleConnect or WtsConsoleDisconnect
  ClockHold,   // "clock hold": the game clock stops at its reading
  ClockStep,   // "clock step MS", number: milliseconds the held clock moves forward
  ClockRun,    // "clock run": the game clock goes on in real time
  Seed         // number: the seed the game's random generator starts again from (0 to 4294967295)
};

enum class AutomationButton { Left, Right, Middle };

constexpr int64_t DefaultWaitInputMs = 10000;
// How long "wait-frames" waits when the script gives no limit: a still picture presents nothing.
constexpr int64_t DefaultWaitFramesMs = 10000;

struct AutomationCommand {
  AutomationOp op = AutomationOp::Wait;
  int line = 0;  // 1-based line of the script
  int64_t number = 0;
  int64_t limitMs = 0;  // "wait-frames": the limit in milliseconds
  int x = 0;     // game picture pixels
  int y = 0;
  AutomationButton button = AutomationButton::Left;
  std::string text;
};

struct AutomationParseError {
  int line = 0;
  std::string reason;
};

// Parses the whole script. On a bad line: false, with its line number and the reason.
[[nodiscard]] bool ParseAutomationScript(std::string_view script, std::vector<AutomationCommand>& commands,
                                         AutomationParseError& error);

// The virtual-key code of a key name or number as the script writes it ("Return", "F5", "A", "7",
// "0x20", "32"); a single digit is the digit key. False when it names no key.
[[nodiscard]] bool ParseAutomationKey(std::string_view word, uint8_t& virtualKey);

}  // namespace platform
