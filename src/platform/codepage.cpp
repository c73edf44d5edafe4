#include "platform/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

std::atomic<CodePage> current{CodePage::ShiftJis};

// iconv names of the Windows code pages the editions use (932 and 936, which extend Shift-JIS and
// GB2312 the way the games' text expects).
const char* IconvName(CodePage codePage) { return codePage == CodePage::Gb2312 ? "CP936" : "CP932"; }

enum Direction { ToUnicode = 0, FromUnicode = 1 };

// One set of converters per thread, so that conversions on different threads never share an iconv_t
// (whose shift state is not thread-safe). Opened on first use, closed when the thread ends.
class Converters {
 public:
  Converters() = default;
  Converters(const Converters&) = delete;
  Converters& operator=(const Converters&) = delete;
  ~Converters() {
    for (auto& row : handles)
      for (iconv_t& handle : row)
        if (handle != Invalid()) iconv_close(handle);
  }

  // The converter, reset to its initial state; Invalid() when iconv lacks the code page.
  iconv_t Get(CodePage codePage, Direction direction) {
    iconv_t& handle = handles[codePage == CodePage::Gb2312 ? 1 : 0][direction];
    if (handle == Invalid()) {
      handle = direction == ToUnicode ? iconv_open("UTF-8", IconvName(codePage))
                                      : iconv_open(IconvName(codePage), "UTF-8");
      if (handle == Invalid()) {
        std::fprintf(stderr, "codepage: iconv cannot convert %s\n", IconvName(codePage));
        return Invalid();
      }
    }
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    return handle;
  }

  static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }

 private:
  iconv_t handles[2][2] = {{Invalid(), Invalid()}, {Invalid(), Invalid()}};
};

Converters& ThreadConverters() {
  thread_local Converters converters;
  return converters;
}

constexpr std::string_view ReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

// Second byte of a double-byte character in the code page.
bool IsTrailByte(CodePage codePage, uint8_t byte) {
  if (codePage == CodePage::Gb2312) return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
  return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// Length of the UTF-8 sequence that starts at text[0], or 0 when it is not a well-formed sequence.
size_t Utf8SequenceLength(std::string_view text) {
  const auto lead = static_cast<uint8_t>(text[0]);
  size_t length = 0;
  uint32_t minimum = 0;
  uint32_t value = 0;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, value = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    if ((byte & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

// Runs iconv over the whole input. When it meets input it cannot convert, skipBad tells how many bytes
// to step over and the replacement text is written in their place.
template <typename SkipBad>
std::string Convert(iconv_t handle, std::string_view input, std::string_view replacement, SkipBad skipBad) {
  std::string output;
  output.reserve(input.size() * 3 / 2 + 8);
  char buffer[1024];
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  while (inLeft > 0) {
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    const size_t result = iconv(handle, &in, &inLeft, &out, &outLeft);
    output.append(buffer, out - buffer);
    if (result != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ (no such character) or EINVAL (cut off at the end): replace and go on after it.
    const size_t skip = std::min(inLeft, skipBad(std::string_view(in, inLeft)));
    output.append(replacement);
    in += skip;
    inLeft -= skip;
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
  }
  return output;
}

// Decodes well-formed UTF-8 (as iconv produces it) into code points.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string result;
  result.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t length = Utf8SequenceLength(text.substr(i));
    if (length == 0) {
      result.push_back(0xFFFD);
      ++i;
      continue;
    }
    const auto lead = static_cast<uint8_t>(text[i]);
    uint32_t value = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (size_t k = 1; k < length; ++k) value = (value << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
    result.push_back(value);
    i += length;
  }
  return result;
}

}  // namespace

void SelectCodePage(CodePage codePage) { current = codePage; }
CodePage CurrentCodePage() { return current; }

bool IsLeadByte(uint8_t byte) { return IsLeadByte(current, byte); }

std::string ToUtf8(std::string_view text) { return ToUtf8(current, text); }

std::string ToUtf8(CodePage codePage, std::string_view text) {
  if (text.empty()) return {};
  iconv_t handle = ThreadConverters().Get(codePage, ToUnicode);
  if (handle == Converters::Invalid()) {
    // No converter: keep ASCII, replace every other character.
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<uint8_t>(text[i]);
      if (byte < 0x80) {
        result.push_back(static_cast<char>(byte));
        continue;
      }
      result.append(ReplacementUtf8);
      if (IsLeadByte(codePage, byte) && i + 1 < text.size()) ++i;
    }
    return result;
  }
  // A bad lead byte followed by a trail byte is one unknown character; any other bad byte is one alone.
  return Convert(handle, text, ReplacementUtf8, [codePage](std::string_view rest) -> size_t {
    const auto lead = static_cast<uint8_t>(rest[0]);
    if (rest.size() >= 2 && IsLeadByte(codePage, lead) && IsTrailByte(codePage, static_cast<uint8_t>(rest[1])))
      return 2;
    return 1;
  });
}

std::string FromUtf8(std::string_view utf8) { return FromUtf8(current, utf8); }

std::string FromUtf8(CodePage codePage, std::string_view utf8) {
  if (utf8.empty()) return {};
  // A character the code page lacks is one "?"; so is a malformed sequence: a lead byte with the
  // continuation bytes that follow it (at most as many as it announces), or a stray byte alone.
  auto skipBad = [](std::string_view rest) -> size_t {
    const size_t length = Utf8SequenceLength(rest);
    if (length != 0) return length;
    const auto lead = static_cast<uint8_t>(rest[0]);
    const size_t announced = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
    size_t skip = 1;
    while (skip < announced && skip < rest.size() && (static_cast<uint8_t>(rest[skip]) & 0xC0) == 0x80) ++skip;
    return skip;
  };
  iconv_t handle = ThreadConverters().Get(codePage, FromUnicode);
  if (handle == Converters::Invalid()) {
    std::string result;
    size_t i = 0;
    while (i < utf8.size()) {
      const auto byte = static_cast<uint8_t>(utf8[i]);
      if (byte < 0x80) {
        result.push_back(static_cast<char>(byte));
        ++i;
        continue;
      }
      result.push_back('?');
      i += skipBad(utf8.substr(i));
    }
    return result;
  }
  return Convert(handle, utf8, "?", skipBad);
}

std::u32string ToUtf32(std::string_view text) { return DecodeUtf8(ToUtf8(text)); }

}  // namespace platform
