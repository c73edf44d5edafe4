#include "core/file_utils.h"

#include <string>

#include "platform/codepage.h"
#include "platform/file.h"

namespace core {
namespace {

bool IsSeparator(char byte) { return byte == '\\' || byte == '/'; }

// Offset of the next separator at or after from, stepping over double-byte characters; npos when none.
size_t NextSeparator(std::string_view text, size_t from) {
  size_t i = from;
  while (i < text.size()) {
    if (IsSeparator(text[i])) return i;
    i += platform::IsLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
  return std::string_view::npos;
}

// True when the last character of the text is a single-byte separator (not the trail of a pair).
bool EndsWithSeparator(std::string_view text) {
  if (text.empty()) return false;
  size_t i = 0;
  size_t last = 0;
  while (i < text.size()) {
    last = i;
    i += platform::IsLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
  return IsSeparator(text[last]) && last == text.size() - 1;
}

}  // namespace

bool FileExists(std::string_view name) {
  for (const platform::FoundFile& found : platform::FindFileEntries(name))
    if (!found.isDirectory) return true;
  return false;
}

bool DirectoryExists(std::string_view path) {
  if (EndsWithSeparator(path)) path.remove_suffix(1);
  for (const platform::FoundFile& found : platform::FindFileEntries(path))
    if (found.isDirectory) return true;
  return false;
}

bool CreateDirectoryTree(std::string_view path) {
  if (DirectoryExists(path) || platform::CreateDirectory(path)) return true;
  const std::string copy(path);
  size_t from = !copy.empty() && IsSeparator(copy[0]) ? 1 : 0;
  for (size_t separator = NextSeparator(copy, from); separator != std::string_view::npos;
       separator = NextSeparator(copy, from)) {
    const std::string_view prefix = std::string_view(copy).substr(0, separator + 1);
    if (!DirectoryExists(prefix) && !platform::CreateDirectory(prefix)) return false;
    from = separator + 1;
  }
  // The last component (a path without a trailing separator) is created once its parents exist.
  if (DirectoryExists(path)) return true;
  return platform::CreateDirectory(path);
}

bool GetLocalFileTimes(std::string_view name, uint64_t* creation, uint64_t* lastAccess, uint64_t* lastWrite) {
  if (creation != nullptr) *creation = 0;
  if (lastAccess != nullptr) *lastAccess = 0;
  if (lastWrite != nullptr) *lastWrite = 0;
  platform::File file;
  if (!file.Open(name, platform::File::Mode::Read)) return false;
  platform::FileTimes times;
  if (!platform::GetFileTimes(name, times)) return false;
  if (creation != nullptr) *creation = times.creation;
  if (lastAccess != nullptr) *lastAccess = times.lastAccess;
  if (lastWrite != nullptr) *lastWrite = times.lastWrite;
  return true;
}

}  // namespace core
