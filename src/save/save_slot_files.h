// Names of the save files and the small operations on whole slot files.
#pragma once

#include <string>
#include <string_view>

namespace save {

// "savedata.%03d" of the slot (at least three digits), prefixed with the save directory when one is set.
std::string SaveSlotFileName(int slot);
// A named save file ("savedata.---" is the checkpoint), prefixed with the save directory when one is set.
std::string SaveFileName(std::string_view name);
// Delete the file; true on success.
bool DeleteSaveSlot(int slot);
bool DeleteSaveFile(std::string_view name);

}  // namespace save
