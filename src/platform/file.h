// Files named the Windows way, on a POSIX file system.
//
// Names come from games and scripts as bytes of the edition's code page, with "\" or "/" between
// components. They are converted to UTF-8 here, and each component that does not exist exactly is matched
// case-insensitively (ASCII letters) against its directory, as Windows would.
// Errors are errno values; LastErrorCode/LastErrorText give the calling thread's last one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The name as a path on this system (UTF-8). Components that exist in another letter case take the
// case found on disk; the rest are kept as given (for files about to be created).
std::string ResolvePath(std::string_view name);
// Like ResolvePath for names that scripts compute: false when the name is absolute or climbs out of the
// working directory with "..", so such a name is treated as a missing file.
[[nodiscard]] bool ResolveGamePath(std::string_view name, std::string& path);

bool FileExistsPlain(std::string_view name);       // a file, not a directory; no wildcards
bool DirectoryExistsPlain(std::string_view name);  // a directory
// Names in the directory of the pattern that match its last component with Windows wildcards ("*", "?"),
// case-insensitively; each result is the matched name as found on disk, with the pattern's directory.
std::vector<std::string> FindFiles(std::string_view pattern);
// The same matches with their kind. Results are code-page bytes: the pattern's directory as given, then
// the name found on disk. A last component without wildcards is looked up directly, so "." and ".."
// are found too.
struct FoundFile {
  std::string name;
  bool isDirectory = false;
};
std::vector<FoundFile> FindFileEntries(std::string_view pattern);

bool CreateDirectory(std::string_view name);
bool DeleteFile(std::string_view name);
// Copies, replacing an existing destination. The copy is written to a temporary beside the destination
// ("<to>.tmp-XXXXXX", six letters or digits) and renamed over it, so a failed copy leaves the destination
// as it was and no other name behind. Temporaries of that form that an earlier copy or second name onto
// the same destination left when it was cut short (the process killed) are removed first.
bool CopyFile(std::string_view from, std::string_view to);
// Gives `to` what `from` holds now, replacing an existing destination: a second name for the same file
// (a hard link) where the file system allows it, else a copy. Only for a file that is always replaced
// whole (written beside itself and renamed over), never written in place: its old content then stays
// under the second name. The link needs no data written nor flushed. Made through a temporary beside the
// destination like CopyFile's, and removes the same leftovers; a destination that already is a second
// name of the file is kept as it is.
bool KeepUnderSecondName(std::string_view from, std::string_view to);
// Removes only those leftovers beside `to`, for a caller that makes no copy or second name this time.
void RemoveLeftoverTemporaries(std::string_view to);

// How ReplaceFileContents ended.
enum class FileReplacement {
  Replaced,          // the file holds the new bytes
  TemporaryRefused,  // no temporary could be made beside it (the folder refused): nothing was written
  WriteFailed,       // writing, flushing or renaming the temporary failed; the temporary has been removed
};
// Gives the file the bytes, whole: they go to a new temporary beside it, of CopyFile's form and made with
// the usual permissions of a new file, which is flushed to the disk and renamed over it. At every instant
// the file holds its old or its new content, never a part, and each replacement has a temporary of its
// own, so no other write can take or truncate it. Removes the leftovers of earlier replacements cut short
// first, as CopyFile does. On failure the file is as it was and the error is the thread's last error.
[[nodiscard]] FileReplacement ReplaceFileContents(std::string_view name, std::span<const uint8_t> bytes);

// Whole-file read; false (with the error set) when the file cannot be opened or read completely.
[[nodiscard]] bool ReadWholeFile(std::string_view name, std::vector<uint8_t>& bytes);

// Local times of a file in 100-ns units since 1601 (Windows FILETIME), converted to local time.
struct FileTimes {
  uint64_t creation = 0;
  uint64_t lastAccess = 0;
  uint64_t lastWrite = 0;
};
bool GetFileTimes(std::string_view name, FileTimes& times);

// An open file. Every operation returns false on failure and leaves the error in LastErrorCode.
class File {
 public:
  enum class Mode {
    Read,         // existing file, reading
    Write,        // created anew (truncated), writing
    ReadWrite,    // existing file, reading and writing
    OpenOrCreate  // reading and writing, created when missing
  };
  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  [[nodiscard]] bool Open(std::string_view name, Mode mode);
  bool IsOpen() const { return descriptor >= 0; }
  // Reads exactly size bytes; a short read is a failure.
  [[nodiscard]] bool Read(void* buffer, size_t size);
  // Reads up to size bytes; done receives the count.
  [[nodiscard]] bool ReadSome(void* buffer, size_t size, size_t& done);
  // Writes all size bytes.
  [[nodiscard]] bool Write(const void* buffer, size_t size);
  [[nodiscard]] bool Seek(int64_t offset);
  int64_t Position() const;
  int64_t Size() const;
  // Pushes the data to the disk (fsync).
  [[nodiscard]] bool Flush();
  // Closes; false when the close reported an error.
  bool Close();

 private:
  int descriptor = -1;
};

int LastErrorCode();
std::string LastErrorText();          // UTF-8 system text of LastErrorCode
std::string ErrorText(int errorCode); // UTF-8 system text of a code
void SetLastErrorCode(int errorCode);

// Current working directory in the Windows form the engine shows and hashes ("/" kept), UTF-8.
std::string CurrentDirectory();

}  // namespace platform
