// The script compiler: script source text to the tables of a loaded script.
//
// The code it emits is fixed word for word: read marks are kept per code word under the script's name and
// code length, and save files hold code positions, so the number and order of code words must not change.
// Expressions become calls of the command "=" whose results the interpreter stores into targets; blocks and
// labels become keyword instructions whose pool values hold positions; conditions are ordinary commands.
#pragma once

#include <string_view>

#include "script/compiled_script.h"

namespace script {

// Which way a source text is checked and compiled. `Fast` checks and normalises it in the fused source
// pass (SourcePass::Fused) and reads the statements and expressions that have a short form (an assignment
// whose right-hand side has no group or call, an index of digits alone, an expression of operands and signs)
// straight from the text; `Plain` runs the six checks one by one and sends everything through the general
// statement and expression compilers. Both give the same tables and boxes; the tests hold them to that.
enum class CompilerPath { Fast, Plain };

// Runs the six source checks (false at the first failure, nothing output), normalises the text and
// compiles it. Boxes shown while code is generated (unknown command, command name without argument list,
// repeated or missing label, `if` without block, unmatched "{") inform and do not fail the compilation.
// The result passes ValidateCompiledScript; false when it would not (or when groups nest deeper than
// MaxSourceNesting). The text is read up to its first zero byte. `boxesShown` (optional) receives the number
// of boxes the code generation showed.
[[nodiscard]] bool CompileScriptSource(std::string_view text, CompiledScript& out, int* boxesShown = nullptr,
                                       CompilerPath path = CompilerPath::Fast);

// Whether the word is a name of the command table (exact, case-sensitive).
bool IsCommandName(std::string_view word);

// Deepest nesting of parentheses and brackets inside one expression that the compiler follows.
constexpr int MaxSourceNesting = 256;

}  // namespace script
