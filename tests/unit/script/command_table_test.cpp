// The command table: every name in its place with its restricted-mode flag, and every entry bound by its
// family.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "script/command_table.h"

namespace script {
namespace {

// One row of the reference table: the exact name the table entry must carry and the value its
// runsInRestrictedMode field must equal, compared with EXPECT_EQ.
struct ExpectedEntry {
  std::string_view name;
  // Every row below uses 0 or 1; the terminator slot after the last row is checked for 0
  // separately.
  int32_t runsInRestrictedMode;
};

// In table order.
const ExpectedEntry expectedEntries[] = {
    {"StrOut", 0}, {"StrOutNW", 0}, {"StrOutNWC", 0}, {"=", 1}, {"If", 1}, {"if", 1}, {"Random", 1},
    {"LF", 0}, {"PF", 0}, {"KeyWaitTTELoop", 0}, {"KeyWaitTTE", 0}, {"KeyWait", 0}, {"KeyWaitNA", 0},
    {"RubyFontSet", 1}, {"GraphicScroll", 1}, {"GraphicScrollLoop", 1}, {"GraphicScrollWait", 0},
    {"GraphicCopy", 1}, {"GraphicCopy2", 1}, {"GraphicLoadHide", 1}, {"GraphicLoadHideADD", 1},
    {"GraphicLoadHideSUB", 1}, {"GraphicLoad", 1}, {"GraphicLoadADD", 1}, {"GraphicLoadSUB", 1},
    {"GraphicMove", 1}, {"GraphicFilter", 1}, {"GraphicTransmittance", 1}, {"GraphicTransmittanceScroll", 1},
    {"GraphicTransmittanceScrollWait", 0}, {"GraphicDelete", 1}, {"GraphicShow", 1}, {"GraphicHide", 1},
    {"GraphicSwap", 1}, {"GraphicCache", 0}, {"GraphicCacheDelete", 0}, {"GraphicTextRect", 1},
    {"KeyWaitGraphicShow", 0}, {"KeyWaitGraphicHide", 0}, {"GraphicScale", 1}, {"GraphicScaleCenter", 1},
    {"GraphicScaleScroll", 1}, {"GraphicRotate", 1}, {"GraphicRotateCenter", 1}, {"GraphicRotateScroll", 1},
    {"GraphicRotateScrollLoop", 1}, {"FontSet", 1}, {"TextWindowSet", 0}, {"WindowNameSet", 1},
    {"ScriptCall", 1}, {"ScriptJump", 0}, {"DrawStop", 1}, {"DrawStart", 1}, {"Transition", 0},
    {"UserTransition", 0}, {"SoundLoad", 1}, {"SoundLoadStream", 1}, {"SoundDelete", 1},
    {"SoundDeleteToFade", 1}, {"SoundPlayLoop", 1}, {"SoundPlay", 1}, {"SoundPlayOneOnly", 1},
    {"SoundStop", 1}, {"SoundStopToFade", 1}, {"SoundLoopSet", 1}, {"SoundLoopGet", 1}, {"SoundVolume", 1},
    {"SoundVolumeToFade", 1}, {"SoundStopALL", 1}, {"SoundPlayWait", 0}, {"SoundPlayCheck", 1},
    {"SoundSilentSet", 1}, {"SoundSilentGet", 1}, {"TextBoxSet", 0}, {"TextBoxDelete", 0},
    {"TextBoxStringGet", 0}, {"TextBoxStringSet", 0}, {"TextWindowInvisible", 0}, {"HistoryMode", 0},
    {"TextColor", 0}, {"TextShadowColor", 0}, {"TextBorderColor", 0}, {"TextAlreadyColor", 0},
    {"TimerStart", 1}, {"TimerWait", 0}, {"TimerGet", 1}, {"sin", 1}, {"cos", 1}, {"tan", 1}, {"Return", 0},
    {"Restart", 0}, {"SelectMode", 0}, {"SelectPosition", 0}, {"SelectTransitionSet", 1},
    {"SelectTTELoop", 0}, {"SelectTTE", 0}, {"SelectFunctionSet", 0}, {"SelectFunctionGet", 0},
    {"SelectID", 0}, {"Select", 0}, {"Case", 0}, {"Case2", 0}, {"TTE", 0}, {"MouseSelectTTELoop", 0},
    {"MouseSelectTTE", 0}, {"MouseSelectFunctionSet", 0}, {"MouseSelectFunctionGet", 0}, {"MouseSelect", 0},
    {"MouseCase", 0}, {"MouseCase2", 0}, {"MouseKeyCase", 0}, {"KeyCase", 0}, {"KeyTableCase", 0},
    {"IndicateUsualCase", 0}, {"IndicateCase", 0}, {"IndicateUsualTimeCase", 0}, {"TimeInterrupt", 0},
    {"AlreadyIndicatePreceding", 0}, {"GraphicFontSet", 0}, {"GraphicFont", 0}, {"OriginalFontSet", 0},
    {"OriginalFont", 0}, {"Wait", 0}, {"Effect", 0}, {"SnowEffect", 1}, {"SakuraEffect", 1}, {"Snow", 1},
    {"StringLength", 1}, {"FlagReset", 1}, {"ScriptSkipMode", 0}, {"ScriptSkipReset", 0},
    {"AllSkipModeReset", 0}, {"SkipModeReset", 0}, {"AutoModeReset", 0}, {"AlreadySkipModeReset", 0},
    {"SkipModeSet", 0}, {"AutoModeSet", 0}, {"AlreadySkipModeSet", 0}, {"SkipModeCheck", 0},
    {"AutoModeCheck", 0}, {"AlreadySkipModeCheck", 0}, {"SkipModeCancelLKey", 0}, {"AutoModeCancelLKey", 0},
    {"AlreadySkipModeCancelLKey", 0}, {"StrIn", 0}, {"MouseXPointGet", 1}, {"MouseYPointGet", 1},
    {"MousePointSet", 1}, {"CDPlayMode", 1}, {"CD", 1}, {"CDNameSet", 0}, {"Year", 1}, {"Month", 1},
    {"Day", 1}, {"Hour", 1}, {"Minute", 1}, {"Second", 1}, {"Millisecond", 1}, {"Week", 1}, {"PlayTime", 1},
    {"PlayTimeReset", 1}, {"NumberToString", 1}, {"SaveEnableMode", 0}, {"LoadEnableMode", 0}, {"CDWait", 0},
    {"SavePopMenu", 0}, {"LoadPopMenu", 0}, {"SaveDataCheck", 1}, {"SaveDataDelete", 1},
    {"GraphicCreateSaveData", 1}, {"SaveDataSave", 0}, {"SaveDataLoad", 0}, {"SaveDataCopy", 1},
    {"SaveDataThumbnailChange", 1}, {"SaveDataCommentChange", 1}, {"ScriptExit", 0}, {"CDPlayTime", 1},
    {"CDSilentSet", 1}, {"CDSilentGet", 1}, {"SoundGroupSet", 1}, {"SoundGroupVolumeSet", 1},
    {"SoundGroupVolumeSetToFade", 0}, {"SoundGroupVolumeGet", 1}, {"SoundGroupSilentSet", 1},
    {"SoundGroupSilentSetToFade", 0}, {"SoundGroupSilentGet", 1}, {"SoundGroupAutomodeSkipSet", 1},
    {"SoundGroupAutomodeSkipGet", 1}, {"SoundGroupRestrainTarget", 1}, {"FontPopMenu", 0},
    {"TextSpeedSet", 1}, {"TextSpeedGet", 1}, {"AutoSpeedSet", 1}, {"AutoSpeedGet", 1}, {"TransitionMode", 1},
    {"TransitionModeSet", 1}, {"TransitionModeGet", 1}, {"TransitionSkip", 1}, {"TransitionSkipSet", 1},
    {"TransitionSkipGet", 1}, {"FullScreenMode", 1}, {"FullScreenModeSet", 1}, {"FullScreenModeGet", 1},
    {"KeyWaitIcon", 1}, {"KeyWaitIconPositionSet", 1}, {"KeyWaitIconNumber", 1}, {"HistoryTextColor", 0},
    {"HistoryReset", 0}, {"HistoryRecord", 0}, {"HistoryWindowSet", 0}, {"HistorySoundGroupSet", 0},
    {"HistorySoundIconSet", 0}, {"HistorySoundNumberSet", 0}, {"HistoryExitToNext", 0}, {"MIDIPlay", 1},
    {"MIDIStop", 1}, {"SpriteCreate", 1}, {"SpriteCreateHide", 1}, {"SpriteShow", 1}, {"SpriteHide", 1},
    {"SpriteMove", 1}, {"SpriteDelete", 1}, {"SpriteMotionWait", 0}, {"MoviePlay", 0}, {"MovieVolumeSet", 1},
    {"MovieVolumeGet", 1}, {"AreaSetHistoryMode", 0}, {"AreaSetSkip", 0}, {"AreaSetAlreadySkip", 0},
    {"AreaSetAutoMode", 0}, {"AreaSetWindowErase", 0}, {"AreaSetHistoryNext", 0}, {"AreaSetHistoryPrev", 0},
    {"AreaSetHistoryPageNext", 0}, {"AreaSetHistoryPagePrev", 0}, {"AreaSetHistoryPageSize", 0},
    {"AreaSetHistoryLast", 0}, {"AreaSetHistoryHead", 0}, {"AreaSetHistoryExit", 0},
    {"AreaSetHistoryMouseR", 0}, {"AreaSetHistoryIndicate", 0}, {"AreaSetSkipCheck", 0},
    {"AreaSetAlreadySkipCheck", 0}, {"AreaSetMouseLeftScript", 0}, {"AreaSetIndicate", 0},
    {"IconSetAutoMode", 0}, {"IconSetAlreadySkip", 0}, {"IconSetSkip", 0}, {"IconSetAlready", 0},
    {"SubMenuScript", 0}, {"SubMenuEnableMode", 0}, {"DefaultFontSet", 0}, {"DefaultTextWindowGroup", 0},
    {"DefaultFontEffect", 0}, {"DefaultTextShadowColor", 0}, {"DefaultTextBorderColor", 0},
    {"DefaultKeyinSoundStopSet", 0}, {"DefaultKeyinSoundStopGet", 0}, {"AlreadyNoWaitModeSet", 0},
    {"AlreadyNoWaitModeGet", 0}, {"SaveDataDisplaySetToFont", 0}, {"SaveDataDisplaySetToGraphic", 0},
    {"SaveDataDisplaySetToDate", 0}, {"SaveDataDisplaySetToComment1", 0}, {"SaveDataDisplaySetToComment2", 0},
    {"SaveDataDisplaySetToComment1Font", 0}, {"SaveDataDisplaySetToComment2Font", 0}, {"Confirmation", 0},
    {"NowScriptStateGet", 0}, {"SystemDataWrite", 0}, {"AlreadyDataWrite", 0}, {"CursorShow", 1},
    {"CursorHide", 1}, {"CursorLoad", 1}, {"CursorAutoHide", 1}, {"Index", 1}, {"FileExtract", 0},
    {"FileExtractDialog", 0}, {"FileExistCheck", 0}, {"WindowIconChange", 1}, {"DebugModeCheck", 1},
    {"ExclusiveCheck", 0},
};

// The table is read by index: each slot i below EndOfTableIndex must hold row i of
// expectedEntries, and slot EndOfTableIndex itself must be an empty terminator.
TEST(CommandTable, EveryNameInItsPlaceWithItsRestrictedModeFlag) {
  const CommandTable& table = GetCommandTable();
  // ASSERT stops the test when the counts differ, so the loop below never indexes past the end of
  // either array. A name added to or removed from the table without a matching change to the list
  // fails here first.
  ASSERT_EQ(std::size(expectedEntries), static_cast<size_t>(EndOfTableIndex));
  for (size_t i = 0; i < std::size(expectedEntries); ++i) {
    // Every failure inside this iteration then shows the expected name, so an entry shifted by one
    // place is reported with both its name and its index.
    SCOPED_TRACE(std::string(expectedEntries[i].name));
    EXPECT_EQ(table[i].name, expectedEntries[i].name) << "index " << i;
    EXPECT_EQ(table[i].runsInRestrictedMode, expectedEntries[i].runsInRestrictedMode) << "index " << i;
  }
  // The terminator slot has an empty name, no handler and flag 0. FindCommand returns this same
  // index for names it does not find, as the lookup test shows.
  EXPECT_TRUE(table[EndOfTableIndex].name.empty());
  EXPECT_EQ(table[EndOfTableIndex].handler, nullptr);
  EXPECT_EQ(table[EndOfTableIndex].runsInRestrictedMode, 0);
}

// std::set::insert sets .second to false when the name is already present, so each repeat of a
// name fails once, with that name in the message.
TEST(CommandTable, EveryNameOccursOnce) {
  const CommandTable& table = GetCommandTable();
  std::set<std::string_view> seen;
  // Only indexes below EndOfTableIndex are visited, so the empty-named terminator is never counted
  // as a name.
  for (int32_t i = 0; i < EndOfTableIndex; ++i) {
    EXPECT_TRUE(seen.insert(table[i].name).second) << table[i].name;
  }
}

// GetCommandTable hands back a table whose entries all have handlers. ASSERT stops at the first
// entry without one, so a single unbound family does not produce hundreds of failures.
TEST(CommandTable, EveryEntryIsBoundByItsFamily) {
  const CommandTable& table = GetCommandTable();
  for (int32_t i = 0; i < EndOfTableIndex; ++i) {
    const CommandEntry& entry = table[i];
    SCOPED_TRACE(std::string(entry.name));
    ASSERT_NE(entry.handler, nullptr) << "not bound by its family";
  }
}

// Some names are aliases of one command. Each name in a group is looked up with FindCommand, and
// its handler must be the same function pointer as the handler of the group's first name.
TEST(CommandTable, NamesThatShareAHandlerShareIt) {
  const std::vector<std::vector<std::string_view>> groups = {
      {"If", "if"},
      {"Case", "Case2", "MouseCase", "MouseCase2", "MouseKeyCase", "KeyCase", "KeyTableCase", "IndicateUsualCase",
       "IndicateCase", "IndicateUsualTimeCase", "TimeInterrupt", "AlreadyIndicatePreceding"},
      {"ScriptSkipReset", "AllSkipModeReset"},
      {"SnowEffect", "Snow"},
      {"TransitionMode", "TransitionModeSet"},
      {"TransitionSkip", "TransitionSkipSet"},
      {"FullScreenMode", "FullScreenModeSet"},
      {"MovieVolumeSet", "MovieVolumeGet"},
  };
  const CommandTable& table = GetCommandTable();
  for (const auto& group : groups) {
    SCOPED_TRACE(std::string(group.front()));
    // FindCommand returns an int32_t index, so it is cast for indexing. A name missing from the
    // table would find the terminator, whose handler is null, and would fail the comparison
    // against a bound first name.
    CommandHandler first = table[static_cast<size_t>(FindCommand(group.front()))].handler;
    for (std::string_view name : group) {
      // The first name is also compared with itself. That check always passes and costs nothing.
      EXPECT_EQ(table[static_cast<size_t>(FindCommand(name))].handler, first) << name;
    }
  }
}

// Lookup matches the whole name and is case-sensitive. "If" is 4 and "if" is 5, while "IF",
// "strout", the prefix "StrOu" and the extension "StrOutX" all miss. A miss returns
// EndOfTableIndex rather than a negative value.
TEST(CommandTable, FindIsExactAndCaseSensitive) {
  struct Case {
    std::string_view name;
    int32_t index;
  };
  // ExclusiveCheck is the last row at 281. Together with the size check in the first test, this
  // makes EndOfTableIndex 282 and the table 283 slots long.
  const Case cases[] = {
      {"StrOut", 0}, {"=", 3}, {"If", 4}, {"if", 5}, {"ExclusiveCheck", 281},
      {"strout", EndOfTableIndex}, {"StrOu", EndOfTableIndex}, {"StrOutX", EndOfTableIndex},
      {"", EndOfTableIndex}, {"IF", EndOfTableIndex},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindCommand(c.name), c.index) << c.name;
  }
}

// GetCommandTable is called first so that every entry is already bound. Each attempt below must
// then return false: an unknown name, the empty name, or a name that already has a handler.
TEST(CommandTable, BindingRefusesUnknownNamesAndBoundEntries) {
  GetCommandTable();
  // Every bind in this test is refused, so this handler body is never stored in the table.
  auto handler = [](ScriptContext&, const Arguments&) -> CommandResultPtr { return nullptr; };
  EXPECT_FALSE(BindCommand("NoSuchCommand", handler));
  // The empty name is refused even though the terminator slot's name is empty, so the terminator
  // is never bindable.
  EXPECT_FALSE(BindCommand("", handler));
  // Every entry has a handler once the table is bound, so binding again is refused.
  EXPECT_FALSE(BindCommand("StrOut", handler));
}

// Arguments reads a caller-owned array of ArgumentCell, each holding a kind, a pointer and a
// length. A read of the wrong kind, of an empty cell or of an index outside [0, Count()) gives 0
// or "" instead of failing. SetInt writes only through in-range Integer cells.
TEST(CommandArguments, MissingAndMistypedCellsReadAsZeroOrEmpty) {
  int32_t value = 42;
  char text[] = "abc";
  // Cell 0 points at value with length 0, cell 1 points at the three characters of text, and cell
  // 2 is value-initialised and reads as null.
  const ArgumentCell cells[] = {
      {ArgumentCell::Kind::Integer, &value, 0},
      {ArgumentCell::Kind::Text, text, 3},
      {},
  };
  // Count includes the empty cell, so it is 3, not 2.
  Arguments arguments(cells);
  EXPECT_EQ(arguments.Count(), 3);
  EXPECT_EQ(arguments.Int(0), 42);
  EXPECT_EQ(arguments.Text(0), "");
  EXPECT_EQ(arguments.Int(1), 0);
  EXPECT_EQ(arguments.Text(1), "abc");
  EXPECT_TRUE(arguments.IsNull(2));
  EXPECT_EQ(arguments.Int(2), 0);
  EXPECT_EQ(arguments.Text(2), "");
  // -1 is before the start, 3 is one past the last cell, and 200 is far past it. All three read as
  // null, 0 and "", and writes to them are refused.
  for (int32_t outside : {-1, 3, 200}) {
    EXPECT_TRUE(arguments.IsNull(outside));
    EXPECT_EQ(arguments.Int(outside), 0);
    EXPECT_EQ(arguments.Text(outside), "");
    EXPECT_FALSE(arguments.SetInt(outside, 1));
  }
  // The write goes through the cell's pointer, so the caller's variable changes from 42 to -7.
  EXPECT_TRUE(arguments.SetInt(0, -7));
  EXPECT_EQ(value, -7);
  // A Text cell refuses an integer write, and the characters it points at are left as they were.
  EXPECT_FALSE(arguments.SetInt(1, 5));
  EXPECT_STREQ(text, "abc");
}

// An Integer cell may point at any byte address. The read and write checked here move four bytes
// little-endian, with no alignment needed.
TEST(CommandArguments, IntegerCellsNeedNoAlignment) {
  // Bytes 1 to 4 hold 0x78 0x56 0x34 0x12, which read little-endian from bytes + 1 as 0x12345678.
  // Bytes 0 and 5 to 7 are guards.
  uint8_t bytes[8] = {0, 0x78, 0x56, 0x34, 0x12, 0, 0, 0};
  const ArgumentCell cells[] = {{ArgumentCell::Kind::Integer, bytes + 1, 0}};
  Arguments arguments(cells);
  EXPECT_EQ(arguments.Int(0), 0x12345678);
  // Writing -1 sets bytes 1 to 4 to 0xFF. The unchanged guards at bytes 0 and 5 show that exactly
  // four bytes were written, starting at the cell's address.
  EXPECT_TRUE(arguments.SetInt(0, -1));
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[4], 0xFF);
  EXPECT_EQ(bytes[5], 0);
}

// Destroy resets a result to type None, value 0 and empty text. The result stays reachable through
// its pointer, so its fields can still be read afterwards.
TEST(CommandResults, DestroyClearsEverything) {
  CommandResultPtr result = CommandResult::MakeText("hello");
  EXPECT_EQ(result->type, CommandResult::Text);
  EXPECT_EQ(result->text, "hello");
  // After this call the text "hello" must be gone as well as the type, so nothing from the old
  // text survives a reuse of the object.
  result->Destroy();
  EXPECT_EQ(result->type, CommandResult::None);
  EXPECT_EQ(result->value, 0);
  EXPECT_TRUE(result->text.empty());

  // MakeInteger stores a negative value as it is; -3 reads back as -3.
  CommandResultPtr integer = CommandResult::MakeInteger(-3);
  EXPECT_EQ(integer->type, CommandResult::Integer);
  EXPECT_EQ(integer->value, -3);
  EXPECT_EQ(CommandResult::MakeNone()->type, CommandResult::None);
}

}  // namespace
}  // namespace script
