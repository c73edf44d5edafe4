/*
 * Turns the script text into a list of AutomationCommand values, one for each line that is neither
 * blank nor a comment, and stops at the first bad line with its number and a reason.
 * ParseAutomationScript splits the lines, takes the command name and hands the rest to
 * ParseCommand, which picks the op by exact, case-sensitive name and then reads its arguments
 * through a LineParser. LineParser holds the unread text and the reason of the first failure. Each
 * of its readers takes words with NextWord and returns false through Fail, so the code for each op
 * chains them with &&. Key names, button names and answers are matched case-insensitively through
 * LookUp.
 */
#include "platform/automation_script.h"

#include <charconv>
#include <limits>

#include "platform/message_box.h"
#include "platform/session.h"

namespace platform {
namespace {

// Only space and tab count as blanks; any other whitespace, such as a form feed, stays part of a
// word.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The next blank-separated word; the rest stays in text.
std::string_view NextWord(std::string_view& text) {
  // Trimming on both sides means a caller gets an empty word only when nothing is left, and text
  // then starts at the next word: "  12  34 " gives "12" and leaves "34".
  text = TrimBlanks(text);
  size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  text = TrimBlanks(text);
  return word;
}

// ASCII only: bytes outside A to Z, including those of UTF-8 sequences, are compared as they are.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive equality used by the table lookups, so "return", "RETURN" and "Return" find the
// same entry.
bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Decimal with an optional sign, or hexadecimal after "0x".
bool ParseInteger(std::string_view word, int64_t low, int64_t high, int64_t& value) {
  bool negative = false;
  std::string_view digits = word;
  // The sign comes before any "0x", so "-0x10" is -16, while "0x-10" fails because from_chars into
  // an unsigned type rejects the '-'.
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  int base = 10;
  // The size > 2 test keeps a bare "0x" out of the hex path; it then fails as a decimal at the
  // 'x'.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  if (digits.empty()) return false;
  uint64_t magnitude = 0;
  // Parsing into an unsigned 64-bit value lets from_chars report overflow itself; the end check
  // rejects leftovers, such as "12ab" in decimal.
  const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  if (problem != std::errc() || end != digits.data() + digits.size()) return false;
  // A magnitude above the largest int64_t fails here, before the sign is applied and the [low,
  // high] range is checked.
  if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
  value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return value >= low && value <= high;
}

struct Named {
  std::string_view name;
  int value;
};

// The first matching entry wins; value is left untouched when nothing matches.
bool LookUp(std::string_view word, std::initializer_list<Named> table, int& value) {
  for (const Named& entry : table) {
    if (!SameWord(word, entry.name)) continue;
    value = entry.value;
    return true;
  }
  return false;
}

// Parsing state for one line: rest is the text still to read, and reason is the message of the
// first failure, which ParseAutomationScript copies into the error.
struct LineParser {
  std::string_view rest;
  std::string reason;

  bool Fail(std::string text) {
    reason = std::move(text);
    return false;
  }

  // Reads one word as an integer in [low, high]; what names the argument in messages such as
  // missing X or bad X "abc".
  bool Integer(std::string_view what, int64_t low, int64_t high, int64_t& value) {
    const std::string_view word = NextWord(rest);
    if (word.empty()) return Fail("missing " + std::string(what));
    if (!ParseInteger(word, low, high, value)) return Fail("bad " + std::string(what) + " \"" + std::string(word) + "\"");
    return true;
  }

  // Both coordinates are bounded to the 16-bit signed range, so the narrowing to int below cannot
  // change them.
  bool Point(AutomationCommand& command) {
    int64_t x = 0;
    int64_t y = 0;
    if (!Integer("X", -32768, 32767, x) || !Integer("Y", -32768, 32767, y)) return false;
    command.x = static_cast<int>(x);
    command.y = static_cast<int>(y);
    return true;
  }

  // The button is optional: with no word left, the command keeps its default, the left button.
  bool Button(AutomationCommand& command) {
    const std::string_view word = NextWord(rest);
    if (word.empty()) return true;
    int value = 0;
    if (!LookUp(word, {{"left", 0}, {"right", 1}, {"middle", 2}}, value))
      return Fail("bad button \"" + std::string(word) + "\"");
    command.button = static_cast<AutomationButton>(value);
    return true;
  }

  bool Key(AutomationCommand& command) {
    const std::string_view word = NextWord(rest);
    if (word.empty()) return Fail("missing key");
    uint8_t key = 0;
    if (!ParseAutomationKey(word, key)) return Fail("unknown key \"" + std::string(word) + "\"");
    command.number = key;
    return true;
  }

  // Like Integer, but the word is a name looked up case-insensitively in table, and the value is
  // its entry.
  bool Word(std::string_view what, std::initializer_list<Named> table, int64_t& value) {
    const std::string_view word = NextWord(rest);
    if (word.empty()) return Fail("missing " + std::string(what));
    int found = 0;
    if (!LookUp(word, table, found)) return Fail("bad " + std::string(what) + " \"" + std::string(word) + "\"");
    value = found;
    return true;
  }

  // Any text left after the arguments fails the line, so extra words are an error rather than
  // being ignored.
  bool End() {
    if (!rest.empty()) return Fail("unexpected \"" + std::string(rest) + "\"");
    return true;
  }
};

// Counts and milliseconds are capped at the int32_t maximum, although they are stored in int64_t.
constexpr int64_t MaxCount = std::numeric_limits<int32_t>::max();
// Each notch is one queued message; a bound keeps a mistyped count from flooding the queue.
constexpr int64_t MaxWheelNotches = 10000;

bool ParseCommand(std::string_view name, LineParser& parser, AutomationCommand& command) {
  struct OpName {
    std::string_view name;
    AutomationOp op;
  };
  // Command names are compared exactly, so unlike key names and answers they are case-sensitive;
  // "clock" maps to ClockHold only until its action word picks the real op.
  static constexpr OpName ops[] = {
      {"wait", AutomationOp::Wait},       {"wait-frames", AutomationOp::WaitFrames},
      {"wait-input", AutomationOp::WaitInput}, {"move", AutomationOp::Move},
      {"click", AutomationOp::Click},     {"press", AutomationOp::Press},
      {"release", AutomationOp::Release}, {"key", AutomationOp::Key},
      {"key-down", AutomationOp::KeyDown}, {"key-up", AutomationOp::KeyUp},
      {"wheel", AutomationOp::Wheel},     {"type", AutomationOp::Type},
      {"box", AutomationOp::Box},         {"menu", AutomationOp::Menu},
      {"dialog", AutomationOp::Dialog},
      {"file", AutomationOp::File},       {"snapshot", AutomationOp::Snapshot},
      {"close", AutomationOp::Close},     {"session", AutomationOp::Session},
      {"clock", AutomationOp::ClockHold}, {"seed", AutomationOp::Seed},
  };
  bool known = false;
  for (const OpName& entry : ops) {
    if (entry.name != name) continue;
    command.op = entry.op;
    known = true;
  }
  if (!known) return parser.Fail("unknown command \"" + std::string(name) + "\"");

  switch (command.op) {
    case AutomationOp::Wait: return parser.Integer("milliseconds", 0, MaxCount, command.number) && parser.End();
    case AutomationOp::WaitFrames:
      if (!parser.Integer("frame count", 0, MaxCount, command.number)) return false;
      // The limit gets its default first, so "wait-frames 5" waits for 5 frames for at most
      // DefaultWaitFramesMs, and "wait-frames 5 200" for at most 200 ms.
      command.limitMs = DefaultWaitFramesMs;
      if (parser.rest.empty()) return true;
      return parser.Integer("milliseconds", 0, MaxCount, command.limitMs) && parser.End();
    case AutomationOp::WaitInput:
      command.number = DefaultWaitInputMs;
      if (parser.rest.empty()) return true;
      return parser.Integer("milliseconds", 0, MaxCount, command.number) && parser.End();
    case AutomationOp::Move: return parser.Point(command) && parser.End();
    case AutomationOp::Click:
    case AutomationOp::Press:
    case AutomationOp::Release: return parser.Point(command) && parser.Button(command) && parser.End();
    case AutomationOp::Key:
    case AutomationOp::KeyDown:
    case AutomationOp::KeyUp: return parser.Key(command) && parser.End();
    case AutomationOp::Wheel:
      return parser.Integer("notch count", -MaxWheelNotches, MaxWheelNotches, command.number) && parser.End();
    case AutomationOp::Type:
    case AutomationOp::File:
      // The rest of the line is taken verbatim and without End, so any text is accepted, and an
      // empty rest gives empty text.
      command.text = std::string(parser.rest);
      return true;
    case AutomationOp::Snapshot:
      command.text = std::string(parser.rest);
      if (command.text.empty()) return parser.Fail("missing file name");
      return true;
    case AutomationOp::Box:
      return parser.Word("answer",
                         {{"OK", IdOk},
                          {"Cancel", IdCancel},
                          {"Abort", IdAbort},
                          {"Retry", IdRetry},
                          {"Ignore", IdIgnore},
                          {"Yes", IdYes},
                          {"No", IdNo}},
                         command.number) &&
             parser.End();
    // Both ids are bounded to 0 through 0xFFFF, and 0 is accepted.
    case AutomationOp::Menu: return parser.Integer("command id", 0, 0xFFFF, command.number) && parser.End();
    case AutomationOp::Dialog: return parser.Integer("control id", 0, 0xFFFF, command.number) && parser.End();
    case AutomationOp::Close: return parser.End();
    case AutomationOp::ClockHold:
    case AutomationOp::ClockStep:
    case AutomationOp::ClockRun: {
      int64_t action = 0;
      if (!parser.Word("clock action",
                       {{"hold", static_cast<int>(AutomationOp::ClockHold)},
                        {"step", static_cast<int>(AutomationOp::ClockStep)},
                        {"run", static_cast<int>(AutomationOp::ClockRun)}},
                       action))
        return false;
      // The action word replaces the op, so the one name "clock" yields three ops; only "step"
      // takes milliseconds, as in "clock step 250".
      command.op = static_cast<AutomationOp>(action);
      if (command.op == AutomationOp::ClockStep && !parser.Integer("milliseconds", 0, MaxCount, command.number))
        return false;
      return parser.End();
    }
    // The upper bound fits in int64_t, so every 32-bit seed can be written, in decimal or after
    // "0x".
    case AutomationOp::Seed: return parser.Integer("seed", 0, UINT32_MAX, command.number) && parser.End();
    case AutomationOp::Session:
      return parser.Word("event",
                         {{"lock", WtsSessionLock},
                          {"unlock", WtsSessionUnlock},
                          {"console-connect", WtsConsoleConnect},
                          {"console-disconnect", WtsConsoleDisconnect}},
                         command.number) &&
             parser.End();
  }
  return parser.Fail("unknown command");
}

}  // namespace

// Tried in order: a single digit or letter, then a key name, then a number.
bool ParseAutomationKey(std::string_view word, uint8_t& virtualKey) {
  if (word.size() == 1) {
    const char c = word[0];
    // A single digit is its own character code, so "7" is the 7 key; the code 7 itself has to be
    // written another way, such as "0x07".
    if (c >= '0' && c <= '9') {
      virtualKey = static_cast<uint8_t>(c);
      return true;
    }
    // Letters map to the upper-case character code, so "a" and "A" both give 0x41.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      virtualKey = static_cast<uint8_t>(c - (c >= 'a' ? 'a' - 'A' : 0));
      return true;
    }
  }
  int value = 0;
  if (LookUp(word, {{"Return", 0x0D}, {"Escape", 0x1B}, {"Space", 0x20}, {"Control", 0x11}, {"Shift", 0x10},
                    {"Alt", 0x12}, {"Tab", 0x09}, {"Back", 0x08}, {"Left", 0x25}, {"Up", 0x26}, {"Right", 0x27},
                    {"Down", 0x28}, {"PageUp", 0x21}, {"PageDown", 0x22}, {"Home", 0x24}, {"End", 0x23},
                    {"Insert", 0x2D}, {"Delete", 0x2E}, {"F1", 0x70}, {"F2", 0x71}, {"F3", 0x72}, {"F4", 0x73},
                    {"F5", 0x74}, {"F6", 0x75}, {"F7", 0x76}, {"F8", 0x77}, {"F9", 0x78}, {"F10", 0x79},
                    {"F11", 0x7A}, {"F12", 0x7B}},
             value)) {
    virtualKey = static_cast<uint8_t>(value);
    return true;
  }
  int64_t code = 0;
  // Any other word must be a number from 1 to 254; a word that is neither in the table nor such a
  // number names no key.
  if (!ParseInteger(word, 1, 254, code)) return false;
  virtualKey = static_cast<uint8_t>(code);
  return true;
}

// commands is replaced only when the whole script parses, so after a failure the caller's list is
// as it was.
bool ParseAutomationScript(std::string_view script, std::vector<AutomationCommand>& commands,
                           AutomationParseError& error) {
  std::vector<AutomationCommand> parsed;
  int lineNumber = 0;
  // The lineNumber == 0 test runs the loop once for an empty script, which then yields no
  // commands; a final newline adds no extra line.
  while (!script.empty() || lineNumber == 0) {
    ++lineNumber;
    const size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
    // Drops the carriage return of a CRLF line end, so such scripts parse the same as LF ones.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Leading blanks are skipped; the text of "type" and "file" keeps its inner and trailing blanks.
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    // A '#' marks a comment only as the first non-blank character; later on a line it is ordinary
    // text.
    if (line.empty() || line.front() == '#') continue;
    size_t nameEnd = 0;
    while (nameEnd < line.size() && !IsBlank(line[nameEnd])) ++nameEnd;
    const std::string_view name = line.substr(0, nameEnd);
    LineParser parser;
    parser.rest = line.substr(nameEnd);
    // Only this one blank is dropped for "type" and "file", which skip the trimming below: "type
    // hi " gives the text " hi ".
    if (!parser.rest.empty()) parser.rest.remove_prefix(1);  // the one blank after the name
    AutomationCommand command;
    command.line = lineNumber;
    const bool textCommand = name == "type" || name == "file";
    if (!textCommand) parser.rest = TrimBlanks(parser.rest);
    if (!ParseCommand(name, parser, command)) {
      error.line = lineNumber;
      error.reason = parser.reason;
      return false;
    }
    parsed.push_back(std::move(command));
  }
  commands = std::move(parsed);
  return true;
}

}  // namespace platform
