// A small in-memory assembler of compiled scripts for interpreter tests: records, pool and code words
// are added one by one and built into a validated script::CompiledScript.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "script/compiled_script.h"

namespace fixture {

class FixtureScript {
 public:
  // Records; each returns its record index.
  int32_t Command(std::string_view name);
  int32_t Keyword(std::string_view word, int32_t value = -1);
  int32_t IntConstant(int32_t value);
  int32_t NamedInt(std::string_view name, int32_t value);
  int32_t StringLiteral(std::string_view text);
  int32_t StringVariable(std::string_view name);
  int32_t FlagName(std::string_view table);
  int32_t FlagElement(std::string_view table, int32_t index);
  int32_t StringElement(std::string_view table, int32_t index);
  int32_t Local(int32_t localIndex);

  // Code: a command instruction (record, n, arguments) or a one-word instruction. Each returns the
  // position of the instruction's first word.
  int32_t Call(int32_t commandRecord, std::initializer_list<int32_t> arguments = {});
  int32_t Call(int32_t commandRecord, const std::vector<int32_t>& arguments);
  int32_t Word(int32_t record);
  // A raw code word (for broken scripts).
  void RawWord(int32_t word) { code.push_back(word); }
  int32_t Position() const { return static_cast<int32_t>(code.size()); }

  // Changes the pool value of a Keyword record (a label or brace target known only later).
  void SetKeywordValue(int32_t record, int32_t value);

  // The script; `validate` false skips the validation (for scripts that are broken on purpose).
  script::CompiledScript Build(int32_t localCount = 0, bool validate = true) const;
  // The script as a compiled ".mvs" file image (48-byte header, code, records, plain pool).
  std::vector<uint8_t> Image(int32_t localCount = 0) const;

 private:
  uint32_t AddText(std::string_view text);
  uint32_t AddInt(int32_t value);
  int32_t AddRecord(script::CodeRecordType type, uint32_t text, uint32_t value, uint32_t extra);

  std::vector<uint8_t> pool;
  std::vector<script::CodeRecord> records;
  std::vector<int32_t> code;
};

}  // namespace fixture
