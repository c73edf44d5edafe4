// The save commands' names in the command table.
#include "save/commands/save_commands.h"
#include "script/family_binding.h"

namespace save {

// Pairs each script command name with its handler in a static constexpr table and hands the whole
// table to BindFamily in one call.
void BindSaveCommands() {
  // Sixteen pairs, one for each command declared in save_commands.h, each handler named once. The
  // order here does not follow the header's: GraphicCreateSaveData is third. A command left out of
  // this table is never bound, even though it is declared.
  static constexpr script::CommandBinding bindings[] = {
      {"SaveDataCheck", SaveDataCheckCommand},
      {"SaveDataDelete", SaveDataDeleteCommand},
      {"GraphicCreateSaveData", GraphicCreateSaveDataCommand},
      {"SaveDataSave", SaveDataSaveCommand},
      {"SaveDataLoad", SaveDataLoadCommand},
      {"SaveDataCopy", SaveDataCopyCommand},
      {"SaveDataThumbnailChange", SaveDataThumbnailChangeCommand},
      {"SaveDataCommentChange", SaveDataCommentChangeCommand},
      {"SaveDataDisplaySetToFont", SaveDataDisplaySetToFontCommand},
      {"SaveDataDisplaySetToGraphic", SaveDataDisplaySetToGraphicCommand},
      {"SaveDataDisplaySetToDate", SaveDataDisplaySetToDateCommand},
      {"SaveDataDisplaySetToComment1", SaveDataDisplaySetToComment1Command},
      {"SaveDataDisplaySetToComment2", SaveDataDisplaySetToComment2Command},
      {"SaveDataDisplaySetToComment1Font", SaveDataDisplaySetToComment1FontCommand},
      {"SaveDataDisplaySetToComment2Font", SaveDataDisplaySetToComment2FontCommand},
      {"Index", IndexCommand},
  };
  script::BindFamily(bindings);
}

}  // namespace save
