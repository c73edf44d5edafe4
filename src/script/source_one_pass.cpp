#include "script/source_one_pass.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "script/source_blocks.h"
#include "script/source_checks.h"
#include "script/source_text.h"

namespace script {

namespace {

// How the pass treats each byte outside literals, read byte by byte.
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
  constexpr explicit ByteKinds(const source::ByteClasses& classes) {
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

// The kinds of each code page, made when the program is compiled.
constexpr ByteKinds ShiftJisKinds(source::ShiftJisClasses);
constexpr ByteKinds Gb2312Kinds(source::Gb2312Classes);

// One pass over the bytes that checks, normalises or does both. Checking: false at the first sign of a
// fault of checks 1 to 6 (the checks themselves then run one by one with their boxes); checks 1 to 5 share
// one quote state (a literal runs from a double quote outside comments to the next double quote), and
// check 6 ends a literal also at a line feed, which only makes a difference where check 1 fails. Check 5
// looks back instead of ahead: a sign that may not follow a calculation sign fails when the byte before it,
// blanks and comments passed over, was one. Normalising: comments go; outside literals tab, carriage return
// and line feed become blanks, and of a run of blanks only one stays; the text is written to `out` (room
// for text.size() bytes). The counts are what the compiler sizes its tables from.
//
// Where 64 bytes are left, they are classified together and read with bit operations, with the same
// results as byte by byte: a block of bytes below 0x80 whole (its literals and comments too), a block with
// double-byte characters in runs between the bytes that are read on their own. `Whole`: the blocks are
// classified with ClassifyBlockWhole (only in code built for its instructions).
template <bool Check, bool Write, bool Whole = false>
class OnePass {
 public:
  OnePass(std::string_view text, char* out)
      : bytes(text.data()),
        size(text.size()),
        out(out),
        classes(source::CurrentClasses()),
        kinds(&classes == &source::Gb2312Classes ? Gb2312Kinds : ShiftJisKinds) {}

  bool Run(size_t& outSize, SourceCounts& counts) {
    while (i < size) {
#if defined(__SSE2__)
      if (size - i >= 64) {
        source::SourceBlock block;
#if defined(MORV_WIDE_SOURCE_BLOCKS)
        if constexpr (Whole) {
          source::ClassifyBlockWhole(bytes + i, block);
        } else if (wideBlocks) {
          source::ClassifyBlockWide(bytes + i, block);
        } else {
          source::ClassifyBlock(bytes + i, block);
        }
#else
        source::ClassifyBlock(bytes + i, block);
#endif
        if (!(block.high == 0 ? ReadPlainBlock(block) : ReadRuns(block))) return false;
        continue;
      }
#endif
      if (!ReadByte()) return false;
    }
    outSize = o;
    // What the blocks read together count as: about one word per delimiter, and every other delimiter a
    // group.
    counts.words = words + delimiters;
    counts.groups = groups + delimiters / 2;
    counts.signs = signs;
    if constexpr (Check) return parentheses == 0 && braces == 0 && brackets == 0;
    return true;
  }

 private:
  // --- Byte by byte ----------------------------------------------------------------------------------

  // Reads what starts at `i`: a word, a blank, a literal, a comment, a double-byte character or a
  // delimiter. False when the text fails a check there.
  bool ReadByte() {
    // One byte that stays as it is and ends a word before it.
    auto delimiter = [&] {
      if constexpr (Write) out[o++] = bytes[i];
      lastWasFreeBlank = false;
      afterSign = false;
      ++i;
      wordStart = i;
    };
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
        return true;
      }
      case Blank:
        if constexpr (Write) {
          if (!lastWasFreeBlank) out[o++] = ' ';
        }
        lastWasFreeBlank = true;
        ++i;
        wordStart = i;
        return true;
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
        return true;
      }
      case Slash:
        if (i + 1 < size && bytes[i + 1] == '/') {
          const void* feed = std::memchr(bytes + i, '\n', size - i);
          i = feed != nullptr ? static_cast<size_t>(static_cast<const char*>(feed) - bytes) : size;
          return true;
        }
        if constexpr (Check) {
          if (afterSign) return false;  // check 5
        }
        ++signs;
        delimiter();
        afterSign = true;
        return true;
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
        return true;
      case OpenParen:
        ++parentheses;
        ++groups;
        delimiter();
        return true;
      case CloseParen:
        --parentheses;
        ++signs;
        delimiter();
        return true;
      case OpenBrace:
        ++braces;
        ++groups;
        delimiter();
        return true;
      case CloseBrace:
        --braces;
        ++groups;
        delimiter();
        return true;
      case OpenBracket:
        if constexpr (Check) {
          if (!source::StartsWithTableName(std::string_view(bytes + wordStart, i - wordStart))) return false;  // check 3
        }
        ++brackets;
        ++groups;
        delimiter();
        return true;
      case CloseBracket:
        --brackets;
        ++signs;
        delimiter();
        return true;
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
        return true;
      }
      case OtherDelimiter:
        ++signs;
        delimiter();
        return true;
    }
    return true;
  }

#if defined(__SSE2__)
  // --- 64 bytes at a time ----------------------------------------------------------------------------

  static unsigned LowestBit(uint64_t bits) { return static_cast<unsigned>(__builtin_ctzll(bits)); }
  static unsigned HighestBit(uint64_t bits) { return 63 - static_cast<unsigned>(__builtin_clzll(bits)); }

  // The bits below bit `count` (count up to 64).
  static uint64_t Below(unsigned count) { return count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1; }

  // The number of bits set, without a call (the processors this builds for need not have an instruction).
  static int64_t BitCount(uint64_t bits) {
    bits -= (bits >> 1) & 0x5555555555555555;
    bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<int64_t>((bits * 0x0101010101010101) >> 56);
  }

  // Openings less closings; most stretches of text have none of either.
  static int64_t Balance(uint64_t open, uint64_t close) {
    if ((open | close) == 0) return 0;
    return BitCount(open) - BitCount(close);
  }

  // The bits reached from `seeds` by going up through the bits of `through`: each seed, and from a seed the
  // bits of `through` that follow it without a gap, and the first bit after those. One addition carries
  // every seed through its run.
  static uint64_t Reach(uint64_t seeds, uint64_t through) { return ((through + (seeds & through)) ^ through) | seeds; }

  // Check 3 for each "[" in `open` (bits from `at`): the word before it, after the last bit of `ends`
  // below it (else from wordStart), begins with a table name.
  bool BracketsFollowTableNames(size_t at, uint64_t open, uint64_t ends) const {
    for (; open != 0; open &= open - 1) {
      const unsigned k = LowestBit(open);
      const uint64_t before = ends & Below(k);
      const size_t start = before != 0 ? at + HighestBit(before) + 1 : wordStart;
      if (!StartsWithTableName(start, at + k - start)) return false;
    }
    return true;
  }

  // BracketsFollowTableNames for the block at `at` read whole (`ends` only within it). With 64-byte
  // registers, where 75 bytes from `at` are in the text, all of its "[" at once: the places where a table
  // name begins are found together, and each word that begins at one of them after an end in the block is
  // carried through to the byte after it; every "[" must be reached so. Only a "[" with no end before it in
  // the block, whose word began in an earlier one, is checked on its own.
  bool BlockBracketsFollowTableNames(size_t at, uint64_t open, uint64_t ends) const {
#if defined(MORV_WIDE_SOURCE_BLOCKS)
    if constexpr (Whole) {
      if (open == 0 || size - at < 75) return BracketsFollowTableNames(at, open, ends);
      const uint64_t lone = open & ends & (0 - ends);  // "[" as the first end in the block
      if (lone != 0 && !StartsWithTableName(wordStart, at + LowestBit(lone) - wordStart)) return false;
      const uint64_t inWords = ~ends;
      const uint64_t named = (ends << 1) & inWords & source::TableNamesWhole(bytes + at);
      return (open & ~lone & ~Reach(named, inWords)) == 0;
    }
#endif
    return BracketsFollowTableNames(at, open, ends);
  }

  // The bytes of a name of up to eight bytes as one little-endian word.
  static constexpr uint64_t WordOf(std::string_view name) {
    uint64_t word = 0;
    for (size_t k = 0; k < name.size(); ++k) word |= uint64_t{static_cast<uint8_t>(name[k])} << (8 * k);
    return word;
  }

  // source::StartsWithTableName for the word of `length` bytes at `start`, with whole-word compares where
  // 12 bytes from `start` are in the text.
  bool StartsWithTableName(size_t start, size_t length) const {
    if (size - start < 12) return source::StartsWithTableName(std::string_view(bytes + start, length));
    // The twelve bytes as two words (little-endian: the first byte lowest), compared under masks.
    uint64_t head = 0;
    uint64_t tail = 0;
    std::memcpy(&head, bytes + start, 8);
    std::memcpy(&tail, bytes + start + 6, 6);
    constexpr uint64_t Four = 0xFFFF'FFFFu;
    constexpr uint64_t Six = 0xFFFF'FFFF'FFFFu;
    const bool flag = length >= 4 && (head & Four) == WordOf("Flag");
    const bool string = length >= 6 && (head & Six) == WordOf("String");
    const bool global = (head & Six) == WordOf("Global");
    const bool globalFlag = length >= 10 && (tail & Four) == WordOf("Flag");
    const bool globalString = length >= 12 && tail == WordOf("String");
    return flag | string | (global & (globalFlag | globalString));
  }

  // Writes the bytes of `keep` (bits from `i`, which is `shift` bytes into the block) as they are after
  // classifying: tab, carriage return and line feed as blanks. A stretch of consecutive bytes at a time.
  void WriteKept(const source::SourceBlock& block, unsigned shift, uint64_t keep) {
    alignas(16) char blanked[192];
    if constexpr (!Whole) source::StoreBlanked(block, blanked);
    while (keep != 0) {
      const unsigned from = LowestBit(keep);
      const uint64_t rest = ~(keep >> from);
      const unsigned length = rest == 0 ? 64 - from : LowestBit(rest);
      if constexpr (Whole) {
        // With 64-byte registers the stretch is read again from the text and blanked on the way: bytes
        // stored a moment ago and read back at another offset would keep the processor waiting.
#if defined(MORV_WIDE_SOURCE_BLOCKS)
        source::CopyBlankedWhole(bytes + i + from, block.breaks >> (shift + from), length, out + o);
#endif
      } else if (o + 64 <= size) {
        std::memcpy(out + o, blanked + shift + from, 64);  // 64 bytes whatever the length: out has room
      } else {
        std::memcpy(out + o, blanked + shift + from, length);
      }
      o += length;
      keep &= ~(Below(length) << from);
    }
  }

  // The literals, comments and slashes that are calculation signs of the block (bits below `cut`), read in
  // order: a double quote outside comments opens a literal that the next one closes; two slashes outside
  // literals start a comment that runs to the line feed. `cut`: a literal or comment that runs past the
  // block, or a slash in its last byte (whose next byte is in the next block), is where the block stops.
  void ReadLiteralsAndComments(const source::SourceBlock& block, uint64_t& literal, uint64_t& comment,
                               uint64_t& slashSign, unsigned& cut) {
    for (uint64_t events = block.quote | block.slash; events != 0;) {
      const unsigned e = LowestBit(events);
      const uint64_t bit = uint64_t{1} << e;
      if ((block.quote & bit) != 0) {
        const uint64_t closing = block.quote & ~Below(e + 1);
        if (closing == 0) {
          cut = e;
          break;
        }
        const unsigned q = LowestBit(closing);
        literal |= Below(q + 1) & ~Below(e);
        events &= ~Below(q + 1);
      } else if (e == 63) {
        cut = 63;
        break;
      } else if ((block.slash & (bit << 1)) != 0) {
        const uint64_t feeds = block.newline & ~Below(e + 2);
        if (feeds == 0) {
          cut = e;
          break;
        }
        const unsigned n = LowestBit(feeds);
        comment |= Below(n) & ~Below(e);
        events &= ~Below(n);
      } else {
        slashSign |= bit;
        events &= events - 1;
      }
    }
  }

  // The bits below or at each bit: set where an odd number of bits of `bits` are.
  static uint64_t PrefixOdd(uint64_t bits) {
    for (unsigned shift = 1; shift < 64; shift *= 2) bits ^= bits << shift;
    return bits;
  }

  // ReadLiteralsAndComments with bit operations over the whole block, where that gives the same: when no
  // double quote lies in a comment. Literals are taken from every double quote, comments from the pairs of
  // slashes outside those literals; where a double quote lies in one of those comments it would have
  // opened or closed no literal, and then false, so that the block is read in order.
  static bool LiteralsAndCommentsTogether(const source::SourceBlock& block, uint64_t& literal, uint64_t& comment,
                                          uint64_t& slashSign, unsigned& cut) {
    const uint64_t opened = PrefixOdd(block.quote);  // from an opening double quote to before its closing one
    literal = opened | block.quote;
    const uint64_t starts = block.slash & (block.slash >> 1) & ~literal;
    const uint64_t notFeed = ~block.newline;
    comment = Reach(starts, notFeed) & notFeed;
    slashSign = block.slash & ~literal & ~comment;
    cut = 64;
    // A literal left open: from its double quote on.
    if ((opened >> 63) != 0) cut = HighestBit(block.quote);
    // A comment that reaches the last byte: from its first slash on.
    if ((comment >> 63) != 0) {
      const uint64_t before = ~comment;
      const unsigned from = before != 0 ? HighestBit(before) + 1 : 0;
      if (from < cut) cut = from;
    }
    // A slash in the last byte that is in no literal or comment.
    if ((slashSign >> 63) != 0 && 63 < cut) cut = 63;
    if ((comment & block.quote) != 0) return false;
    const uint64_t in = Below(cut);
    literal &= in;
    comment &= in;
    slashSign &= in;
    return true;
  }

  // The block classified at `i`, all of its bytes below 0x80, literals and comments included. Stops before
  // a literal or comment that runs past the block, and before a slash in its last byte (whose next byte
  // is in the next block); false when the text fails a check.
  bool ReadPlainBlock(const source::SourceBlock& block) {
    // Literals and comments: all together where that gives the same as reading them in order, else in order.
    uint64_t literal = 0;
    uint64_t comment = 0;
    uint64_t slashSign = 0;  // a slash that starts no comment is a calculation sign
    unsigned cut = 64;
    if (!LiteralsAndCommentsTogether(block, literal, comment, slashSign, cut)) {
      literal = 0;
      comment = 0;
      slashSign = 0;
      cut = 64;
      ReadLiteralsAndComments(block, literal, comment, slashSign, cut);
    }
    const uint64_t in = Below(cut);
    if ((literal & block.breaks) != 0) {
      // A tab, carriage return or line feed in a literal is kept as it is (a line feed fails check 1).
      if constexpr (Check) {
        if ((literal & block.newline) != 0) return false;
      }
      return ReadRuns(block);
    }
    const uint64_t plain = in & ~literal & ~comment;  // outside literals and comments
    const uint64_t visible = in & ~comment;            // what is written
    const uint64_t freeBlank = block.blank & plain;
    const uint64_t signBits = (block.sign & plain) | slashSign;
    const uint64_t ends = (block.boundary & plain) | literal | slashSign;  // a word starts after each
    const size_t at = i;
    if constexpr (Check) {
      if (!BlockBracketsFollowTableNames(at, block.openBracket & plain, ends)) return false;
      // Check 5: a sign of % * / < = > reached from a calculation sign through blanks and comments.
      const uint64_t afterSigns = Reach((signBits << 1) | (afterSign ? 1 : 0), freeBlank | comment);
      if ((((block.secondSign & plain) | slashSign) & afterSigns) != 0) return false;
      parentheses += Balance(block.openParen & visible, block.closeParen & visible);
      braces += Balance(block.openBrace & visible, block.closeBrace & visible);
      brackets += Balance(block.openBracket & plain, block.closeBracket & plain);
    }
    delimiters += static_cast<size_t>(BitCount(block.boundary & ~block.blank & in));
    if constexpr (Write) {
      // Of a run of blanks only the first stays, comments passed over (and none when the text written
      // last ends in a blank).
      const uint64_t dropped = freeBlank & Reach((freeBlank << 1) | (lastWasFreeBlank ? 1 : 0), comment);
      const uint64_t keep = visible & ~dropped;
      if (keep == ~uint64_t{0}) {
        source::StoreBlanked(block, out + o);  // room: o <= i and i + 64 <= size
        o += 64;
      } else {
        WriteKept(block, 0, keep);
      }
    }
    const uint64_t notBlank = in & ~freeBlank & ~comment;
    if (notBlank != 0) afterSign = ((signBits >> HighestBit(notBlank)) & 1) != 0;
    if ((ends & in) != 0) wordStart = at + HighestBit(ends & in) + 1;
    if (visible != 0) lastWasFreeBlank = ((freeBlank >> HighestBit(visible)) & 1) != 0;
    i = at + cut;
    // A literal or comment that runs past the block, or a slash in its last byte.
    if (cut < 64) return ReadByte();
    return true;
  }

  // The block classified at `i`, with double-byte characters: runs of bytes up to the next double quote,
  // slash or byte from 0x80 on, which are read on their own, until the pass leaves the block.
  bool ReadRuns(const source::SourceBlock& block) {
    const size_t blockAt = i;
    const uint64_t stopBits = block.quote | block.slash | block.high;
    while (i < blockAt + 64) {
      const auto shift = static_cast<unsigned>(i - blockAt);
      const uint64_t stops = (stopBits >> shift) | ~Below(64 - shift);
      const unsigned run = stops != 0 ? LowestBit(stops) : 64;
      if (run != 0) {
        const uint64_t in = Below(run);
        const uint64_t blank = (block.blank >> shift) & in;
        const uint64_t signBits = (block.sign >> shift) & in;
        const uint64_t ends = (block.boundary >> shift) & in;
        if constexpr (Check) {
          if (!BracketsFollowTableNames(i, (block.openBracket >> shift) & in, ends)) return false;
          const uint64_t afterSigns = Reach((signBits << 1) | (afterSign ? 1 : 0), blank);
          if (((block.secondSign >> shift) & in & afterSigns) != 0) return false;
          parentheses += Balance((block.openParen >> shift) & in, (block.closeParen >> shift) & in);
          braces += Balance((block.openBrace >> shift) & in, (block.closeBrace >> shift) & in);
          brackets += Balance((block.openBracket >> shift) & in, (block.closeBracket >> shift) & in);
        }
        delimiters += static_cast<size_t>(BitCount(ends & ~blank));
        if constexpr (Write) {
          const uint64_t dropped = blank & ((blank << 1) | (lastWasFreeBlank ? 1 : 0));
          WriteKept(block, shift, in & ~dropped);
        }
        const uint64_t notBlank = in & ~blank;
        if (notBlank != 0) afterSign = ((signBits >> HighestBit(notBlank)) & 1) != 0;
        if (ends != 0) wordStart = i + HighestBit(ends) + 1;
        lastWasFreeBlank = ((blank >> (run - 1)) & 1) != 0;
        i += run;
        if (shift + run == 64) return true;
      }
      if (!ReadByte()) return false;
    }
    return true;
  }
#endif

  const char* const bytes;
  const size_t size;
  char* const out;
  const source::ByteClasses& classes;
  const ByteKinds& kinds;
#if defined(MORV_WIDE_SOURCE_BLOCKS)
  const bool wideBlocks = !Whole && source::WideBlocksAvailable();
#endif
  size_t i = 0;                   // the next byte to read
  size_t o = 0;                   // bytes written
  int64_t parentheses = 0;        // "(" less ")", in literals too
  int64_t braces = 0;             // "{" less "}", in literals too
  int64_t brackets = 0;           // "[" less "]"
  size_t words = 0;
  size_t groups = 0;
  size_t signs = 0;
  size_t delimiters = 0;          // in blocks read together: delimiters other than blanks
  size_t wordStart = 0;           // start of the word before a "[" (check 3)
  bool lastWasFreeBlank = false;  // the byte written last is a blank outside literals
  bool afterSign = false;         // the last byte other than blanks and comments was a calculation sign
};

#if defined(MORV_WIDE_SOURCE_BLOCKS)
// CheckAndNormalise where the processor has the instructions of ClassifyBlockWhole: the same pass with every
// call inlined (flatten), so that all of it is built for them: the classifier's constants stay in registers
// from block to block, and bit counts and bit searches are single instructions.
__attribute__((target(MORV_WHOLE_SOURCE_BLOCKS_TARGET), flatten)) bool CheckAndNormaliseWhole(
    std::string_view text, char* normal, size_t& normalSize, SourceCounts& counts) {
  return OnePass<true, true, true>(text, normal).Run(normalSize, counts);
}
#endif

}  // namespace

bool PassesEveryCheck(std::string_view text) {
  size_t unused = 0;
  SourceCounts counts;
  return OnePass<true, false>(text, nullptr).Run(unused, counts);
}

std::string NormaliseSource(std::string_view text) {
  std::string normal(text.size(), '\0');
  size_t size = 0;
  SourceCounts counts;
  (void)OnePass<false, true>(text, normal.data()).Run(size, counts);
  normal.resize(size);
  return normal;
}

bool CheckAndNormalise(std::string_view text, char* normal, size_t& normalSize, SourceCounts& counts) {
  counts = SourceCounts{};
#if defined(MORV_WIDE_SOURCE_BLOCKS)
  if (source::WholeBlocksAvailable()) return CheckAndNormaliseWhole(text, normal, normalSize, counts);
#endif
  return OnePass<true, true>(text, normal).Run(normalSize, counts);
}

SourceCounts CountSource(std::string_view normal) {
  SourceCounts counts;
  size_t unused = 0;
  (void)OnePass<false, false>(normal, nullptr).Run(unused, counts);
  return counts;
}

}  // namespace script
