#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/memory_reuse.h"

namespace platform {
namespace {

thread_local int lastErrorCode = 0;

// Records errno as the thread's last error and reports failure.
bool Fail() {
  lastErrorCode = errno;
  return false;
}

bool Fail(int errorCode) {
  lastErrorCode = errorCode;
  return false;
}

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t EpochDifference = 11644473600;

// A UTC time as local FILETIME units (100 ns since 1601), with the zone's offset at that moment.
uint64_t LocalFileTime(int64_t seconds, int64_t nanoseconds) {
  const time_t when = static_cast<time_t>(seconds);
  struct tm local;
  int64_t offset = 0;
  if (localtime_r(&when, &local) != nullptr) offset = local.tm_gmtoff;
  const int64_t total = seconds + offset + EpochDifference;
  if (total < 0) return 0;  // before 1601: no such FILETIME
  return static_cast<uint64_t>(total) * 10000000u + static_cast<uint64_t>(nanoseconds / 100);
}

// Keeps the text if it is well-formed UTF-8, with any other byte replaced by "?".
std::string SanitizeUtf8(std::string_view text) {
  std::string result;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    bool wellFormed = length != 0 && i + length <= text.size();
    for (size_t k = 1; wellFormed && k < length; ++k)
      wellFormed = (static_cast<uint8_t>(text[i + k]) & 0xC0) == 0x80;
    if (!wellFormed) {
      result.push_back('?');
      ++i;
      continue;
    }
    result.append(text.substr(i, length));
    i += length;
  }
  return result;
}

// A copy, a second name or a replaced content reaches its destination through a temporary name beside it:
// the destination's name, this marker and six letters or digits that differ from write to write. The marker keeps the form apart
// from names a player gives copies ("savedata.001.backup"), which are never taken for leftovers.
constexpr std::string_view TemporaryMarker = ".tmp-";
constexpr size_t TemporaryRandomLength = 6;

bool IsTemporaryNameOf(std::string_view name, std::string_view destinationName) {
  const size_t prefixLength = destinationName.size() + TemporaryMarker.size();
  if (name.size() != prefixLength + TemporaryRandomLength) return false;
  if (name.substr(0, destinationName.size()) != destinationName) return false;
  if (name.substr(destinationName.size(), TemporaryMarker.size()) != TemporaryMarker) return false;
  for (const char c : name.substr(prefixLength)) {
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) return false;
  }
  return true;
}

// Removes the temporaries that an earlier copy, second name or replacement onto the destination (a path on
// this system) left when it was cut short, killed between making its temporary and renaming it: nothing
// else knows their names, so each would otherwise stay for good. Only this process's own replacements make
// such names (one process per game folder), and its callers never replace one destination from two
// threads at once (the program's data files have one writer), so none is in progress while the next one
// starts. A folder of such a name is not ours and stays.
void RemoveLeftoverTemporariesAt(const std::string& destination) {
  const size_t slash = destination.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : destination.substr(0, slash);
  const std::string_view destinationName =
      slash == std::string::npos ? std::string_view(destination) : std::string_view(destination).substr(slash + 1);
  DIR* const directory = opendir(folder.c_str());
  if (directory == nullptr) return;  // the replacement itself reports what is wrong with the folder
  while (const dirent* entry = readdir(directory)) {
    if (IsTemporaryNameOf(entry->d_name, destinationName)) unlinkat(dirfd(directory), entry->d_name, 0);
  }
  closedir(directory);
}

// True when both paths are names of one file (hard links of each other).
bool NamesOfOneFile(const std::string& first, const std::string& second) {
  struct stat firstStatus;
  struct stat secondStatus;
  return lstat(first.c_str(), &firstStatus) == 0 && lstat(second.c_str(), &secondStatus) == 0 &&
         firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino;
}

}  // namespace

int LastErrorCode() { return lastErrorCode; }
void SetLastErrorCode(int errorCode) { lastErrorCode = errorCode; }
std::string LastErrorText() { return ErrorText(lastErrorCode); }

std::string ErrorText(int errorCode) {
  char buffer[256];
  // The GNU strerror_r returns either the buffer or a static text.
  const char* text = strerror_r(errorCode, buffer, sizeof buffer);
  return SanitizeUtf8(text != nullptr ? text : "");
}

bool FileExistsPlain(std::string_view name) {
  struct stat status;
  const std::string path = ResolvePath(name);
  if (stat(path.c_str(), &status) != 0) return Fail();
  return !S_ISDIR(status.st_mode);
}

bool DirectoryExistsPlain(std::string_view name) {
  struct stat status;
  const std::string path = ResolvePath(name);
  if (stat(path.c_str(), &status) != 0) return Fail();
  return S_ISDIR(status.st_mode);
}

bool CreateDirectory(std::string_view name) {
  const std::string path = ResolvePath(name);
  if (mkdir(path.c_str(), 0777) != 0) return Fail();
  return true;
}

bool DeleteFile(std::string_view name) {
  const std::string path = ResolvePath(name);
  if (unlink(path.c_str()) != 0) return Fail();
  return true;
}

namespace {

// Creates a new file of the temporary form beside the destination, with the permissions a plain new file
// gets (0666 less the umask). Returns its descriptor and its name, or -1 with errno set. The six letters
// come from the process, the time and a count: enough that another name is seldom taken, and O_EXCL makes
// sure that no name in use is ever reused.
int CreateTemporaryFor(const std::string& destination, std::string& temporary) {
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::atomic<uint64_t> calls{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // splitmix64 of the three, so that names made one after the other look nothing alike.
    uint64_t mixed = static_cast<uint64_t>(now.tv_nsec) ^ static_cast<uint64_t>(now.tv_sec) << 30 ^
                     static_cast<uint64_t>(getpid()) << 42 ^ calls.fetch_add(0x9E3779B97F4A7C15);
    mixed = (mixed ^ mixed >> 30) * 0xBF58476D1CE4E5B9;
    mixed = (mixed ^ mixed >> 27) * 0x94D049BB133111EB;
    mixed ^= mixed >> 31;
    temporary = destination + std::string(TemporaryMarker);
    for (size_t i = 0; i < TemporaryRandomLength; ++i, mixed /= sizeof Letters - 1)
      temporary.push_back(Letters[mixed % (sizeof Letters - 1)]);
    int descriptor;
    do {
      descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  errno = EEXIST;
  return -1;
}

// Writes all the bytes to the descriptor; 0, or the error that stopped it.
int WriteAll(int descriptor, const uint8_t* bytes, size_t size) {
  size_t written = 0;
  while (written < size) {
    const ssize_t result = write(descriptor, bytes + written, size - written);
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0) return result < 0 ? errno : ENOSPC;
    written += static_cast<size_t>(result);
  }
  return 0;
}

// Ends a temporary that has been written in full: flushes it to the disk, closes it and renames it over the
// destination. On any failure the temporary is removed and the error recorded.
bool FinishTemporary(int output, const std::string& temporary, const std::string& destination) {
  if (fsync(output) != 0) {
    const int errorCode = errno;
    close(output);
    unlink(temporary.c_str());
    return Fail(errorCode);
  }
  if (close(output) != 0 || rename(temporary.c_str(), destination.c_str()) != 0) {
    const int errorCode = errno;
    unlink(temporary.c_str());
    return Fail(errorCode);
  }
  return true;
}

// CopyFile onto a destination already resolved to a path on this system.
bool CopyToPath(std::string_view from, const std::string& destination) {
  File source;
  if (!source.Open(from, File::Mode::Read)) return false;
  // The copy is written beside the destination and renamed over it, so a failed copy never leaves a
  // half-written destination behind.
  std::string temporary;
  const int output = CreateTemporaryFor(destination, temporary);
  if (output < 0) return Fail();
  auto abandon = [&](int errorCode) {
    close(output);
    unlink(temporary.c_str());
    return Fail(errorCode);
  };
  uint8_t buffer[65536];
  for (;;) {
    size_t done = 0;
    if (!source.ReadSome(buffer, sizeof buffer, done)) return abandon(lastErrorCode);
    if (done == 0) break;
    if (const int errorCode = WriteAll(output, buffer, done); errorCode != 0) return abandon(errorCode);
  }
  // The copy keeps the source's permission bits.
  struct stat sourceStatus;
  const std::string sourcePath = ResolvePath(from);
  if (stat(sourcePath.c_str(), &sourceStatus) == 0) fchmod(output, sourceStatus.st_mode & 07777);
  return FinishTemporary(output, temporary, destination);
}

}  // namespace

bool CopyFile(std::string_view from, std::string_view to) {
  const std::string destination = ResolvePath(to);
  RemoveLeftoverTemporariesAt(destination);
  return CopyToPath(from, destination);
}

void RemoveLeftoverTemporaries(std::string_view to) { RemoveLeftoverTemporariesAt(ResolvePath(to)); }

bool KeepUnderSecondName(std::string_view from, std::string_view to) {
  const std::string source = ResolvePath(from);
  const std::string destination = ResolvePath(to);
  RemoveLeftoverTemporariesAt(destination);
  // The second name is made beside the destination and renamed over it, so a failure leaves the
  // destination as it was. The temporary only finds a free name; the link takes it.
  std::string temporary;
  const int reserved = CreateTemporaryFor(destination, temporary);
  if (reserved < 0) return Fail();
  close(reserved);
  unlink(temporary.c_str());
  if (link(source.c_str(), temporary.c_str()) != 0) {
    const int errorCode = errno;
    if (errorCode == ENOENT) return Fail(errorCode);  // nothing to keep
    return CopyToPath(from, destination);             // a file system without links, say
  }
  // When the destination already is a name of the same file (a write that failed after making it left
  // it so), there is nothing to do; rename(2) would succeed without doing anything and leave the
  // temporary name behind.
  if (NamesOfOneFile(temporary, destination)) {
    unlink(temporary.c_str());
    return true;
  }
  if (rename(temporary.c_str(), destination.c_str()) != 0) {
    const int errorCode = errno;
    unlink(temporary.c_str());
    return Fail(errorCode);
  }
  return true;
}

FileReplacement ReplaceFileContents(std::string_view name, std::span<const uint8_t> bytes) {
  const std::string destination = ResolvePath(name);
  RemoveLeftoverTemporariesAt(destination);
  std::string temporary;
  const int output = CreateTemporaryFor(destination, temporary);
  if (output < 0) {
    Fail();
    return FileReplacement::TemporaryRefused;
  }
  if (const int errorCode = WriteAll(output, bytes.data(), bytes.size()); errorCode != 0) {
    close(output);
    unlink(temporary.c_str());
    Fail(errorCode);
    return FileReplacement::WriteFailed;
  }
  return FinishTemporary(output, temporary, destination) ? FileReplacement::Replaced : FileReplacement::WriteFailed;
}

bool ReadWholeFile(std::string_view name, std::vector<uint8_t>& bytes) {
  File file;
  if (!file.Open(name, File::Mode::Read)) return false;
  std::vector<uint8_t> data;
  try {
    // Read straight into the result; the size is only a first guess (the file may grow or shrink while
    // it is read), so reading goes on until the end of the file.
    const int64_t size = file.Size();
    size_t filled = 0;
    const size_t firstGuess = size > 0 ? static_cast<size_t>(size) + 1 : 65536;
    data.reserve(firstGuess);
    // A large file's pages made ready in one call cost the kernel less than one fault each.
    PrepareLargeForWriting(data.data(), firstGuess);
    data.resize(firstGuess);
    for (;;) {
      if (filled == data.size()) data.resize(data.size() * 2);
      size_t done = 0;
      if (!file.ReadSome(data.data() + filled, data.size() - filled, done)) return false;
      if (done == 0) break;
      filled += done;
    }
    data.resize(filled);
  } catch (const std::bad_alloc&) {
    return Fail(ENOMEM);
  } catch (const std::length_error&) {
    return Fail(EFBIG);
  }
  bytes = std::move(data);
  return true;
}

bool GetFileTimes(std::string_view name, FileTimes& times) {
  const std::string path = ResolvePath(name);
  struct statx status;
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) return Fail();
  // File systems without a birth time give the last write as the creation time.
  const statx_timestamp& birth = (status.stx_mask & STATX_BTIME) ? status.stx_btime : status.stx_mtime;
  times.creation = LocalFileTime(birth.tv_sec, birth.tv_nsec);
  times.lastAccess = LocalFileTime(status.stx_atime.tv_sec, status.stx_atime.tv_nsec);
  times.lastWrite = LocalFileTime(status.stx_mtime.tv_sec, status.stx_mtime.tv_nsec);
  return true;
}

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(std::strlen(buffer.c_str()));
      return buffer;
    }
    if (errno != ERANGE || buffer.size() > (1u << 20)) {
      Fail();
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
}

// File

File::~File() { Close(); }

bool File::Open(std::string_view name, Mode mode) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::Write: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::OpenOrCreate: flags |= O_RDWR | O_CREAT; break;
  }
  const std::string path = ResolvePath(name);
  int opened;
  do {
    opened = open(path.c_str(), flags, 0666);
  } while (opened < 0 && errno == EINTR);
  if (opened < 0) return Fail();
  // A directory opens for reading on this system but is no file to read.
  struct stat status;
  if (fstat(opened, &status) != 0) {
    const int errorCode = errno;
    close(opened);
    return Fail(errorCode);
  }
  if (S_ISDIR(status.st_mode)) {
    close(opened);
    return Fail(EISDIR);
  }
  Close();
  descriptor = opened;
  return true;
}

bool File::Read(void* buffer, size_t size) {
  size_t done = 0;
  if (!ReadSome(buffer, size, done)) return false;
  if (done < size) return Fail(ENODATA);
  return true;
}

bool File::ReadSome(void* buffer, size_t size, size_t& done) {
  done = 0;
  if (descriptor < 0) return Fail(EBADF);
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (done < size) {
    const ssize_t result = read(descriptor, bytes + done, size - done);
    if (result < 0 && errno == EINTR) continue;
    if (result < 0) return Fail();
    if (result == 0) break;
    done += static_cast<size_t>(result);
  }
  return true;
}

bool File::Write(const void* buffer, size_t size) {
  if (descriptor < 0) return Fail(EBADF);
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  size_t done = 0;
  while (done < size) {
    const ssize_t result = write(descriptor, bytes + done, size - done);
    if (result < 0 && errno == EINTR) continue;
    if (result < 0) return Fail();
    if (result == 0) return Fail(ENOSPC);
    done += static_cast<size_t>(result);
  }
  return true;
}

bool File::Seek(int64_t offset) {
  if (descriptor < 0) return Fail(EBADF);
  if (offset < 0) return Fail(EINVAL);
  if (lseek(descriptor, static_cast<off_t>(offset), SEEK_SET) < 0) return Fail();
  return true;
}

int64_t File::Position() const {
  if (descriptor < 0) return -1;
  return lseek(descriptor, 0, SEEK_CUR);
}

int64_t File::Size() const {
  if (descriptor < 0) return -1;
  struct stat status;
  if (fstat(descriptor, &status) != 0) return -1;
  return status.st_size;
}

bool File::Flush() {
  if (descriptor < 0) return Fail(EBADF);
  if (fsync(descriptor) != 0) return Fail();
  return true;
}

bool File::Close() {
  if (descriptor < 0) return true;
  const int closing = descriptor;
  descriptor = -1;
  // After close(2) the descriptor is gone even when it reports an error, so it is never retried.
  if (close(closing) != 0) return Fail();
  return true;
}

}  // namespace platform
