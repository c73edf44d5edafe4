// The interpreter's instruction loop (ScriptContext::Run, RunFrame and IsSkipping live in
// instruction_loop.cpp) and the bounds-checked views of the running instruction that commands use.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "script/command_table.h"
#include "script/compiled_script.h"
#include "script/script_frame.h"

namespace script {

class ScriptContext;

// Longest single wait on the pause event before the quit and closed-window requests are looked at (ms).
constexpr uint32_t PauseCheckIntervalMs = 100;

// The record named by the code word at `position`, or null when the position or the record index is
// outside the frame's tables.
inline const CodeRecord* RecordAt(const ScriptFrame& frame, int64_t position) {
  if (position < 0 || position >= frame.script.CodeCount()) return nullptr;
  const int32_t recordIndex = frame.script.Code()[static_cast<size_t>(position)];
  if (recordIndex < 0 || recordIndex >= frame.script.RecordCount()) return nullptr;
  return &frame.script.Records()[static_cast<size_t>(recordIndex)];
}
// The record of argument `index` (0-based) of the command instruction at the frame's pc, or null when
// the instruction has no such argument.
const CodeRecord* ArgumentRecord(const ScriptFrame& frame, int32_t index);
// The text a record names at its text offset ("{", a label, a command name, a table name); empty when the
// offset is outside the pool.
std::string_view RecordText(const ScriptFrame& frame, const CodeRecord& record);
// Storage behind the argument cells of one instruction. Texts that do not lie in the pool (global strings,
// named strings, String elements, text locals) are copied here, so a handler that changes a variable while
// it reads a cell never reads freed bytes.
struct CellStorage {
  std::array<ArgumentCell, MaxArgumentCells> cells{};
  std::array<std::string, MaxArgumentCells> texts;
};

// The argument count of the command instruction at `position`. False when the word there names no command
// or its count word and argument words do not all lie inside the code.
bool CommandArgumentCount(const ScriptFrame& frame, int64_t position, int32_t& count);
// The cells of the first min(count, MaxArgumentCells) arguments of the command instruction at `position`,
// built as its handler gets them (variables resolved, out-of-range indexes reported with their box and
// given as null cells). False when an argument word names no record.
bool BuildArgumentCells(ScriptContext& context, ScriptFrame& frame, int64_t position, int32_t count,
                        CellStorage& storage);
// Stores a result into the assignment target record of the frame, as the interpreter stores the result of
// the command that follows a target: integer targets take the value, text targets the text (empty for an
// integer result), locals the result's type.
void StoreAssignmentResult(ScriptContext& context, ScriptFrame& frame, int32_t targetRecord,
                           const CommandResult& result);
// True for the record types that an assignment can store into.
bool IsAssignmentTarget(CodeRecordType type);

// True when RecordText(frame, record) is `word`, without measuring the text first.
inline bool RecordTextIs(const ScriptFrame& frame, const CodeRecord& record, std::string_view word) {
  return frame.script.PoolTextEquals(record.textOffset, word);
}

}  // namespace script
