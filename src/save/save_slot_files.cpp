/*
 * Maps slot numbers and names to paths under the save directory and performs whole-file operations
 * on them. Every path goes through SaveFileName, which appends to
 * core::systemRecord.saveDataDirectory as it stands, adding no separator. Reads go through
 * OpenForReading, which retries open failures that may pass when asked to. Replacement goes
 * through core::ReplaceSystemFile.
 */
#include "save/save_slot_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/file_utils.h"
#include "core/system_file_io.h"
#include "core/system_record.h"
#include "platform/clock.h"
#include "platform/file.h"

namespace save {
namespace {

// Patient means up to 1001 opens with at most 1000 pauses of 10 ms between them, about 10 s of
// waiting before giving up.
constexpr int PatientAttempts = 1001;
constexpr uint32_t AttemptPauseMs = 10;

// Failures of an open that may pass if it is tried again a little later.
bool MayPass(int errorCode) {
  // Only these codes lead to another try; any other code, such as a missing file, ends the
  // attempts at once.
  return errorCode == EINTR || errorCode == EAGAIN || errorCode == EBUSY || errorCode == ENFILE ||
         errorCode == EMFILE || errorCode == ETXTBSY;
}

bool OpenForReading(platform::File& file, std::string_view path, OpenAttempts attempts) {
  const int tries = attempts == OpenAttempts::Patient ? PatientAttempts : 1;
  for (int attempt = 0; attempt < tries; ++attempt) {
    if (file.Open(path, platform::File::Mode::Read)) return true;
    if (!MayPass(platform::LastErrorCode())) return false;
    // No pause follows the last attempt.
    if (attempt + 1 < tries) platform::Sleep(AttemptPauseMs);
  }
  return false;
}

}  // namespace

std::string SaveFileName(std::string_view name) {
  std::string path = core::systemRecord.saveDataDirectory;
  // No separator is inserted: "saves/" and "savedata.007" give "saves/savedata.007"; an empty
  // directory leaves the bare name, relative to the working directory.
  path.append(name);
  return path;
}

std::string SaveSlotFileName(int32_t slot) {
  char name[32];
  // At least three digits, zero-padded (the precision pads; a "0" flag would be ignored beside it).
  std::snprintf(name, sizeof name, "savedata.%.3d", slot);
  return SaveFileName(name);
}

void MakeSaveSlotPath(int32_t slot, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  const std::string path = SaveSlotFileName(slot);
  // The path is cut to fit: with size 8, seven bytes are copied and the zero goes at index 7.
  const size_t length = std::min(path.size(), size - 1);
  std::memcpy(buffer, path.data(), length);
  buffer[length] = 0;
}

bool SaveFileExists(std::string_view path) { return platform::FileExistsPlain(path); }

bool ReadSaveFileBytes(std::string_view path, std::vector<uint8_t>& bytes, OpenAttempts attempts) {
  bytes.clear();
  platform::File file;
  if (!OpenForReading(file, path, attempts)) return false;
  const int64_t size = file.Size();
  // A negative size means the size could not be read.
  if (size < 0) return false;
  // Checked before the buffer is allocated, so an oversized file never allocates its size.
  if (static_cast<uint64_t>(size) > MaxSaveFileBytes) {
    std::fprintf(stderr, "save file %.*s is too large (%lld bytes)\n", static_cast<int>(path.size()), path.data(),
                 static_cast<long long>(size));
    return false;
  }
  std::vector<uint8_t> data(static_cast<size_t>(size));
  // An empty file succeeds with empty bytes, and Read is not called for it.
  if (!data.empty() && !file.Read(data.data(), data.size())) return false;
  // Bytes are set only on full success; every earlier false leaves them cleared.
  bytes = std::move(data);
  return true;
}

bool ReplaceSaveFileBytes(std::string_view path, std::span<const uint8_t> bytes) {
  return core::ReplaceSystemFile(path, /*noRetry=*/true, bytes);
}

bool CopySaveFile(std::string_view fromPath, std::string_view toPath) {
  // A missing source, or a directory, fails here without calling the copier.
  if (!SaveFileExists(fromPath)) return false;
  return platform::CopyFile(fromPath, toPath);
}

bool CopySaveSlot(int32_t fromSlot, int32_t toSlot) {
  return CopySaveFile(SaveSlotFileName(fromSlot), SaveSlotFileName(toSlot));
}

bool CopyFileToSaveSlot(std::string_view name, int32_t slot) {
  return CopySaveFile(SaveFileName(name), SaveSlotFileName(slot));
}

bool DeleteSaveSlot(int32_t slot) { return platform::DeleteFile(SaveSlotFileName(slot)); }

bool DeleteSaveFile(std::string_view name) { return platform::DeleteFile(SaveFileName(name)); }

bool GetSaveFileTime(std::string_view path, uint64_t* lastWrite) {
  // Zeroed first, so every false return leaves 0.
  if (lastWrite != nullptr) *lastWrite = 0;
  if (!SaveFileExists(path)) return false;
  return core::GetLocalFileTimes(path, nullptr, nullptr, lastWrite);
}

bool GetSaveSlotTime(int32_t slot, uint64_t* lastWrite) { return GetSaveFileTime(SaveSlotFileName(slot), lastWrite); }

}  // namespace save
