/*
 * Keeps one list of command names that have no handler yet, and the single handler they all share.
 * NotBuiltCommandNames hands out the list for binding. When such a command runs, NotBuiltCommand
 * reads the running command's name back from the top frame's compiled tables (the code word at pc,
 * then its record, then the record's pool text) and prints it on standard error. It then returns a
 * null result.
 */
#include "script/not_built_commands.h"

#include <cstdio>
#include <string>

#include "script/script_context.h"

namespace script {

namespace {

// Remove a name here when its family binds its handler.
constexpr std::string_view notBuiltCommandNames[] = {
    "GraphicScroll",
    "GraphicScrollLoop",
    "GraphicScrollWait",
    "GraphicTransmittance",
    "GraphicTransmittanceScroll",
    "GraphicTransmittanceScrollWait",
    "GraphicScale",
    "GraphicScaleCenter",
    "GraphicScaleScroll",
    "GraphicRotate",
    "GraphicRotateCenter",
    "GraphicRotateScroll",
    "GraphicRotateScrollLoop",
    "WindowNameSet",
    "Transition",
    "UserTransition",
    "TextBoxSet",
    "TextBoxDelete",
    "TextBoxStringGet",
    "TextBoxStringSet",
    "TextWindowInvisible",
    "HistoryMode",
    "Restart",
    "Effect",
    "SnowEffect",
    "SakuraEffect",
    "Snow",
    "MouseXPointGet",
    "MouseYPointGet",
    "MousePointSet",
    "CDPlayMode",
    "CD",
    "CDNameSet",
    "SaveEnableMode",
    "LoadEnableMode",
    "CDWait",
    "SavePopMenu",
    "LoadPopMenu",
    "ScriptExit",
    "CDPlayTime",
    "CDSilentSet",
    "CDSilentGet",
    "FontPopMenu",
    "TextSpeedSet",
    "TextSpeedGet",
    "AutoSpeedSet",
    "AutoSpeedGet",
    "TransitionMode",
    "TransitionModeSet",
    "TransitionModeGet",
    "TransitionSkip",
    "TransitionSkipSet",
    "TransitionSkipGet",
    "FullScreenMode",
    "FullScreenModeSet",
    "FullScreenModeGet",
    "HistoryTextColor",
    "HistoryReset",
    "HistoryRecord",
    "HistoryWindowSet",
    "HistorySoundIconSet",
    "HistorySoundNumberSet",
    "HistoryExitToNext",
    "MIDIPlay",
    "MIDIStop",
    "SpriteCreate",
    "SpriteCreateHide",
    "SpriteShow",
    "SpriteHide",
    "SpriteMove",
    "SpriteDelete",
    "SpriteMotionWait",
    "MoviePlay",
    "MovieVolumeSet",
    "MovieVolumeGet",
    "AreaSetHistoryMode",
    "AreaSetSkip",
    "AreaSetAlreadySkip",
    "AreaSetAutoMode",
    "AreaSetWindowErase",
    "AreaSetHistoryNext",
    "AreaSetHistoryPrev",
    "AreaSetHistoryPageNext",
    "AreaSetHistoryPagePrev",
    "AreaSetHistoryPageSize",
    "AreaSetHistoryLast",
    "AreaSetHistoryHead",
    "AreaSetHistoryExit",
    "AreaSetHistoryMouseR",
    "AreaSetHistoryIndicate",
    "AreaSetSkipCheck",
    "AreaSetAlreadySkipCheck",
    "AreaSetMouseLeftScript",
    "AreaSetIndicate",
    "SubMenuScript",
    "SubMenuEnableMode",
    "Confirmation",
    "SystemDataWrite",
    "AlreadyDataWrite",
    "CursorShow",
    "CursorHide",
    "CursorLoad",
    "CursorAutoHide",
    "WindowIconChange",
    "DebugModeCheck",
    "ExclusiveCheck",
};

}  // namespace

// The span views the static array, so it stays valid for the whole run and nothing is copied.
std::span<const std::string_view> NotBuiltCommandNames() { return notBuiltCommandNames; }

CommandResultPtr NotBuiltCommand(ScriptContext& context, const Arguments&) {
  // Stays "?" whenever the name cannot be read: there is no frame, pc is outside the code, the
  // code word is not a record index, or the record has no pool text.
  std::string name = "?";
  const ScriptFrame* frame = context.topFrame;
  // Every index is checked against its table before use, because pc and the code word are plain
  // integers.
  if (frame != nullptr && frame->pc >= 0 && frame->pc < frame->script.CodeCount()) {
    int32_t recordIndex = frame->script.Code()[static_cast<size_t>(frame->pc)];
    if (recordIndex >= 0 && recordIndex < frame->script.RecordCount()) {
      // The code word at pc names the record of the running command, and its textOffset leads to
      // the command's name in the pool.
      const char* text = frame->script.PoolText(frame->script.Records()[static_cast<size_t>(recordIndex)].textOffset);
      if (text != nullptr) name = text;
    }
  }
  std::fprintf(stderr, "not built yet: %s\n", name.c_str());
  return nullptr;
}

}  // namespace script
