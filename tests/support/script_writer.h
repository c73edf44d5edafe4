// Builds compiled ".mvs" script images for tests and fixture games, instruction by instruction, and
// describes the code of a compiled script as one readable line.
//
//   ScriptWriter writer;
//   writer.Label("top").Call("Wait", {ScriptArg::Int(100)}).Call("ScriptJump", {ScriptArg::Label("top")});
//   std::vector<uint8_t> image = writer.Image();
//
// Records are shared as the compiler shares them: one `Command` record per name and one `Keyword` record per
// label text; every other argument gets a record of its own. Braces and labels get their values when the
// image is built (a "{" the position of its "}", or of the "{" after "}" "else"; a "}" that of its "{"; a
// label the position where Label() put it, -1 when it was only used as an argument).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "script/compiled_script.h"

// One argument (or assignment target) of an instruction.
struct ScriptArg {
  enum class Kind {
    Int,
    NamedInt,
    Text,
    Label,
    Flag,
    GlobalFlag,
    String,
    GlobalString,
    Table,
    NamedString,
    Local,
    Record
  };
  Kind kind = Kind::Int;
  int32_t value = 0;  // integer, element index, local index or raw record index
  std::string text;   // text, label, table or name (code-page bytes)

  static ScriptArg Int(int32_t value) { return {Kind::Int, value, {}}; }
  // A named integer constant.
  static ScriptArg NamedInt(std::string_view name, int32_t value) { return {Kind::NamedInt, value, std::string(name)}; }
  static ScriptArg Text(std::string_view text) { return {Kind::Text, 0, std::string(text)}; }
  static ScriptArg Label(std::string_view name) { return {Kind::Label, 0, std::string(name)}; }
  static ScriptArg Flag(int32_t index) { return {Kind::Flag, index, {}}; }
  static ScriptArg GlobalFlag(int32_t index) { return {Kind::GlobalFlag, index, {}}; }
  static ScriptArg String(int32_t index) { return {Kind::String, index, {}}; }
  static ScriptArg GlobalString(int32_t index) { return {Kind::GlobalString, index, {}}; }
  // A table without index ("Flag", "String", ...).
  static ScriptArg Table(std::string_view name) { return {Kind::Table, 0, std::string(name)}; }
  // "tempglobalstring", or the code-page bytes of "主人公" / "汎用文字変数".
  static ScriptArg NamedString(std::string_view name) { return {Kind::NamedString, 0, std::string(name)}; }
  static ScriptArg Local(int32_t index) { return {Kind::Local, index, {}}; }
  // An existing record by index (for hostile fixtures).
  static ScriptArg Record(int32_t index) { return {Kind::Record, index, {}}; }
};

class ScriptWriter {
 public:
  // [command, n, arguments...].
  ScriptWriter& Call(std::string_view command, const std::vector<ScriptArg>& arguments = {});
  // target = (operands...): [target, "=", n, operands...]; operator signs are ScriptArg::Label("+") etc.
  ScriptWriter& Assign(const ScriptArg& target, const std::vector<ScriptArg>& operands);
  // A bare assignment target: the next command's result goes to it.
  ScriptWriter& Target(const ScriptArg& target);
  ScriptWriter& Label(std::string_view name);
  ScriptWriter& Open();   // "{"
  ScriptWriter& Close();  // "}"
  ScriptWriter& Else();   // "else"
  // A raw code word (for hostile fixtures).
  ScriptWriter& Word(int32_t word);
  // The number of locals in the header (default: one more than the highest local used).
  ScriptWriter& Locals(int32_t count);

  // The record of one argument, made as Call makes it (a label shares the record of its text), for
  // instructions put together with Word() and for naming the same record again with ScriptArg::Record.
  int32_t Record(const ScriptArg& argument);
  // The Command record of a name (one per name).
  int32_t CommandRecord(std::string_view name);
  // Gives a Keyword record this value in the built tables, over the value of a label or brace (for hostile
  // fixtures and targets known only by position).
  ScriptWriter& SetKeywordValue(int32_t record, int32_t value);

  int32_t CodeCount() const { return static_cast<int32_t>(code.size()); }

  // The tables, with brace and label values filled in. Not validated.
  void Tables(std::vector<int32_t>& codeOut, std::vector<script::CodeRecord>& recordsOut, std::vector<uint8_t>& poolOut,
              int32_t& localCountOut) const;
  // The compiled ".mvs" image: 48-byte header, code, records, pool; the pool scrambled when asked.
  std::vector<uint8_t> Image(bool scramblePool = false) const;
  // The same tables as a validated script (fails the test when they do not validate); `validate` false
  // takes them as they are (for scripts that are broken on purpose).
  script::CompiledScript Script(bool validate = true) const;

 private:
  int32_t KeywordRecord(std::string_view word);
  int32_t NewRecord(script::CodeRecordType type, uint32_t textOffset, uint32_t valueOffset, uint32_t extra);
  uint32_t AddText(std::string_view text);
  uint32_t AddInt(int32_t value);

  std::vector<int32_t> code;
  std::vector<script::CodeRecord> records;
  std::vector<uint8_t> pool;
  std::map<std::string, int32_t> commands;
  std::map<std::string, int32_t> keywords;
  std::map<std::string, int32_t> labelPositions;
  std::vector<int32_t> braceWords;  // code positions of "{" and "}"
  std::map<int32_t, int32_t> keywordValues;  // set by SetKeywordValue
  int32_t localCount = -1;
  int32_t highestLocal = -1;
};

// Builds a ".mvs" image from raw parts: the header fields as given (offsets computed when left at 0 and
// `layout` is true), then code, records and pool in that order.
struct RawScriptImage {
  std::vector<int32_t> code;
  std::vector<script::CodeRecord> records;
  std::vector<uint8_t> pool;
  int32_t localCount = 0;
  uint16_t poolScrambled = 0;
  uint32_t headerLength = 48;
};
std::vector<uint8_t> BuildScriptImage(const RawScriptImage& raw);

// The code of a script as one line, instruction by instruction, words separated by blanks:
//   a command by its name (also "="), an argument count as "#n", an integer constant "i5", a string literal
//   in double quotes, a keyword as ":" and its text with "@value" when the value is not negative (":lab@0",
//   ":{@9", ":+"), a local "L0", an element "Flag[i1]" (the integer its index offset points at), a table or
//   named string without index by its text ("$" before a named string: "$tempglobalstring").
std::string DescribeCode(const script::CompiledScript& script);
