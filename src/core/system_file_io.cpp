#include "core/system_file_io.h"

#include <cstdio>

#include "core/file_access_error_box.h"
#include "core/file_utils.h"
#include "core/system_file_writer.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/message_box.h"

namespace core {
namespace {

constexpr int AttemptsBeforeBox = 10;
constexpr uint32_t AttemptPauseMs = 100;

// How one attempt to open or replace a file ended.
enum class Attempt { Done, Refused, Failed };

// Runs the attempt with the retry policy: a refusal is tried again, up to the box and as often as the
// player asks there (a refused write is given up at once when GiveUpRefusedWrites says so); a failure is
// final. True when an attempt was done. The box names shownName, the file the player knows, and is shown
// without the writing of the program's files held.
template <typename Try>
bool WithRetries(std::string_view shownName, bool noRetry, FileAccess access, Try attempt) {
  for (;;) {
    for (int tries = 0; tries < AttemptsBeforeBox; ++tries) {
      const Attempt outcome = attempt();
      if (outcome == Attempt::Done) return true;
      if (outcome == Attempt::Failed || noRetry) return false;
      if (access == FileAccess::Writer && GiveUpRefusedWrites()) return false;
      if (tries + 1 < AttemptsBeforeBox) platform::Sleep(AttemptPauseMs);
    }
    // Reader: Retry or Ignore (Abort ends the process inside). Writer: Retry or Cancel.
    int answer;
    {
      const SystemFileBoxPause pause;
      answer = FileAccessErrorBox(shownName, access);
    }
    if (answer != platform::IdRetry) return false;
  }
}

}  // namespace

SystemFileRead ReadSystemFile(std::string_view name, bool noRetry, std::vector<uint8_t>& bytes) {
  if (!FileExists(name)) return SystemFileRead::Missing;
  platform::File file;
  const bool opened = WithRetries(name, noRetry, FileAccess::Reader, [&] {
    return file.Open(name, platform::File::Mode::Read) ? Attempt::Done : Attempt::Refused;
  });
  if (!opened) return SystemFileRead::Failed;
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
  const bool replaced = WithRetries(name, noRetry, FileAccess::Writer, [&] {
    switch (platform::ReplaceFileContents(name, bytes)) {
      case platform::FileReplacement::Replaced: return Attempt::Done;
      case platform::FileReplacement::TemporaryRefused: return Attempt::Refused;
      case platform::FileReplacement::WriteFailed: return Attempt::Failed;
    }
    return Attempt::Failed;
  });
  if (replaced) return true;
  std::fprintf(stderr, "cannot write %.*s: %s\n", static_cast<int>(name.size()), name.data(),
               platform::LastErrorText().c_str());
  return false;
}

}  // namespace core
