/*
 * Calls every command family's binder once, in a fixed order: the interpreter's own families
 * first, then the core, window, sound, graphics and text families, and the save commands last.
 */
#include "shell/command_families.h"

#include "commands/core/file_extract_commands.h"
#include "commands/core/system_commands.h"
#include "commands/graphics/graphic_layer_commands.h"
#include "commands/graphics/transition_commands.h"
#include "commands/graphics/particle_commands.h"
#include "commands/sound/sound_commands.h"
#include "commands/text/area_set_commands.h"
#include "commands/text/choice_commands.h"
#include "commands/text/history_commands.h"
#include "commands/text/key_wait_commands.h"
#include "commands/text/mode_commands.h"
#include "commands/text/text_box_commands.h"
#include "commands/text/text_commands.h"
#include "commands/window/window_commands.h"
#include "save/commands/save_commands.h"
#include "script/assignment_command.h"
#include "script/command_table.h"
#include "script/control_flow_commands.h"
#include "script/time_commands.h"
#include "script/value_commands.h"

namespace shell {

// A family whose binder is not called here leaves all of its command names unbound in the command
// table.
void BindCommandFamilies() {
  script::BindAssignmentCommand();
  script::BindControlFlowCommands();
  script::BindValueCommands();
  script::BindTimeCommands();
  core::BindFileExtractCommands();
  core::BindSystemCommands();
  window::BindWindowCommands();
  sound::BindSoundCommands();
  graphics::BindGraphicLayerCommands();
  graphics::BindTransitionCommands();
  graphics::BindParticleCommands();
  text::BindTextCommands();
  text::BindKeyWaitCommands();
  text::BindModeCommands();
  text::BindChoiceCommands();
  text::BindTextBoxCommands();
  text::BindHistoryCommands();
  text::BindAreaSetCommands();
  save::BindSaveCommands();
}

}  // namespace shell
