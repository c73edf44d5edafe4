// The edit control's text under the player's keys and typing: caret and selection moves, deletions, typed
// bytes paired into double-byte characters, in both code pages.
#include "platform/edit_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace platform {
namespace {

// "あ" and "表" in Shift-JIS ("表" has "\" as its trail byte), "中" in GB2312.
const std::string A = "\x82\xA0";
const std::string Hyou = "\x95\x5C";
const std::string Zhong = "\xD6\xD0";

// One input of a case: a non-empty typed string is fed byte by byte, and otherwise key is pressed,
// with shift held when shift is set.
struct Step {
  std::string typed;  // bytes typed one by one, when not empty
  uint32_t key = 0;   // else this key
  bool shift = false;
};

Step Type(std::string bytes) { return Step{std::move(bytes)}; }
Step Key(uint32_t key) { return Step{{}, key, false}; }
Step Shift(uint32_t key) { return Step{{}, key, true}; }

struct KeyCase {
  const char* name;
  CodePage codePage;
  std::string start;  // the text set first, caret and anchor at its end unless given
  size_t caret;
  size_t anchor;
  std::vector<Step> steps;
  std::string text;
  size_t caretAfter;
  size_t anchorAfter;
};

// gtest uses this to print a case by its name in failure messages.
void PrintTo(const KeyCase& value, std::ostream* out) { *out << value.name; }

class EditKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(EditKeys, ChangeTextCaretAndSelection) {
  const KeyCase& c = GetParam();
  EditText edit;
  SetEditText(edit, c.codePage, c.start);
  // Anchor and caret are byte offsets. The anchor is passed first, and both are moved onto
  // character starts.
  SetEditSelection(edit, c.codePage, static_cast<int64_t>(c.anchor), static_cast<int64_t>(c.caret));
  for (const Step& step : c.steps) {
    if (step.typed.empty()) {
      (void)EditKeyDown(edit, c.codePage, step.key, step.shift);
      continue;
    }
    for (char byte : step.typed) {
      // TakeTypedByte returns an empty string for a byte it holds or drops. Once a lead byte's
      // trail arrives it returns the whole character, and only then is anything inserted.
      const std::string character = TakeTypedByte(edit, c.codePage, static_cast<uint8_t>(byte));
      if (!character.empty()) InsertTyped(edit, character);
    }
  }
  EXPECT_EQ(edit.text, c.text);
  EXPECT_EQ(edit.caret, c.caretAfter);
  EXPECT_EQ(edit.anchor, c.anchorAfter);
}

const CodePage Sjis = CodePage::ShiftJis;
const CodePage Gb = CodePage::Gb2312;

// Some worked cases follow. With Hyou then "a" and the caret at 3, two Lefts land on 0, never on
// 1, even though byte 1 ("\") could stand alone. In GB2312 Zhong's trail 0xD0 is itself a lead
// byte, so Left from 4 lands on 2. With "abc" and the caret at 3, two Shift+Lefts select "bc" and
// Z replaces it, leaving "aZ" with the caret at 2. A selection from 1 to 3 collapses to 1 on Left,
// not to 2.
INSTANTIATE_TEST_SUITE_P(
    Table, EditKeys,
    testing::Values(
        KeyCase{"TypeAtEnd", Sjis, "", 0, 0, {Type("abc")}, "abc", 3, 3},
        KeyCase{"LeftLeftThenType", Sjis, "abc", 3, 3, {Key(VkLeft), Key(VkLeft), Type("X")}, "aXbc", 2, 2},
        KeyCase{"HomeAndEnd", Sjis, "abc", 1, 1, {Key(VkHome), Type("<"), Key(VkEnd), Type(">")}, "<abc>", 5, 5},
        KeyCase{"UpAndDownAsLeftAndRight", Sjis, "abc", 1, 1, {Key(VkDown), Key(VkDown), Key(VkUp), Type("-")},
                "ab-c", 3, 3},
        KeyCase{"BackspaceTakesAWholeDoubleByteCharacter", Sjis, "a" + A, 3, 3, {Key(VkBack)}, "a", 1, 1},
        KeyCase{"DeleteTakesAWholeDoubleByteCharacter", Sjis, "a" + A + "b", 1, 1, {Key(VkDelete)}, "ab", 1, 1},
        KeyCase{"LeftStepsOverATrailByteThatLooksSingle", Sjis, Hyou + "a", 3, 3, {Key(VkLeft), Key(VkLeft)},
                Hyou + "a", 0, 0},
        KeyCase{"RightStepsOverADoubleByteCharacter", Sjis, A + A, 0, 0, {Key(VkRight)}, A + A, 2, 2},
        KeyCase{"ShiftLeftSelectsAndTypingReplaces", Sjis, "abc", 3, 3,
                {Shift(VkLeft), Shift(VkLeft), Type("Z")}, "aZ", 2, 2},
        KeyCase{"ShiftHomeThenBackspaceEmpties", Sjis, "ab" + A, 4, 4, {Shift(VkHome), Key(VkBack)}, "", 0, 0},
        KeyCase{"ShiftEndThenDelete", Sjis, "abcd", 1, 1, {Shift(VkEnd), Key(VkDelete)}, "a", 1, 1},
        KeyCase{"LeftCollapsesASelectionToItsStart", Sjis, "abcd", 3, 1, {Key(VkLeft)}, "abcd", 1, 1},
        KeyCase{"RightCollapsesASelectionToItsEnd", Sjis, "abcd", 1, 3, {Key(VkRight)}, "abcd", 3, 3},
        KeyCase{"BackspaceAtTheStartAndDeleteAtTheEndDoNothing", Sjis, "ab", 0, 0,
                {Key(VkBack), Key(VkEnd), Key(VkDelete)}, "ab", 2, 2},
        KeyCase{"LeadAndTrailMakeOneCharacter", Sjis, "", 0, 0, {Type(A + Hyou)}, A + Hyou, 4, 4},
        KeyCase{"ALeadByteWithoutItsTrailIsDropped", Sjis, "", 0, 0, {Type("\x82" "1")}, "1", 1, 1},
        KeyCase{"ALeadByteBeforeAControlByteIsDropped", Sjis, "", 0, 0, {Type("\x82\rb")}, "b", 1, 1},
        KeyCase{"AChineseLeadWithoutItsTrailIsDropped", Gb, "", 0, 0, {Type("\xD6 " + Zhong)}, " " + Zhong, 3, 3},
        KeyCase{"ControlBytesAreNotText", Sjis, "", 0, 0, {Type("\r\n\t\x08\x7F" "a")}, "a", 1, 1},
        KeyCase{"KeysThatDoNotEditChangeNothing", Sjis, "ab", 1, 1, {Key(0x0D), Key(0x41), Key(0x1B)}, "ab", 1, 1},
        KeyCase{"ChineseTypingAndBackspace", Gb, "", 0, 0, {Type(Zhong + Zhong + "x"), Key(VkLeft), Key(VkBack)},
                Zhong + "x", 2, 2},
        KeyCase{"ChineseTrailInTheLeadRange", Gb, Zhong + Zhong, 4, 4, {Key(VkLeft), Type("-")},
                Zhong + "-" + Zhong, 3, 3}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(EditText, SetTextKeepsWholeCharactersWithinTheLimit) {
  EditText edit;
  // The trailing 0x82 is a lead byte with nothing after it, so it is dropped.
  SetEditText(edit, CodePage::ShiftJis, "ab\x82");
  EXPECT_EQ(edit.text, "ab") << "a lead byte at the very end has no trail";
  std::string longText = "a";
  // Each loop step adds two bytes after the leading "a". If the limit were 10, five steps would
  // give 11 bytes, and a cut between characters leaves 9, which is odd.
  for (size_t i = 0; i < EditTextLimit; i += 2) longText += A;
  SetEditText(edit, CodePage::ShiftJis, longText);
  EXPECT_LE(edit.text.size(), EditTextLimit);
  EXPECT_EQ(edit.text.size() % 2, 1u) << "cut between characters, never inside one";
  EXPECT_EQ(edit.caret, 0u);
}

TEST(EditText, SelectionEndsStayBetweenCharacters) {
  EditText edit;
  // The bytes are A at 0 to 1, "b" at 2 and A at 3 to 4, for a length of 5. Offsets 1 and 4 fall
  // inside characters.
  SetEditText(edit, CodePage::ShiftJis, A + "b" + A);
  SetEditSelection(edit, CodePage::ShiftJis, 1, 4);
  EXPECT_EQ(edit.anchor, 0u) << "inside the first character: its start";
  EXPECT_EQ(edit.caret, 3u) << "inside the last character: its start";
  SetEditSelection(edit, CodePage::ShiftJis, 0, 1000);
  EXPECT_EQ(edit.caret, 5u) << "past the end: the end";
  // A negative anchor with the caret at 0 leaves nothing selected.
  SetEditSelection(edit, CodePage::ShiftJis, -1, 0);
  EXPECT_FALSE(edit.HasSelection());
}

TEST(EditText, EditKeyDownSaysWhetherAnythingChanged) {
  EditText edit;
  SetEditText(edit, CodePage::ShiftJis, "ab");
  // SetEditText puts the caret at 0, so Left has nowhere to go.
  EXPECT_FALSE(EditKeyDown(edit, CodePage::ShiftJis, VkLeft, false)) << "already at the start";
  EXPECT_TRUE(EditKeyDown(edit, CodePage::ShiftJis, VkEnd, false));
  EXPECT_TRUE(EditKeyDown(edit, CodePage::ShiftJis, VkBack, false));
  EXPECT_FALSE(EditKeyDown(edit, CodePage::ShiftJis, 0x0D, false)) << "Return does not edit";
}

}  // namespace
}  // namespace platform
