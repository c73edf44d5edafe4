// The six source checks with their exact boxes, and the normalisation of checked text.
#include "script/source_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/automation_runner.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "unit/script/compiler_box_capture.h"

namespace {

// Text in UTF-8 as the edition's code-page bytes.
std::string Sjis(const std::string& utf8) { return platform::FromUtf8(utf8); }

// Formats a number right-aligned in twelve columns, the way the boxes print line numbers and
// counts; 1 becomes eleven blanks and then "1". Sixteen bytes hold the twelve columns, any sign
// and the terminating zero.
std::string Line12(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%12d", value);
  return text;
}

// The stderr line of a box (line breaks written as "\n").
std::string Box(const std::string& text, const std::string& answer) {
  // Each line feed of the box text becomes the two characters backslash and n, so "a\nb" is
  // written as a\nb on one line. Every other byte, code-page bytes included, is copied unchanged,
  // so an expected box must match the captured line byte for byte.
  std::string escaped;
  for (char c : text) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
  return "Morv Compiler Error | " + escaped + " | " + answer;
}

// A quotation box is answered Cancel. Here rest is the source from the start of the reported line
// to the end of the text, as the cases below pass it.
std::string QuoteBox(int line, const std::string& rest) {
  return Box("Quotation Symmetry Error（クォーテーション対応エラー）\nLine:  [" + Line12(line) + "]\nString:[" + rest + "]",
             "Cancel");
}

// The symmetry boxes take first as their heading and are answered OK. The count is signed, so an
// extra closing sign gives -1. The labels are padded so that all three brackets start in the same
// column.
std::string SymmetryBox(const std::string& first, int count, int line, const std::string& rest) {
  return Box(first + "\nSymmetry Difference Count:[" + Line12(count) + "]\nLine:                     [" + Line12(line) +
                 "]\nString:                   [" + rest + "]",
             "OK");
}
const std::string Parens = "Parenthesis Symmetry Error（括弧()対応エラー）";
const std::string Brackets = "Parenthesis Symmetry Error（括弧[]対応エラー）";
const std::string Braces = "Parenthesis Symmetry Error（括弧{}対応エラー）";
// Used with a count of 0 for a bracket whose word in front is not a table name; the "both faults"
// case shows it coming before the unclosed-bracket box.
const std::string FlagName = "Flag Discrimination search Error（Flag識別子エラー []の前に\"Flag\"\"GlobalFlag\"等が見つかりません）";

// signs holds the two calculation signs that meet, for example "**", with no blanks, line ends or
// comments between them.
std::string SignBox(int line, const std::string& signs) {
  return Box("Calculation Method Error（計算記号エラー）\nLine:  [" + Line12(line) + "]\nString:[" + signs + "]", "Cancel");
}

std::string SpaceBox(int line, const std::string& text) {
  return Box("Double-byte Space Character Error（全角スペースエラー）\nLine:  [" + Line12(line) + "]\nString:[" + text + "]",
             "Cancel");
}

// One row of the table: check is one of the checks or the ordered run, passes is the expected
// verdict, and boxes lists the captured box lines in the order they are shown.
struct CheckCase {
  const char* name;
  std::function<bool(std::string_view)> check;
  std::string sourceUtf8;
  bool passes;
  std::vector<std::string> boxes;
};

// Lets gtest show a failing case by its name instead of dumping the bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class SourceCheck : public testing::TestWithParam<CheckCase> {};

// passed starts as the opposite of the expected verdict, so the first expectation holds only if
// the check really ran inside the capture and returned.
TEST_P(SourceCheck, PassesOrShowsItsBoxes) {
  const CheckCase& c = GetParam();
  // The cases are written in UTF-8 and the checks read code-page bytes. This matters where a
  // double-byte character's second byte is a sign such as "[" or "{".
  const std::string text = Sjis(c.sourceUtf8);
  bool passed = !c.passes;
  const std::vector<std::string> boxes = CaptureBoxes([&] { passed = c.check(text); });
  EXPECT_EQ(passed, c.passes);
  EXPECT_EQ(boxes, c.boxes);
}

// Quotes are counted only outside comments. A literal still open at a line end is reported on the
// next line, with the text from that line onward. In the last case the literal stays open across
// three line feeds, but the first box is answered Cancel, so only one box appears.
INSTANTIATE_TEST_SUITE_P(
    Quotes, SourceCheck,
    testing::Values(
        CheckCase{"closed", script::CheckQuotes, "StrOut(\"a\")\nWait(1)\n", true, {}},
        CheckCase{"open at line end reports the next line", script::CheckQuotes, "StrOut(\"abc\nWait(1)\n", false,
                  {QuoteBox(1, "Wait(1)\n")}},
        CheckCase{"open at the very end is not reported", script::CheckQuotes, "Wait(1)\nStrOut(\"abc", true, {}},
        CheckCase{"quote inside a comment does not count", script::CheckQuotes, "Wait(1) // \"\nWait(2)\n", true, {}},
        CheckCase{"slashes inside a literal are text", script::CheckQuotes, "StrOut(\"a//b\")\nWait(1)\n", true, {}},
        CheckCase{"Cancel stops after the first box", script::CheckQuotes, "\"\n\n\n", false, {QuoteBox(1, "\n\n")}}));

INSTANTIATE_TEST_SUITE_P(
    Parentheses, SourceCheck,
    testing::Values(
        CheckCase{"balanced", script::CheckParentheses, "Wait((1))\n", true, {}},
        CheckCase{"literal parenthesis counts", script::CheckParentheses, "StrOut(\"(\")", false,
                  {SymmetryBox(Parens, 1, 0, "StrOut(\"(\")")}},
        CheckCase{"last balanced line is the line after its feed", script::CheckParentheses,
                  "Wait(1)\nWait((2)\nWait(3)\n", false, {SymmetryBox(Parens, 1, 1, "Wait((2)\nWait(3)\n")}},
        CheckCase{"negative count", script::CheckParentheses, "Wait(1))", false,
                  {SymmetryBox(Parens, -1, 0, "Wait(1))")}},
        CheckCase{"comment not counted", script::CheckParentheses, "Wait(1) // (\n", true, {}}));

// A "[" needs a table name directly in front of it; a blank or another word gives the name box.
// "Flags[4]" passes, so a longer word that starts with a name is accepted. A bracket inside a
// literal is not counted. With both faults, each box is answered OK and both are shown.
INSTANTIATE_TEST_SUITE_P(
    Brackets, SourceCheck,
    testing::Values(
        CheckCase{"element", script::CheckBrackets, "Flag[1] = 2", true, {}},
        CheckCase{"all four tables and longer names", script::CheckBrackets,
                  "GlobalFlag[1] String[2] GlobalString[3] Flags[4]", true, {}},
        CheckCase{"nested index", script::CheckBrackets, "Flag[Flag[1]] = 2", true, {}},
        CheckCase{"literal bracket not counted", script::CheckBrackets, "StrOut(\"[\")", true, {}},
        CheckCase{"blank before the bracket", script::CheckBrackets, "Flag [1] = 2", false,
                  {SymmetryBox(FlagName, 0, 0, "Flag [1] = 2")}},
        CheckCase{"other word before the bracket", script::CheckBrackets, "Wait(1)\nx[1]\n", false,
                  {SymmetryBox(FlagName, 0, 1, "x[1]\n")}},
        CheckCase{"unclosed", script::CheckBrackets, "Flag[1", false, {SymmetryBox(Brackets, 1, 0, "Flag[1")}},
        CheckCase{"both faults", script::CheckBrackets, "x[1", false,
                  {SymmetryBox(FlagName, 0, 0, "x[1"), SymmetryBox(Brackets, 1, 0, "x[1")}},
        // The second byte of ー is "[": a double-byte character is taken whole.
        CheckCase{"double-byte character", script::CheckBrackets, "StrOut(x) ー", true, {}}));

// Braces inside a literal count, so the "}" in the literal and the "{" after it balance, and the
// text passes.
INSTANTIATE_TEST_SUITE_P(
    Braces, SourceCheck,
    testing::Values(
        CheckCase{"balanced", script::CheckBraces, "if(1) {\n}\n", true, {}},
        CheckCase{"literal brace counts", script::CheckBraces, "StrOut(\"}\") {", true, {}},
        CheckCase{"unclosed", script::CheckBraces, "if(1) {\nWait(1)\n", false,
                  {SymmetryBox(Braces, 1, 0, "if(1) {\nWait(1)\n")}},
        // The second bytes of ボ and マ are "{" and "}".
        CheckCase{"double-byte characters", script::CheckBraces, "StrOut(\"ボ\") マ", true, {}}));

INSTANTIATE_TEST_SUITE_P(
    CalculationSigns, SourceCheck,
    testing::Values(
        CheckCase{"sign before a negative number", script::CheckCalculationSigns, "Flag[1] = 2 * -3", true, {}},
        CheckCase{"double star", script::CheckCalculationSigns, "Flag[1] = 2 ** 3", false, {SignBox(0, "**")}},
        CheckCase{"double equals", script::CheckCalculationSigns, "\nFlag[1] = Flag[2] == 3", false,
                  {SignBox(1, "==")}},
        CheckCase{"line end and comment between", script::CheckCalculationSigns, "Flag[1] = 2 * // c\n / 3", false,
                  {SignBox(0, "*/")}},
        CheckCase{"inside a literal", script::CheckCalculationSigns, "StrOut(\"**\")", true, {}},
        CheckCase{"inside a comment", script::CheckCalculationSigns, "Wait(1) // a ** b", true, {}},
        CheckCase{"comparison after plus", script::CheckCalculationSigns, "Flag[1] = 2 +\n= 3", false,
                  {SignBox(0, "+=")}}));

INSTANTIATE_TEST_SUITE_P(
    FullWidthSpaces, SourceCheck,
    testing::Values(
        CheckCase{"outside a literal", script::CheckFullWidthSpaces, "Wait(1)　", false, {SpaceBox(0, "Wait(1)　")}},
        CheckCase{"inside a literal", script::CheckFullWidthSpaces, "StrOut(\"　\")", true, {}},
        CheckCase{"line text up to its end", script::CheckFullWidthSpaces, "Wait(1)\nA　B\nC", false,
                  {SpaceBox(1, "A　B")}},
        CheckCase{"a literal ends at the line feed", script::CheckFullWidthSpaces, "StrOut(\"a\n　", false,
                  {SpaceBox(1, "　")}},
        CheckCase{"inside a comment", script::CheckFullWidthSpaces, "Wait(1) // 　", true, {}}));

// The checks run in order, and the first failure ends the run: "Wait((1) ** 2" fails on its
// parentheses, so the sign fault never gets a box.
INSTANTIATE_TEST_SUITE_P(
    InOrder, SourceCheck,
    testing::Values(CheckCase{"the first failing check ends the run", script::RunSourceChecks, "Wait((1) ** 2", false,
                              {SymmetryBox(Parens, 1, 0, "Wait((1) ** 2")}},
                    CheckCase{"all pass", script::RunSourceChecks, "Flag[1] = 2 * -3\nif(Flag[1]) {\n}\n", true,
                              {}}));

// Answers the next boxes with Retry (the boxes after them take the default answer, Cancel).
void AnswerRetry(int boxes) {
  // Queues one Box command per box, each answering IdRetry, and steps the automation once before
  // the check runs.
  std::vector<platform::AutomationCommand> commands(static_cast<size_t>(boxes));
  for (platform::AutomationCommand& command : commands) {
    command.op = platform::AutomationOp::Box;
    command.number = platform::IdRetry;
    command.line = 1;
  }
  platform::StartAutomation(std::move(commands));
  platform::StepAutomation();
}

// Has no verdict field, because every retry case must fail.
struct RetryCase {
  const char* name;
  std::function<bool(std::string_view)> check;
  std::string sourceUtf8;
  std::vector<std::string> boxes;
};

void PrintTo(const RetryCase& c, std::ostream* out) { *out << c.name; }

class RetryThenCancel : public testing::TestWithParam<RetryCase> {};

TEST_P(RetryThenCancel, RetryGoesOnAndCancelStops) {
  const RetryCase& c = GetParam();
  const std::string text = Sjis(c.sourceUtf8);
  // passed starts true, so the expectation that it is false holds only if the check ran and
  // failed.
  bool passed = true;
  const std::vector<std::string> boxes = CaptureBoxes([&] {
    // The first box is answered Retry, so the check goes on to the next fault. The second box
    // takes the default answer, Cancel, and stops the check, so each case expects exactly two
    // boxes. Stopping the automation afterwards keeps any unused answers out of later tests.
    AnswerRetry(1);
    passed = c.check(text);
    platform::StopAutomation();
  });
  EXPECT_FALSE(passed);
  EXPECT_EQ(boxes, c.boxes);
}

// Replaces the last six characters, "Cancel", with "Retry"; "... | Cancel" becomes "... | Retry".
// It fits only boxes answered Cancel: quote, sign and space boxes.
std::string Retried(std::string box) { return box.replace(box.size() - 6, 6, "Retry"); }

INSTANTIATE_TEST_SUITE_P(
    Table, RetryThenCancel,
    testing::Values(
        RetryCase{"quotes: every line end inside the same literal", script::CheckQuotes, "\"a\nb\nc\nd\n",
                  {Retried(QuoteBox(1, "b\nc\nd\n")), QuoteBox(2, "c\nd\n")}},
        RetryCase{"signs", script::CheckCalculationSigns, "a = 1 ** 2 // x\nb = 1 // 2\nc = 3 <> 4 >= 5",
                  {Retried(SignBox(0, "**")), SignBox(2, "<>")}},
        RetryCase{"full-width spaces", script::CheckFullWidthSpaces, "a　\nb\n　c\n　", {Retried(SpaceBox(0, "a　")), SpaceBox(2, "　c")}}));

TEST(SourceChecks, FullWidthSpaceNeedsACharacterBoundary) {
  // 0x88 0x81 is one character; the 0x40 after it is "@", not the second byte of a full-width space.
  const std::string text = "Wait(1) \x88\x81\x40";
  // Starts false, so passing must come from the check itself.
  bool passed = false;
  const std::vector<std::string> boxes = CaptureBoxes([&] { passed = script::CheckFullWidthSpaces(text); });
  EXPECT_TRUE(passed);
  EXPECT_TRUE(boxes.empty());
}

TEST(SourceChecks, LineTextIsCutAt511Bytes) {
  const std::string longLine = "StrOut(\"" + std::string(600, 'a') + "\")";
  bool passed = true;
  const std::vector<std::string> boxes = CaptureBoxes([&] { passed = script::CheckParentheses("(\n" + longLine); });
  EXPECT_FALSE(passed);
  ASSERT_EQ(boxes.size(), 1u);
  // The shown text is cut to 511 bytes: "(\n" is two of them, leaving 509 bytes of the long line,
  // followed at once by "] | OK". The line feed appears escaped in the captured box.
  EXPECT_NE(boxes[0].find("[(\\n" + longLine.substr(0, 509) + "] | OK"), std::string::npos) << boxes[0];
}

struct NormaliseCase {
  std::string source;
  std::string normal;
};

class Normalisation : public testing::TestWithParam<NormaliseCase> {};

// The rows cover these rules: doubled blanks and line-end bytes collapse to one blank outside
// literals and stay inside them. A comment goes up to its line feed, which then becomes a blank.
// "//" inside a literal is text. The trailing blank before a comment stays. An empty text gives an
// empty text.
TEST_P(Normalisation, RemovesCommentsAndCollapsesBlanksOutsideLiterals) {
  EXPECT_EQ(script::NormaliseSource(Sjis(GetParam().source)), Sjis(GetParam().normal));
}

INSTANTIATE_TEST_SUITE_P(Table, Normalisation,
                         testing::Values(NormaliseCase{"a  b", "a b"}, NormaliseCase{"a\t\r\nb", "a b"},
                                         NormaliseCase{"\"a  b\"", "\"a  b\""}, NormaliseCase{"\"a\tb\"", "\"a\tb\""},
                                         NormaliseCase{"a // c\nb", "a b"},
                                         NormaliseCase{"\"a//b\" // c", "\"a//b\" "},
                                         NormaliseCase{"Wait(1)//x\"y\nWait(2)", "Wait(1) Wait(2)"},
                                         NormaliseCase{"ボ  x", "ボ x"}, NormaliseCase{"  ", " "},
                                         NormaliseCase{"", ""}));

// The one pass that checks and normalises together gives the verdict of the six checks and the text of
// the normalisation, on texts at the edges of each check.
class OnePass : public testing::TestWithParam<std::string> {};

// The output buffer is the size of the input, since the normalisation only removes or replaces
// bytes; normalSize receives the length actually written.
TEST_P(OnePass, AgreesWithTheChecksAndTheNormalisation) {
  const std::string text = GetParam();
  std::string normal(text.size(), '\0');
  size_t normalSize = 0;
  script::SourceCounts counts;
  const bool passes = script::CheckAndNormalise(text, normal.data(), normalSize, counts);
  bool checked = false;
  // The six checks run inside a capture so that their boxes are swallowed; && stops at the first
  // failure just as the ordered run does.
  CaptureBoxes([&] {
    checked = script::CheckQuotes(text) && script::CheckParentheses(text) && script::CheckBrackets(text) &&
              script::CheckBraces(text) && script::CheckCalculationSigns(text) && script::CheckFullWidthSpaces(text);
  });
  EXPECT_EQ(passes, checked);
  // The normalised text is compared only on a pass, the case in which the one pass is checked
  // against the normalisation.
  if (passes) EXPECT_EQ(normal.substr(0, normalSize), script::NormaliseSource(text));
}

// The strings are split after "\x40" because the next letter would otherwise continue the hex
// escape. The last value is built with an explicit length of 13, so the zero byte stays inside the
// text.
INSTANTIATE_TEST_SUITE_P(
    Table, OnePass,
    testing::Values("Flag[1] = 2 * -3\nif(Flag[1]) {\n}\n", "a = 1 + // c\n * 2", "a = 1 + // c\n - 2",
                    "a = 1 /\n/ 2", "a = 1 / / 2", "a = 1 - \"*\"", "a = 1 -\t\r\n=", "\"a\nb\"", "\"a", "\"(\"",
                    "\"[\" Flag[1]", "x = \"{\" }", "String[1] = \"a//b\" // \"c\n", "Flag [1] = 2", "Flags[1] = 2",
                    "GlobalString[Flag[1]] = 1", "Wait(1,Flag[2])", "a\x81\x40" "b", "\"a\x81\x40" "b\"", "Wait(1) \x88\x81\x40",
                    "\x81\" Wait(1)", "Wait(1)\x81", "x\x81", "a\t\tb  c\r\n", "((1)", "Flag[1]]", "{}}", "a = ((1) ** 2)",
                    std::string("a\0b = 1 ** 2", 13)));

}  // namespace
