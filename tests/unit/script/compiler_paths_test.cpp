// The compiler's fast path (the fused source pass, the short forms of assignments, indexes and expressions)
// and its plain path (the six checks one by one, the general statement and expression compilers) give the
// same tables, byte for byte, and the same boxes on the same source: written cases of each short form and
// its edges, and scripts made at random from statements and from loose pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "script/compiled_script.h"
#include "script/script_compiler.h"
#include "unit/script/compiler_box_capture.h"

namespace {

using script::CompilerPath;

// Everything a compilation gives: the verdict, the boxes, and the three tables and locals as bytes.
std::string Outcome(const std::string& source, CompilerPath path) {
  script::CompiledScript compiled;
  bool ok = false;
  int boxesShown = 0;
  const std::vector<std::string> boxes =
      CaptureBoxes([&] { ok = script::CompileScriptSource(source, compiled, &boxesShown, path); });
  std::string outcome = ok ? "compiled" : "refused";
  outcome += " boxes " + std::to_string(boxesShown) + " locals " + std::to_string(compiled.localCount);
  for (const std::string& box : boxes) outcome += "\nbox: " + box;
  const auto append = [&outcome](const char* name, const void* bytes, size_t size) {
    outcome += std::string("\n") + name + " ";
    outcome.append(static_cast<const char*>(bytes), size);
  };
  append("code", compiled.Code().data(), compiled.Code().size_bytes());
  append("records", compiled.Records().data(), compiled.Records().size_bytes());
  append("pool", compiled.Pool().data(), compiled.Pool().size_bytes());
  return outcome;
}

void ExpectSamePaths(const std::string& source) {
  const std::string fast = Outcome(source, CompilerPath::Fast);
  const std::string plain = Outcome(source, CompilerPath::Plain);
  EXPECT_TRUE(fast == plain) << "source: " << source << "\nfast:  " << fast << "\nplain: " << plain;
}

// Each short form, and the edges where it must hand over to the general path.
const char* const WrittenCases[] = {
    // Right-hand sides of numbers, literals, signs and elements indexed by digits.
    "Flag[1] = 5",
    "Flag[1] = Flag[2] + 3 * 4",
    "String[2] = \"text\"",
    "GlobalFlag[7] = Flag[3] - 1  // note",
    "GlobalString[9] = String[1]",
    "Flag[1] = -5",
    "Flag[1] = + 5",
    "Flag[1] = 2 * -3 + -4 - +5",
    "Flag[1] = 1 - - 2",
    "Flag[1] = 007 + 0 + 0x1F",
    "Flag[1] = 1234567 + 12345678 + 123456789 + 1234567890 + 99999999999",
    "Flag[1] = 12abc + 3",
    "Flag[1] = Flag[007] + Flag[0] + Flag[1234567890]",
    "Flag[1] = 1 = 2",
    "Flag[1] = 3 ^ 4",
    "Flag[1] = 3 % 4 / 5 < 6 > 7",
    "String[1] = \"a\" + \"b\" + String[2]",
    "String[1] = \"\x83\x22\" + \"b\"",
    "String[1] = \"unclosed",
    "tempglobalstring = \"t\"",
    "\x8e\xe5\x90\x6c\x8c\xf6 = \"hero\"",
    // Words after an operand end the right-hand side; the statements go on with them.
    "Flag[1] = 2 Wait(3)",
    "Flag[1] = 2 lab: Flag[2] = 3",
    "Flag[1] = 2 Flag[3] = 4",
    "Flag[1] = 2 String",
    "Flag[1] = Flag",
    "Flag[1] = lab",
    "Flag[1] = 2, Flag[2] = 3",
    "Flag[1] = 2; Wait(1)",
    "Flag[1] = 2 { Wait(1) }",
    // Calls, groups and indexes that are not digits alone: the general path.
    "Flag[1] = Random(5)",
    "Flag[1] = Random(5) + 1",
    "Flag[1] = (2 + 3) * 4",
    "Flag[1] = Flag[Flag[2]] + 1",
    "Flag[Flag[1] + 1] = 3",
    "Flag[1 + 2] = 3",
    "Flag[ 1 ] = 3",
    "Flag[1] = Wait",
    "Flag[1] = Wait + 1",
    "Flag[1] = +",
    "Flag[1] =",
    "Flag[1] = = 3",
    "Flag [1] = 2",
    "Flags[1] = 2",
    "Flag[1]",
    "Flag[1] Wait(1)",
    "x = 3",
    "Wait = 3",
    "lab = 3",
    "Flag[1] = 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 14 + 15 + 16 + 17",
    "Flag[1] = 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 14 + 15 + 16",
    // Indexes and expressions in arguments.
    "Wait(Flag[1] + 2)",
    "Wait(Flag[1], String[2], 3)",
    "StrOut(\"a,b\", Flag[12] * -3)",
    "SoundPlay(Random(3), Flag[2] + Flag[3])",
    "Wait(1 + (2 * 3))",
    "Wait(-1)",
    "Wait(1 2)",
    "if(Flag[1] = 2) { Flag[2] = 3 } else { Flag[2] = 4 }",
    "if(Flag[1] < 2 + 3) { ScriptJump(lab) } lab: Return",
    "if(Flag[1]) Wait(1)",
    "{ Flag[1] = 2",
    "ScriptCall(\"other.mvs\", there)",
    "Wait(missing)",
};

TEST(CompilerPaths, WrittenCasesCompileAlikeOnBothPaths) {
  for (const platform::CodePage page : {platform::CodePage::ShiftJis, platform::CodePage::Gb2312}) {
    platform::SelectCodePage(page);
    for (const char* source : WrittenCases) ExpectSamePaths(source);
  }
  platform::SelectCodePage(platform::CodePage::ShiftJis);
}

// Scripts made of statements, with expressions of every kind of operand, and separators, comments and
// line ends between them.
class ScriptMaker {
 public:
  explicit ScriptMaker(uint32_t seed) : random(seed) {}

  std::string Script(int statements) {
    std::string text;
    for (int k = 0; k < statements; ++k) text += Statement(0);
    return text;
  }

 private:
  int Pick(int count) { return static_cast<int>(random() % static_cast<uint32_t>(count)); }

  std::string Index(int depth) { return Pick(2) == 0 ? std::to_string(Pick(70000)) : Expression(depth + 1); }

  std::string Operand(int depth) {
    static const char* const words[] = {"x", "lab1", "else", "Wait", "Random", "tempglobalstring", "Flag",
                                        "\x8e\xe5\x90\x6c\x8c\xf6", "abc", "+", "="};
    switch (Pick(depth > 3 ? 6 : 12)) {
      case 0: return std::to_string(Pick(100000));
      case 1: return "-" + std::to_string(Pick(100));
      case 2: return "\"t" + std::to_string(Pick(9)) + (Pick(3) == 0 ? "\x83\x65" : "") + "\"";
      case 3: return words[Pick(static_cast<int>(std::size(words)))];
      case 4: return "0" + std::to_string(Pick(99));
      case 5: return std::to_string(Pick(10)) + std::string(static_cast<size_t>(Pick(12)), '9');
      case 6: return std::string(Pick(2) == 0 ? "Flag" : "GlobalFlag") + "[" + Index(depth) + "]";
      case 7: return std::string(Pick(2) == 0 ? "String" : "GlobalString") + "[" + Index(depth) + "]";
      case 8: return "Random(" + Expression(depth + 1) + ")";
      case 9: return "(" + Expression(depth + 1) + ")";
      case 10: return "StrOut(" + Expression(depth + 1) + ", " + Expression(depth + 1) + ")";
      default: return "+" + std::to_string(Pick(50));
    }
  }

  std::string Expression(int depth) {
    static const char* const signs[] = {" + ", "-", " * ", "/", " % ", " = ", " < ", " > ", "^", " - - ", " + -",
                                        "*-", " ", "  "};
    std::string expression = Operand(depth);
    const int more = Pick(depth == 0 ? 6 : 3);
    for (int i = 0; i < more; ++i) expression += signs[Pick(static_cast<int>(std::size(signs)))] + Operand(depth);
    return expression;
  }

  std::string Statement(int depth) {
    static const char* const ends[] = {"\n", " ", "; ", ":\n", "\r\n", "\t", "  // comment\n", "\n\n", ","};
    std::string statement;
    switch (Pick(depth > 2 ? 7 : 9)) {
      case 0: statement = "Flag[" + Index(0) + "] = " + Expression(0); break;
      case 1: statement = "String[" + std::to_string(Pick(1000)) + "]=" + Expression(0); break;
      case 2: statement = "GlobalFlag[" + std::to_string(Pick(100)) + "] =" + Expression(0); break;
      case 3: statement = "Wait(" + Expression(0) + ")"; break;
      case 4: statement = "lab" + std::to_string(Pick(5)) + ":"; break;
      case 5: statement = "ScriptJump(lab" + std::to_string(Pick(6)) + ")"; break;
      case 6: statement = "tempglobalstring = " + Expression(0); break;
      default:
        statement = "if(" + Expression(0) + ") {" + Statement(depth + 1) + "}";
        if (Pick(2) == 0) statement += " else {" + Statement(depth + 1) + "}";
        break;
    }
    return statement + ends[Pick(static_cast<int>(std::size(ends)))];
  }

  std::mt19937 random;
};

TEST(CompilerPaths, ScriptsMadeOfRandomStatementsCompileAlikeOnBothPaths) {
  platform::SelectCodePage(platform::CodePage::ShiftJis);
  ScriptMaker maker(29);
  for (int script = 0; script < 800; ++script) ExpectSamePaths(maker.Script(1 + script % 12));
  ExpectSamePaths(maker.Script(2000));
}

// Loose pieces of script and random bytes, most of which break some rule: the checks refuse many of them,
// the rest run into the compiler's edges.
TEST(CompilerPaths, RandomPiecesCompileAlikeOnBothPaths) {
  static const char* const pieces[] = {
      "Flag", "String", "GlobalFlag", "GlobalString", "Flags", "[", "]", "(", ")", "{", "}", "=", "+", "-", "*",
      "/", "%", "<", ">", "^", "&", "|", "!", "?", ",", ":", ";", " ", "  ", "\n", "\t", "\r\n", "\"", "\"ab\"",
      "0", "1", "12", "007", "123456789", "1234567890", "Wait", "Random", "if", "else", "ScriptJump", "lab",
      "lab:", "tempglobalstring", "\x83\x65", "\x81\x40", "Flag[1]", "Wait(1)", "// c\n", "-3", "+4"};
  platform::SelectCodePage(platform::CodePage::ShiftJis);
  std::mt19937 random(1234);
  for (int script = 0; script < 3000; ++script) {
    std::string text;
    const uint32_t count = 1 + random() % 40;
    for (uint32_t k = 0; k < count; ++k) {
      if (random() % 8 == 0) {
        text += static_cast<char>(random() % 256);
      } else {
        text += pieces[random() % std::size(pieces)];
      }
    }
    ExpectSamePaths(text);
  }
}

}  // namespace
