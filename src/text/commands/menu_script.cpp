/*
 * Opens a menu script from a wait: the wait is set to rerun, the checkpoint saved, then the script
 * called.
 */
#include "text/commands/menu_script.h"

#include "script/script_context.h"
#include "text/commands/key_wait_calls.h"

namespace text {

void StartMenuScript(script::ScriptContext& context, std::string_view scriptName) {
  script::ScriptFrame* waiting = context.topFrame;
  // The frame resumes at its current instruction, so the wait runs again after the menu.
  if (waiting != nullptr) waiting->nextPc = waiting->pc;
  (void)SaveCheckpoint(context);
  (void)context.CallScriptFile(scriptName);
  // Only a frame the call pushed is marked; a failed call marks nothing.
  if (context.topFrame != nullptr && context.topFrame != waiting) context.topFrame->menuFrame = 1;
}

}  // namespace text
