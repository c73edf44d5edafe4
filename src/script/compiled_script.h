// A loaded script in memory (code words, records, pool, number of locals) and the ".mvs" image reader.
//
// Code words are signed 32-bit. An instruction starts at a word that is a record index. When that record
// is a `Command`, the instruction is [record, n, n argument record indexes] (n + 2 words); otherwise it is
// that one word (a label, a brace, "else" or an assignment target).
//
// Every script that runs has passed `ValidateCompiledScript`, whether it came from a ".mvs" image, from the
// compiler or from a save file: the code splits into whole instructions from word 0, every record index
// names a record, every pool offset a record uses lies inside the pool, every text it names ends inside the
// pool, and every local index is below `localCount`. Positions held in pool values (label and brace
// targets) are not checked here: the interpreter writes the pool while it runs, so a jump must still check
// its target against the code length.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_fields.h"

namespace script {

// Kind of a `CodeRecord` (its first field). Values are those of the ".mvs" format.
enum class CodeRecordType : uint32_t {
  Command = 0,         // text: command name; extra: CommandTable index + 1, 0 = not looked up yet
  Keyword = 1,         // text: label, "{", "}", "else" or operator sign; value: signed 32-bit position
  NamedInt = 2,        // text: name; value: signed 32-bit integer
  StringValue = 3,     // value: zero-terminated text
  IntConstant = 4,     // value: signed 32-bit integer
  StringLiteral = 5,   // value: zero-terminated text
  FlagName = 6,        // text: "Flag" or "GlobalFlag" named without index
  StringVariable = 7,  // text: a named string, or "String"/"GlobalString" without index
  FlagElement = 8,     // text: "Flag" or "GlobalFlag"; extra: pool offset of the signed 32-bit index
  StringElement = 9,   // text: "String" or "GlobalString"; extra: pool offset of the signed 32-bit index
  Local = 10,          // value: local index (never assigned yet)
  LocalInt = 11,       // value: local index (last assigned an integer)
  LocalString = 12,    // value: local index (last assigned a text)
};

// One record, as in the file and in memory. Which offsets are used depends on the type (above);
// "value" is a pool offset, except for the three local kinds, where it is the local index.
struct CodeRecord {
  CodeRecordType type = CodeRecordType::Command;
  uint32_t textOffset = 0;
  uint32_t valueOffset = 0;
  uint32_t extra = 0;
};
static_assert(sizeof(CodeRecord) == 16);

// Header of a compiled ".mvs" image (little-endian). Only the first min(headerLength, 48) bytes are taken;
// fields past the given length read as 0.
struct CompiledScriptHeader {
  char magic[3] = {'M', 'V', 'S'};  // the byte after these three is not compared
  uint8_t unused3[3] = {};
  uint16_t poolScrambled = 0;  // 1: every pool byte is xor-ed with PoolScrambleKey; anything else: plain
  uint32_t headerLength = 48;
  uint32_t unused12 = 0;
  uint32_t codeOffset = 0;   // from the start of the file
  uint32_t codeCount = 0;    // in 32-bit words
  uint32_t recordOffset = 0;
  uint32_t recordCount = 0;  // in 16-byte records
  uint32_t poolOffset = 0;
  uint32_t poolLength = 0;   // in bytes
  int32_t localCount = 0;    // used only when positive
  uint32_t unused44 = 0;
};
static_assert(sizeof(CompiledScriptHeader) == 48);

// The one-byte key of a scrambled pool.
constexpr uint8_t PoolScrambleKey = 0x5A;
// Largest number of locals a script may ask for (16 bytes of slot each).
constexpr int32_t MaxLocalCount = 1 << 20;
// Largest code, record table and pool accepted, so that every count fits a signed 32-bit value.
constexpr uint64_t MaxTableBytes = 0x7FFFFFFF;

// The tables of one loaded script. Construction gives an empty script (no code). `code`, `records` and
// `localCount` are plain fields; the interpreter may change a record's type between the local kinds and a
// `Command` record's extra. The pool is private because it keeps one zero byte past its end: the interpreter
// writes integers into the pool, and such a write can overwrite the terminator of a text it overlaps; the
// guard byte, which no integer write reaches, still ends that text inside the buffer.
class CompiledScript {
 public:
  std::vector<int32_t> code;
  std::vector<CodeRecord> records;
  int32_t localCount = 0;

  int32_t CodeCount() const { return static_cast<int32_t>(code.size()); }
  int32_t RecordCount() const { return static_cast<int32_t>(records.size()); }
  int32_t PoolLength() const { return static_cast<int32_t>(poolBytes.empty() ? 0 : poolBytes.size() - 1); }

  // Exactly PoolLength bytes (the guard byte excluded); valid until the pool is replaced.
  std::span<const uint8_t> Pool() const { return {poolBytes.data(), static_cast<size_t>(PoolLength())}; }
  std::span<uint8_t> Pool() { return {poolBytes.data(), static_cast<size_t>(PoolLength())}; }
  // Replaces the pool with a copy of the bytes.
  void SetPool(std::span<const uint8_t> bytes);
  // Replaces the pool with the bytes, taking them over.
  void SetPool(std::vector<uint8_t>&& bytes);

  // The zero-terminated text at a pool offset, or null when the offset is not inside the pool. The text
  // always ends inside the buffer (at the latest at the guard byte). Valid until the pool is replaced.
  const char* PoolText(uint32_t offset) const {
    if (offset >= static_cast<uint32_t>(PoolLength())) return nullptr;
    return reinterpret_cast<const char*>(poolBytes.data() + offset);
  }
  // True when the text at the offset is exactly `word`; false when the offset is outside the pool. Reads no
  // byte past the text's terminator.
  bool PoolTextEquals(uint32_t offset, std::string_view word) const {
    const char* text = PoolText(offset);
    if (text == nullptr) return false;
    for (size_t i = 0; i < word.size(); ++i) {
      if (text[i] == '\0' || text[i] != word[i]) return false;
    }
    return text[word.size()] == '\0';
  }
  // Address of the 4 pool bytes of a signed 32-bit value, or null when they do not lie inside the pool.
  // Pool integers are not aligned: read and write them with memcpy (or ReadPoolInt/WritePoolInt).
  uint8_t* PoolIntAddress(uint32_t offset) {
    if (!platform::RangeInside(offset, 4, static_cast<uint64_t>(PoolLength()))) return nullptr;
    return poolBytes.data() + offset;
  }
  const uint8_t* PoolIntAddress(uint32_t offset) const {
    if (!platform::RangeInside(offset, 4, static_cast<uint64_t>(PoolLength()))) return nullptr;
    return poolBytes.data() + offset;
  }
  [[nodiscard]] bool ReadPoolInt(uint32_t offset, int32_t& value) const {
    const uint8_t* address = PoolIntAddress(offset);
    if (address == nullptr) return false;
    value = platform::ReadI32(address);
    return true;
  }
  [[nodiscard]] bool WritePoolInt(uint32_t offset, int32_t value) {
    uint8_t* address = PoolIntAddress(offset);
    if (address == nullptr) return false;
    platform::WriteU32(address, static_cast<uint32_t>(value));
    return true;
  }

  // Empties the script (no code, records, pool or locals).
  void Clear();

 private:
  std::vector<uint8_t> poolBytes;  // PoolLength bytes, then one zero byte; empty when there is no pool
};

// True when the bytes begin with the compiled magic "MVS" (the fourth byte is not compared).
bool IsCompiledScriptImage(std::span<const uint8_t> bytes);

// Takes a compiled ".mvs" image apart: header, code, records, pool (unscrambled when flagged), number of
// locals; every `Command` extra is set to 0. False, with `out` left unchanged, when the file ends inside the
// header it announces (or before the header length field), a table lies outside the file, or the tables
// fail `ValidateCompiledScript`. `reason` (optional) receives a short English description
// of the first fault found.
[[nodiscard]] bool ReadCompiledScript(std::span<const uint8_t> image, CompiledScript& out,
                                      std::string* reason = nullptr);

// Builds a script from tables taken from elsewhere (a save file): copies them, sets every `Command` extra to
// 0 (the table index cache is rebuilt as the script runs) and validates. False, with `out` left unchanged,
// when the tables fail `ValidateCompiledScript`.
[[nodiscard]] bool BuildCompiledScript(std::span<const int32_t> code, std::span<const CodeRecord> records,
                                       std::span<const uint8_t> pool, int32_t localCount, CompiledScript& out,
                                       std::string* reason = nullptr);
// The same, taking the tables over instead of copying them.
[[nodiscard]] bool BuildCompiledScript(std::vector<int32_t>&& code, std::vector<CodeRecord>&& records,
                                       std::vector<uint8_t>&& pool, int32_t localCount, CompiledScript& out,
                                       std::string* reason = nullptr);

// Checks the invariants listed at the top of this file, and that `localCount` lies in 0..MaxLocalCount.
// `reason` (optional) receives a short English description of the first fault found.
[[nodiscard]] bool ValidateCompiledScript(const CompiledScript& script, std::string* reason = nullptr);

}  // namespace script
