// The text box in the real program, in both editions: it has the focus as soon as it is made, typed text
// and the editing keys reach it, the script reads back what was typed byte for byte ("@" included), its
// text is part of the presented picture until the box goes, the decide key never reaches the game while
// the game's other keys do, and arguments out of every range do no harm. A load or a return to the title
// takes the box away with the page that made it.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/system_data.h"
#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "platform/codepage.h"
#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/temp_folder.h"

namespace {

using platform::CodePage;

constexpr uint32_t Grey = 0x606060;
// Where the scripts below put the box.
constexpr int BoxLeft = 100;
constexpr int BoxTop = 200;
constexpr int BoxRight = 340;
constexpr int BoxBottom = 224;

struct Edition {
  std::string what;
  bool chinese;
  CodePage codePage;
  std::string first;   // the two characters of a name, UTF-8
  std::string second;
};

void PrintTo(const Edition& edition, std::ostream* out) { *out << edition.what; }

// The grey picture the scripts show, and the system graphic that key waits take their icon from (one
// still frame, never shown here).
void WriteGameFiles(const testsupport::TempFolder& game) {
  BmpPicture picture;
  picture.width = 640;
  picture.height = 480;
  picture.values.assign(640 * 480, Grey);
  game.Write("bg.bmp", MakeBmp(picture));
  BmpPicture icon;
  icon.width = 16;
  icon.height = 16;
  icon.values.assign(16 * 16, Grey);
  game.Write("system.mvg",
             MakeMvg({.colour = MakeBmp(icon), .frameTable = FrameTableBytes({{0, 0, 16, 16, 0, 0, 0, 0}})}));
}

// Pixels of a snapshot inside (or, with inside false, outside) the box that are not the grey picture.
int Inked(const testsupport::TempFolder& game, const char* shot, bool inside) {
  graphics::DecodedImage image;
  EXPECT_TRUE(graphics::DecodePng(game.Read(shot), image)) << shot;
  int count = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const bool in = x >= BoxLeft && x < BoxRight && y >= BoxTop && y < BoxBottom;
      if (in == inside && (image.pixels[static_cast<size_t>(y * image.width + x)] & 0xFFFFFF) != Grey) ++count;
    }
  return count;
}

// GlobalString[index] of a "System.dat" image, in UTF-8.
std::string GlobalString(const core::SystemDataContents& contents, CodePage codePage, int32_t index) {
  for (const auto& [at, bytes] : contents.globalStrings)
    if (at == index) return platform::ToUtf8(codePage, bytes);
  return {};
}

class TextBox : public testing::TestWithParam<Edition> {
 protected:
  TextBox() { WriteGameFiles(game); }

  // Runs the script (UTF-8 source; a grey picture is shown first, so the box has a picture to stand on)
  // in the edition; returns the parsed "System.dat".
  core::SystemDataContents Run(const std::string& scriptUtf8, const std::string& automation) {
    const Edition& edition = GetParam();
    const std::string shown = "GraphicLoad(1, \"bg.bmp\")\r\nPF()\r\n";
    game.Write("start.mvs", platform::FromUtf8(edition.codePage, shown + scriptUtf8));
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
    return ::GlobalString(contents, GetParam().codePage, index);
  }
  int Inked(const char* shot, bool inside) const { return ::Inked(game, shot, inside); }

  testsupport::TempFolder game;
  testsupport::GameRunResult last;
};

TEST_P(TextBox, WhatIsTypedIsReadBack) {
  const Edition& edition = GetParam();
  const core::SystemDataContents contents = Run(
      "TextBoxSet(100, 200, 240, 24)\r\n"
      "KeyWait()\r\n"
      "GlobalString[1] TextBoxStringGet()\r\n"
      "TextBoxStringSet(\"ab\")\r\n"
      "GlobalString[2] TextBoxStringGet()\r\n"
      "TextBoxStringSet(\"\")\r\n"
      "KeyWait()\r\n"
      "GlobalString[4] TextBoxStringGet()\r\n"
      "TextBoxDelete()\r\n"
      "GlobalString[3] = \"kept\"\r\n"
      "GlobalString[3] TextBoxStringGet()\r\n"
      "TextBoxStringSet(\"lost\")\r\n"
      "TextBoxDelete()\r\n",
      // Typed without a click first: the box has the focus. " end" is taken back with Backspace, and a
      // character is put after the first one of the name.
      "wait-input\ntype " + edition.first + edition.second + "@r(1,x) end\n"
      "key Back\nkey Back\nkey Back\nkey Back\nkey Home\nkey Right\ntype <\nclick 10 10\n"
      // Typed text is data: every "@" stays, whatever follows it.
      "wait-input\ntype a@b@@c" + edition.first + "@\nclick 10 10\n");
  EXPECT_EQ(GlobalString(contents, 1), edition.first + "<" + edition.second + "@r(1,x)");
  EXPECT_EQ(GlobalString(contents, 2), "ab");
  EXPECT_EQ(GlobalString(contents, 4), "a@b@@c" + edition.first + "@") << "typed text comes back byte for byte";
  EXPECT_EQ(GlobalString(contents, 3), "kept") << "without a box there is nothing to read";
}

TEST_P(TextBox, ItsTextIsPartOfThePictureUntilItGoes) {
  const Edition& edition = GetParam();
  (void)Run("TextBoxSet(100, 200, 240, 24, 0xFFFFFF)\r\n"
            "KeyWait()\r\n"
            "TextBoxDelete()\r\n"
            "KeyWait()\r\n",
            "wait-input\nsnapshot " + game.File("empty.png") + "\ntype " + edition.first + edition.second + "MM\n" +
                "snapshot " + game.File("typed.png") + "\nclick 10 10\nwait-input\nsnapshot " + game.File("gone.png") +
                "\nbox OK\nclose\n");
  const int caret = Inked("empty.png", true);
  EXPECT_GT(caret, 0) << "the box has the focus: its caret shows";
  EXPECT_LE(caret, BoxBottom - BoxTop) << "an empty box shows its caret only";
  EXPECT_GT(Inked("typed.png", true), caret + 50) << "the typed text is on the picture";
  EXPECT_EQ(Inked("typed.png", false), 0) << "and nowhere outside the box";
  EXPECT_EQ(Inked("gone.png", true), 0) << "a deleted box leaves the picture as it was";
}

INSTANTIATE_TEST_SUITE_P(Editions, TextBox,
                         testing::Values(Edition{"morv", false, CodePage::ShiftJis, "太", "郎"},
                                         Edition{"morv_gb", true, CodePage::Gb2312, "张", "三"}),
                         [](const testing::TestParamInfo<Edition>& info) { return info.param.what; });

class TextBoxKeys : public TextBox {};

TEST_P(TextBoxKeys, TheDecideKeyStaysInTheBoxWhileTheGamesOtherKeysReachTheGame) {
  // Return in the box does not end the wait; Escape reaches the game window, which asks whether to quit.
  const core::SystemDataContents contents = Run(
      "TextBoxSet(100, 200, 240, 24)\r\n"
      "TimerStart(0)\r\n"
      "KeyWait()\r\n"
      "GlobalFlag[1] TimerGet(0)\r\n",
      "wait-input\nclock hold\ntype a\nkey Return\nbox Cancel\nkey Escape\nwait-input\nclock step 700\n"
      "click 10 10\n");
  EXPECT_GE(contents.globalFlags[1], 700) << "the wait lasted until the click, past the clock's step";
  EXPECT_TRUE(last.HasBox("確認 | 終了します。よろしいですか？ | Cancel")) << last.errorOutput;
}

TEST_P(TextBoxKeys, ArgumentsOutOfEveryRangeDoNoHarm) {
  const core::SystemDataContents contents = Run(
      "TextBoxSet(1, 2, 3)\r\n"
      "GlobalString[1] = \"kept\"\r\n"
      "GlobalString[1] TextBoxStringGet()\r\n"
      "TextBoxStringSet(\"x\")\r\n"
      "TextBoxDelete()\r\n"
      "TextBoxSet(2147483647, 2147483647, 2147483647, 2147483647, -1)\r\n"
      "TextBoxStringSet(\"far away\")\r\n"
      "GlobalString[2] TextBoxStringGet()\r\n"
      "TextBoxSet(-2147483647, -2147483647, -5, -5)\r\n"
      "TextBoxStringSet(\"negative\")\r\n"
      "GlobalString[3] TextBoxStringGet()\r\n"
      "TextBoxSet(0, 0, 640, 480)\r\n"
      "TextBoxStringSet(\"first\")\r\n"
      "TextBoxSet(10, 10, 100, 20)\r\n"
      "GlobalString[4] = \"not read\"\r\n"
      "GlobalString[4] TextBoxStringGet()\r\n",
      "");
  EXPECT_EQ(GlobalString(contents, 1), "kept") << "fewer than four arguments make no box";
  EXPECT_EQ(GlobalString(contents, 2), "far away");
  EXPECT_EQ(GlobalString(contents, 3), "negative");
  EXPECT_EQ(GlobalString(contents, 4), "") << "a second box replaces the first, empty";
}

INSTANTIATE_TEST_SUITE_P(Japanese, TextBoxKeys,
                         testing::Values(Edition{"morv", false, CodePage::ShiftJis, "太", "郎"}),
                         [](const testing::TestParamInfo<Edition>& info) { return info.param.what; });

// How the player leaves the page with the box: the script loads or goes back to the title when the box's
// key wait ends, or the popup menu loads while the key wait waits.
struct Leaving {
  const char* what;
  std::string scriptLine;     // the script's line after the box's key wait
  std::string automation;     // what the player does at the page, after typing; ends once the next page waits
  bool slotFromEarlierRun;    // the load menu offers slot 1 only when its file was there at the start
};

void PrintTo(const Leaving& leaving, std::ostream* out) { *out << leaving.what; }

// The popup menu's load of slot 1 on the held clock: the steps take the load's transition to its end and
// the loaded page to its wait (the box that asks first and the menu are no waits to stop at).
std::string MenuLoadOfSlot1() {
  std::string automation = "clock hold\nbox OK\nmenu 49001\nclick 10 10 right\n";
  for (int step = 0; step < 24; ++step) automation += "clock step 50\n";
  return automation + "clock run\n";
}

class TextBoxLeaving : public testing::TestWithParam<Leaving> {
 protected:
  TextBoxLeaving() { WriteGameFiles(game); }
  testsupport::TempFolder game;
};

// Slot 1 holds the page before the box; the first pass makes the box and leaves its page, the second (after
// the load, or from the title) waits without one and reads what a box would hold.
TEST_P(TextBoxLeaving, TheNextPageHasNoBox) {
  const Leaving& leaving = GetParam();
  game.Write("start.mvs", "GraphicLoad(1, \"bg.bmp\")\r\n"
                          "PF()\r\n"
                          "LoadEnableMode(1)\r\n"
                          "SaveDataSave(1)\r\n"
                          "GlobalFlag[5] = GlobalFlag[5] + 1\r\n"
                          "if(GlobalFlag[5] = 1) {\r\n"
                          "  TextBoxSet(100, 200, 240, 24, 0xFFFFFF)\r\n"
                          "  KeyWait()\r\n"
                          "  " + leaving.scriptLine + "\r\n"
                          "}\r\n"
                          "KeyWait()\r\n"
                          "GlobalString[1] = \"none\"\r\n"
                          "GlobalString[1] TextBoxStringGet()\r\n");
  if (leaving.slotFromEarlierRun) {
    const testsupport::GameRunResult earlier =
        testsupport::RunGame(game.path(), {.automation = "wait-input\nbox OK\nclose\n"});
    ASSERT_EQ(earlier.exitCode, 0) << earlier.errorOutput;
    ASSERT_TRUE(game.Exists("savedata.001"));
    std::filesystem::remove(game.path() / "System.dat");  // the next run counts its passes from 0 again
  }
  const testsupport::GameRunResult run = testsupport::RunGame(
      game.path(), {.automation = "wait-input\ntype 太郎\nsnapshot " + game.File("box.png") + "\n" +
                                  leaving.automation + "snapshot " + game.File("next.png") +
                                  "\ntype MM\nclick 10 10\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_FALSE(run.HasBoxStartingWith("Load Error")) << run.errorOutput;
  core::SystemDataContents contents;
  ASSERT_TRUE(core::ParseSystemData(game.Read("System.dat"), contents));
  EXPECT_EQ(contents.globalFlags[5], 2) << "the page with the box was left for the second pass";
  EXPECT_GT(Inked(game, "box.png", true), 50) << "the name stood in the box";
  EXPECT_EQ(Inked(game, "next.png", true), 0) << "the next page shows no box";
  EXPECT_EQ(GlobalString(contents, CodePage::ShiftJis, 1), "none") << "there is no box to type into or to read";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TextBoxLeaving,
    testing::Values(Leaving{"ScriptLoad", "SaveDataLoad(1)", "click 10 10\nwait-input\n", false},
                    Leaving{"MenuLoad", "", MenuLoadOfSlot1(), true},
                    Leaving{"ScriptTitle", "Restart(1)", "click 10 10\nwait-input\n", false}),
    [](const testing::TestParamInfo<Leaving>& info) { return std::string(info.param.what); });

}  // namespace
