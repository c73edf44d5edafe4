#include "core/system_file_io.h"

#include <cstdio>

#include "core/file_access_error_box.h"
#include "core/file_utils.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/message_box.h"

namespace core {
namespace {

constexpr int AttemptsBeforeBox = 10;
constexpr uint32_t AttemptPauseMs = 100;

// Opens the file with the retry policy; false when the caller should give up. The box names shownName,
// the file the player knows.
bool OpenWithRetries(platform::File& file, std::string_view name, std::string_view shownName,
                     platform::File::Mode mode, bool noRetry, FileAccess access) {
  for (;;) {
    for (int attempt = 0; attempt < AttemptsBeforeBox; ++attempt) {
      if (file.Open(name, mode)) return true;
      if (noRetry) return false;
      if (attempt + 1 < AttemptsBeforeBox) platform::Sleep(AttemptPauseMs);
    }
    // Reader: Retry or Ignore (Abort ends the process inside). Writer: Retry or Cancel.
    if (FileAccessErrorBox(shownName, access) != platform::IdRetry) return false;
  }
}

}  // namespace

std::string TemporaryNameOf(std::string_view name) { return std::string(name) + ".tmp"; }

SystemFileRead ReadSystemFile(std::string_view name, bool noRetry, std::vector<uint8_t>& bytes) {
  if (!FileExists(name)) return SystemFileRead::Missing;
  platform::File file;
  if (!OpenWithRetries(file, name, name, platform::File::Mode::Read, noRetry, FileAccess::Reader))
    return SystemFileRead::Failed;
  const int64_t size = file.Size();
  if (size < 0 || static_cast<uint64_t>(size) > SIZE_MAX / 2) {
    std::fprintf(stderr, "cannot read the size of %.*s\n", static_cast<int>(name.size()), name.data());
    return SystemFileRead::Failed;
  }
  bytes.assign(static_cast<size_t>(size), 0);
  if (size > 0 && !file.Read(bytes.data(), bytes.size())) {
    std::fprintf(stderr, "cannot read %.*s\n", static_cast<int>(name.size()), name.data());
    bytes.clear();
    return SystemFileRead::Failed;
  }
  return SystemFileRead::Read;
}

bool ReplaceSystemFile(std::string_view name, bool noRetry, std::span<const uint8_t> bytes) {
  const std::string temporary = TemporaryNameOf(name);
  bool written = false;
  {
    platform::File file;
    if (!OpenWithRetries(file, temporary, name, platform::File::Mode::Write, noRetry, FileAccess::Writer))
      return false;
    written = file.Write(bytes.data(), bytes.size()) && file.Flush();
    written = file.Close() && written;
  }
  if (written && platform::RenameFile(temporary, name)) return true;
  std::fprintf(stderr, "cannot write %.*s: %s\n", static_cast<int>(name.size()), name.data(),
               platform::LastErrorText().c_str());
  platform::DeleteFile(temporary);
  return false;
}

}  // namespace core
