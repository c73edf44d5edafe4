/*
 * Holds the script command table, binds its handlers once, and lets callers look up, bind and
 * replace them; it also writes integer argument cells and builds command results. Names map to
 * table indices by a linear, case-sensitive search, so "If" and "if" are separate entries.
 * Handlers start null and are filled by whatever the installed bindCommandFamilies hook runs,
 * which GetCommandTable calls the first time it is reached. BindCommand only fills empty slots,
 * while SwapCommandHandler overwrites them. SetInt gives a script its own copy of a shared pool
 * before writing into it and redirects the cells that pointed into the old one.
 */
#include "script/command_table.h"

#include <cstring>
#include <mutex>

#include "script/compiled_script.h"
#include "script/script_hooks.h"

namespace script {

namespace {

// Every command in table order, with whether it also runs in restricted mode. Handlers are bound once,
// by GetCommandTable.
CommandTable commandTable = {{
    {"StrOut", nullptr, 0},
    {"StrOutNW", nullptr, 0},
    {"StrOutNWC", nullptr, 0},
    {"=", nullptr, 1},
    {"If", nullptr, 1},
    {"if", nullptr, 1},
    {"Random", nullptr, 1},
    {"LF", nullptr, 0},
    {"PF", nullptr, 0},
    {"KeyWaitTTELoop", nullptr, 0},
    {"KeyWaitTTE", nullptr, 0},
    {"KeyWait", nullptr, 0},
    {"KeyWaitNA", nullptr, 0},
    {"RubyFontSet", nullptr, 1},
    {"GraphicScroll", nullptr, 1},
    {"GraphicScrollLoop", nullptr, 1},
    {"GraphicScrollWait", nullptr, 0},
    {"GraphicCopy", nullptr, 1},
    {"GraphicCopy2", nullptr, 1},
    {"GraphicLoadHide", nullptr, 1},
    {"GraphicLoadHideADD", nullptr, 1},
    {"GraphicLoadHideSUB", nullptr, 1},
    {"GraphicLoad", nullptr, 1},
    {"GraphicLoadADD", nullptr, 1},
    {"GraphicLoadSUB", nullptr, 1},
    {"GraphicMove", nullptr, 1},
    {"GraphicFilter", nullptr, 1},
    {"GraphicTransmittance", nullptr, 1},
    {"GraphicTransmittanceScroll", nullptr, 1},
    {"GraphicTransmittanceScrollWait", nullptr, 0},
    {"GraphicDelete", nullptr, 1},
    {"GraphicShow", nullptr, 1},
    {"GraphicHide", nullptr, 1},
    {"GraphicSwap", nullptr, 1},
    {"GraphicCache", nullptr, 0},
    {"GraphicCacheDelete", nullptr, 0},
    {"GraphicTextRect", nullptr, 1},
    {"KeyWaitGraphicShow", nullptr, 0},
    {"KeyWaitGraphicHide", nullptr, 0},
    {"GraphicScale", nullptr, 1},
    {"GraphicScaleCenter", nullptr, 1},
    {"GraphicScaleScroll", nullptr, 1},
    {"GraphicRotate", nullptr, 1},
    {"GraphicRotateCenter", nullptr, 1},
    {"GraphicRotateScroll", nullptr, 1},
    {"GraphicRotateScrollLoop", nullptr, 1},
    {"FontSet", nullptr, 1},
    {"TextWindowSet", nullptr, 0},
    {"WindowNameSet", nullptr, 1},
    {"ScriptCall", nullptr, 1},
    {"ScriptJump", nullptr, 0},
    {"DrawStop", nullptr, 1},
    {"DrawStart", nullptr, 1},
    {"Transition", nullptr, 0},
    {"UserTransition", nullptr, 0},
    {"SoundLoad", nullptr, 1},
    {"SoundLoadStream", nullptr, 1},
    {"SoundDelete", nullptr, 1},
    {"SoundDeleteToFade", nullptr, 1},
    {"SoundPlayLoop", nullptr, 1},
    {"SoundPlay", nullptr, 1},
    {"SoundPlayOneOnly", nullptr, 1},
    {"SoundStop", nullptr, 1},
    {"SoundStopToFade", nullptr, 1},
    {"SoundLoopSet", nullptr, 1},
    {"SoundLoopGet", nullptr, 1},
    {"SoundVolume", nullptr, 1},
    {"SoundVolumeToFade", nullptr, 1},
    {"SoundStopALL", nullptr, 1},
    {"SoundPlayWait", nullptr, 0},
    {"SoundPlayCheck", nullptr, 1},
    {"SoundSilentSet", nullptr, 1},
    {"SoundSilentGet", nullptr, 1},
    {"TextBoxSet", nullptr, 0},
    {"TextBoxDelete", nullptr, 0},
    {"TextBoxStringGet", nullptr, 0},
    {"TextBoxStringSet", nullptr, 0},
    {"TextWindowInvisible", nullptr, 0},
    {"HistoryMode", nullptr, 0},
    {"TextColor", nullptr, 0},
    {"TextShadowColor", nullptr, 0},
    {"TextBorderColor", nullptr, 0},
    {"TextAlreadyColor", nullptr, 0},
    {"TimerStart", nullptr, 1},
    {"TimerWait", nullptr, 0},
    {"TimerGet", nullptr, 1},
    {"sin", nullptr, 1},
    {"cos", nullptr, 1},
    {"tan", nullptr, 1},
    {"Return", nullptr, 0},
    {"Restart", nullptr, 0},
    {"SelectMode", nullptr, 0},
    {"SelectPosition", nullptr, 0},
    {"SelectTransitionSet", nullptr, 1},
    {"SelectTTELoop", nullptr, 0},
    {"SelectTTE", nullptr, 0},
    {"SelectFunctionSet", nullptr, 0},
    {"SelectFunctionGet", nullptr, 0},
    {"SelectID", nullptr, 0},
    {"Select", nullptr, 0},
    {"Case", nullptr, 0},
    {"Case2", nullptr, 0},
    {"TTE", nullptr, 0},
    {"MouseSelectTTELoop", nullptr, 0},
    {"MouseSelectTTE", nullptr, 0},
    {"MouseSelectFunctionSet", nullptr, 0},
    {"MouseSelectFunctionGet", nullptr, 0},
    {"MouseSelect", nullptr, 0},
    {"MouseCase", nullptr, 0},
    {"MouseCase2", nullptr, 0},
    {"MouseKeyCase", nullptr, 0},
    {"KeyCase", nullptr, 0},
    {"KeyTableCase", nullptr, 0},
    {"IndicateUsualCase", nullptr, 0},
    {"IndicateCase", nullptr, 0},
    {"IndicateUsualTimeCase", nullptr, 0},
    {"TimeInterrupt", nullptr, 0},
    {"AlreadyIndicatePreceding", nullptr, 0},
    {"GraphicFontSet", nullptr, 0},
    {"GraphicFont", nullptr, 0},
    {"OriginalFontSet", nullptr, 0},
    {"OriginalFont", nullptr, 0},
    {"Wait", nullptr, 0},
    {"Effect", nullptr, 0},
    {"SnowEffect", nullptr, 1},
    {"SakuraEffect", nullptr, 1},
    {"Snow", nullptr, 1},
    {"StringLength", nullptr, 1},
    {"FlagReset", nullptr, 1},
    {"ScriptSkipMode", nullptr, 0},
    {"ScriptSkipReset", nullptr, 0},
    {"AllSkipModeReset", nullptr, 0},
    {"SkipModeReset", nullptr, 0},
    {"AutoModeReset", nullptr, 0},
    {"AlreadySkipModeReset", nullptr, 0},
    {"SkipModeSet", nullptr, 0},
    {"AutoModeSet", nullptr, 0},
    {"AlreadySkipModeSet", nullptr, 0},
    {"SkipModeCheck", nullptr, 0},
    {"AutoModeCheck", nullptr, 0},
    {"AlreadySkipModeCheck", nullptr, 0},
    {"SkipModeCancelLKey", nullptr, 0},
    {"AutoModeCancelLKey", nullptr, 0},
    {"AlreadySkipModeCancelLKey", nullptr, 0},
    {"StrIn", nullptr, 0},
    {"MouseXPointGet", nullptr, 1},
    {"MouseYPointGet", nullptr, 1},
    {"MousePointSet", nullptr, 1},
    {"CDPlayMode", nullptr, 1},
    {"CD", nullptr, 1},
    {"CDNameSet", nullptr, 0},
    {"Year", nullptr, 1},
    {"Month", nullptr, 1},
    {"Day", nullptr, 1},
    {"Hour", nullptr, 1},
    {"Minute", nullptr, 1},
    {"Second", nullptr, 1},
    {"Millisecond", nullptr, 1},
    {"Week", nullptr, 1},
    {"PlayTime", nullptr, 1},
    {"PlayTimeReset", nullptr, 1},
    {"NumberToString", nullptr, 1},
    {"SaveEnableMode", nullptr, 0},
    {"LoadEnableMode", nullptr, 0},
    {"CDWait", nullptr, 0},
    {"SavePopMenu", nullptr, 0},
    {"LoadPopMenu", nullptr, 0},
    {"SaveDataCheck", nullptr, 1},
    {"SaveDataDelete", nullptr, 1},
    {"GraphicCreateSaveData", nullptr, 1},
    {"SaveDataSave", nullptr, 0},
    {"SaveDataLoad", nullptr, 0},
    {"SaveDataCopy", nullptr, 1},
    {"SaveDataThumbnailChange", nullptr, 1},
    {"SaveDataCommentChange", nullptr, 1},
    {"ScriptExit", nullptr, 0},
    {"CDPlayTime", nullptr, 1},
    {"CDSilentSet", nullptr, 1},
    {"CDSilentGet", nullptr, 1},
    {"SoundGroupSet", nullptr, 1},
    {"SoundGroupVolumeSet", nullptr, 1},
    {"SoundGroupVolumeSetToFade", nullptr, 0},
    {"SoundGroupVolumeGet", nullptr, 1},
    {"SoundGroupSilentSet", nullptr, 1},
    {"SoundGroupSilentSetToFade", nullptr, 0},
    {"SoundGroupSilentGet", nullptr, 1},
    {"SoundGroupAutomodeSkipSet", nullptr, 1},
    {"SoundGroupAutomodeSkipGet", nullptr, 1},
    {"SoundGroupRestrainTarget", nullptr, 1},
    {"FontPopMenu", nullptr, 0},
    {"TextSpeedSet", nullptr, 1},
    {"TextSpeedGet", nullptr, 1},
    {"AutoSpeedSet", nullptr, 1},
    {"AutoSpeedGet", nullptr, 1},
    {"TransitionMode", nullptr, 1},
    {"TransitionModeSet", nullptr, 1},
    {"TransitionModeGet", nullptr, 1},
    {"TransitionSkip", nullptr, 1},
    {"TransitionSkipSet", nullptr, 1},
    {"TransitionSkipGet", nullptr, 1},
    {"FullScreenMode", nullptr, 1},
    {"FullScreenModeSet", nullptr, 1},
    {"FullScreenModeGet", nullptr, 1},
    {"KeyWaitIcon", nullptr, 1},
    {"KeyWaitIconPositionSet", nullptr, 1},
    {"KeyWaitIconNumber", nullptr, 1},
    {"HistoryTextColor", nullptr, 0},
    {"HistoryReset", nullptr, 0},
    {"HistoryRecord", nullptr, 0},
    {"HistoryWindowSet", nullptr, 0},
    {"HistorySoundGroupSet", nullptr, 0},
    {"HistorySoundIconSet", nullptr, 0},
    {"HistorySoundNumberSet", nullptr, 0},
    {"HistoryExitToNext", nullptr, 0},
    {"MIDIPlay", nullptr, 1},
    {"MIDIStop", nullptr, 1},
    {"SpriteCreate", nullptr, 1},
    {"SpriteCreateHide", nullptr, 1},
    {"SpriteShow", nullptr, 1},
    {"SpriteHide", nullptr, 1},
    {"SpriteMove", nullptr, 1},
    {"SpriteDelete", nullptr, 1},
    {"SpriteMotionWait", nullptr, 0},
    {"MoviePlay", nullptr, 0},
    {"MovieVolumeSet", nullptr, 1},
    {"MovieVolumeGet", nullptr, 1},
    {"AreaSetHistoryMode", nullptr, 0},
    {"AreaSetSkip", nullptr, 0},
    {"AreaSetAlreadySkip", nullptr, 0},
    {"AreaSetAutoMode", nullptr, 0},
    {"AreaSetWindowErase", nullptr, 0},
    {"AreaSetHistoryNext", nullptr, 0},
    {"AreaSetHistoryPrev", nullptr, 0},
    {"AreaSetHistoryPageNext", nullptr, 0},
    {"AreaSetHistoryPagePrev", nullptr, 0},
    {"AreaSetHistoryPageSize", nullptr, 0},
    {"AreaSetHistoryLast", nullptr, 0},
    {"AreaSetHistoryHead", nullptr, 0},
    {"AreaSetHistoryExit", nullptr, 0},
    {"AreaSetHistoryMouseR", nullptr, 0},
    {"AreaSetHistoryIndicate", nullptr, 0},
    {"AreaSetSkipCheck", nullptr, 0},
    {"AreaSetAlreadySkipCheck", nullptr, 0},
    {"AreaSetMouseLeftScript", nullptr, 0},
    {"AreaSetIndicate", nullptr, 0},
    {"IconSetAutoMode", nullptr, 0},
    {"IconSetAlreadySkip", nullptr, 0},
    {"IconSetSkip", nullptr, 0},
    {"IconSetAlready", nullptr, 0},
    {"SubMenuScript", nullptr, 0},
    {"SubMenuEnableMode", nullptr, 0},
    {"DefaultFontSet", nullptr, 0},
    {"DefaultTextWindowGroup", nullptr, 0},
    {"DefaultFontEffect", nullptr, 0},
    {"DefaultTextShadowColor", nullptr, 0},
    {"DefaultTextBorderColor", nullptr, 0},
    {"DefaultKeyinSoundStopSet", nullptr, 0},
    {"DefaultKeyinSoundStopGet", nullptr, 0},
    {"AlreadyNoWaitModeSet", nullptr, 0},
    {"AlreadyNoWaitModeGet", nullptr, 0},
    {"SaveDataDisplaySetToFont", nullptr, 0},
    {"SaveDataDisplaySetToGraphic", nullptr, 0},
    {"SaveDataDisplaySetToDate", nullptr, 0},
    {"SaveDataDisplaySetToComment1", nullptr, 0},
    {"SaveDataDisplaySetToComment2", nullptr, 0},
    {"SaveDataDisplaySetToComment1Font", nullptr, 0},
    {"SaveDataDisplaySetToComment2Font", nullptr, 0},
    {"Confirmation", nullptr, 0},
    {"NowScriptStateGet", nullptr, 0},
    {"SystemDataWrite", nullptr, 0},
    {"AlreadyDataWrite", nullptr, 0},
    {"CursorShow", nullptr, 1},
    {"CursorHide", nullptr, 1},
    {"CursorLoad", nullptr, 1},
    {"CursorAutoHide", nullptr, 1},
    {"Index", nullptr, 1},
    {"FileExtract", nullptr, 0},
    {"FileExtractDialog", nullptr, 0},
    {"FileExistCheck", nullptr, 0},
    {"WindowIconChange", nullptr, 1},
    {"DebugModeCheck", nullptr, 1},
    {"ExclusiveCheck", nullptr, 0},
    {"", nullptr, 0},
}};

// Makes the binding run at most once, even when several threads ask for the table at the same
// time. It is spent even when no hook is installed, so a hook installed later is never run by
// GetCommandTable.
std::once_flag bindOnce;

// Without an installed bindCommandFamilies hook, every handler stays null until BindCommand or
// SwapCommandHandler sets it.
void BindAll() {
  if (const auto bindCommandFamilies = InstalledScriptHooks().bindCommandFamilies) bindCommandFamilies();
}

}  // namespace

// Readers of handlers should come through here, since the first call is what binds them. The
// returned reference stays valid for the program's life, because the table is a namespace-scope
// object.
const CommandTable& GetCommandTable() {
  std::call_once(bindOnce, BindAll);
  return commandTable;
}

// Returns the index of the first entry whose name matches exactly, or EndOfTableIndex when none
// does. The loop stops before EndOfTableIndex, so the trailing empty-name entry is never matched,
// and an empty name returns at once for the same reason. It does not trigger binding. Example:
// FindCommand("=") returns 3, after StrOut, StrOutNW and StrOutNWC.
int32_t FindCommand(std::string_view name) {
  if (name.empty()) return EndOfTableIndex;
  for (int32_t index = 0; index < EndOfTableIndex; ++index) {
    // Compares by content, so `name` need not share storage with the table's literals. A name
    // listed twice would always resolve to its first entry.
    if (commandTable[index].name == name) return index;
  }
  return EndOfTableIndex;
}

// Fills a command's slot only while it is empty. It returns false for an unknown name, a null
// handler or a slot already bound, so a second binder for the same name cannot replace the first.
// It neither triggers binding nor takes a lock.
bool BindCommand(std::string_view name, CommandHandler handler) {
  int32_t index = FindCommand(name);
  if (index == EndOfTableIndex || handler == nullptr) return false;
  if (commandTable[index].handler != nullptr) return false;
  commandTable[index].handler = handler;
  return true;
}

// Replaces a handler unconditionally and returns the one it displaced, so a caller can wrap a
// handler and put it back later. Binding is forced first; otherwise the later one-time binding
// would be refused by BindCommand for the swapped-in slot. A null handler unbinds the command. An
// unknown name also returns null, which cannot be told apart from a command that had no handler.
CommandHandler SwapCommandHandler(std::string_view name, CommandHandler handler) {
  GetCommandTable();
  int32_t index = FindCommand(name);
  if (index == EndOfTableIndex) return nullptr;
  CommandHandler old = commandTable[index].handler;
  commandTable[index].handler = handler;
  return old;
}

// Writes an integer through an integer cell's data pointer. It returns false for any other cell
// kind or for a cell without data, and then nothing is changed.
bool Arguments::SetInt(int32_t index, int32_t value) const {
  const ArgumentCell& cell = Cell(index);
  if (cell.kind != ArgumentCell::Kind::Integer || cell.data == nullptr) return false;
  if (script != nullptr) {
    // A cell into a pool that other frames share: the frame gets its own pool, and the cells that pointed
    // into the shared one point at the same bytes of the copy.
    const std::span<const uint8_t> shared = script->Pool();
    // Tests addresses against the old pool range captured above, before MakePoolOwn replaces the
    // pool. The addresses are compared as integers, so pointers into different objects can be
    // compared.
    const auto inside = [&](const void* data) {
      const auto address = reinterpret_cast<uintptr_t>(data);
      const auto begin = reinterpret_cast<uintptr_t>(shared.data());
      return address >= begin && address < begin + shared.size();
    };
    // Only a cell that points into the shared pool causes the copy. A cell that points elsewhere
    // is written in place, with no copy.
    if (inside(cell.data) && script->MakePoolOwn()) {
      // The pool is the script's own now: writing through its cells is what SetInt is for.
      uint8_t* copy = const_cast<uint8_t*>(script->Pool().data());
      // Each non-null movable cell inside the old range keeps its byte offset: a cell at old pool
      // start + 12 becomes copy + 12, so later reads see the copied bytes rather than the shared
      // ones.
      for (ArgumentCell& moved : movableCells) {
        if (moved.kind == ArgumentCell::Kind::Null || !inside(moved.data)) continue;
        moved.data = copy + (static_cast<const uint8_t*>(moved.data) - shared.data());
      }
    }
  }
  // memcpy writes the four bytes without requiring the target to be aligned for int32_t.
  std::memcpy(cell.data, &value, sizeof value);
  return true;
}

// Each factory returns a new heap result that the caller owns.
std::unique_ptr<CommandResult> CommandResult::MakeNone() { return std::make_unique<CommandResult>(); }

std::unique_ptr<CommandResult> CommandResult::MakeInteger(int32_t value) {
  auto result = std::make_unique<CommandResult>();
  result->type = Integer;
  result->value = value;
  return result;
}

// The text is copied, so the view may refer to a temporary that ends after the call.
std::unique_ptr<CommandResult> CommandResult::MakeText(std::string_view text) {
  auto result = std::make_unique<CommandResult>();
  result->type = Text;
  result->text.assign(text);
  return result;
}

// Unlike clear alone, shrink_to_fit also asks the string to give back its buffer. The result is
// then reset to type None with value 0.
void CommandResult::Destroy() {
  text.clear();
  text.shrink_to_fit();
  type = None;
  value = 0;
}

}  // namespace script
