/*
 * Empties a frame and fills one from a loaded script: LoadScript reads and converts the file
 * through the script loader, then Adopt moves the result in, takes a new command tag from it and
 * sizes the per-record looked-up bits.
 */
#include "script/script_frame.h"

#include <utility>

#include "script/script_loader.h"

namespace script {

void ScriptFrame::Release() {
  scriptName.clear();
  scriptName.shrink_to_fit();
  script.Clear();
  expressionForms.Clear();
  commandTag = NoCommandTag;
  commandsLookedUp.clear();
  commandsLookedUp.shrink_to_fit();
  std::vector<LocalVariable>().swap(locals);
  localSlots = 0;
  codeCount = 0;
  pc = 0;
  nextPc = 0;
  strOutProgress.fill(0);
  selectId = 0;
  selectIdSet = 0;
}

void ScriptFrame::Adopt(std::string_view name, CompiledScript&& loaded, uint8_t* marks, uint32_t markCount) {
  script = std::move(loaded);
  codeCount = script.CodeCount();
  commandTag = script.NewCommandTag();
  // One bit per record, rounded up to whole 64-bit words: 65 records give 2 words.
  commandsLookedUp.assign((static_cast<size_t>(script.RecordCount()) + 63) / 64, 0);
  // The slots are made by the first write to a local.
  if (!locals.empty()) std::vector<LocalVariable>().swap(locals);
  // A local count from the script that is not above 0 gives no slots.
  localSlots = script.localCount > 0 ? script.localCount : 0;
  scriptName.assign(name);
  seenMarks = marks;
  seenMarkCount = marks != nullptr ? markCount : 0;
}

bool ScriptFrame::LoadScript(std::string_view fileName, KeptScripts* kept) {
  LoadedScript loaded;
  if (!script::LoadScript(fileName, loaded, kept)) return false;
  Adopt(fileName, std::move(loaded.script), loaded.seenMarks, loaded.seenMarkCount);
  return true;
}

}  // namespace script
