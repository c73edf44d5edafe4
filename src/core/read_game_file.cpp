#include "core/read_game_file.h"

#include <cerrno>
#include <string>

#include "core/fetch_file.h"
#include "core/file_access_error_box.h"
#include "platform/file.h"
#include "platform/message_box.h"

namespace core {
namespace {

// One read of the game folder; false with the system error set.
bool ReadFromGameFolder(std::string_view name, std::vector<uint8_t>& bytes) {
  std::string path;
  if (!platform::ResolveGamePath(name, path)) {
    platform::SetLastErrorCode(ENOENT);
    return false;
  }
  return platform::ReadWholeFile(name, bytes);
}

// The readers' box for the last error; true when the player chose Retry.
bool PlayerRetries(std::string_view name) {
  const int errorCode = platform::LastErrorCode();
  const std::string comment = platform::ErrorText(errorCode);
  return FileErrorBox(name, FileAccess::Reader, {errorCode, comment, false, platform::MbIconError}) ==
         platform::IdRetry;
}

}  // namespace

bool ReadGameFile(std::string_view name, std::vector<uint8_t>& bytes, MissingFile missing) {
  if (FetchFile(name, bytes)) return true;
  while (!ReadFromGameFolder(name, bytes)) {
    if (missing == MissingFile::Silent || !PlayerRetries(name)) return false;
  }
  return true;
}

}  // namespace core
