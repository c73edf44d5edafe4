// Fuzz target: delimited fields (sound play lists), command-line words and the double-byte byte search
// over arbitrary code-page text. The first byte picks the code page, the delimiter and the index.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/codepage.h"
#include "core/text_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t control = data[0];
  platform::SelectCodePage(control & 1 ? platform::CodePage::Gb2312 : platform::CodePage::ShiftJis);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const char delimiter = (control & 2) ? '\t' : '\\';
  const int index = (control >> 2) - 8;  // -8 to 55

  std::string field;
  const int result = core::GetDelimitedField(text, &field, delimiter, index);
  if (result < 0 || (result > 0 && field.size() + 1 != static_cast<size_t>(result))) std::abort();
  if (result > 0 && field.size() > text.size()) std::abort();

  char word[32];
  int count = -1;
  const int stored = core::GetCommandWord(text, index, word, sizeof word, &count);
  if (stored < 1 || stored > static_cast<int>(sizeof word) || word[stored - 1] != '\0') std::abort();
  if (count < 0 || static_cast<size_t>(count) > text.size()) std::abort();
  int countOnly = -1;
  if (core::GetCommandWord(text, index, nullptr, 0, &countOnly) != 0 || countOnly != count) std::abort();

  const size_t found = core::FindCharDbcs(text, delimiter);
  if (found != std::string_view::npos && (found >= text.size() || text[found] != delimiter)) std::abort();
  platform::SelectCodePage(platform::CodePage::ShiftJis);
  return 0;
}
