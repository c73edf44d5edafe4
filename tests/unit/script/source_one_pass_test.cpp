// The one pass over the source (checks without boxes, normalisation, counts) on texts long enough to be read
// 64 bytes at a time: each construct is moved across the edges of those blocks, and the verdict must be the
// six checks' own and the text the normalisation's, as a plain byte-by-byte reading of the rules gives it.
#include "script/source_one_pass.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "script/source_checks.h"
#include "unit/script/compiler_box_capture.h"

namespace {

bool IsLead(uint8_t byte) { return platform::IsLeadByte(platform::CodePage::ShiftJis, byte); }

// The normalisation as the rules state it: (1) comments go, and outside literals tab, carriage return and
// line feed become blanks; (2) outside literals a blank followed by another blank goes. A lead byte always
// takes the next byte with it.
std::string ReferenceNormalise(std::string_view text) {
  std::string first;
  bool quoted = false;
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if (IsLead(byte) && i + 1 < text.size()) {
      first.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    if (!quoted && byte == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (byte == '"') quoted = !quoted;
    const bool lineBreak = byte == '\t' || byte == '\r' || byte == '\n';
    first += !quoted && lineBreak ? ' ' : static_cast<char>(byte);
    ++i;
  }
  std::string second;
  quoted = false;
  for (size_t i = 0; i < first.size(); ++i) {
    const auto byte = static_cast<uint8_t>(first[i]);
    if (IsLead(byte) && i + 1 < first.size()) {
      second.append(first, i, 2);
      ++i;
      continue;
    }
    if (byte == '"') quoted = !quoted;
    if (!quoted && byte == ' ' && i + 1 < first.size() && first[i + 1] == ' ') continue;
    second += static_cast<char>(byte);
  }
  return second;
}

bool SixChecks(const std::string& text) {
  bool passes = false;
  CaptureBoxes([&] {
    passes = script::CheckQuotes(text) && script::CheckParentheses(text) && script::CheckBrackets(text) &&
             script::CheckBraces(text) && script::CheckCalculationSigns(text) && script::CheckFullWidthSpaces(text);
  });
  return passes;
}

// Constructs that the pass reads differently in a block than byte by byte; each is put at every place
// around the edges of the first two blocks.
const std::vector<std::string> Pieces = {
    "Flag[12] = Flag[3] + -4 * 5\n",
    "String[1] = \"a // b ( { [\" + String[2]\n",
    "GlobalFlag[7] = 1  // note \"q\" (\n",
    "GlobalString[1]=\"\"\r\n",
    "x = 2 / 3\t\t/ 4\n",
    "Flag[1] = 1 +   // c\n   * 2\n",
    "Flag[1] = 1 -\t\r\n=\n",
    "Flag [1] = 2\n",
    "Flags[1] = 2\n",
    "a = 1 ** 2\n",
    "StrOut(\"tab\tin a literal\")\n",
    "\"literal\nover a line\"\n",
    "Wait(1) \x81\x40 Wait(2)\n",
    "StrOut(\"\x83\x7b\x81\x40\") \x88\x9f[1]\n",
    "if(Flag[1] = 2) {\n  Wait(1)\n} else {\n  Wait(2)\n}\n",
    "((1)\n",
    "}\n",
    "Flag[1]]\n",
    "a/\n/b\n",
    "a // unclosed \"\n",
    "  \t  \r\n\n  ",
};

std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (const std::string& piece : Pieces) {
    for (size_t pad = 40; pad <= 140; ++pad) {
      std::string text(pad, 'w');
      text[pad / 2] = ' ';
      text += ' ';
      text += piece;
      text += "Wait(1) Flag[2] = 3  // tail\nWait(2)\n" + std::string(70, 'z');
      texts.push_back(text);
    }
  }
  // A literal and a comment that run to the end of the text, and a slash as the last byte of a block.
  texts.push_back(std::string(100, 'a') + " \"open literal");
  texts.push_back(std::string(100, 'a') + " // open comment");
  texts.push_back(std::string(63, 'a') + "/" + std::string(64, 'b'));
  texts.push_back(std::string(63, 'a') + "//" + std::string(64, 'b') + "\nc");
  return texts;
}

TEST(SourceOnePass, ReadInBlocksAgreesWithTheChecksAndTheRules) {
  platform::SelectCodePage(platform::CodePage::ShiftJis);
  for (const std::string& text : Texts()) {
    std::string normal(text.size(), '\0');
    size_t normalSize = 0;
    script::SourceCounts counts;
    const bool passes = script::CheckAndNormalise(text, normal.data(), normalSize, counts);
    ASSERT_EQ(passes, SixChecks(text)) << text;
    EXPECT_EQ(script::PassesEveryCheck(text), passes) << text;
    const std::string expected = ReferenceNormalise(text);
    if (passes) EXPECT_EQ(normal.substr(0, normalSize), expected) << text;
    EXPECT_EQ(script::NormaliseSource(text), expected) << text;
  }
}


// What CheckAndNormaliseSource gives: the verdict, the boxes, and the normalised text when it passes.
std::string SourceOutcome(const std::string& text, script::SourcePass pass) {
  std::string normal(text.size(), '\0');
  size_t normalSize = 0;
  script::SourceCounts counts;
  bool passes = false;
  const std::vector<std::string> boxes =
      CaptureBoxes([&] { passes = script::CheckAndNormaliseSource(text, pass, normal.data(), normalSize, counts); });
  std::string outcome = passes ? "passes: " + normal.substr(0, normalSize) : "fails";
  for (const std::string& box : boxes) outcome += "\nbox: " + box;
  return outcome;
}

// Texts put together at random from the pieces above, blanks, line ends, slashes, quotes and double-byte
// characters (some with a quote or a slash as second byte), and random bytes, across block edges: the
// fused pass and the six checks one by one give the same verdict, boxes and text, and the text is the
// rules' own. Both code pages.
TEST(SourceOnePass, FusedAndPlainPassesAgreeOnRandomTexts) {
  static const char* const bits[] = {" ", "  ", "\t", "\r\n", "\n", "/", "//", "\"", "\x83\x65", "\x81\x40",
                                     "\x83\x22", "\x83\x2f", "\xb0\xa1", "(", ")", "[", "]", "{", "}", "+", "-",
                                     "*", "=", "<", "%", "Flag", "String", "a", "1", ";", ","};
  std::mt19937 random(64);
  for (const platform::CodePage page : {platform::CodePage::ShiftJis, platform::CodePage::Gb2312}) {
    platform::SelectCodePage(page);
    for (int round = 0; round < 2500; ++round) {
      std::string text;
      const uint32_t length = random() % 300;
      while (text.size() < length) {
        const uint32_t choice = random() % 16;
        if (choice == 0) {
          text += static_cast<char>(random() % 256);
        } else if (choice < 4) {
          text += Pieces[random() % Pieces.size()];
        } else {
          text += bits[random() % std::size(bits)];
        }
      }
      const std::string fused = SourceOutcome(text, script::SourcePass::Fused);
      EXPECT_EQ(fused, SourceOutcome(text, script::SourcePass::Plain)) << text;
      if (page == platform::CodePage::ShiftJis && fused.rfind("passes: ", 0) == 0) {
        EXPECT_EQ(fused.substr(8), ReferenceNormalise(text)) << text;
      }
    }
  }
  platform::SelectCodePage(platform::CodePage::ShiftJis);
}

}  // namespace
