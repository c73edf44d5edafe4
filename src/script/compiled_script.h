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
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_fields.h"

namespace script {

// Kind of a `CodeRecord` (its first field). Values are those of the ".mvs" format.
enum class CodeRecordType : uint32_t {
  Command = 0,         // text: command name; extra: CommandTable index + 1, 0 = not looked up yet (in memory
                       // also a frame's tag above CommandIndexBits, see CompiledScript::NewCommandTag)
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

// The extra of a `Command` record in memory: the low CommandIndexBits hold the command-table index + 1 (0:
// not looked up yet), the bits above them the tag of the frame that cached it (CompiledScript::NewCommandTag).
// Files and save records carry only the index + 1.
constexpr uint32_t CommandIndexBits = 9;
constexpr uint32_t CommandIndexMask = (1u << CommandIndexBits) - 1;
// The tag of a frame that never finds its own tag in a record: no cached extra carries it.
constexpr uint32_t NoCommandTag = ~CommandIndexMask;

// The one-byte key of a scrambled pool.
constexpr uint8_t PoolScrambleKey = 0x5A;
// Largest number of locals a script may ask for (16 bytes of slot each).
constexpr int32_t MaxLocalCount = 1 << 20;
// Largest code, record table and pool accepted, so that every count fits a signed 32-bit value.
constexpr uint64_t MaxTableBytes = 0x7FFFFFFF;

// The tables of one loaded script: code words, records and pool, plus the number of locals. Construction
// gives an empty script (no code).
//
// Copies share the tables. A copy costs three reference counts, however long the script is, so the kept
// scripts and every frame that runs the same file use one set of tables. Reading is const; what a running
// frame writes goes through the writers below. A write of a record's kind or of the pool first gives this
// script its own copy of that table when another script shares it, so one frame's writes never reach another
// frame of the same file or the kept scripts. The code words are never written once the script is built,
// and the command-table index cache in `Command` records is filled in the shared records (CacheCommandIndex,
// NewCommandTag).
//
// The pool keeps one zero byte past its end: the interpreter writes integers into the pool, and such a write
// can overwrite the terminator of a text it overlaps; the guard byte, which no integer write reaches, still
// ends that text inside the buffer.
//
// The tables are reached through plain pointers held here, so reading a code word or a record is one load
// through a pointer, as from a vector.
class CompiledScript {
 public:
  CompiledScript() = default;
  // Shares the other script's tables.
  CompiledScript(const CompiledScript&) = default;
  CompiledScript& operator=(const CompiledScript&) = default;
  // Takes the other script's tables over and leaves it empty.
  CompiledScript(CompiledScript&& other) noexcept { *this = std::move(other); }
  CompiledScript& operator=(CompiledScript&& other) noexcept;

  int32_t localCount = 0;

  std::span<const int32_t> Code() const { return {codeWords, codeSize}; }
  std::span<const CodeRecord> Records() const { return {recordData, recordSize}; }
  int32_t CodeCount() const { return static_cast<int32_t>(codeSize); }
  int32_t RecordCount() const { return static_cast<int32_t>(recordSize); }
  int32_t PoolLength() const { return static_cast<int32_t>(poolLength); }

  // Exactly PoolLength bytes (the guard byte excluded); valid until the pool is replaced or copied.
  std::span<const uint8_t> Pool() const { return {poolData, poolLength}; }

  // Takes the tables over (the pool gets its guard byte), as they are: no check, no change of any record.
  // Builders that check go through BuildCompiledScript.
  void SetTables(std::vector<int32_t>&& code, std::vector<CodeRecord>&& records, std::vector<uint8_t>&& pool);

  // The zero-terminated text at a pool offset, or null when the offset is not inside the pool. The text
  // always ends inside the buffer (at the latest at the guard byte). Valid until the pool is replaced or
  // copied.
  const char* PoolText(uint32_t offset) const {
    if (offset >= poolLength) return nullptr;
    return reinterpret_cast<const char*>(poolData + offset);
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
  // Pool integers are not aligned: read them with memcpy (or ReadPoolInt). Write them with WritePoolInt.
  const uint8_t* PoolIntAddress(uint32_t offset) const {
    if (!platform::RangeInside(offset, 4, poolLength)) return nullptr;
    return poolData + offset;
  }
  // Inline wherever it is called: the interpreter reads a pool integer for every element it meets.
  [[nodiscard, gnu::always_inline]] bool ReadPoolInt(uint32_t offset, int32_t& value) const {
    const uint8_t* address = PoolIntAddress(offset);
    if (address == nullptr) return false;
    value = platform::ReadI32(address);
    return true;
  }

  // --- what a running frame writes ---
  // Writes a pool integer, first making the pool this script's own. False, with nothing written, when the 4
  // bytes do not lie inside the pool.
  [[nodiscard]] bool WritePoolInt(uint32_t offset, int32_t value);
  // Makes the pool this script's own, copying it when another script shares it. True when it copied: every
  // pointer into the pool taken before then points into the shared pool, which this script no longer sees.
  bool MakePoolOwn();
  // Sets the type of record `index` (below RecordCount) to one of the local kinds, first making the records
  // this script's own when the type changes.
  void SetLocalKind(size_t index, CodeRecordType kind);
  // Fills the command-table index cache (extra) of `Command` record `index` (below RecordCount), in the
  // records shared with other scripts too: the index depends only on the command's name, so it is the same
  // for every frame of the same text.
  void CacheCommandIndex(size_t index, uint32_t extra) { recordData[index].extra = extra; }
  // A tag (above CommandIndexBits) for a frame that starts running these records, which no other frame has
  // had for them: a frame takes a cached index without looking it up only where the extra carries its own
  // tag, so it notes every command it looks up itself, while the index stays shared. NoCommandTag once the
  // tags of these records have run out. Copies of the records go on from the same count.
  uint32_t NewCommandTag();

  // Empties the script (no code, records, pool or locals).
  void Clear();

 private:
  // The records with the number of command tags given out for them.
  struct RecordTable {
    std::vector<CodeRecord> records;
    uint32_t tagsGiven = 0;
  };

  // The tables as the interpreter reads them; they always describe the owners below.
  const int32_t* codeWords = nullptr;
  CodeRecord* recordData = nullptr;
  uint8_t* poolData = nullptr;
  size_t codeSize = 0;
  size_t recordSize = 0;
  size_t poolLength = 0;
  // Owners of the tables, shared between copies.
  std::shared_ptr<const std::vector<int32_t>> codeTable;
  std::shared_ptr<RecordTable> recordTable;
  std::shared_ptr<std::vector<uint8_t>> poolTable;  // PoolLength bytes, then the guard byte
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

// What the script compiler knows of the tables it has just made, so that checking them need not read every
// record again. The compiler makes every record with offsets that hold (a text offset at a text it has
// just added, an integer offset at an integer it has just added, a local index below its count of locals)
// and writes pool bytes afterwards only into integers; the two kinds of later change that may break that
// are noted here.
struct CompilerTableFacts {
  // Every text offset given to a record after it was made (a word turned into a command) is below this.
  uint64_t changedTextOffsetsBelow = 0;
  // Every integer offset given to a record after it was made (the index of a table element), plus 4, is at
  // most this.
  uint64_t changedIntOffsetsEnd = 0;
  // Every record whose type is `Command`, in any order, some perhaps more than once.
  std::vector<int32_t> commandRecords;
};

// Takes over the tables the script compiler has just made, checked as BuildCompiledScript checks them:
// where the facts show that every record holds, only the code is walked (which needs of the records only
// which of them are commands); else the tables go through BuildCompiledScript. The same verdict either
// way; a long script's records are not read again.
[[nodiscard]] bool TakeCompilerTables(std::vector<int32_t>&& code, std::vector<CodeRecord>&& records,
                                      std::vector<uint8_t>&& pool, int32_t localCount,
                                      const CompilerTableFacts& facts, CompiledScript& out);

// Checks the invariants listed at the top of this file, and that `localCount` lies in 0..MaxLocalCount.
// `reason` (optional) receives a short English description of the first fault found.
[[nodiscard]] bool ValidateCompiledScript(const CompiledScript& script, std::string* reason = nullptr);

}  // namespace script
