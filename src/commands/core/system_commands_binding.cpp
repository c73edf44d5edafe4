/*
 * Registers the system commands with the script command table in one batch through BindFamily.
 * TransitionMode and TransitionSkip are extra names bound to the same handlers as their Set forms,
 * so both spellings behave the same.
 */
#include "commands/core/system_commands.h"
#include "script/family_binding.h"

namespace core {

void BindSystemCommands() {
  // Static storage keeps the table alive after this call returns.
  static constexpr script::CommandBinding bindings[] = {
      {"SaveEnableMode", SaveEnableMode},
      {"LoadEnableMode", LoadEnableMode},
      {"SubMenuEnableMode", SubMenuEnableMode},
      {"TextSpeedSet", TextSpeedSet},
      {"TextSpeedGet", TextSpeedGet},
      {"AutoSpeedSet", AutoSpeedSet},
      {"AutoSpeedGet", AutoSpeedGet},
      {"TransitionMode", TransitionModeSet},
      {"TransitionModeSet", TransitionModeSet},
      {"TransitionModeGet", TransitionModeGet},
      {"TransitionSkip", TransitionSkipSet},
      {"TransitionSkipSet", TransitionSkipSet},
      {"TransitionSkipGet", TransitionSkipGet},
      {"CursorAutoHide", CursorAutoHide},
      {"SystemDataWrite", SystemDataWrite},
      {"AlreadyDataWrite", AlreadyDataWrite},
      {"ExclusiveCheck", ExclusiveCheck},
      {"DebugModeCheck", DebugModeCheck},
  };
  script::BindFamily(bindings);
}

}  // namespace core
