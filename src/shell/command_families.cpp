// The one list of every command family's binder. It sits on the top floor because it is the only place
// that sees every subsystem's commands/ folder; the command table below calls it through
// script::BindCommandFamilies the first time the table is used. Each family adds one call to its binder
// here (declared in its own header) and removes its names from script/not_built_commands.cpp.
#include "core/commands/file_extract_commands.h"
#include "graphics/commands/graphic_layer_commands.h"
#include "save/commands/save_commands.h"
#include "script/assignment_command.h"
#include "script/command_table.h"
#include "script/control_flow_commands.h"
#include "script/time_commands.h"
#include "script/value_commands.h"
#include "sound/commands/sound_commands.h"
#include "text/commands/choice_commands.h"
#include "text/commands/key_wait_commands.h"
#include "text/commands/mode_commands.h"
#include "text/commands/text_commands.h"

namespace script {

void BindCommandFamilies() {
  BindAssignmentCommand();
  BindControlFlowCommands();
  BindValueCommands();
  BindTimeCommands();
  core::BindFileExtractCommands();
  sound::BindSoundCommands();
  graphics::BindGraphicLayerCommands();
  text::BindTextCommands();
  text::BindKeyWaitCommands();
  text::BindModeCommands();
  text::BindChoiceCommands();
  save::BindSaveCommands();
}

}  // namespace script
