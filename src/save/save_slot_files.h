// Names of the save files and the operations on whole slot files: reading one whole, replacing one whole,
// copying, deleting, testing and dating slots.
//
// Numbered slots are "savedata.%.3d" of the slot number (slot 7 is "savedata.007"); slot 0 is the
// select-point save; named files (the checkpoint "savedata.---") keep their names. Every name is prefixed
// with "SaveDataDirectory" when "default.ini" sets one, else it is relative to the working directory.
//
// A save file is only ever replaced whole: the new bytes go to a temporary file in the same folder, which
// is flushed and renamed over the old one, so a failed or interrupted write (a full disk, a killed
// process) keeps the previous file whole, and a reader never meets a half-written file. A directory
// named like a slot is never taken for a slot file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace save {

// Largest save file read: bigger files are refused as damaged (files written here stay far below it; the
// sections' 32-bit offsets could address up to 4 GiB).
constexpr uint64_t MaxSaveFileBytes = uint64_t{512} << 20;

// The slot's file name, prefixed with the save directory when one is set.
std::string SaveSlotFileName(int32_t slot);
// A named save file ("savedata.---" is the checkpoint), prefixed with the save directory when one is set.
std::string SaveFileName(std::string_view name);
// The checkpoint written before a menu script runs.
constexpr std::string_view CheckpointFileName = "savedata.---";

// MakeSaveSlotPath: the slot's path into a buffer of `size` bytes (cut to size - 1 bytes, always ended
// with a zero; nothing when size is 0).
void MakeSaveSlotPath(int32_t slot, char* buffer, size_t size);

// True when a file (not a directory) of that name exists.
bool SaveFileExists(std::string_view path);

// How many times the readers open a file before they give up.
enum class OpenAttempts {
  Once,
  // Up to 1001 times 10 ms apart while the failure may pass (the system is short of file handles, the
  // call was interrupted); a missing or forbidden file fails at once.
  Patient,
};

// The whole file into bytes. False (bytes emptied) when it is missing, a directory, cannot be read, or
// is larger than MaxSaveFileBytes.
[[nodiscard]] bool ReadSaveFileBytes(std::string_view path, std::vector<uint8_t>& bytes,
                                     OpenAttempts attempts = OpenAttempts::Once);
// Replaces the file whole with the bytes (temporary file in the same folder, flushed, renamed). False when
// any step failed; the old file is then untouched.
[[nodiscard]] bool ReplaceSaveFileBytes(std::string_view path, std::span<const uint8_t> bytes);

// Copies a whole file over another, the same way; false (the target untouched) when the source is no
// readable file or the copy failed.
[[nodiscard]] bool CopySaveFile(std::string_view fromPath, std::string_view toPath);
// CopySaveSlot: slot onto slot. CopyFileToSaveSlot: the named file in the save directory onto the slot.
[[nodiscard]] bool CopySaveSlot(int32_t fromSlot, int32_t toSlot);
[[nodiscard]] bool CopyFileToSaveSlot(std::string_view name, int32_t slot);

// Deletes the file; true on success.
bool DeleteSaveSlot(int32_t slot);
bool DeleteSaveFile(std::string_view name);

// GetSaveSlotTime: true when the slot file exists and its times can be read; lastWrite (when given) gets
// its local last-write time in FILETIME units (100 ns since 1601), 0 otherwise.
bool GetSaveSlotTime(int32_t slot, uint64_t* lastWrite);
// The same for any save file path.
bool GetSaveFileTime(std::string_view path, uint64_t* lastWrite);

}  // namespace save
