// Choices played through the real program: options chosen by a click, by the keys and by running out of
// time, blocks of options that hold nothing to choose, timed blocks while the player thinks, and the
// options chosen before, which "Already.dat" keeps from one run to the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_run.h"
#include "support/image_maker.h"

namespace {

using testsupport::GameRunResult;
using testsupport::GlobalFlagIn;
using testsupport::RunGame;
using testsupport::TempFolder;

// A game folder whose start script is the given source text (lines end with CR LF). The system graphic is
// there, so no box comes before the script's first wait.
class Game {
 public:
  explicit Game(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    folder.Write("start.mvs", text);
    folder.Write("system.mvg", MakeMvg({.colour = MakeBmp({.values = {0}})}));
  }
  GameRunResult Run(const std::string& automation) const {
    return RunGame(folder.path(), {.automation = automation, .timeoutMs = 60000});
  }
  int32_t Flag(int index) const { return GlobalFlagIn(folder.Read("System.dat"), index); }
  const TempFolder& Folder() const { return folder; }

 private:
  TempFolder folder;
};

// Two text options in rectangles of their own: the first at y 100..130, the second at y 140..170.
const std::vector<std::string> TwoOptions = {
    "Select() {",
    "  Case(\"first\", 0, 0, 100, 100, 300, 130) { GlobalFlag[1] = 1 }",
    "  Case(\"second\", 0, 0, 100, 140, 300, 170) { GlobalFlag[1] = 2 }",
    "}",
    "GlobalFlag[2] = GlobalFlag[2] + 1",
};

TEST(Choice, TheOptionChosenByClickOrByKeysRunsItsBlock) {
  struct Case {
    const char* what;
    std::string automation;
    int32_t chosen;
  };
  const Case cases[] = {
      {"a click on the second option", "wait-input\nclick 200 150\n", 2},
      {"a click beside the options goes on waiting", "wait-input\nclick 20 20\nwait-input\nclick 200 110\n", 1},
      {"down and the decide key", "wait-input\nkey Down\nkey Return\n", 1},
      {"down twice and the decide key", "wait-input\nkey Down\nkey Down\nkey Return\n", 2},
      {"down twice and up", "wait-input\nkey Down\nkey Down\nkey Up\nkey Return\n", 1},
      {"the mouse over an option and the decide key", "wait-input\nmove 150 160\nkey Return\n", 2},
  };
  for (const Case& c : cases) {
    Game game(TwoOptions);
    const GameRunResult run = game.Run(c.automation);
    ASSERT_EQ(run.exitCode, 0) << c.what << "\n" << run.errorOutput;
    EXPECT_EQ(game.Flag(1), c.chosen) << c.what;
    EXPECT_EQ(game.Flag(2), 1) << c.what << ": after the block of options the script goes on once";
  }
}

TEST(Choice, MouseButtonsAndKeySequencesAreOptionsToo) {
  // A right click opens the popup menu while the game has one: the game takes it away for its own use.
  Game game({
      "SubMenuScript(\"\")",
      "MouseSelect() {",
      "  MouseCase(100, 100, 300, 130) { GlobalFlag[1] = 1 }",
      "  MouseKeyCase(2) { GlobalFlag[1] = 2 }",
      "  KeyTableCase(0x41, 0x42) { GlobalFlag[1] = 3 }",
      "}",
      "MouseSelect() {",
      "  MouseCase(100, 100, 300, 130) { GlobalFlag[2] = 1 }",
      "  MouseKeyCase(2) { GlobalFlag[2] = 2 }",
      "  KeyTableCase(0x41, 0x42) { GlobalFlag[2] = 3 }",
      "}",
  });
  const GameRunResult run = game.Run("wait-input\nclick 30 30 right\nwait-input\nkey B\nkey A\nkey B\n");
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(game.Flag(1), 2) << "a right click anywhere";
  EXPECT_EQ(game.Flag(2), 3) << "A, then B";
}

// On the held clock, after a key wait: the timed choice runs out when the clock has moved its 600 ms (one
// millisecond short leaves it waiting), and the player takes exactly the 400 ms the clock moves before the
// click.
TEST(Choice, ATimedChoiceWithoutADecisionGoesOnAfterItsBlock) {
  Game game({
      "KeyWait()",
      "TimerStart(0)",
      "Select(600) {",
      "  Case(\"first\", 0, 0, 100, 100, 300, 130) { GlobalFlag[1] = 1 }",
      "}",
      "GlobalFlag[2] = TimerGet(0)",
      "SelectTTE() {",
      "  Case(\"first\", 0, 0, 100, 100, 300, 130) { GlobalFlag[3] = 1 }",
      "}",
      "TTE(350) { GlobalFlag[5] = 1 }",
      "TTE(5000) { GlobalFlag[6] = 1 }",
  });
  const GameRunResult run = game.Run(
      "wait-input\nclock hold\nclick 10 10\nclock step 0\nclock step 599\nclock step 1\nwait-input\n"
      "clock step 400\nclick 200 110\n");
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(game.Flag(1), 0);
  EXPECT_EQ(game.Flag(2), 600);
  EXPECT_EQ(game.Flag(3), 1);
  EXPECT_EQ(game.Flag(5), 0) << "the player took 400 ms";
  EXPECT_EQ(game.Flag(6), 1) << "and less than 5 s";
}

TEST(Choice, TimedBlocksRunInTheOrderOfTheirTimesWhileThePlayerThinks) {
  Game game({
      "Select(900) {",
      "  TimeInterrupt(600) { GlobalFlag[1] = GlobalFlag[1] * 10 + 3 }",
      "  TimeInterrupt(100) { GlobalFlag[1] = GlobalFlag[1] * 10 + 1 }",
      "  Case(\"first\", 0, 0, 100, 100, 300, 130) { GlobalFlag[2] = 1 }",
      "  TimeInterrupt(300) { GlobalFlag[1] = GlobalFlag[1] * 10 + 2 }",
      "}",
      "GlobalFlag[3] = 1",
  });
  const GameRunResult run = game.Run("");
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(game.Flag(1), 123);
  EXPECT_EQ(game.Flag(2), 0) << "a timed block does not choose its option";
  EXPECT_EQ(game.Flag(3), 1);
}

TEST(Choice, ABlockWithNothingToChooseNeverWaits) {
  const std::vector<std::vector<std::string>> scripts = {
      {"Select() {", "}"},
      {"Select() {", "  GlobalFlag[1] = 4", "  Flag[1] = 0", "  Case2(Flag[1], \"never\") { GlobalFlag[3] = 1 }", "}"},
      {"MouseSelect() {", "}"},
      {"MouseSelect() {", "  GlobalFlag[1] = 4", "}"},
  };
  for (std::vector<std::string> lines : scripts) {
    lines.push_back("GlobalFlag[2] = 1");
    Game game(lines);
    const GameRunResult run = game.Run("");
    ASSERT_FALSE(run.timedOut) << lines[0];
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_EQ(game.Flag(2), 1) << lines[0] << ": the script goes on after the block";
    EXPECT_EQ(game.Flag(3), 0) << lines[0];
    if (lines.size() > 3) EXPECT_EQ(game.Flag(1), 4) << lines[0] << ": the block's assignments are done";
  }
}

// The chosen-before flags of a select id as "Already.dat" holds them: the block of that name that is not
// the 4-byte count; empty when there is none.
std::vector<uint8_t> ChosenFlags(const std::vector<uint8_t>& file, int32_t selectId) {
  using testsupport::ReadU32;
  const std::string name = ".SELECT:" + std::to_string(selectId);
  const uint32_t count = ReadU32(file, 12);
  const uint32_t index = ReadU32(file, 16);
  for (uint32_t i = 0; i < count && index + 16 * size_t(i + 1) <= file.size(); ++i) {
    const size_t entry = index + 16 * size_t(i);
    const uint32_t nameOffset = ReadU32(file, entry);
    const uint32_t length = ReadU32(file, entry + 8);
    const uint32_t dataOffset = ReadU32(file, entry + 12);
    if (length == 4 || size_t(nameOffset) + name.size() > file.size() || size_t(dataOffset) + length > file.size())
      continue;
    if (std::string(file.begin() + nameOffset, file.begin() + nameOffset + name.size()) != name) continue;
    return std::vector<uint8_t>(file.begin() + dataOffset, file.begin() + dataOffset + length);
  }
  return {};
}

// A select id makes the choice remember its options in "Already.dat"; a later run finds them there.
TEST(Choice, OptionsChosenBeforeAreRememberedAcrossRuns) {
  Game game({
      "SelectID(3)",
      "Select() {",
      "  Case(\"first\", 0, 0, 100, 100, 300, 130) { GlobalFlag[1] = 1 }",
      "  Case(\"second\", 0, 0, 100, 140, 300, 170) { GlobalFlag[1] = 2 }",
      "}",
      "GlobalFlag[4] = SelectID()",
  });
  ASSERT_EQ(game.Run("wait-input\nclick 200 150\n").exitCode, 0);
  EXPECT_EQ(game.Flag(4), -1) << "the choice used its select id";
  std::vector<uint8_t> flags = ChosenFlags(game.Folder().Read("Already.dat"), 3);
  ASSERT_GE(flags.size(), 5u);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(flags[1], 1);
  ASSERT_EQ(game.Run("wait-input\nclick 200 110\n").exitCode, 0);
  EXPECT_EQ(game.Flag(1), 1);
  flags = ChosenFlags(game.Folder().Read("Already.dat"), 3);
  ASSERT_GE(flags.size(), 5u);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 1) << "the flag of the first run stays";
}

}  // namespace
