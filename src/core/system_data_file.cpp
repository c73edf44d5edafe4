// SystemRecord::LoadSystemData and SystemRecord::SaveSystemData: the file work around the "System.dat"
// format.
#include <cstdio>

#include "platform/clock.h"
#include "core/play_time.h"
#include "core/system_data.h"
#include "core/system_file_io.h"
#include "core/system_file_writer.h"
#include "core/system_record.h"
#include "platform/file.h"

namespace core {

bool SystemRecord::LoadSystemData(FontSettingsTable& fonts) {
  const std::string name = SystemDataPath(saveDataDirectory);
  const std::string backup = name + std::string(BackupSuffix);
  const bool noRetry = fileWriteFalseContinue != 0;

  // The main file first; when it is missing or unusable, the safety copy that a write leaves beside it.
  SystemDataContents contents;
  bool loaded = false;
  bool fromBackup = false;
  bool unreadableFileExists = false;
  std::vector<uint8_t> bytes;
  const SystemFileRead mainRead = ReadSystemFile(name, noRetry, bytes);
  if (mainRead == SystemFileRead::Read) {
    loaded = ParseSystemData(bytes, contents);
    if (!loaded) std::fprintf(stderr, "%s: the file is damaged\n", name.c_str());
  }
  // Only a file that could not be read at all is protected from being replaced: a damaged one was read,
  // holds nothing usable, and is replaced by this run's values as the game goes on.
  if (mainRead == SystemFileRead::Failed) unreadableFileExists = true;
  if (!loaded) {
    bytes.clear();
    if (ReadSystemFile(backup, noRetry, bytes) == SystemFileRead::Read &&
        ParseSystemData(bytes, contents)) {
      std::fprintf(stderr, "%s: read from %s\n", name.c_str(), backup.c_str());
      loaded = true;
      fromBackup = true;
    }
  }

  if (!loaded) {
    globalFlags.fill(0);
    // A file that is there but could not be read must not be replaced by this run's values.
    systemDataState = unreadableFileExists ? SystemDataState::LoadFailed : SystemDataState::Loaded;
    systemDataFromBackup = false;
    return false;
  }
  ApplySystemData(contents, *this, fonts);
  systemDataState = SystemDataState::Loaded;
  systemDataFromBackup = fromBackup;
  return true;
}

bool SystemRecord::SaveSystemData(const FontSettingsTable& fonts) {
  if (systemDataState == SystemDataState::NotLoaded) return true;  // never replace a file not yet read
  // The safety copy, the file and the flag that tells which of them is good change together.
  const SystemFileHold hold;
  const std::string name = SystemDataPath(saveDataDirectory);
  if (systemDataState == SystemDataState::LoadFailed) {
    std::fprintf(stderr, "%s: not written, the existing file could not be read\n", name.c_str());
    return false;
  }

  const uint32_t playTime =
      static_cast<uint32_t>(PlayTimeValue(playTimeSeconds, playStartTick, platform::TimeGetTime()));
  std::vector<uint8_t> bytes;
  if (!BuildSystemData(*this, fonts, playTime, bytes)) return false;

  // The safety copy holds the previous file while the write is in progress. When the last load had to
  // use the safety copy, it is the good one and stays as it is.
  const std::string backup = name + std::string(BackupSuffix);
  // ReplaceSystemFile never writes the file in place, so a second name keeps its old content. Either way
  // the temporaries that an earlier write cut short left beside the safety copy go.
  if (systemDataFromBackup) {
    platform::RemoveLeftoverTemporaries(backup);
  } else {
    platform::KeepUnderSecondName(name, backup);  // nothing to keep without a file
  }
  if (!ReplaceSystemFile(name, fileWriteFalseContinue != 0, bytes)) return false;
  platform::DeleteFile(backup);
  systemDataFromBackup = false;
  return true;
}

}  // namespace core
