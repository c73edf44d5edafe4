// The history commands: history mode, recording a page, emptying the history, and the settings that history
// mode reads (the history colours, a dedicated history window, the voice icon and the replay sound's
// number, leaving by paging past the newest entry). HistorySoundGroupSet, which chooses the voices, is a
// sound command (commands/sound/sound_commands.h).
#pragma once

#include "script/command_table.h"

namespace text {

// `HistoryMode` (): RunHistoryMode; no result.
script::CommandResultPtr HistoryModeCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `HistoryRecord` (layer, …): records the listed layers that exist (the first HistoryLayerCapacity of them)
// as an entry; nothing when none exists.
script::CommandResultPtr HistoryRecordCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `HistoryReset` (): empties the history.
script::CommandResultPtr HistoryResetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `HistoryTextColor` (colour[, colour with voice]): the history colours; other counts do nothing.
script::CommandResultPtr HistoryTextColorCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `HistoryWindowSet` () or (layer[, left, top, right, bottom]): history mode in the current text layer, or
// in that layer, whose text area the rectangle becomes when the layer exists.
script::CommandResultPtr HistoryWindowSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `HistorySoundIconSet` (source layer, normal character, hover character): the voice icon; fewer than
// three arguments do nothing.
script::CommandResultPtr HistorySoundIconSetCommand(script::ScriptContext& context, const script::Arguments& arguments);
// `HistorySoundNumberSet` () or (number): the number of the replay sound (none: one above the highest).
script::CommandResultPtr HistorySoundNumberSetCommand(script::ScriptContext& context,
                                                      const script::Arguments& arguments);
// `HistoryExitToNext` ([flag]) → 1 when paging past the newest entry leaves history mode, else 0.
script::CommandResultPtr HistoryExitToNextCommand(script::ScriptContext& context, const script::Arguments& arguments);

// Binds the commands above.
void BindHistoryCommands();

}  // namespace text
