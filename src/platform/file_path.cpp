/*
 * Turns Windows-style names (code-page bytes with "\" or "/" separators) into POSIX paths and
 * lists the files a wildcard pattern matches. Split breaks a name into UTF-8 components.
 * ResolveSplit walks them, keeping a component's exact spelling when it exists and otherwise
 * taking a directory entry that equals it ignoring ASCII case; after a component found neither
 * way, the rest is joined as given. ResolvePath and ResolveGamePath wrap it and leave errno as
 * they found it, and ResolveGamePath also refuses names that reach outside the working directory.
 * FindFileEntries resolves the directory part, filters its entries with WildcardMatch and reports
 * failure through SetLastErrorCode.
 */
#include "platform/file_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/codepage.h"
#include "platform/file.h"

namespace platform {
namespace file_path {
namespace {

bool IsSeparator(char byte) { return byte == '\\' || byte == '/'; }

// The name stands for a C string, so bytes after its first zero are ignored; a name without a zero
// comes back whole.
std::string_view CutAtZero(std::string_view name) {
  const size_t zero = name.find('\0');
  return zero == std::string_view::npos ? name : name.substr(0, zero);
}

// Only A–Z fold, so a non-ASCII letter matches only its own case.
char32_t FoldAscii(char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; }

// UTF-8 to code points with ASCII letters folded; a byte that does not start a well-formed sequence
// stands for itself (offset into a private range so it never equals a real character).
std::u32string FoldedCodePoints(std::string_view text) {
  std::u32string result;
  result.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    // Sequence length read from the lead byte: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3, 11110xxx
    // 4; a continuation byte or 0xF8 and above gives 0 and is never well formed.
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    bool wellFormed = length != 0 && i + length <= text.size();
    // The lead's payload bits, and each continuation byte shifts in six more. Example: "é" is C3
    // A9, so 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    char32_t value = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (size_t k = 1; wellFormed && k < length; ++k) {
      const auto byte = static_cast<uint8_t>(text[i + k]);
      if ((byte & 0xC0) != 0x80) wellFormed = false;
      value = (value << 6) | (byte & 0x3F);
    }
    // Only the lead byte is consumed, so in a cut-off sequence each following byte is read again
    // on its own; a lone 0xE9 becomes 0x1100E9.
    if (!wellFormed) {
      result.push_back(0x110000 + lead);
      ++i;
      continue;
    }
    result.push_back(FoldAscii(value));
    i += length;
  }
  return result;
}

// Iterative glob match with one backtrack point for the latest "*".
bool GlobMatch(const std::u32string& pattern, const std::u32string& name) {
  // On a mismatch after a "*", the star takes one more name character and matching resumes just
  // after it. Example: "a*c" against "abc": "a" matches, "*" records pattern 1 and name 1, "c"
  // fails against "b", the star takes "b", "c" matches, and the pattern is used up, so true.
  size_t p = 0;
  size_t n = 0;
  size_t starPattern = std::u32string::npos;
  size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      starPattern = p++;
      starName = n;
    } else if (starPattern != std::u32string::npos) {
      p = starPattern + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

// Compares bytes, folding only A–Z, so multibyte UTF-8 must match byte for byte.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// Walks code-page bytes; a lead byte that has a byte after it skips both, so a trail byte equal to
// a separator never splits. Example: "\a\\b" gives absolute true and the components "a" and "b".
SplitName Split(std::string_view name) {
  name = CutAtZero(name);
  SplitName split;
  split.absolute = !name.empty() && IsSeparator(name[0]);
  size_t start = 0;
  size_t i = 0;
  auto flush = [&](size_t end) {
    if (end > start) split.components.push_back(ToUtf8(name.substr(start, end - start)));
  };
  while (i < name.size()) {
    const auto byte = static_cast<uint8_t>(name[i]);
    // A lead byte at the very end has no trail and is read as a single byte.
    if (IsLeadByte(byte) && i + 1 < name.size()) {
      i += 2;
      continue;
    }
    if (IsSeparator(name[i])) {
      flush(i);
      start = i + 1;
    }
    ++i;
  }
  flush(name.size());
  return split;
}

// Example: "save\slot1.dat" gives 5, "x" gives 0, "a/" gives 2.
size_t DirectoryLength(std::string_view name) {
  name = CutAtZero(name);
  size_t length = 0;
  size_t i = 0;
  while (i < name.size()) {
    if (IsLeadByte(static_cast<uint8_t>(name[i])) && i + 1 < name.size()) {
      i += 2;
      continue;
    }
    if (IsSeparator(name[i])) length = i + 1;
    ++i;
  }
  return length;
}

bool HasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// Example: "save.*" against "save" fails the first match, since "save" has no dot, and then
// matches "save".
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  const std::u32string folded = FoldedCodePoints(name);
  if (GlobMatch(FoldedCodePoints(pattern), folded)) return true;
  // "name.*" also finds "name", and "*.*" finds everything.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
    return GlobMatch(FoldedCodePoints(pattern.substr(0, pattern.size() - 2)), folded);
  return false;
}

// Reads every entry and keeps the byte-smallest match; "." and ".." never count.
bool FindCaseInsensitive(const std::string& dir, std::string_view name, std::string& found) {
  DIR* directory = opendir(dir.c_str());
  if (directory == nullptr) return false;
  bool any = false;
  while (const dirent* entry = readdir(directory)) {
    const std::string_view entryName = entry->d_name;
    if (entryName == "." || entryName == "..") continue;
    if (!EqualIgnoringAsciiCase(entryName, name)) continue;
    // `found` is compared only after the first match has set it.
    if (!any || entryName < found) found = entryName;
    any = true;
  }
  closedir(directory);
  return any;
}

}  // namespace file_path

namespace {

// An empty base yields a relative path; a base ending in "/" (the root) gets no second slash.
std::string Join(const std::string& base, std::string_view component) {
  if (base.empty()) return std::string(component);
  if (base.back() == '/') return base + std::string(component);
  return base + "/" + std::string(component);
}

// Builds the path one component at a time, looking each up on disk while every directory before it
// was found, and removing a component for each "..".
std::string ResolveSplit(const file_path::SplitName& split) {
  std::string path = split.absolute ? "/" : "";
  bool searching = true;  // every directory so far exists, so the next component can be looked up
  bool anyComponent = false;
  for (const std::string& component : split.components) {
    anyComponent = true;
    if (component == ".") continue;
    if (component == "..") {
      searching = true;  // back in a directory that may exist
      if (path == "/") continue;  // the root's parent is the root
      const size_t slash = path.rfind('/');
      const std::string_view lastPart =
          slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
      // An empty path, or one already ending in "..", has no component to remove, so ".." is
      // appended: "..\.." stays "../..".
      if (path.empty() || lastPart == "..") {
        path = Join(path, "..");
        continue;
      }
      // Drops the last component: "a/b" becomes "a", "a" becomes "", "/a" becomes "/".
      if (slash == std::string::npos) {
        path.clear();
      } else if (slash == 0) {
        path = "/";
      } else {
        path.erase(slash);
      }
      continue;
    }
    std::string candidate = Join(path, component);
    // lstat first, so an exact name wins even when it is a dangling link, and the directory is
    // scanned only when the exact name is absent.
    if (searching) {
      struct stat status;
      if (lstat(candidate.c_str(), &status) == 0) {
        path = std::move(candidate);
        continue;
      }
      std::string found;
      // An empty path means the working directory.
      if (file_path::FindCaseInsensitive(path.empty() ? "." : path, component, found)) {
        path = Join(path, found);
        continue;
      }
      // A component found neither way cannot have entries beneath it, so later components are
      // joined as written, with no disk lookups, until a ".." resets `searching`.
      searching = false;
    }
    path = std::move(candidate);
  }
  // A name whose components cancel out, such as "a\..", gives "."; an empty name gives "".
  if (path.empty() && anyComponent) return ".";
  return path;
}

}  // namespace

// The lstat and opendir calls of the lookup can set errno; the caller sees the errno it had.
std::string ResolvePath(std::string_view name) {
  const int savedError = errno;
  std::string path = ResolveSplit(file_path::Split(name));
  errno = savedError;
  return path;
}

// Refuses a leading separator, a drive letter such as "C:", and any ".." that climbs above the
// start. Example: "a\..\..\b" goes to depth 1, 0, then -1, so false. `path` is written only when
// true is returned.
bool ResolveGamePath(std::string_view name, std::string& path) {
  const file_path::SplitName split = file_path::Split(name);
  if (split.absolute) return false;
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    return false;
  int depth = 0;
  for (const std::string& component : split.components) {
    // In a POSIX path a "/" inside a component would act as a separator, so such a name is
    // refused.
    if (component.find('/') != std::string::npos) return false;
    if (component == ".") continue;
    if (component == "..") {
      if (--depth < 0) return false;
      continue;
    }
    ++depth;
  }
  const int savedError = errno;
  path = ResolveSplit(split);
  errno = savedError;
  return true;
}

std::vector<FoundFile> FindFileEntries(std::string_view pattern) {
  const size_t zero = pattern.find('\0');
  if (zero != std::string_view::npos) pattern = pattern.substr(0, zero);
  std::vector<FoundFile> results;
  const size_t directoryLength = file_path::DirectoryLength(pattern);
  const std::string_view directoryPart = pattern.substr(0, directoryLength);
  const std::string_view last = pattern.substr(directoryLength);
  // An empty pattern, or one ending in a separator, names no file: ENOENT and no results.
  if (last.empty()) {
    SetLastErrorCode(ENOENT);
    return results;
  }
  // Without wildcards a single stat is made. The result keeps the caller's directory part and
  // takes the last component's spelling on disk: "SAVE\Slot1.DAT" resolved to "save/slot1.dat"
  // gives "SAVE\slot1.dat".
  if (!file_path::HasWildcards(last)) {
    const std::string path = ResolvePath(pattern);
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
      SetLastErrorCode(errno);
      return results;
    }
    // "." and ".." are kept as written, because the resolved path's last part names the directory
    // they lead to.
    std::string onDisk = last == "." || last == ".." ? std::string(last)
                                                     : FromUtf8(path.substr(path.rfind('/') + 1));
    results.push_back({std::string(directoryPart) + onDisk, S_ISDIR(status.st_mode)});
    return results;
  }
  // An empty directory part means the working directory.
  const std::string directory = directoryPart.empty() ? std::string(".") : ResolvePath(directoryPart);
  const std::string lastUtf8 = ToUtf8(last);
  DIR* handle = opendir(directory.c_str());
  if (handle == nullptr) {
    SetLastErrorCode(errno);
    return results;
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(handle)) {
    const std::string_view entryName = entry->d_name;
    if (entryName == "." || entryName == "..") continue;
    if (file_path::WildcardMatch(lastUtf8, entryName)) names.emplace_back(entryName);
  }
  closedir(handle);
  // Sorting by bytes makes the order independent of readdir's.
  std::sort(names.begin(), names.end());
  for (const std::string& entryName : names) {
    struct stat status;
    const std::string path = directory == "/" ? "/" + entryName : directory + "/" + entryName;
    if (stat(path.c_str(), &status) != 0) continue;  // vanished, or a dangling link
    results.push_back({std::string(directoryPart) + FromUtf8(entryName), S_ISDIR(status.st_mode)});
  }
  // ENOENT when nothing is left, also when every match vanished before its stat.
  if (results.empty()) SetLastErrorCode(ENOENT);
  return results;
}

// Keeps only the names; any error code stays as FindFileEntries set it.
std::vector<std::string> FindFiles(std::string_view pattern) {
  std::vector<std::string> names;
  for (FoundFile& found : FindFileEntries(pattern)) names.push_back(std::move(found.name));
  return names;
}

}  // namespace platform
