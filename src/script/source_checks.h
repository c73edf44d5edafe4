// The six checks that run over raw script source text before it is compiled, and the normalisation that
// prepares checked text for the compiler.
//
// Each check shows its own boxes (caption "Morv Compiler Error", error icon) and returns false when the
// text fails it. Line numbers count line feeds from 0. The checks read the text as bytes of the edition's
// code page: a lead byte always takes the next byte with it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace script {

// Runs the six checks in order and stops at the first that fails.
[[nodiscard]] bool RunSourceChecks(std::string_view text);

// 1. Every string literal closes before the end of its line (Retry/Cancel box per line end inside quotes).
[[nodiscard]] bool CheckQuotes(std::string_view text);
// 2. "(" and ")" balance (counted inside literals too, not in comments).
[[nodiscard]] bool CheckParentheses(std::string_view text);
// 3. Outside literals and comments, every "[" follows a word that begins with "Flag", "GlobalFlag",
//    "String" or "GlobalString", and "[" and "]" balance.
[[nodiscard]] bool CheckBrackets(std::string_view text);
// 4. "{" and "}" balance (counted inside literals too, not in comments).
[[nodiscard]] bool CheckBraces(std::string_view text);
// 5. Outside literals and comments, no calculation sign is followed by one of % * / < = > (blanks, line
//    ends and comments between them skipped).
[[nodiscard]] bool CheckCalculationSigns(std::string_view text);
// 6. Outside literals and comments, no full-width space (0x81 0x40); here a literal also ends at a line feed.
[[nodiscard]] bool CheckFullWidthSpaces(std::string_view text);

// Removes comments, turns tab, carriage return and line feed outside literals into blanks, and then drops
// every blank outside literals that is followed by another blank.
std::string NormaliseSource(std::string_view text);

// What the compiler sizes its tables from: words and literals, groups ("(", "[", "{", "}" and "="), and
// other delimiters, outside comments. Where the pass reads 64 bytes together they are estimated from above:
// a word for every delimiter, and every other delimiter a group.
struct SourceCounts {
  size_t words = 0;
  size_t groups = 0;
  size_t signs = 0;
};

// The six checks and the normalisation in one pass, without boxes: true when the text passes every check,
// with the normalised text written to `normal` (room for text.size() bytes) and its length in `normalSize`.
// False when the text may fail a check; RunSourceChecks then shows what fails.
[[nodiscard]] bool CheckAndNormalise(std::string_view text, char* normal, size_t& normalSize, SourceCounts& counts);

// The counts of a text that was normalised on its own.
SourceCounts CountSource(std::string_view normal);

// Which way CheckAndNormaliseSource goes: `Fused` runs the one pass that checks and normalises together and
// turns to the checks one by one only for a text that it finds may fail one; `Plain` runs the six checks
// one by one and then the normalisation. Both give the same verdict, boxes and normalised text; the tests
// hold them to that.
enum class SourcePass { Fused, Plain };

// The source checks with their boxes and the normalisation: false when a check fails. Else `normal` (room
// for text.size() bytes) receives the normalised text, `normalSize` its length and `counts` what the
// compiler sizes its tables from.
[[nodiscard]] bool CheckAndNormaliseSource(std::string_view text, SourcePass pass, char* normal, size_t& normalSize,
                                           SourceCounts& counts);

}  // namespace script
