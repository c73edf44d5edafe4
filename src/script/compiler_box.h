// The boxes of the source checks and the compiler: printf-style texts with script bytes as arguments.
#pragma once

#include <string>
#include <string_view>

namespace script {

// Formats a UTF-8 printf format (the texts of resources/script_texts.h).
std::string FormatBoxText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Script bytes (edition code page) as UTF-8 for a box argument.
std::string ScriptBytesForBox(std::string_view bytes);

// Up to 511 bytes of the text from `lineStart` on, as the check boxes show a line.
std::string_view LineTextFrom(std::string_view text, size_t lineStart);

// Shows a box with the caption "Morv Compiler Error", the error icon and the given buttons
// (platform::MbOk or platform::MbRetryCancel); returns the button chosen.
int ShowCompilerBox(const std::string& textUtf8, unsigned buttons);

}  // namespace script
