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
const CodeRecord* RecordAt(const ScriptFrame& frame, int64_t position);
// The record of argument `index` (0-based) of the command instruction at the frame's pc, or null when
// the instruction has no such argument.
const CodeRecord* ArgumentRecord(const ScriptFrame& frame, int32_t index);
// The text a record names at its text offset ("{", a label, a command name, a table name); empty when the
// offset is outside the pool.
std::string_view RecordText(const ScriptFrame& frame, const CodeRecord& record);

}  // namespace script
