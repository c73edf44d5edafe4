// The script compiler: source text and the exact code words it must become, the records behind them, and
// the boxes shown while code is generated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "script/compiled_script.h"
#include "script/script_compiler.h"
#include "support/script_writer.h"
#include "unit/script/compiler_box_capture.h"

namespace {

using script::CodeRecordType;
using script::CompiledScript;

// Script source written in UTF-8 and compiled as the edition's code-page bytes.
bool Compile(const std::string& sourceUtf8, CompiledScript& out) {
  return script::CompileScriptSource(platform::FromUtf8(sourceUtf8), out);
}

std::string Box(const std::string& text) { return "Morv Compiler Error | " + text + " | OK"; }
std::string ParameterNotFound(const std::string& name) {
  return Box("Command Parameter not found (命令に対する引数エリアが見つかりません) \\n\\nString:[" + name + "]");
}
std::string LabelRepetition(const std::string& name) {
  return Box("LABEL repetition (同一ラベルが重複しています) \\n\\nString:[" + name + "]");
}
std::string LabelNotFound(const std::string& name) {
  return Box("LABEL not found (対応ラベルが見つかりません) \\n\\nString:[" + name + "]");
}
const std::string BraceError = Box("括弧対応エラー");

struct ShapeCase {
  const char* source;
  const char* code;  // DescribeCode of the result
  int32_t locals;
  std::vector<std::string> boxes;
};

class CompilerShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(CompilerShapes, EmitsExactlyTheseCodeWords) {
  const ShapeCase& c = GetParam();
  CompiledScript compiled;
  bool ok = false;
  const std::vector<std::string> boxes = CaptureBoxes([&] { ok = Compile(c.source, compiled); });
  ASSERT_TRUE(ok) << c.source;
  EXPECT_EQ(DescribeCode(compiled), c.code) << c.source;
  EXPECT_EQ(compiled.localCount, c.locals) << c.source;
  EXPECT_EQ(boxes, c.boxes) << c.source;
}

INSTANTIATE_TEST_SUITE_P(
    WorkedShapes, CompilerShapes,
    testing::Values(
        ShapeCase{"Wait(100)", "Wait #1 i100", 0, {}},
        ShapeCase{"Flag[1] = 5", "Flag[i1] = #1 i5", 0, {}},
        ShapeCase{"Flag[1] = Flag[2] + 3 * 4", "Flag[i1] = #5 Flag[i2] :+ i3 :* i4", 1, {}},
        ShapeCase{"Flag[1] = Random(5)", "Flag[i1] = #0 Random #1 i5", 1, {}},
        ShapeCase{"Wait(Random(5) + 1)", "L0 = #0 Random #1 i5 L1 = #3 L0 :+ i1 Wait #1 L1", 2, {}},
        ShapeCase{"Flag[Flag[1]] = 3", "L0 = #1 Flag[i1] i0 = #1 L0 Flag[i0] = #1 i3", 1, {}},
        ShapeCase{"if(Flag[1] = 2) {A} else {B}",
                  "L0 = #3 Flag[i1] := i2 if #1 L0 :{@13 :A@10 :}@9 :else :{@15 :B@14 :}@13", 1, {}},
        ShapeCase{"lab: Wait(1)", ":lab@0 Wait #1 i1", 0, {}}));

INSTANTIATE_TEST_SUITE_P(
    Arguments, CompilerShapes,
    testing::Values(
        ShapeCase{"Wait(1,)", "Wait #1 i1", 0, {}},
        ShapeCase{"Wait()", "Wait #0", 0, {}},
        ShapeCase{"Wait( )", "Wait #0", 0, {}},
        ShapeCase{"Return;", "Return #0", 0, {}},
        ShapeCase{"Return()", "Return #0", 0, {}},
        ShapeCase{"Return(5)", "Return #1 i5", 0, {}},
        ShapeCase{"SoundPlay(Random(3),1)", "L0 = #0 Random #1 i3 SoundPlay #2 L0 i1", 1, {}},
        ShapeCase{"StrOut(\"a,b\", 1)", "StrOut #2 \"a,b\" i1", 0, {}},
        ShapeCase{"StrOut(\"a(b\" , \")\")", "StrOut #2 \"a(b\" \")\"", 0, {}},
        // An empty piece before a comma still counts: it becomes a local assigned from nothing.
        ShapeCase{"Wait(,1)", "L0 = #0 Wait #2 L0 i1", 1, {}},
        ShapeCase{"Wait(Flag[1])", "Wait #1 Flag[i1]", 1, {}},
        ShapeCase{"Wait((2))", "Wait #1 i2", 0, {}},
        ShapeCase{"Wait(0x1F)", "Wait #1 i31", 0, {}},
        ShapeCase{"Wait(010)", "Wait #1 i8", 0, {}},
        ShapeCase{"Wait(12ab)", "Wait #1 i12", 0, {}},
        ShapeCase{"Wait(-5)", "Wait #1 i-5", 0, {}},
        ShapeCase{"Wait(3 - -5)", "L0 = #3 i3 :- i-5 Wait #1 L0", 1, {}},
        ShapeCase{"Wait(Flag[1] < -3)", "L0 = #3 Flag[i1] :< i-3 Wait #1 L0", 1, {}},
        // A sign at the very start of a longer expression stays an operator word.
        ShapeCase{"Wait(-5 + 3)", "L0 = #4 :- i5 :+ i3 Wait #1 L0", 1, {}},
        // "&" and the like cut the expression short; "^" is a word the label check reports.
        ShapeCase{"Wait(1 & 2)", "Wait #1 i1", 0, {}},
        ShapeCase{"Wait(2 ^ 3)", "L0 = #3 i2 :^ i3 Wait #1 L0", 1, {LabelNotFound("^")}},
        ShapeCase{"Wait(Random(Random(2)))", "L0 = #0 Random #1 i2 L1 = #0 Random #1 L0 Wait #1 L1", 2, {}},
        // A lone group is the expression inside it; a group with several pieces inside an expression is a
        // constant assigned from nothing.
        ShapeCase{"Wait((1,2))", "Wait #1 i1", 0, {}},
        ShapeCase{"Wait(1 + (2,3))", "i0 = #0 L0 = #3 i1 :+ i0 Wait #1 L0", 1, {}}));

INSTANTIATE_TEST_SUITE_P(
    Assignments, CompilerShapes,
    testing::Values(
        ShapeCase{"Flag[1]=5;Flag[2]=6", "Flag[i1] = #1 i5 Flag[i2] = #1 i6", 0, {}},
        ShapeCase{"Flag[1] = 1 Wait(2)", "Flag[i1] = #1 i1 Wait #1 i2", 0, {}},
        ShapeCase{"Flag[1] = \"a\" Wait(1)", "Flag[i1] = #1 \"a\" Wait #1 i1", 0, {}},
        ShapeCase{"Flag[1] = 2 + Random(3)", "L0 = #0 Random #1 i3 Flag[i1] = #3 i2 :+ L0", 2, {}},
        ShapeCase{"Flag[Random(5)] = 1", "L0 = #0 Random #1 i5 i0 = #1 L0 Flag[i0] = #1 i1", 1, {}},
        ShapeCase{"GlobalFlag[9999] = 1", "GlobalFlag[i9999] = #1 i1", 0, {}},
        ShapeCase{"String[1] = \"a\"+String[2]", "String[i1] = #3 \"a\" :+ String[i2]", 1, {}},
        ShapeCase{"String[1] = \"a\" + String[2]", "String[i1] = #3 \"a\" :+ String[i2]", 1, {}},
        ShapeCase{"String[1] = \"a+b\"", "String[i1] = #1 \"a+b\"", 0, {}},
        ShapeCase{"主人公 = \"太郎\"", "$主人公 = #1 \"太郎\"", 0, {}},
        ShapeCase{"tempglobalstring = String[1]", "$tempglobalstring = #1 String[i1]", 1, {}},
        ShapeCase{"汎用文字変数 = 主人公 + \"様\"", "$汎用文字変数 = #3 $主人公 :+ \"様\"", 1, {}},
        // The right-hand side stops before a word that is no name: nothing is assigned from nothing.
        ShapeCase{"Flag[1] = x", "Flag[i1] = #0 :x@3", 1, {}},
        // Assignments to anything but a variable compile to nothing.
        ShapeCase{"x = 1", ":x@0", 0, {}},
        ShapeCase{"Wait = 5 Wait(1)", "Wait #1 i1", 0, {}},
        // An element written alone takes the next call's result.
        ShapeCase{"Flag[3] Random(6)", "Flag[i3] Random #1 i6", 0, {}},
        ShapeCase{"Flag[1] = Flag[2] Flag[3] = 4", "Flag[i1] = #1 Flag[i2] Flag[i3] = #1 i4", 1, {}},
        // A variable directly followed by a separator becomes a call of its name.
        ShapeCase{"Flag;", "Flag #0", 0, {}}));

// Right-hand sides of numbers, literals, signs and elements with a number as index: how numbers are read
// and how signs join them, and where the right-hand side ends.
INSTANTIATE_TEST_SUITE_P(
    PlainRightHandSides, CompilerShapes,
    testing::Values(
        ShapeCase{"Flag[1] = 010", "Flag[i1] = #1 i8", 0, {}},
        ShapeCase{"Flag[1] = 0x1F", "Flag[i1] = #1 i31", 0, {}},
        ShapeCase{"Flag[1] = 12ab", "Flag[i1] = #1 i12", 0, {}},
        ShapeCase{"Flag[1] = 1234567890", "Flag[i1] = #1 i1234567890", 0, {}},
        ShapeCase{"Flag[1] = 99999999999", "Flag[i1] = #1 i2147483647", 0, {}},
        ShapeCase{"Flag[010] = 1", "Flag[i8] = #1 i1", 0, {}},
        ShapeCase{"Flag[1] = Flag[010] + 0", "Flag[i1] = #3 Flag[i8] :+ i0", 1, {}},
        ShapeCase{"Flag[1] = -5", "Flag[i1] = #1 i-5", 0, {}},
        ShapeCase{"Flag[1] = 2 * -3", "Flag[i1] = #3 i2 :* i-3", 1, {}},
        ShapeCase{"Flag[1] = 1 - - 2", "Flag[i1] = #3 i1 :- i-2", 1, {}},
        ShapeCase{"Flag[1] = -5 + 3", "Flag[i1] = #4 :- i5 :+ i3", 1, {}},
        ShapeCase{"Flag[1] = Flag", "Flag[i1] = #1 Flag", 0, {}},
        ShapeCase{"String[1] = \"a\" \"b\"", "String[i1] = #2 \"a\" \"b\"", 1, {}},
        ShapeCase{"Flag[1] = 1 ^ 2", "Flag[i1] = #3 i1 :^ i2", 1, {LabelNotFound("^")}},
        ShapeCase{"GlobalFlag[1] = Flag[2] GlobalString[3] = \"x\"",
                  "GlobalFlag[i1] = #1 Flag[i2] GlobalString[i3] = #1 \"x\"", 1, {}},
        // A word that only begins with a table name is none.
        ShapeCase{"Flag[1] = Flagx", "Flag[i1] = #0 :Flagx@3", 1, {}},
        ShapeCase{"Flags[1] = 2", ":Flags@0", 0, {}}));

TEST(Compiler, LongRightHandSideKeepsEveryOperand) {
  std::string source = "Flag[1] = 1";
  std::string code = "Flag[i1] = #41 i1";
  for (int k = 0; k < 20; ++k) {
    source += " + 1";
    code += " :+ i1";
  }
  CompiledScript compiled;
  ASSERT_TRUE(Compile(source, compiled));
  EXPECT_EQ(DescribeCode(compiled), code);
  EXPECT_EQ(compiled.localCount, 1);
}

INSTANTIATE_TEST_SUITE_P(
    BlocksAndLabels, CompilerShapes,
    testing::Values(
        ShapeCase{"if(1) { Wait(1) }", "if #1 i1 :{@7 Wait #1 i1 :}@3", 0, {}},
        ShapeCase{"if(0) {Wait(1)} else {Wait(2)}",
                  "if #1 i0 :{@9 Wait #1 i1 :}@3 :else :{@13 Wait #1 i2 :}@9", 0, {}},
        ShapeCase{"if(0) {} else if(1) {}", "if #1 i0 :{@4 :}@3 :else if #1 i1 :{@10 :}@9", 0, {}},
        ShapeCase{"{ { } }", ":{@3 :{@2 :}@1 :}@0", 0, {}},
        ShapeCase{"{ } else", ":{@1 :}@0 :else", 0, {}},
        ShapeCase{"If(1) Wait(1)", "If #1 i1 Wait #1 i1", 0, {}},
        ShapeCase{"if(1) Wait(1)", "if #1 i1 Wait #1 i1", 0, {BraceError}},
        ShapeCase{"Wait(1) if(1)", "Wait #1 i1 if #1 i1", 0, {BraceError}},
        // A "{" whose "}" only stands in a literal keeps no target.
        ShapeCase{"StrOut(\"}\") {", "StrOut #1 \"}\" :{", 0, {BraceError}},
        ShapeCase{"ScriptJump(top) top:", "ScriptJump #1 :top@3 :top@3", 0, {}},
        ShapeCase{"start: start: Wait(1)", ":start@0 :start@0 Wait #1 i1", 0, {LabelRepetition("start")}},
        ShapeCase{"Wait(nowhere)", "Wait #1 :nowhere", 0, {LabelNotFound("nowhere")}},
        ShapeCase{"ScriptCall(\"x.mvs\", nowhere)", "ScriptCall #2 \"x.mvs\" :nowhere", 0, {}},
        ShapeCase{"ScriptJump(\"x.mvs\", nowhere)", "ScriptJump #2 \"x.mvs\" :nowhere", 0, {}},
        ShapeCase{"ScriptJump(nowhere, \"x\")", "ScriptJump #2 :nowhere \"x\"", 0, {LabelNotFound("nowhere")}},
        // Words at statement level: a literal's quotes are skipped and its words read as labels.
        ShapeCase{"\"hello\"", ":hello@0", 0, {}},
        ShapeCase{"a b", ":a@0 :b@1", 0, {}}));

INSTANTIATE_TEST_SUITE_P(
    CommandsWithoutArguments, CompilerShapes,
    testing::Values(
        // At the end of the text the word is dropped without a box.
        ShapeCase{"Wait(1) Return", "Wait #1 i1", 0, {}},
        ShapeCase{"Return Wait(1)", ":Return@0 Wait #1 i1", 0, {ParameterNotFound("Return"), LabelRepetition("Return")}},
        ShapeCase{"Wait(1) Wait Wait(2)", "Wait #1 i1 :Wait@3 Wait #1 i2", 0,
                  {ParameterNotFound("Wait"), LabelRepetition("Wait")}}));

TEST(Compiler, CallWithUnknownNameLeavesALabelAndShowsTheRestOfTheSource) {
  CompiledScript compiled;
  bool ok = false;
  const std::vector<std::string> boxes = CaptureBoxes([&] { ok = Compile("foo(1)", compiled); });
  ASSERT_TRUE(ok);
  EXPECT_EQ(DescribeCode(compiled), ":foo@0");
  const std::string after = std::string(125, ' ') + "(1)";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], Box("Command not found (引数エリアに対する命令が見つかりません) \\n\\nBeforeString:[foo]\\nAfter "
                          "String:[" + after + "]"));
}

TEST(Compiler, CommandNotFoundShowsAtMost128BytesOfSource) {
  const std::string tail(200, 'x');
  CompiledScript compiled;
  const std::vector<std::string> boxes = CaptureBoxes([&] { (void)Compile("foo(" + tail + ")", compiled); });
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes[0].find("After String:[(" + std::string(127, 'x') + "]"), std::string::npos) << boxes[0];
}

TEST(Compiler, SharesCommandAndLabelRecordsButNotConstants) {
  CompiledScript compiled;
  ASSERT_TRUE(Compile("a: Wait(1) Wait(1) ScriptJump(a)", compiled));
  // :a Wait #1 i1 Wait #1 i1 ScriptJump #1 :a
  ASSERT_EQ(compiled.CodeCount(), 10);
  EXPECT_EQ(compiled.Code()[1], compiled.Code()[4]);  // one Wait record
  EXPECT_NE(compiled.Code()[3], compiled.Code()[6]);  // two constants
  EXPECT_EQ(compiled.Code()[0], compiled.Code()[9]);  // one label record
}

TEST(Compiler, CommandNameWithoutArgumentsKeepsTheSharedCallRecord) {
  CompiledScript compiled;
  (void)CaptureBoxes([&] { ASSERT_TRUE(Compile("Wait(1) Wait Wait(2)", compiled)); });
  ASSERT_EQ(compiled.CodeCount(), 7);
  EXPECT_EQ(compiled.Code()[0], compiled.Code()[4]);
  EXPECT_EQ(compiled.Records()[compiled.Code()[0]].type, CodeRecordType::Command);
  EXPECT_EQ(compiled.Records()[compiled.Code()[3]].type, CodeRecordType::Keyword);
}

TEST(Compiler, IndexConstantIsTheElementsIndexCell) {
  // Flag[Flag[1]] = 3: the constant assigned from Flag[1] is the one the outer element reads its index from.
  CompiledScript compiled;
  ASSERT_TRUE(Compile("Flag[Flag[1]] = 3", compiled));
  ASSERT_EQ(compiled.CodeCount(), 12);
  const script::CodeRecord& constant = compiled.Records()[compiled.Code()[4]];
  const script::CodeRecord& element = compiled.Records()[compiled.Code()[8]];
  ASSERT_EQ(constant.type, CodeRecordType::IntConstant);
  ASSERT_EQ(element.type, CodeRecordType::FlagElement);
  EXPECT_EQ(element.extra, constant.valueOffset);
}

TEST(Compiler, CommandRecordsStartWithoutTableIndex) {
  CompiledScript compiled;
  ASSERT_TRUE(Compile("Flag[5]; Wait(1)", compiled));
  for (const script::CodeRecord& record : compiled.Records()) {
    if (record.type == CodeRecordType::Command) EXPECT_EQ(record.extra, 0u);
  }
}

TEST(Compiler, ReadsTheTextUpToItsFirstZeroByte) {
  CompiledScript compiled;
  ASSERT_TRUE(script::CompileScriptSource(std::string_view("Wait(1)\0Wait(2)", 15), compiled));
  EXPECT_EQ(DescribeCode(compiled), "Wait #1 i1");
}

TEST(Compiler, CommentsAndLineBreaksSeparateStatements) {
  CompiledScript compiled;
  ASSERT_TRUE(Compile("Wait(1) // Wait(9)\r\n\tFlag[1] = 2\nStrOut(\"a\tb\")", compiled));
  EXPECT_EQ(DescribeCode(compiled), "Wait #1 i1 Flag[i1] = #1 i2 StrOut #1 \"a\tb\"");
}

TEST(Compiler, FailedSourceCheckOutputsNothing) {
  CompiledScript compiled;
  ASSERT_TRUE(Compile("Wait(7)", compiled));
  bool ok = true;
  (void)CaptureBoxes([&] { ok = Compile("Wait((1)", compiled); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(DescribeCode(compiled), "Wait #1 i7");
}

TEST(Compiler, DeepNestingFailsInsteadOfExhaustingTheStack) {
  const int deep = script::MaxSourceNesting + 10;
  CompiledScript compiled;
  EXPECT_FALSE(Compile("Wait(" + std::string(deep, '(') + "1" + std::string(deep, ')') + ")", compiled));
  const int shallow = 50;
  ASSERT_TRUE(Compile("Wait(" + std::string(shallow, '(') + "1" + std::string(shallow, ')') + ")", compiled));
  EXPECT_EQ(DescribeCode(compiled), "Wait #1 i1");
}

TEST(Compiler, OutputAlwaysValidates) {
  const char* sources[] = {"Wait(1)", "if(Flag[1] = 2) {A} else {B}", "主人公(5)", "Flag[\"a\"] = 1",
                           "Flag[1](2) Wait(3)", "String[1][2] = 3"};
  for (const char* source : sources) {
    CompiledScript compiled;
    bool ok = false;
    (void)CaptureBoxes([&] { ok = Compile(source, compiled); });
    if (ok) EXPECT_TRUE(script::ValidateCompiledScript(compiled)) << source;
  }
}

// Some odd sources make tables that break the rules every loaded script keeps: an element whose index is
// the empty text at the end of the pool, read as an integer; a word that stands as an instruction and is
// later called, so that the code no longer walks. Their compilation fails, as loading a compiled file with
// such tables does.
TEST(Compiler, TablesThatBreakTheRulesOfALoadedScriptAreRefused) {
  for (const char* source : {"String[\"\"]", "if((())\"\"\"\"){(Flag[\"\"\"\"Flag[]]\"\"Flag[])}String()"}) {
    CompiledScript compiled;
    bool ok = true;
    (void)CaptureBoxes([&] { ok = Compile(source, compiled); });
    EXPECT_FALSE(ok) << source;
  }
}

struct NameCase {
  const char* word;
  bool isCommand;
};

class CommandNames : public testing::TestWithParam<NameCase> {};

TEST_P(CommandNames, MatchExactlyAndCaseSensitively) {
  EXPECT_EQ(script::IsCommandName(GetParam().word), GetParam().isCommand) << GetParam().word;
}

INSTANTIATE_TEST_SUITE_P(Table, CommandNames,
                         testing::Values(NameCase{"Wait", true}, NameCase{"wait", false}, NameCase{"=", true},
                                         NameCase{"if", true}, NameCase{"If", true}, NameCase{"IF", false},
                                         NameCase{"Flag", false}, NameCase{"", false},
                                         NameCase{"ExclusiveCheck", true}, NameCase{"Wait2", false}));

}  // namespace
