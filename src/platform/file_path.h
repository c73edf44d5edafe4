// Private helpers of platform/file: splitting Windows-style names and matching wildcards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::file_path {

// A name split at its separators ("\" and "/", never the trail byte of a double-byte character), each
// component converted to UTF-8. A name is cut at its first zero byte, as the C string it stands for.
struct SplitName {
  bool absolute = false;                // began with a separator
  std::vector<std::string> components;  // UTF-8; empty components (doubled separators) are dropped
};
SplitName Split(std::string_view name);

// Byte offset just past the last separator of the name (0 when it has none), double-byte aware.
size_t DirectoryLength(std::string_view name);

// True when the name (code-page bytes) holds "*" or "?".
bool HasWildcards(std::string_view name);

// Windows wildcard match of one UTF-8 file name against a UTF-8 pattern: "*" any run of characters,
// "?" one character, ASCII letters in either case; a pattern ending in ".*" also matches the name
// without an extension.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// The directory entry of dir that equals name ignoring ASCII case (the smallest such entry by bytes,
// so the choice never depends on directory order); false when there is none or dir cannot be read.
bool FindCaseInsensitive(const std::string& dir, std::string_view name, std::string& found);

}  // namespace platform::file_path
