/*
 * Starts a menu script from a wait so that the wait resumes when the menu returns.
 */
#include "commands/text/menu_script.h"

#include "commands/text/save_calls.h"
#include "script/script_context.h"

namespace text {

void StartMenuScript(script::ScriptContext& context, std::string_view scriptName) {
  script::ScriptFrame* waiting = context.topFrame;
  if (waiting != nullptr) waiting->nextPc = waiting->pc;
  (void)SaveCheckpoint(context);
  (void)context.CallScriptFile(scriptName);
  // Only a frame the call actually pushed is marked; if no frame was pushed, the waiting frame
  // stays unmarked.
  if (context.topFrame != nullptr && context.topFrame != waiting) context.topFrame->menuFrame = 1;
}

}  // namespace text
