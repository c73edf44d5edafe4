// The script compiler's output: code words, records and pool bytes, appended through cursors, with one
// record per command name and per keyword text, and the notes that the brace and label walks and the
// checks of the finished tables read. Private to the compiler; the appends are inline because the
// statement and expression compilers make several records and code words for every word of a script.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/byte_fields.h"
#include "platform/memory_reuse.h"
#include "script/compiled_script.h"
#include "script/compiler_word_index.h"
#include "script/compiler_words.h"

namespace script::compiler {

// The extra of a keyword record: it caches nothing.
constexpr uint32_t NoValue = 0xFFFFFFFF;

class CodeEmitter {
 public:
  // `text`: the normalised source, followed by TextSlack readable bytes; texts that lie in it are copied
  // into the pool TextSlack bytes at a time.
  explicit CodeEmitter(std::string_view text) : text(text) {
    commandOfByte.fill(-1);
    keywordOfByte.fill(-1);
  }

  // Reserves room for about this many entries of each table. Room that is never written costs no memory.
  void Reserve(size_t codeWords, size_t recordCount, size_t poolBytes) {
    code.reserve(codeWords);
    records.reserve(recordCount);
    pool.reserve(poolBytes);
  }

  // Cuts the tables to what they hold.
  void Finish() {
    code.resize(codeSize);
    records.resize(recordCount);
    pool.resize(poolSize);
  }

  // While compiling, the three tables are written through cursors (codeSize, recordCount, poolSize) into
  // vectors kept longer than what they hold: see Room.
  std::vector<int32_t> code;
  std::vector<CodeRecord> records;
  std::vector<uint8_t> pool;
  int32_t localCount = 0;
  // What the checks of the tables need to know of the records (see CompilerTableFacts): records are made
  // sound by AddRecord's callers, and the changes made to them later are noted.
  CompilerTableFacts facts;

 protected:
  // --- Tables -----------------------------------------------------------------------------------------

  // Room for `count` more entries at the end of a table whose first `used` entries are in use; the cursor
  // moves past them. Appending is thus a compare and a store. `length` holds the vector's size.
  template <typename T>
  static T* Room(std::vector<T>& table, size_t& used, size_t& length, size_t count) {
    if (length - used < count) [[unlikely]] length = Lengthen(table, used + count);
    T* const room = table.data() + used;
    used += count;
    return room;
  }

  // A table's vector is lengthened a stretch at a time within the room reserved for it (beyond that, as
  // vectors grow): stretches double from FirstStretch bytes up to Stretch. The fresh pages of a long
  // stretch are made ready for writing together, which costs less than faulting each in on its first
  // write; the stretch is zeroed while it is in the cache. Returns the new size.
  template <typename T>
  [[gnu::noinline]] static size_t Lengthen(std::vector<T>& table, size_t needed) {
    const size_t stretch = std::clamp(table.size() * sizeof(T), FirstStretch, Stretch) / sizeof(T);
    const size_t room = std::max(needed, std::min(table.size() + stretch, table.capacity()));
    const size_t bytes = (room - table.size()) * sizeof(T);
    if (room <= table.capacity()) platform::PrepareLargeForWriting(table.data() + table.size(), bytes);
    table.resize(room);
    return room;
  }

  static constexpr size_t FirstStretch = 1 << 10;  // bytes
  static constexpr size_t Stretch = 64 << 10;

  void EmitWord(int32_t word) { *Room(code, codeSize, codeLength, 1) = word; }
  int32_t* CodeRoom(size_t words) { return Room(code, codeSize, codeLength, words); }
  uint8_t* PoolRoom(size_t bytes) { return Room(pool, poolSize, poolLength, bytes); }

  [[gnu::always_inline]] uint32_t AddText(std::string_view value) {
    const size_t size = value.size();
    size_t at = 0;
    if (size < TextSlack && PlaceInText(value, at)) {
      const size_t offset = poolSize;
      // Most texts are short words of the script: TextSlack bytes are copied whatever the length (the text
      // and the pool have room for them), and the pool ends after the text's zero byte.
      uint8_t* const to = Room(pool, poolSize, poolLength, TextSlack);
      std::memcpy(to, text.data() + at, TextSlack);
      to[size] = 0;
      poolSize -= TextSlack - (size + 1);
      return static_cast<uint32_t>(offset);
    }
    return AddTextApart(value);
  }

  // AddText for a text that is long or lies outside the text being compiled.
  [[gnu::noinline]] uint32_t AddTextApart(std::string_view value);

  // Whether the view lies in the text being compiled (which TextSlack readable bytes follow); `at`
  // receives its place there.
  bool PlaceInText(std::string_view value, size_t& at) const {
    at = reinterpret_cast<uintptr_t>(value.data()) - reinterpret_cast<uintptr_t>(text.data());
    return at <= text.size();
  }

  // The pool holds its integers little-endian, as this machine does: one store.
  static_assert(std::endian::native == std::endian::little, "pool integers are stored as they lie in memory");
  uint32_t AddInt(int32_t value) {
    const uint32_t offset = static_cast<uint32_t>(poolSize);
    std::memcpy(PoolRoom(4), &value, 4);
    return offset;
  }

  int32_t AddRecord(CodeRecordType type, uint32_t textOffset, uint32_t valueOffset, uint32_t extra) {
    const auto index = static_cast<int32_t>(recordCount);
    *Room(records, recordCount, recordLength, 1) = CodeRecord{type, textOffset, valueOffset, extra};
    return index;
  }

  // --- Records ----------------------------------------------------------------------------------------

  std::string_view RecordText(int32_t index) const {
    const uint32_t offset = records[index].textOffset;
    if (offset >= poolSize) return {};
    const char* start = reinterpret_cast<const char*>(pool.data() + offset);
    return std::string_view(start, strnlen(start, poolSize - offset));
  }

  // RecordText(index) == word, without measuring the text first.
  bool RecordTextIs(int32_t index, std::string_view word) const {
    const uint32_t offset = records[index].textOffset;
    if (offset >= poolSize || poolSize - offset < word.size() + 1) return false;
    const uint8_t* start = pool.data() + offset;
    for (size_t i = 0; i < word.size(); ++i) {
      if (start[i] != static_cast<uint8_t>(word[i])) return false;
    }
    return start[word.size()] == 0;
  }

  int32_t RecordValue(int32_t index) const {
    const uint32_t offset = records[index].valueOffset;
    if (offset > poolSize || poolSize - offset < 4) return -1;
    return platform::ReadI32(pool.data() + offset);
  }

  void SetRecordValue(int32_t index, int32_t value) {
    const uint32_t offset = records[index].valueOffset;
    if (offset > poolSize || poolSize - offset < 4) return;
    platform::WriteU32(pool.data() + offset, static_cast<uint32_t>(value));
  }

  bool IsKeyword(int32_t index, std::string_view word) const {
    if (index < 0 || static_cast<size_t>(index) >= recordCount) return false;
    return records[index].type == CodeRecordType::Keyword && RecordTextIs(index, word);
  }

  // "{", "}", "else" and the operator signs % - + / * = > <: keywords that name no label.
  bool NamesNoLabel(int32_t index) const {
    const uint32_t offset = records[index].textOffset;
    if (offset >= poolSize) return false;
    const uint8_t* start = pool.data() + offset;
    const size_t left = poolSize - offset;
    if (left >= 2 && start[1] == 0) {
      switch (start[0]) {
        case '{': case '}': case '%': case '-': case '+': case '/': case '*': case '=': case '>': case '<':
          return true;
        default:
          return false;
      }
    }
    return RecordTextIs(index, "else");
  }

  // One `Command` record per name. Names of one byte ("=" above all) are found without hashing, inline
  // once their record exists.
  int32_t CommandRecord(std::string_view name) {
    if (name.size() == 1) {
      const int32_t known = commandOfByte[static_cast<uint8_t>(name[0])];
      if (known >= 0) return known;
    }
    return FindOrAddCommandRecord(name);
  }

  // The "=" command record.
  int32_t EqualsCommand() { return CommandRecord("="); }

  // The "=" command record, or -1 while there is none yet.
  int32_t EqualsRecord() const { return commandOfByte['=']; }

  [[gnu::noinline]] int32_t FindOrAddCommandRecord(std::string_view name);

  // One `Keyword` record per text (labels, "else", operator signs). Texts of one byte (the operator signs)
  // are found without hashing, inline once their record exists.
  int32_t KeywordRecord(std::string_view word) {
    if (word.size() == 1) {
      const int32_t known = keywordOfByte[static_cast<uint8_t>(word[0])];
      if (known >= 0) return known;
    }
    return FindOrAddKeywordRecord(word);
  }

  [[gnu::noinline]] int32_t FindOrAddKeywordRecord(std::string_view word);

  // A `Keyword` record of its own with the given value ("{", "}", a command name standing alone).
  int32_t NewKeyword(std::string_view word, int32_t value) {
    const uint32_t textOffset = AddText(word);
    return AddRecord(CodeRecordType::Keyword, textOffset, AddInt(value), NoValue);
  }

  int32_t NewIntConstant(int32_t value) { return AddRecord(CodeRecordType::IntConstant, 0, AddInt(value), 0); }
  int32_t NewStringLiteral(std::string_view value) {
    return AddRecord(CodeRecordType::StringLiteral, 0, AddText(value), 0);
  }
  int32_t NewFlagName(std::string_view name) { return AddRecord(CodeRecordType::FlagName, AddText(name), 0, 0); }
  int32_t NewStringVariable(std::string_view name) {
    return AddRecord(CodeRecordType::StringVariable, AddText(name), 0, 0);
  }
  int32_t NewLocal() { return AddRecord(CodeRecordType::Local, 0, static_cast<uint32_t>(localCount++), 0); }

  // A table name with an index becomes an element whose extra is the pool offset of the index value.
  void MakeElement(int32_t index, int32_t indexRecord) {
    CodeRecord& record = records[index];
    switch (record.type) {
      case CodeRecordType::FlagName:
        record.type = CodeRecordType::FlagElement;
        break;
      case CodeRecordType::StringVariable:
        record.type = CodeRecordType::StringElement;
        break;
      case CodeRecordType::FlagElement:
      case CodeRecordType::StringElement:
        break;
      default:
        return;  // the extra of other kinds means something else
    }
    record.extra = records[indexRecord].valueOffset;
    NoteChangedIntOffset(record.extra);
  }

  // A table element and its index constant, made together: the element record (a `FlagElement` when
  // `flags`, else a `StringElement`) whose extra is the pool offset of the index value, and the constant
  // that holds that value. `elementFirst` puts the element's record and its name in the pool before the
  // constant's, as the statements make them (the table name, then its index); else they follow, as
  // expressions make them. Returns the element's record.
  [[gnu::always_inline]] int32_t NewIndexedElement(std::string_view name, bool flags, int32_t index,
                                                   bool elementFirst) {
    const auto first = static_cast<int32_t>(recordCount);
    CodeRecord* const two = Room(records, recordCount, recordLength, 2);
    uint32_t textOffset = 0;
    uint32_t valueOffset = 0;
    if (elementFirst) {
      textOffset = AddText(name);
      valueOffset = AddInt(index);
    } else {
      valueOffset = AddInt(index);
      textOffset = AddText(name);
    }
    const CodeRecordType type = flags ? CodeRecordType::FlagElement : CodeRecordType::StringElement;
    two[elementFirst ? 0 : 1] = CodeRecord{type, textOffset, 0, valueOffset};
    two[elementFirst ? 1 : 0] = CodeRecord{CodeRecordType::IntConstant, 0, valueOffset, 0};
    NoteChangedIntOffset(valueOffset);
    return elementFirst ? first : first + 1;
  }

  // A table element whose index is a number, as expressions make it: the index constant first, then the
  // element of "Flag" and "GlobalFlag" (a `FlagElement`) or of the string tables (a `StringElement`).
  int32_t NewElement(std::string_view name, int32_t index) {
    return NewIndexedElement(name, source::IsFlagTableName(name), index, false);
  }

  // A record changed after it was made may name pool bytes that hold no text or integer.
  void NoteChangedTextOffset(uint32_t offset) {
    facts.changedTextOffsetsBelow = std::max(facts.changedTextOffsetsBelow, uint64_t{offset} + 1);
  }
  void NoteChangedIntOffset(uint32_t offset) {
    facts.changedIntOffsetsEnd = std::max(facts.changedIntOffsetsEnd, uint64_t{offset} + 4);
  }

  // --- Code words -------------------------------------------------------------------------------------

  // What the brace and label walks look at, noted as code is emitted: a keyword instruction (a label or
  // a brace) or a call of `if` needs the brace walk; a keyword argument that may name a label needs the
  // label check. Arguments and instruction words never change kind once emitted; an instruction word
  // replaced over a call would change the instructions after it, so that makes both walks run.
  void NoteInstruction(int32_t record) {
    if (records[record].type == CodeRecordType::Keyword) walkBraces = true;
  }
  void NoteCall(int32_t command, const int32_t* arguments, size_t count) {
    if (RecordTextIs(command, "if")) walkBraces = true;
    for (size_t i = 0; i < count; ++i) {
      const int32_t argument = arguments[i];
      if (records[argument].type == CodeRecordType::Keyword && !NamesNoLabel(argument)) checkLabels = true;
    }
  }
  void NoteReplaced(int32_t record) {
    if (records[record].type == CodeRecordType::Command) walkBraces = checkLabels = true;
  }

  // Appends a one-word instruction.
  void AppendInstruction(int32_t record) {
    NoteInstruction(record);
    EmitWord(record);
  }

  // Appends a call: [command, count, arguments...].
  void EmitCall(int32_t command, const int32_t* arguments, size_t count) {
    NoteCall(command, arguments, count);
    int32_t* to = CodeRoom(2 + count);
    to[0] = command;
    to[1] = static_cast<int32_t>(count);
    std::copy(arguments, arguments + count, to + 2);
  }

  void EmitCall(int32_t command, std::initializer_list<int32_t> arguments) {
    EmitCall(command, arguments.begin(), arguments.size());
  }

  // target = (arguments): [target, "=", n, arguments...].
  void EmitAssignment(int32_t target, const int32_t* arguments, size_t count) {
    AppendInstruction(target);
    EmitCall(EqualsCommand(), arguments, count);
  }

  void EmitAssignment(int32_t target, std::initializer_list<int32_t> arguments) {
    EmitAssignment(target, arguments.begin(), arguments.size());
  }

  // Words of the instruction starting at `position` of the code that ends at `end`.
  size_t InstructionLength(size_t position, size_t end) const {
    const int32_t word = code[position];
    if (word < 0 || static_cast<size_t>(word) >= recordCount) return 1;
    if (records[word].type != CodeRecordType::Command) return 1;
    if (position + 1 >= end) return end - position;
    const int64_t count = code[position + 1];
    const int64_t length = 2 + (count > 0 ? count : 0);
    const int64_t left = static_cast<int64_t>(end - position);
    return static_cast<size_t>(length < left ? length : left);
  }

  // The last instruction position, counted over the code from `start` to its end, at which `record`
  // stands, if any.
  bool FindLastInstruction(size_t start, int32_t record, size_t& found) const {
    bool any = false;
    const size_t end = codeSize;
    for (size_t position = start; position < end; position += InstructionLength(position, end)) {
      if (code[position] == record) {
        found = position;
        any = true;
      }
    }
    return any;
  }

  std::string_view text;
  WordIndex commandRecords;
  WordIndex keywordRecords;
  std::array<int32_t, 256> commandOfByte;  // the records of one-byte names and texts
  std::array<int32_t, 256> keywordOfByte;
  bool walkBraces = false;   // see NoteInstruction
  bool checkLabels = false;
  size_t codeSize = 0;     // words of `code` in use
  size_t recordCount = 0;  // entries of `records` in use
  size_t poolSize = 0;     // bytes of `pool` in use
  size_t codeLength = 0;   // the sizes of the three vectors, for Room
  size_t recordLength = 0;
  size_t poolLength = 0;
};

}  // namespace script::compiler
