#include "script/source_checks.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/message_box.h"
#include "resources/script_texts.h"
#include "script/compiler_box.h"
#include "script/source_blocks.h"
#include "script/source_text.h"

namespace script {

namespace {

bool StartsComment(std::string_view text, size_t i) {
  return text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/';
}

// The index of the line feed that ends a comment starting at i (or the text's size).
size_t CommentEnd(std::string_view text, size_t i) {
  const size_t feed = text.find('\n', i);
  return feed == std::string_view::npos ? text.size() : feed;
}

// Checks 2 and 4: a pair of characters counted everywhere except in comments. The box shows the final
// count and the last line that started with the count at 0.
bool CheckPairBalance(std::string_view text, char open, char close, const char* format) {
  const source::ByteClasses classes;
  int32_t count = 0;
  int32_t line = 0;
  int32_t balancedLine = 0;
  size_t balancedStart = 0;
  bool inQuote = false;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (!inQuote && StartsComment(text, i)) {
      i = CommentEnd(text, i);
      continue;
    }
    if (c == '"') {
      inQuote = !inQuote;
    } else if (c == open) {
      ++count;
    } else if (c == close) {
      --count;
    } else if (c == '\n') {
      ++line;
      if (count == 0) {
        balancedLine = line;
        balancedStart = i + 1;
      }
    }
    i += classes.CharLength(text, i);
  }
  if (count == 0) return true;
  const std::string lineText = ScriptBytesForBox(LineTextFrom(text, balancedStart));
  ShowCompilerBox(FormatBoxText(format, count, balancedLine, lineText.c_str()), platform::MbOk);
  return false;
}

bool StartsWithTableName(std::string_view word) {
  const size_t size = word.size();
  const char* bytes = word.data();
  return (size >= 4 && std::memcmp(bytes, "Flag", 4) == 0) || (size >= 6 && std::memcmp(bytes, "String", 6) == 0) ||
         (size >= 10 && std::memcmp(bytes, "GlobalFlag", 10) == 0) ||
         (size >= 12 && std::memcmp(bytes, "GlobalString", 12) == 0);
}

bool IsForbiddenSecondSign(char c) {
  switch (c) {
    case '%': case '*': case '/': case '<': case '=': case '>':
      return true;
    default:
      return false;
  }
}
bool IsCalculationSign(char c) { return c == '+' || c == '-' || IsForbiddenSecondSign(c); }

// Check 5 at the calculation sign at `i`: true when the next character after blanks, tabs, line ends and
// comments is one of % * / < = >; `second` (optional) receives its index.
bool FollowedByForbiddenSign(std::string_view text, size_t i, size_t* second = nullptr) {
  size_t j = i + 1;
  while (j < text.size()) {
    const char next = text[j];
    if (next == ' ' || next == '\t' || next == '\r' || next == '\n') {
      ++j;
    } else if (StartsComment(text, j)) {
      j = CommentEnd(text, j);
    } else {
      break;
    }
  }
  if (second != nullptr) *second = j;
  return j < text.size() && IsForbiddenSecondSign(text[j]);
}

inline unsigned LowestBit(uint64_t bits) { return static_cast<unsigned>(__builtin_ctzll(bits)); }
inline unsigned HighestBit(uint64_t bits) { return 63 - static_cast<unsigned>(__builtin_clzll(bits)); }
// The number of bits set, without a call (the processors this builds for need not have an instruction).
inline int64_t BitCount(uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555;
  bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<int64_t>((bits * 0x0101010101010101) >> 56);
}

// Openings less closings among the bits in `in`; most runs of text have none of either.
inline int64_t Balance(uint64_t open, uint64_t close, uint64_t in) {
  open &= in;
  close &= in;
  if ((open | close) == 0) return 0;
  return BitCount(open) - BitCount(close);
}

// How the one pass below treats each byte outside literals.
enum ByteKind : uint8_t {
  Plain,         // copied; part of a word
  Blank,         // blank, tab, carriage return, line feed
  Quote,         // starts a literal
  Slash,         // a comment with the next slash, else a calculation sign
  Lead,          // a lead byte: takes the next byte with it
  OpenParen,
  CloseParen,
  OpenBrace,
  CloseBrace,
  OpenBracket,
  CloseBracket,
  Sign,          // % * + - < = > (check 5)
  OtherDelimiter,
};

struct ByteKinds {
  explicit ByteKinds(const source::ByteClasses& classes) {
    for (int byte = 0; byte < 256; ++byte) {
      const auto b = static_cast<uint8_t>(byte);
      if (classes.IsLeadByte(b)) {
        outside[b] = Lead;
        insideStop[b] = true;
      } else if (classes.IsDelimiter(b)) {
        outside[b] = OtherDelimiter;
      }
    }
    for (const char c : std::string_view(" \t\r\n")) outside[static_cast<uint8_t>(c)] = Blank;
    for (const char c : std::string_view("%*+-<=>")) outside[static_cast<uint8_t>(c)] = Sign;
    outside['"'] = Quote;
    outside['/'] = Slash;
    outside['('] = OpenParen;
    outside[')'] = CloseParen;
    outside['{'] = OpenBrace;
    outside['}'] = CloseBrace;
    outside['['] = OpenBracket;
    outside[']'] = CloseBracket;
    for (const char c : std::string_view("\"\n(){}")) insideStop[static_cast<uint8_t>(c)] = true;
  }
  std::array<ByteKind, 256> outside{};
  std::array<bool, 256> insideStop{};  // inside a literal: the quote, line feed, counted brackets, lead bytes
};

// One pass over the bytes that checks, normalises or does both. Checking: false at the first sign of a
// fault of checks 1 to 6 (the checks themselves then run one by one with their boxes); checks 1 to 5 share
// one quote state (a literal runs from a double quote outside comments to the next double quote), and
// check 6 ends a literal also at a line feed, which only makes a difference where check 1 fails. Check 5
// looks back instead of ahead: a sign that may not follow a calculation sign fails when the byte before it,
// blanks and comments passed over, was one. Normalising: comments go; outside literals tab, carriage return
// and line feed become blanks, and of a run of blanks only one stays; the text is written to `out` (room
// for text.size() bytes) and `outSize` receives its length. `counts` receives what the compiler sizes its
// tables from.
template <bool Check, bool Write>
bool OnePass(std::string_view text, char* out, size_t& outSize, SourceCounts& counts) {
  const source::ByteClasses classes;
  const ByteKinds kinds(classes);
  const char* const bytes = text.data();
  const size_t size = text.size();
  int64_t parentheses = 0;
  int64_t braces = 0;
  int64_t brackets = 0;
  size_t words = 0;
  size_t groups = 0;
  size_t signs = 0;
  size_t wordStart = 0;           // start of the word before a "[" (check 3)
  bool lastWasFreeBlank = false;  // the byte written last is a blank outside literals
  bool afterSign = false;         // the last byte other than blanks and comments was a calculation sign
  size_t o = 0;
  size_t i = 0;
  [[maybe_unused]] source::SourceBlock block;  // the 64 bytes from blockAt, classified
  [[maybe_unused]] size_t blockAt = size;
  // One byte that stays as it is and ends a word before it.
  auto delimiter = [&] {
    if constexpr (Write) out[o++] = bytes[i];
    lastWasFreeBlank = false;
    afterSign = false;
    ++i;
    wordStart = i;
  };
  while (i < size) {
    if constexpr (source::SourceBlocks) {
      // 64 bytes at a time up to the first that needs reading on its own (a literal, a comment, a
      // double-byte character), with the same results as byte by byte below. A block is classified once;
      // after such a byte the pass goes on in the same block while it can.
      if (i >= blockAt + 64 || i < blockAt) {
        if (size - i < 64) goto byteByByte;
        blockAt = i;
        source::ClassifyBlock(bytes + i, block);
      }
      {
        const unsigned shift = static_cast<unsigned>(i - blockAt);
        const uint64_t stops = (block.stop >> shift) | (shift == 0 ? 0 : ~uint64_t{0} << (64 - shift));
        const unsigned run = stops != 0 ? LowestBit(stops) : 64;
        if (run != 0) {
          const uint64_t in = run == 64 ? ~uint64_t{0} : (uint64_t{1} << run) - 1;
          const uint64_t blankBits = block.blank >> shift;
          const uint64_t signBits = block.sign >> shift;
          const uint64_t boundaryBits = block.boundary >> shift;
          const uint64_t blank = blankBits & in;
          const uint64_t nonBlank = ~blankBits & in;
          if constexpr (Check) {
            // Check 3: the word before each "[" begins with a table name.
            for (uint64_t open = (block.openBracket >> shift) & in; open != 0; open &= open - 1) {
              const unsigned k = LowestBit(open);
              const uint64_t before = boundaryBits & ((uint64_t{1} << k) - 1);
              const size_t start = before != 0 ? i + HighestBit(before) + 1 : wordStart;
              if (!StartsWithTableName(std::string_view(bytes + start, i + k - start))) return false;
            }
            // Check 5: no sign of % * < = > right after a calculation sign, blanks passed over.
            for (uint64_t second = (block.secondSign >> shift) & in; second != 0; second &= second - 1) {
              const uint64_t before = nonBlank & ((uint64_t{1} << LowestBit(second)) - 1);
              if (before != 0 ? ((signBits >> HighestBit(before)) & 1) != 0 : afterSign) return false;
            }
            parentheses += Balance(block.openParen >> shift, block.closeParen >> shift, in);
            braces += Balance(block.openBrace >> shift, block.closeBrace >> shift, in);
            brackets += Balance(block.openBracket >> shift, block.closeBracket >> shift, in);
          }
          if (shift == 0) {
            // What the compiler sizes its tables from, once a block: an estimate from above, which counts
            // every word or delimiter as both (and a literal or comment in the block as well).
            words += BitCount(block.boundary);
            groups += BitCount(block.boundary & ~block.blank);
          }
          if constexpr (Write) {
            // Of a run of blanks only the first stays (the one before, too, when the text written last
            // ends in a blank).
            const uint64_t drop = blank & ((blank << 1) | (lastWasFreeBlank ? 1 : 0));
            if (drop == 0 && shift == 0) {
              source::StoreBlanked(block, out + o);  // room: o <= i and i + 64 <= size
              o += run;
            } else {
              alignas(16) char blanked[128];
              source::StoreBlanked(block, blanked);
              if (drop == 0 && o + 64 <= size) {
                std::memcpy(out + o, blanked + shift, 64);
                o += run;
              } else {
                for (uint64_t keep = in & ~drop; keep != 0;) {
                  const unsigned from = LowestBit(keep);
                  const uint64_t rest = ~(keep >> from);
                  const unsigned length = rest == 0 ? 64 - from : LowestBit(rest);
                  std::memcpy(out + o, blanked + shift + from, length);
                  o += length;
                  keep &= ~((length == 64 ? ~uint64_t{0} : (uint64_t{1} << length) - 1) << from);
                }
              }
            }
          }
          if (nonBlank != 0) afterSign = ((signBits >> HighestBit(nonBlank)) & 1) != 0;
          const uint64_t ends = boundaryBits & in;
          if (ends != 0) wordStart = i + HighestBit(ends) + 1;
          lastWasFreeBlank = ((blank >> (run - 1)) & 1) != 0;
          i += run;
          if (shift + run == 64) continue;
        }
      }
    }
  byteByByte:
    switch (kinds.outside[static_cast<uint8_t>(bytes[i])]) {
      case Plain: {
        ++words;
        const char* from = bytes + i;
        const char* const end = bytes + size;
        if constexpr (Write) {
          char* to = out + o;
          do {
            *to++ = *from++;
          } while (from < end && kinds.outside[static_cast<uint8_t>(*from)] == Plain);
          o = static_cast<size_t>(to - out);
        } else {
          do {
            ++from;
          } while (from < end && kinds.outside[static_cast<uint8_t>(*from)] == Plain);
        }
        i = static_cast<size_t>(from - bytes);
        lastWasFreeBlank = false;
        afterSign = false;
        break;
      }
      case Blank:
        if constexpr (Write) {
          if (!lastWasFreeBlank) out[o++] = ' ';
        }
        lastWasFreeBlank = true;
        ++i;
        wordStart = i;
        break;
      case Quote: {
        // A literal: copied whole with its quotes, up to the closing quote (or the end of the text).
        ++words;
        size_t j = i + 1;
        while (true) {
          while (j < size && !kinds.insideStop[static_cast<uint8_t>(bytes[j])]) ++j;
          if (j >= size) break;
          const char c = bytes[j];
          if (c == '"') {
            ++j;
            break;
          }
          if (classes.IsLeadByte(static_cast<uint8_t>(c))) {
            j += j + 1 < size ? 2 : 1;
            continue;
          }
          if constexpr (Check) {
            switch (c) {
              case '\n': return false;  // check 1
              case '(': ++parentheses; break;
              case ')': --parentheses; break;
              case '{': ++braces; break;
              case '}': --braces; break;
              default: break;
            }
          }
          ++j;
        }
        if constexpr (Write) {
          std::memcpy(out + o, bytes + i, j - i);
          o += j - i;
        }
        i = j;
        wordStart = i;
        lastWasFreeBlank = false;
        afterSign = false;
        break;
      }
      case Slash:
        if (i + 1 < size && bytes[i + 1] == '/') {
          const void* feed = std::memchr(bytes + i, '\n', size - i);
          i = feed != nullptr ? static_cast<size_t>(static_cast<const char*>(feed) - bytes) : size;
          break;
        }
        if constexpr (Check) {
          if (afterSign) return false;  // check 5
        }
        ++signs;
        delimiter();
        afterSign = true;
        break;
      case Lead:
        if constexpr (Check) {
          if (static_cast<uint8_t>(bytes[i]) == 0x81 && i + 1 < size && static_cast<uint8_t>(bytes[i + 1]) == 0x40) {
            return false;  // check 6
          }
        }
        ++words;
        if constexpr (Write) out[o++] = bytes[i];
        if (i + 1 < size) {
          if constexpr (Write) out[o++] = bytes[i + 1];
          ++i;
        }
        ++i;
        lastWasFreeBlank = false;
        afterSign = false;
        break;
      case OpenParen:
        ++parentheses;
        ++groups;
        delimiter();
        break;
      case CloseParen:
        --parentheses;
        ++signs;
        delimiter();
        break;
      case OpenBrace:
        ++braces;
        ++groups;
        delimiter();
        break;
      case CloseBrace:
        --braces;
        ++groups;
        delimiter();
        break;
      case OpenBracket:
        if constexpr (Check) {
          if (!StartsWithTableName(std::string_view(bytes + wordStart, i - wordStart))) return false;  // check 3
        }
        ++brackets;
        ++groups;
        delimiter();
        break;
      case CloseBracket:
        --brackets;
        ++signs;
        delimiter();
        break;
      case Sign: {
        const char c = bytes[i];
        if constexpr (Check) {
          if (afterSign && c != '+' && c != '-') return false;  // check 5
        }
        if (c == '=') {
          ++groups;
        } else {
          ++signs;
        }
        delimiter();
        afterSign = true;
        break;
      }
      case OtherDelimiter:
        ++signs;
        delimiter();
        break;
    }
  }
  outSize = o;
  counts.words = words;
  counts.groups = groups;
  counts.signs = signs;
  if constexpr (Check) return parentheses == 0 && braces == 0 && brackets == 0;
  return true;
}

// True when the text passes all six checks (conservative: false at any sign of a fault).
bool PassesEveryCheck(std::string_view text) {
  size_t unused = 0;
  SourceCounts counts;
  return OnePass<true, false>(text, nullptr, unused, counts);
}

}  // namespace

bool CheckQuotes(std::string_view text) {
  const source::ByteClasses classes;
  bool inQuote = false;
  bool failed = false;
  int32_t line = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (!inQuote && StartsComment(text, i)) {
      i = CommentEnd(text, i);
      continue;
    }
    if (c == '"') {
      inQuote = !inQuote;
    } else if (c == '\n') {
      ++line;
      if (inQuote) {
        failed = true;
        const std::string lineText = ScriptBytesForBox(LineTextFrom(text, i + 1));
        const int answer = ShowCompilerBox(
            FormatBoxText(resources::QuotationErrorFormat, line, lineText.c_str()), platform::MbRetryCancel);
        if (answer != platform::IdRetry) break;
      }
    }
    i += classes.CharLength(text, i);
  }
  return !failed;
}

bool CheckParentheses(std::string_view text) {
  return CheckPairBalance(text, '(', ')', resources::ParenthesisErrorFormat);
}

bool CheckBraces(std::string_view text) { return CheckPairBalance(text, '{', '}', resources::BraceErrorFormat); }

bool CheckBrackets(std::string_view text) {
  const source::ByteClasses classes;
  int32_t count = 0;
  int32_t line = 0;
  int32_t balancedLine = 0;
  size_t balancedStart = 0;
  size_t wordStart = 0;
  bool inQuote = false;
  bool failed = false;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (inQuote) {
      if (c == '"') {
        inQuote = false;
        wordStart = i + 1;
      } else if (c == '\n') {
        ++line;
        if (count == 0) {
          balancedLine = line;
          balancedStart = i + 1;
        }
      }
      i += classes.CharLength(text, i);
      continue;
    }
    if (StartsComment(text, i)) {
      i = CommentEnd(text, i);
      continue;
    }
    if (c == '[') {
      if (!StartsWithTableName(text.substr(wordStart, i - wordStart))) {
        failed = true;
        const std::string lineText = ScriptBytesForBox(LineTextFrom(text, balancedStart));
        ShowCompilerBox(
            FormatBoxText(resources::FlagDiscriminationErrorFormat, count, balancedLine, lineText.c_str()),
            platform::MbOk);
      }
      ++count;
    } else if (c == ']') {
      --count;
    } else if (c == '"') {
      inQuote = true;
    } else if (c == '\n') {
      ++line;
      if (count == 0) {
        balancedLine = line;
        balancedStart = i + 1;
      }
    }
    const size_t length = classes.CharLength(text, i);
    const uint8_t byte = static_cast<uint8_t>(c);
    if (length == 1 && (classes.IsDelimiter(byte) || c == '\t' || c == '\r' || c == '\n')) wordStart = i + 1;
    i += length;
  }
  if (count != 0) {
    const std::string lineText = ScriptBytesForBox(LineTextFrom(text, balancedStart));
    ShowCompilerBox(FormatBoxText(resources::BracketErrorFormat, count, balancedLine, lineText.c_str()),
                    platform::MbOk);
    return false;
  }
  return !failed;
}

bool CheckCalculationSigns(std::string_view text) {
  const source::ByteClasses classes;
  bool inQuote = false;
  bool failed = false;
  int32_t line = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (inQuote) {
      if (c == '"') inQuote = false;
      if (c == '\n') ++line;
      i += classes.CharLength(text, i);
      continue;
    }
    if (StartsComment(text, i)) {
      i = CommentEnd(text, i);
      continue;
    }
    if (c == '"') {
      inQuote = true;
    } else if (c == '\n') {
      ++line;
    } else if (IsCalculationSign(c)) {
      size_t j = 0;
      if (FollowedByForbiddenSign(text, i, &j)) {
        failed = true;
        const int answer = ShowCompilerBox(FormatBoxText(resources::CalculationErrorFormat, line, c, text[j]),
                                           platform::MbRetryCancel);
        if (answer != platform::IdRetry) break;
      }
    }
    i += classes.CharLength(text, i);
  }
  return !failed;
}

bool CheckFullWidthSpaces(std::string_view text) {
  const source::ByteClasses classes;
  bool inQuote = false;
  bool failed = false;
  int32_t line = 0;
  size_t lineStart = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      lineStart = i + 1;
      inQuote = false;
      ++i;
      continue;
    }
    if (inQuote) {
      if (c == '"') inQuote = false;
      i += classes.CharLength(text, i);
      continue;
    }
    if (StartsComment(text, i)) {
      i = CommentEnd(text, i);
      continue;
    }
    if (c == '"') {
      inQuote = true;
    } else if (static_cast<uint8_t>(c) == 0x81 && i + 1 < text.size() && static_cast<uint8_t>(text[i + 1]) == 0x40) {
      failed = true;
      std::string_view lineText = LineTextFrom(text, lineStart);
      lineText = lineText.substr(0, lineText.find('\n'));
      const int answer = ShowCompilerBox(
          FormatBoxText(resources::FullWidthSpaceErrorFormat, line, ScriptBytesForBox(lineText).c_str()),
          platform::MbRetryCancel);
      if (answer != platform::IdRetry) break;
    }
    i += classes.CharLength(text, i);
  }
  return !failed;
}

bool RunSourceChecks(std::string_view text) {
  if (PassesEveryCheck(text)) return true;
  return CheckQuotes(text) && CheckParentheses(text) && CheckBrackets(text) && CheckBraces(text) &&
         CheckCalculationSigns(text) && CheckFullWidthSpaces(text);
}

std::string NormaliseSource(std::string_view text) {
  std::string normal(text.size(), '\0');
  size_t size = 0;
  SourceCounts counts;
  (void)OnePass<false, true>(text, normal.data(), size, counts);
  normal.resize(size);
  return normal;
}

bool CheckAndNormalise(std::string_view text, char* normal, size_t& normalSize, SourceCounts& counts) {
  counts = SourceCounts{};
  return OnePass<true, true>(text, normal, normalSize, counts);
}

SourceCounts CountSource(std::string_view normal) {
  SourceCounts counts;
  size_t unused = 0;
  (void)OnePass<false, false>(normal, nullptr, unused, counts);
  return counts;
}

}  // namespace script
