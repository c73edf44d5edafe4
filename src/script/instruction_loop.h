// The interpreter's instruction loop (ScriptContext::Run, RunFrame and IsSkipping live in
// instruction_loop.cpp) and the bounds-checked views of the running instruction that commands use.
#pragma once

#include <cstdint>
#include <string_view>

#include "script/compiled_script.h"
#include "script/script_frame.h"

namespace script {

// Longest single wait on the pause event before the quit and closed-window requests are looked at (ms).
constexpr uint32_t PauseCheckIntervalMs = 100;

// The record named by the code word at `position`, or null when the position or the record index is
// outside the frame's tables.
inline const CodeRecord* RecordAt(const ScriptFrame& frame, int64_t position) {
  if (position < 0 || position >= frame.script.CodeCount()) return nullptr;
  const int32_t recordIndex = frame.script.code[static_cast<size_t>(position)];
  if (recordIndex < 0 || recordIndex >= frame.script.RecordCount()) return nullptr;
  return &frame.script.records[static_cast<size_t>(recordIndex)];
}
// The record of argument `index` (0-based) of the command instruction at the frame's pc, or null when
// the instruction has no such argument.
const CodeRecord* ArgumentRecord(const ScriptFrame& frame, int32_t index);
// The text a record names at its text offset ("{", a label, a command name, a table name); empty when the
// offset is outside the pool.
std::string_view RecordText(const ScriptFrame& frame, const CodeRecord& record);
// True when RecordText(frame, record) is `word`, without measuring the text first.
inline bool RecordTextIs(const ScriptFrame& frame, const CodeRecord& record, std::string_view word) {
  return frame.script.PoolTextEquals(record.textOffset, word);
}

}  // namespace script
