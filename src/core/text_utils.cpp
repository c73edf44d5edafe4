#include "core/text_utils.h"

#include <algorithm>
#include <climits>

#include "platform/codepage.h"

namespace core {
namespace {

// Length of the character at text[i]: 2 for a lead byte with a byte after it, else 1.
size_t CharLength(std::string_view text, size_t i) {
  return platform::IsLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

}  // namespace

size_t FindCharDbcs(std::string_view text, char byte) {
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == byte) return i;
    i += CharLength(text, i);
  }
  return std::string_view::npos;
}

int GetDelimitedField(std::string_view text, std::string* field, char delimiter, int index) {
  if (text.data() == nullptr) return 0;
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    const size_t found = FindCharDbcs(text.substr(start), delimiter);
    if (found == std::string_view::npos) {
      start = text.size();
      break;
    }
    start += found + 1;
  }
  if (start >= text.size()) return 0;
  const std::string_view rest = text.substr(start);
  const size_t end = FindCharDbcs(rest, delimiter);
  const std::string_view value = end == std::string_view::npos ? rest : rest.substr(0, end);
  if (value.size() >= static_cast<size_t>(INT_MAX)) return 0;  // no length to report
  if (field != nullptr) field->assign(value);
  return static_cast<int>(value.size()) + 1;
}

int GetCommandWord(std::string_view commandLine, int index, char* buffer, size_t bufferSize, int* count) {
  if (commandLine.data() == nullptr) return -1;
  if (bufferSize == 0) buffer = nullptr;
  size_t stored = 0;
  size_t i = 0;
  while (i < commandLine.size() && commandLine[i] == ' ') ++i;
  int word = 0;
  bool inWord = false;
  bool quoted = false;
  bool full = false;  // the buffer took all it can; the rest of the word is cut off
  while (i < commandLine.size()) {
    const char byte = commandLine[i];
    if (!quoted && byte == ' ') {
      inWord = false;
      ++i;
      continue;
    }
    if (!inWord) {
      inWord = true;
      if (word < INT_MAX) ++word;
    }
    if (byte == '"') {
      quoted = !quoted;
      ++i;
      continue;
    }
    const size_t length = CharLength(commandLine, i);
    // The word is cut where the next character would not leave room for the terminating zero.
    if (buffer != nullptr && word == index && !full) {
      if (stored + length < bufferSize) {
        for (size_t k = 0; k < length; ++k) buffer[stored++] = commandLine[i + k];
      } else {
        full = true;
      }
    }
    i += length;
  }
  if (count != nullptr) *count = word;
  if (buffer == nullptr) return 0;
  buffer[stored] = '\0';
  return static_cast<int>(std::min<size_t>(stored + 1, INT_MAX));
}

}  // namespace core
