/*
 * Gathers the window command handlers under their script names in one table and hands it to the
 * family binder. A handler may appear under more than one name: FullScreenMode and
 * FullScreenModeSet share one.
 */
#include "commands/window/window_commands.h"
#include "script/family_binding.h"

namespace window {

void BindWindowCommands() {
  // Each row pairs a script name with its handler; the table's static storage keeps it alive for
  // the whole program.
  static constexpr script::CommandBinding bindings[] = {
      {"WindowNameSet", WindowNameSet},
      {"WindowIconChange", WindowIconChange},
      {"FullScreenMode", FullScreenModeSet},
      {"FullScreenModeSet", FullScreenModeSet},
      {"FullScreenModeGet", FullScreenModeGet},
      {"Confirmation", Confirmation},
      {"SavePopMenu", SavePopMenu},
      {"LoadPopMenu", LoadPopMenu},
      {"FontPopMenu", FontPopMenu},
      {"CursorShow", CursorShow},
      {"CursorHide", CursorHide},
      {"CursorLoad", CursorLoad},
      {"MouseXPointGet", MouseXPointGet},
      {"MouseYPointGet", MouseYPointGet},
      {"MousePointSet", MousePointSet},
      {"ScriptExit", ScriptExit},
      {"Restart", Restart},
  };
  script::BindFamily(bindings);
}

}  // namespace window
