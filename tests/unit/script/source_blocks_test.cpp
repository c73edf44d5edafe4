// A block of 64 source bytes classified with 16-byte registers and, where the processor has AVX2, with
// 32-byte ones, and where it has AVX-512BW, in one 64-byte register: all give, for every byte value at
// every place of a block, the masks and blanked bytes that the rules for each byte state.
#include "script/source_blocks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#if defined(__SSE2__)
namespace script::source {
namespace {

using Block = std::array<char, 64>;

// The masks and blanked bytes as the rules give them, byte by byte.
SourceBlock Reference(const Block& bytes) {
  SourceBlock block;
  const auto in = [](char c, std::string_view set) { return set.find(c) != std::string_view::npos; };
  for (size_t k = 0; k < 64; ++k) {
    const char c = bytes[k];
    const uint64_t bit = uint64_t{1} << k;
    const bool lineBreak = in(c, "\t\r\n");
    if (c == '"') block.quote |= bit;
    if (c == '/') block.slash |= bit;
    if (static_cast<uint8_t>(c) >= 0x80) block.high |= bit;
    if (c == '\n') block.newline |= bit;
    if (lineBreak) block.breaks |= bit;
    if (lineBreak || c == ' ') block.blank |= bit;
    if (lineBreak || c == ' ' || in(c, "+-*=()?^|&!%[]><;:{}")) block.boundary |= bit;
    if (c == '(') block.openParen |= bit;
    if (c == ')') block.closeParen |= bit;
    if (c == '{') block.openBrace |= bit;
    if (c == '}') block.closeBrace |= bit;
    if (c == '[') block.openBracket |= bit;
    if (c == ']') block.closeBracket |= bit;
    if (in(c, "%*+-<=>")) block.sign |= bit;
    if (in(c, "%*<=>")) block.secondSign |= bit;
  }
  Block blanked = bytes;
  for (char& c : blanked) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  std::memcpy(block.blanked, blanked.data(), 64);
  return block;
}

void ExpectSame(const SourceBlock& got, const SourceBlock& want, const char* how) {
  EXPECT_EQ(got.quote, want.quote) << how;
  EXPECT_EQ(got.slash, want.slash) << how;
  EXPECT_EQ(got.high, want.high) << how;
  EXPECT_EQ(got.newline, want.newline) << how;
  EXPECT_EQ(got.breaks, want.breaks) << how;
  EXPECT_EQ(got.blank, want.blank) << how;
  EXPECT_EQ(got.boundary, want.boundary) << how;
  EXPECT_EQ(got.openParen, want.openParen) << how;
  EXPECT_EQ(got.closeParen, want.closeParen) << how;
  EXPECT_EQ(got.openBrace, want.openBrace) << how;
  EXPECT_EQ(got.closeBrace, want.closeBrace) << how;
  EXPECT_EQ(got.openBracket, want.openBracket) << how;
  EXPECT_EQ(got.closeBracket, want.closeBracket) << how;
  EXPECT_EQ(got.sign, want.sign) << how;
  EXPECT_EQ(got.secondSign, want.secondSign) << how;
  Block stored;
  StoreBlanked(got, stored.data());
  EXPECT_EQ(std::memcmp(stored.data(), want.blanked, 64), 0) << how;
}

void ExpectAllAgree(const Block& bytes) {
  const SourceBlock want = Reference(bytes);
  SourceBlock narrow;
  ClassifyBlock(bytes.data(), narrow);
  ExpectSame(narrow, want, "16-byte registers");
#if defined(MORV_WIDE_SOURCE_BLOCKS)
  if (WideBlocksAvailable()) {
    SourceBlock wide;
    ClassifyBlockWide(bytes.data(), wide);
    ExpectSame(wide, want, "32-byte registers");
  }
  if (WholeBlocksAvailable()) {
    SourceBlock whole;
    ClassifyBlockWhole(bytes.data(), whole);
    ExpectSame(whole, want, "64-byte register");
  }
#endif
}

TEST(SourceBlocks, EveryByteValueAtEveryPlace) {
  for (size_t place = 0; place < 64; ++place) {
    for (int value = 0; value < 256; ++value) {
      Block bytes;
      bytes.fill('a');
      bytes[place] = static_cast<char>(value);
      ExpectAllAgree(bytes);
      if (testing::Test::HasFailure()) FAIL() << "byte " << value << " at " << place;
    }
  }
}

TEST(SourceBlocks, BlocksOfTheBytesThatMatter) {
  const std::string_view alphabet = "\"/\t\r\n +-*=()?^|&!%[]><;:{}#$,.@\\_`~09aZ\x7f\x80\x81\x9f\xe0\xfc\xff";
  std::mt19937 random(15);
  for (int round = 0; round < 2000; ++round) {
    Block bytes;
    for (char& c : bytes) c = alphabet[random() % alphabet.size()];
    ExpectAllAgree(bytes);
    if (testing::Test::HasFailure()) FAIL() << "round " << round;
  }
}

#if defined(MORV_WIDE_SOURCE_BLOCKS)
// The places where a table name begins, on texts made of the names, pieces of them and other bytes, with
// names running past the 64 bytes too.
TEST(SourceBlocks, TableNamesInOneRegister) {
  if (!WholeBlocksAvailable()) GTEST_SKIP() << "no AVX-512BW";
  const std::string_view pieces[] = {"Flag", "String", "GlobalFlag", "GlobalString", "Global", "Fla", "Strin",
                                     "GlobalStrin", "lag", "G", "S", "F", "[", " ", "x", "\x81"};
  std::mt19937 random(75);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    while (text.size() < 75) text += pieces[random() % std::size(pieces)];
    uint64_t want = 0;
    for (size_t k = 0; k < 64; ++k) {
      const std::string_view rest = std::string_view(text).substr(k);
      for (const std::string_view name : {"Flag", "String", "GlobalFlag", "GlobalString"}) {
        if (rest.substr(0, name.size()) == name) want |= uint64_t{1} << k;
      }
    }
    ASSERT_EQ(TableNamesWhole(text.data()), want) << text;
  }
}
#endif

}  // namespace
}  // namespace script::source
#endif
