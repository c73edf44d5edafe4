// The message-window button commands: every button form and its refusals, the button-script list with its
// hover-only and history-only entries, history mode's page size, and the sub-menu script with the popup
// menu's switch.
#include "commands/text/area_set_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "core/system_record.h"
#include "script/command_table.h"
#include "script/script_context.h"

namespace text {
namespace {

// Argument cells, integers or texts, that live as long as the object.
class Cells {
 public:
  Cells(std::initializer_list<std::variant<int32_t, std::string>> given) {
    for (const auto& value : given) {
      if (const int32_t* number = std::get_if<int32_t>(&value)) {
        numbers.push_back(*number);
        cells.push_back({script::ArgumentCell::Kind::Integer, &numbers.back(), 4});
      } else {
        texts.push_back(std::get<std::string>(value));
        std::string& text = texts.back();
        cells.push_back({script::ArgumentCell::Kind::Text, text.data(), static_cast<uint32_t>(text.size())});
      }
    }
  }
  explicit Cells(const std::vector<int32_t>& given) {
    for (int32_t value : given) {
      numbers.push_back(value);
      cells.push_back({script::ArgumentCell::Kind::Integer, &numbers.back(), 4});
    }
  }
  script::Arguments Get() const { return script::Arguments(cells); }

 private:
  std::deque<int32_t> numbers;  // a deque keeps the addresses the cells hold
  std::deque<std::string> texts;
  std::vector<script::ArgumentCell> cells;
};

// The values 100, 101, ... as button arguments.
std::vector<int32_t> Counting(int count) {
  std::vector<int32_t> values;
  for (int i = 0; i < count; ++i) values.push_back(100 + i);
  return values;
}

// The record's fields in their order (defined, layer ... disabledSound, flags).
std::vector<int32_t> Fields(const AreaSetRecord& r) {
  return {r.defined,   r.layer,      r.left,       r.top,          r.right,      r.bottom,
          r.sourceLayer, r.imageX,   r.imageY,     r.normalChar,   r.focusChar,  r.extraChar,
          r.disabledChar, r.focusSound, r.decideSound, r.disabledSound, r.flags};
}

constexpr int32_t N = -1;
const std::vector<int32_t> Reset = {0, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, 0};

class AreaSetCommandsTest : public testing::Test {
 protected:
  void SetUp() override { core::systemRecord.Reset(nullptr); }
  void TearDown() override { core::systemRecord.Reset(nullptr); }

  // Runs the command with the cells and returns what it wrote on standard error (its boxes).
  std::string Run(script::CommandHandler handler, const Cells& cells) {
    testing::internal::CaptureStderr();
    result = handler(context, cells.Get());
    return testing::internal::GetCapturedStderr();
  }
  script::CommandHandler Handler(const char* name) {
    const int32_t index = script::FindCommand(name);
    EXPECT_NE(index, script::EndOfTableIndex) << name;
    return script::GetCommandTable()[static_cast<size_t>(index)].handler;
  }
  const AreaSetRecord& Button(AreaButton button) { return context.areaButtons[static_cast<size_t>(button)]; }

  script::ScriptContext context;
  script::CommandResultPtr result;
};

std::string RefusalBox(const char* command, int count) {
  return "box: error | Command parameter counts no support\\n\\nCommand         :" + std::string(command) +
         "()\\nparameter counts:" + std::to_string(count) + " | OK";
}

TEST_F(AreaSetCommandsTest, EveryButtonFormAndItsRefusals) {
  struct Case {
    int count;
    std::vector<int32_t> fields;  // empty: refused (the reset record and the box)
  };
  const Case cases[] = {
      {5, {1, 100, 101, 102, 103, 104, N, N, N, N, N, N, N, N, N, N, 0}},
      {11, {1, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, N, 110, N, N, N, 0}},
      {12, {1, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 111, 110, N, N, N, 0}},
      {14, {1, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, N, 110, 111, 112, 113, 0}},
      {15, {1, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 111, 110, N, N, N, 0}},
      {16, {1, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 111, 110, N, N, N, 0}},
      {1, {}}, {4, {}}, {6, {}}, {7, {}}, {10, {}}, {13, {}}, {17, {}}, {40, {}},
  };
  // Each named button's command fills its own record, and only that one.
  const char* commands[] = {"AreaSetHistoryMode",     "AreaSetSkip",        "AreaSetAlreadySkip", "AreaSetAutoMode",
                            "AreaSetWindowErase",     "AreaSetHistoryNext", "AreaSetHistoryPrev",
                            "AreaSetHistoryPageNext", "AreaSetHistoryPagePrev", "AreaSetHistoryLast",
                            "AreaSetHistoryHead",     "AreaSetHistoryExit", "AreaSetHistoryMouseR"};
  for (int b = 0; b < NamedAreaButtonCount; ++b) {
    const AreaButton button = static_cast<AreaButton>(b);
    for (const Case& c : cases) {
      // Every definition starts from a reset record, whatever the one before it held.
      context.areaButtons[static_cast<size_t>(b)].flags = 77;
      const std::string boxes = Run(Handler(commands[b]), Cells(Counting(c.count)));
      const std::string what = std::string(commands[b]) + " with " + std::to_string(c.count);
      if (c.fields.empty()) {
        EXPECT_EQ(Fields(Button(button)), Reset) << what;
        EXPECT_NE(boxes.find(RefusalBox(commands[b], c.count)), std::string::npos) << what << ": " << boxes;
      } else {
        EXPECT_EQ(Fields(Button(button)), c.fields) << what;
        EXPECT_EQ(boxes, "") << what;
      }
      for (int other = 0; other < NamedAreaButtonCount; ++other)
        if (other != b) EXPECT_EQ(context.areaButtons[static_cast<size_t>(other)].defined, 0) << what;
      EXPECT_EQ(result, nullptr) << what;
    }
    // Without arguments the button goes; the rest of the record stays as it was.
    (void)Run(Handler(commands[b]), Cells(Counting(5)));
    (void)Run(Handler(commands[b]), Cells({}));
    EXPECT_EQ(Button(button).defined, 0) << commands[b];
    EXPECT_EQ(Button(button).layer, 100) << commands[b];
    context.areaButtons[static_cast<size_t>(b)] = AreaSetRecord{};
  }
}

TEST_F(AreaSetCommandsTest, TheSkipChecksTellWhetherTheButtonIsDefined) {
  struct Case {
    const char* define;
    const char* check;
    std::vector<int32_t> arguments;
    int32_t expected;
  };
  const Case cases[] = {
      {"AreaSetSkip", "AreaSetSkipCheck", Counting(5), 1},
      {"AreaSetSkip", "AreaSetSkipCheck", {}, 0},
      {"AreaSetSkip", "AreaSetSkipCheck", Counting(7), 0},  // refused: the skip button is gone
      {"AreaSetAlreadySkip", "AreaSetAlreadySkipCheck", Counting(14), 1},
      {"AreaSetAlreadySkip", "AreaSetAlreadySkipCheck", Counting(9), 0},
  };
  for (const Case& c : cases) {
    (void)Run(Handler(c.define), Cells(Counting(5)));
    (void)Run(Handler(c.define), Cells(c.arguments));
    (void)Run(Handler(c.check), Cells({}));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->type, script::CommandResult::Integer);
    EXPECT_EQ(result->value, c.expected) << c.define << " with " << c.arguments.size();
  }
}

TEST_F(AreaSetCommandsTest, TheButtonScriptList) {
  // Entries are found by id and keep their places: a later undefinition leaves the numbers of the
  // entries after it as they were.
  (void)Run(AreaSetMouseLeftScriptCommand, Cells({3, "three.mvs", 10, 1, 2, 3, 4}));
  (void)Run(AreaSetMouseLeftScriptCommand, Cells({5, "five.mvs", 10, 5, 6, 7, 8}));
  (void)Run(AreaSetMouseLeftScriptCommand, Cells({5, "x"}));  // 2 arguments: only undefined
  (void)Run(AreaSetMouseLeftScriptCommand, Cells({9}));       // a new entry, undefined, without a script
  (void)Run(AreaSetMouseLeftScriptCommand, Cells({}));        // nothing
  ASSERT_EQ(context.mouseLeftScripts.size(), 3u);
  const AreaScriptEntry& three = context.mouseLeftScripts[0];
  const AreaScriptEntry& five = context.mouseLeftScripts[1];
  const AreaScriptEntry& nine = context.mouseLeftScripts[2];
  EXPECT_EQ(three.id, 3);
  EXPECT_EQ(three.script, "three.mvs");
  EXPECT_EQ(Fields(three.record), (std::vector<int32_t>{1, 10, 1, 2, 3, 4, N, N, N, N, N, N, N, N, N, N, 0}));
  EXPECT_EQ(five.id, 5);
  EXPECT_EQ(five.record.defined, 0);
  EXPECT_EQ(five.script, "five.mvs") << "an undefinition keeps the script";
  EXPECT_EQ(nine.id, 9);
  EXPECT_EQ(nine.record.defined, 0);
  EXPECT_FALSE(nine.script.has_value());

  // The script's arguments take every button form, and are refused as the named buttons are.
  const std::string boxes = Run(AreaSetMouseLeftScriptCommand, Cells({3, "again.mvs", 10, 1, 2, 3, 4, 5}));
  EXPECT_NE(boxes.find(RefusalBox("AreaSetMouseLeftScript", 6)), std::string::npos) << boxes;
  EXPECT_EQ(Fields(context.mouseLeftScripts[0].record), Reset);
  EXPECT_EQ(context.mouseLeftScripts[0].script, "again.mvs");
  (void)Run(AreaSetMouseLeftScriptCommand, Cells({3, "", 10, 1, 2, 3, 4, 20, 0, 0, 1, 2, 3, 7, 8, 9}));
  EXPECT_EQ(Fields(context.mouseLeftScripts[0].record),
            (std::vector<int32_t>{1, 10, 1, 2, 3, 4, 20, 0, 0, 1, 2, N, 3, 7, 8, 9, 0}));
  EXPECT_EQ(context.mouseLeftScripts[0].script, "") << "an empty script: it only lights up when hovered";
}

TEST_F(AreaSetCommandsTest, HoverOnlyEntries) {
  struct Case {
    std::vector<int32_t> arguments;  // after the id
    std::vector<int32_t> fields;     // empty: refused
    bool scriptSet;
  };
  const Case cases[] = {
      {{10, 1, 2, 3, 4}, {1, 10, 1, 2, 3, 4, N, N, N, N, N, N, N, N, N, N, 0}, true},
      {{10, 1, 2, 3, 4, 20, 5, 6, 7, 8}, {1, 10, 1, 2, 3, 4, 20, 5, 6, 7, 8, N, N, N, N, N, 0}, true},
      // The last of 12 is the sound played when it lights up.
      {{10, 1, 2, 3, 4, 20, 5, 6, 7, 8, 30}, {1, 10, 1, 2, 3, 4, 20, 5, 6, 7, 8, N, N, 30, N, N, 0}, true},
      // 13 or 14: twelve button arguments, no sounds.
      {{10, 1, 2, 3, 4, 20, 5, 6, 7, 8, 30, 31}, {1, 10, 1, 2, 3, 4, 20, 5, 6, 7, 8, 31, 30, N, N, N, 0}, true},
      {{10, 1, 2, 3, 4, 20, 5, 6, 7, 8, 30, 31, 32}, {1, 10, 1, 2, 3, 4, 20, 5, 6, 7, 8, 31, 30, N, N, N, 0}, true},
      {{10, 1, 2, 3}, {0, 10, 1, 2, 3, 4, N, N, N, N, N, N, N, N, N, N, 0}, false},  // only undefined
      {{10, 1, 2, 3, 4, 20}, {}, true},
      {{10, 1, 2, 3, 4, 20, 5, 6, 7}, {}, true},
      {{10, 1, 2, 3, 4, 20, 5, 6, 7, 8, 30, 31, 32, 33}, {}, true},
  };
  const std::pair<const char*, script::CommandHandler> commands[] = {
      {"AreaSetIndicate", AreaSetIndicateCommand}, {"AreaSetHistoryIndicate", AreaSetHistoryIndicateCommand}};
  for (const auto& [name, handler] : commands) {
    const int32_t historyFlag = handler == AreaSetHistoryIndicateCommand ? HistoryModeOnlyFlag : 0;
    for (const Case& c : cases) {
      context.mouseLeftScripts.clear();
      context.mouseLeftScripts.push_back(AreaScriptEntry{.script = "old.mvs", .id = 4});
      context.mouseLeftScripts[0].record = AreaSetRecord{.defined = 1, .layer = 10, .left = 1, .top = 2, .right = 3,
                                                         .bottom = 4};
      std::vector<int32_t> values{4};
      values.insert(values.end(), c.arguments.begin(), c.arguments.end());
      const std::string boxes = Run(handler, Cells(values));
      const std::string what = std::string(name) + " with " + std::to_string(values.size());
      ASSERT_EQ(context.mouseLeftScripts.size(), 1u) << what;
      const AreaScriptEntry& entry = context.mouseLeftScripts[0];
      std::vector<int32_t> expected = c.fields.empty() ? Reset : c.fields;
      expected.back() = historyFlag;
      EXPECT_EQ(Fields(entry.record), expected) << what;
      EXPECT_EQ(entry.script, c.scriptSet ? "" : "old.mvs") << what;
      const bool refused = c.fields.empty();
      EXPECT_EQ(boxes.find(RefusalBox(name, static_cast<int>(c.arguments.size()))) != std::string::npos, refused)
          << what << ": " << boxes;
    }
  }
}

TEST_F(AreaSetCommandsTest, HistoryPageSize) {
  (void)Run(AreaSetHistoryPageSizeCommand, Cells({}));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->value, 2);
  (void)Run(AreaSetHistoryPageSizeCommand, Cells({5}));
  EXPECT_EQ(result->value, 5);
  EXPECT_EQ(context.historyPageSize, 5);
}

TEST_F(AreaSetCommandsTest, SubMenuScriptSwitchesThePopupMenu) {
  core::SystemRecord& record = core::systemRecord;
  struct Step {
    Cells arguments;
    std::optional<std::string> script;
    int32_t flags;
    bool popupOff;
  };
  const Step steps[] = {
      {Cells({"menu.mvs"}), "menu.mvs", 0, true},
      {Cells({"menu2.mvs", 0x1FF}), "menu2.mvs", 0xFF, true},  // the low byte of the flags
      // An empty text clears the sub-menu but keeps the popup menu switched off.
      {Cells({""}), std::nullopt, 0, true},
      {Cells({"menu.mvs", 1}), "menu.mvs", 1, true},
      {Cells({}), std::nullopt, 1, false},  // no arguments: the popup menu comes back
  };
  EXPECT_FALSE(core::PopupMenuSwitchedOff(record));
  for (const Step& step : steps) {
    (void)Run(SubMenuScriptCommand, step.arguments);
    EXPECT_EQ(context.subMenuScript, step.script);
    EXPECT_EQ(context.subMenuFlags, step.flags);
    EXPECT_EQ(core::PopupMenuSwitchedOff(record), step.popupOff);
  }
}

}  // namespace
}  // namespace text
