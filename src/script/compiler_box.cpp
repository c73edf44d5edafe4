/*
 * Makes and shows the compiler's error boxes: FormatBoxText builds a printf-style text,
 * ScriptBytesForBox turns script bytes into UTF-8 for its arguments, LineTextFrom cuts a line to
 * show, and ShowCompilerBox displays it.
 */
#include "script/compiler_box.h"

#include <cstdarg>
#include <cstdio>

#include "platform/codepage.h"
#include "platform/message_box.h"
#include "resources/script_texts.h"

namespace script {

std::string FormatBoxText(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list copy;
  va_copy(copy, arguments);
  // The length is measured on a copy, since vsnprintf uses up the list it reads; the original
  // stays for the write.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    // One byte more for vsnprintf's closing zero, cut off again after.
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<size_t>(length));
  }
  va_end(arguments);
  return text;
}

std::string ScriptBytesForBox(std::string_view bytes) { return platform::ToUtf8(bytes); }

std::string_view LineTextFrom(std::string_view text, size_t lineStart) {
  if (lineStart > text.size()) return {};
  return text.substr(lineStart, 511);
}

int ShowCompilerBox(const std::string& textUtf8, unsigned buttons) {
  return platform::MessageBox(nullptr, textUtf8, resources::CompilerErrorCaption, buttons | platform::MbIconError);
}

}  // namespace script
