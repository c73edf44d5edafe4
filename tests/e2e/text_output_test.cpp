// Story text in the real program: text at the default speed takes the time the speed says, the layers
// show what was printed (read back with StrIn), and fonts defined by scripts are kept in "System.dat", in
// both editions.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/system_data.h"
#include "platform/codepage.h"
#include "support/game_run.h"
#include "support/image_maker.h"

namespace {

using platform::CodePage;

struct Edition {
  std::string what;
  bool chinese;
  CodePage codePage;
  std::string story;  // UTF-8, ten characters
  std::string face;   // UTF-8
};

void PrintTo(const Edition& edition, std::ostream* out) { *out << edition.what; }

class TextOutput : public testing::TestWithParam<Edition> {
 protected:
  // Runs the script (UTF-8 source) in the edition and returns the parsed "System.dat".
  core::SystemDataContents Run(const std::string& scriptUtf8, const std::string& automation = "") {
    const Edition& edition = GetParam();
    game.Write("start.mvs", platform::FromUtf8(edition.codePage, scriptUtf8));
    testsupport::GameRunOptions options;
    options.chineseEdition = edition.chinese;
    options.automation = automation;
    last = testsupport::RunGame(game.path(), options);
    EXPECT_EQ(last.exitCode, 0) << last.errorOutput;
    core::SystemDataContents contents;
    EXPECT_TRUE(core::ParseSystemData(game.Read("System.dat"), contents));
    return contents;
  }
  // GlobalString[index] as the run left it, in UTF-8.
  std::string GlobalString(const core::SystemDataContents& contents, int32_t index) const {
    for (const auto& [at, bytes] : contents.globalStrings)
      if (at == index) return platform::ToUtf8(GetParam().codePage, bytes);
    return {};
  }
  testsupport::TempFolder game;
  testsupport::GameRunResult last;
};

// On the held clock: the text waits until the clock has moved ten units of 30 ms (a step to one
// millisecond short of that leaves it waiting), and text without waits takes none of the clock's time. The
// key waits before and after hold the run for the automation.
TEST_P(TextOutput, TextTakesItsTimeAndTheLayersShowIt) {
  const Edition& edition = GetParam();
  game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));  // no box before the key wait
  core::SystemDataContents contents = Run(
      "KeyWait()\r\n"
      "TimerStart(0)\r\n"
      "StrOut(\"" + edition.story + "\")\r\n"
      "GlobalFlag[1] TimerGet(0)\r\n"
      "GlobalString[1] StrIn(10)\r\n"
      "PF()\r\n"
      "TimerStart(0)\r\n"
      "StrOutNW(\"" + edition.story + "\")\r\n"
      "GlobalFlag[2] TimerGet(0)\r\n"
      "StrOut(10, \"ab\", 11, \"c@r(1,x)d\")\r\n"
      "GlobalString[2] StrIn(10)\r\n"
      "GlobalString[3] StrIn(11)\r\n"
      "DefaultFontSet(1, \"" + edition.face + "\", 20, 16, 700, 22, 26)\r\n"
      "FontSet(10, 1)\r\n"
      "TextColor(0x808080)\r\n"
      "StrOutNW(\"z\")\r\n"
      "GlobalFlag[3] RubyFontSet(2)\r\n"
      "KeyWait()\r\n",
      "wait-input\nclock hold\nclick 1 1\nclock step 0\nclock step 299\nclock step 1\n"
      // The later timed text takes its time here (as would text slower than its speed, seen as more than
      // 300 ms above).
      "clock step 1000\nwait-input\nclick 1 1\n");
  EXPECT_EQ(contents.globalFlags[1], 10 * 30) << "ten units at the default 30 ms";
  EXPECT_EQ(contents.globalFlags[2], 0) << "StrOutNW does not wait";
  EXPECT_EQ(GlobalString(contents, 1), edition.story);
  EXPECT_EQ(GlobalString(contents, 2), edition.story + "ab") << "the page feed cleared the first text only";
  EXPECT_EQ(GlobalString(contents, 3), "cxd") << "the ruby is a glyph of its own";
  EXPECT_EQ(contents.globalFlags[3], 2);

  const core::FontRestore& slot = contents.fonts[1];
  ASSERT_TRUE(slot.present);
  EXPECT_EQ(platform::ToUtf8(edition.codePage, slot.record.logFont.lfFaceName.data()), edition.face);
  EXPECT_EQ(slot.record.logFont.lfHeight, 20);
  EXPECT_EQ(slot.record.logFont.lfWidth, 16);
  EXPECT_EQ(slot.record.logFont.lfWeight, 700);
  EXPECT_EQ(slot.record.logFont.lfCharSet, edition.chinese ? 134 : 128);
  EXPECT_EQ(slot.record.cellWidth, 22);
  EXPECT_EQ(slot.record.linePitch, 26);
}

TEST_P(TextOutput, TooManyPairsAndMissingLayersAreReported) {
  std::string pairs;
  for (int i = 0; i < 17; ++i) pairs += std::string(i == 0 ? "" : ", ") + "10, \"a\"";
  core::SystemDataContents contents = Run(
      "StrOut(" + pairs + ")\r\n"
      "TextWindowSet(77)\r\n"
      "StrOutNWC(\"gone\")\r\n"
      "GlobalString[1] StrIn(10)\r\n");
  EXPECT_TRUE(last.HasBoxStartingWith("String Output Error | String Output Pairs Over Limit"));
  EXPECT_TRUE(last.HasBox(
      "No Graphic Layer | String Output Graphic Layer Not Found\\n\\nCommand   :StrOutNWC()\\nOutputText:gone | OK"));
  EXPECT_EQ(GlobalString(contents, 1), "gone") << "the text goes on into the layer that was current";
}

INSTANTIATE_TEST_SUITE_P(
    Editions, TextOutput,
    testing::Values(Edition{"Japanese", false, CodePage::ShiftJis, "吾輩は猫である。名前", "ＭＳ 明朝"},
                    Edition{"Chinese", true, CodePage::Gb2312, "我们说的话都是真的。", "宋体"}),
    [](const testing::TestParamInfo<Edition>& info) { return info.param.what; });

}  // namespace
