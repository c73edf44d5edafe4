#include "save/save_slot_files.h"

#include <cstdio>

#include "core/system_record.h"
#include "platform/file.h"

namespace save {

std::string SaveFileName(std::string_view name) {
  std::string path = core::systemRecord.saveDataDirectory;
  path.append(name);
  return path;
}

std::string SaveSlotFileName(int slot) {
  char name[32];
  std::snprintf(name, sizeof name, "savedata.%03d", slot);
  return SaveFileName(name);
}

bool DeleteSaveSlot(int slot) { return platform::DeleteFile(SaveSlotFileName(slot)); }

bool DeleteSaveFile(std::string_view name) { return platform::DeleteFile(SaveFileName(name)); }

}  // namespace save
