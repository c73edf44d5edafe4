// Fuzz target: code-page text from scripts and file names converted to UTF-8, UTF-32 and back, and
// resolved as a game path. The first byte picks the code page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "platform/file.h"

namespace {

bool IsWellFormedUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto codePage = data[0] & 1 ? platform::CodePage::Gb2312 : platform::CodePage::ShiftJis;
  platform::SelectCodePage(codePage);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string utf8 = platform::ToUtf8(codePage, text);
  if (!IsWellFormedUtf8(utf8)) std::abort();
  const std::u32string wide = platform::ToUtf32(text);
  for (char32_t c : wide)
    if (c > 0x10FFFF) std::abort();
  // Back to the code page, from converted text and from arbitrary bytes taken as UTF-8: each character
  // becomes at most two bytes.
  if (platform::FromUtf8(codePage, utf8).size() > 2 * wide.size()) std::abort();
  if (platform::FromUtf8(codePage, text).size() > 2 * text.size()) std::abort();

  std::string path;
  if (platform::ResolveGamePath(text, path)) {
    if (!path.empty() && path[0] == '/') std::abort();
    if (path == ".." || path.rfind("../", 0) == 0) std::abort();
  }
  platform::SelectCodePage(platform::CodePage::ShiftJis);
  return 0;
}
