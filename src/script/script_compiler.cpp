#include "script/script_compiler.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/byte_fields.h"
#include "platform/memory_reuse.h"
#include "platform/message_box.h"
#include "resources/script_texts.h"
#include "script/command_table.h"
#include "script/compiler_box.h"
#include "script/script_number.h"
#include "script/source_checks.h"
#include "script/source_text.h"
#include "script/variables.h"

namespace script {

namespace {

using source::IsDigit;

constexpr uint32_t NoValue = 0xFFFFFFFF;

// Readable bytes after the normalised text: short words are copied this many bytes at a time.
constexpr size_t TextSlack = 16;

// A token of an expression: a view into the source text, or, after a sign was joined to the number that
// follows it, that sign and the number's view.
struct Token {
  std::string_view text;
  char sign = 0;  // '+' or '-' joined in front of `text`; 0 for a plain token

  char First() const { return sign != 0 ? sign : text[0]; }
  bool Is(std::string_view word) const { return sign == 0 && text == word; }
};

// Code of an expression, emitted in place at the end of the compiler's code (from `start` on), and the
// record that holds its value.
struct Expression {
  size_t start = 0;
  int32_t result = -1;
};

// The result records of an argument list: a range of the compiler's result stack.
struct ResultRange {
  size_t start = 0;
  size_t end = 0;
  size_t size() const { return end - start; }
};

bool IsSignToken(const Token& token) {
  if (token.sign != 0 || token.text.size() != 1) return false;
  switch (token.text[0]) {
    case '<': case '>': case '=': case '*': case '/': case '+': case '-': case '%': case '&': case '|': case '^':
      return true;
    default:
      return false;
  }
}

bool IsPlusOrMinus(const Token& token) { return token.Is("+") || token.Is("-"); }

bool StartsWithDigit(std::string_view token) { return !token.empty() && IsDigit(static_cast<uint8_t>(token[0])); }

// A single-character token of its own in an expression.
bool IsOperatorCharacter(char c) {
  switch (c) {
    case '+': case '-': case '<': case '>': case '=': case '*': case '/': case ')': case '^': case '%':
      return true;
    default:
      return false;
  }
}

// A calculation sign that the right-hand side of an assignment passes over.
bool IsRightHandSideSign(char c) {
  switch (c) {
    case '%': case '*': case '+': case '-': case '/': case '<': case '=': case '>': case '^':
      return true;
    default:
      return false;
  }
}

// The text inside a group: without its opening character and, when present, its closing one.
std::string_view GroupInside(std::string_view group, char close) {
  if (group.empty()) return group;
  group.remove_prefix(1);
  if (!group.empty() && group.back() == close) group.remove_suffix(1);
  return group;
}

// Words of the source mapped to a value (a record index, or whether the word names a command). The keys
// are views into the text being compiled or into static texts. Open addressing; never shrinks.
class WordIndex {
 public:
  // The value of the word, or null.
  const int32_t* Find(std::string_view word) const {
    if (slots.empty()) return nullptr;
    const uint32_t hash = Hash(word);
    for (size_t i = hash & (slots.size() - 1);; i = (i + 1) & (slots.size() - 1)) {
      const Slot& slot = slots[i];
      if (!slot.used) return nullptr;
      if (slot.hash == hash && slot.word == word) return &slot.value;
    }
  }

  // Sets the value of the word.
  void Set(std::string_view word, int32_t value) {
    if ((count + 1) * 2 > slots.size()) Grow();
    const uint32_t hash = Hash(word);
    for (size_t i = hash & (slots.size() - 1);; i = (i + 1) & (slots.size() - 1)) {
      Slot& slot = slots[i];
      if (!slot.used) {
        slot = Slot{word, hash, value, true};
        ++count;
        return;
      }
      if (slot.hash == hash && slot.word == word) {
        slot.value = value;
        return;
      }
    }
  }

 private:
  struct Slot {
    std::string_view word;
    uint32_t hash = 0;
    int32_t value = 0;
    bool used = false;
  };

  static uint32_t Hash(std::string_view word) {
    uint32_t hash = 2166136261u;
    for (const char c : word) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
  }

  void Grow() {
    std::vector<Slot> old(std::max<size_t>(64, slots.size() * 2));
    old.swap(slots);
    count = 0;
    for (const Slot& slot : old) {
      if (slot.used) Set(slot.word, slot.value);
    }
  }

  std::vector<Slot> slots;
  size_t count = 0;
};

// What a byte of normalised text starts, for the statement and right-hand-side scanners.
enum class TextByte : uint8_t {
  Word,        // a byte of a word (letters, "," "." "_" and the like)
  Lead,        // a lead byte: a double-byte character of a word
  Digit,
  Blank,
  Quote,
  OpenParen,
  OpenBracket,
  Brace,       // "{" or "}"
  Separator,   // ":" or ";"
  Equals,
  Sign,        // % * + - / < > ^
  Comma,       // a word byte at statement level; it ends a right-hand side
  Other,       // ) ] ? | & !
};

bool IsWordByte(TextByte kind) {
  return kind == TextByte::Word || kind == TextByte::Lead || kind == TextByte::Digit || kind == TextByte::Comma;
}

constexpr std::array<TextByte, 256> TextBytes(const source::ByteClasses& classes) {
  std::array<TextByte, 256> kinds{};
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<uint8_t>(byte);
    kinds[b] = classes.IsLeadByte(b) ? TextByte::Lead : classes.IsDelimiter(b) ? TextByte::Other : TextByte::Word;
  }
  for (char c = '0'; c <= '9'; ++c) kinds[static_cast<uint8_t>(c)] = TextByte::Digit;
  for (const char c : std::string_view("%*+-/<>^")) kinds[static_cast<uint8_t>(c)] = TextByte::Sign;
  kinds[' '] = TextByte::Blank;
  kinds['"'] = TextByte::Quote;
  kinds['('] = TextByte::OpenParen;
  kinds['['] = TextByte::OpenBracket;
  kinds['{'] = kinds['}'] = TextByte::Brace;
  kinds[':'] = kinds[';'] = TextByte::Separator;
  kinds['='] = TextByte::Equals;
  kinds[','] = TextByte::Comma;
  return kinds;
}

// The byte kinds of each code page, made when the program is compiled.
constexpr std::array<TextByte, 256> ShiftJisTextBytes = TextBytes(source::ShiftJisClasses);
constexpr std::array<TextByte, 256> Gb2312TextBytes = TextBytes(source::Gb2312Classes);

// The names of the variable tables, as TableNameAt finds them.
enum class TableName : uint8_t { None, Flag, String, GlobalFlag, GlobalString };

constexpr size_t TableNameLength(TableName name) {
  switch (name) {
    case TableName::Flag: return 4;
    case TableName::String: return 6;
    case TableName::GlobalFlag: return 10;
    case TableName::GlobalString: return 12;
    default: return 0;
  }
}

std::array<int32_t, 256> FilledWith(int32_t value) {
  std::array<int32_t, 256> values;
  values.fill(value);
  return values;
}

class Compiler {
 public:
  // `normalised` must be followed by TextSlack readable bytes.
  Compiler(std::string_view normalised, const SourceCounts& counts) : text(normalised) {
    for (const NamedString which : {NamedString::Protagonist, NamedString::TempGlobal, NamedString::General}) {
      namedStrings[static_cast<size_t>(which) - 1] = NamedStringName(which);
    }
    for (const CommandEntry& entry : GetCommandTable()) {
      if (entry.name.empty()) continue;
      commandFirstBytes[static_cast<uint8_t>(entry.name[0])] = true;
      longestCommandName = std::max(longestCommandName, entry.name.size());
    }
    for (const char& sign : std::string_view("%*+-/<=>^")) {
      signIsCommand[static_cast<uint8_t>(sign)] = IsCommandName(std::string_view(&sign, 1));
    }
    // Most records come from a word, a literal, a group or an assignment, most code words from those and
    // from the signs between them. Generous, so that the tables are seldom grown (each growth copies them);
    // room that is never written costs no memory.
    code.reserve(counts.words + counts.signs + 3 * counts.groups + 16);
    records.reserve(counts.words + counts.groups + 16);
    pool.reserve(text.size() + 4 * (counts.words + counts.groups) + 16);
  }

  // Compiles the statements and runs the brace and label pass. False when groups nest too deep.
  bool Run() {
    CompileStatements();
    if (tooDeep) return false;
    // Scripts without labels, blocks and `if` calls (assignments and calls alone) leave both walks
    // nothing to do; the compiler notes what it emits, so such scripts skip them.
    if (walkBraces) ResolveBracesAndLabels();
    if (checkLabels) CheckLabelArguments();
    // The tables are cut to what they hold.
    code.resize(codeSize);
    records.resize(recordCount);
    pool.resize(poolSize);
    return true;
  }

  // While compiling, the three tables are written through cursors (codeSize, recordCount, poolSize) into
  // vectors kept longer than what they hold: see Room.
  std::vector<int32_t> code;
  std::vector<CodeRecord> records;
  std::vector<uint8_t> pool;
  int32_t localCount = 0;
  int boxesShown = 0;
  // What the checks of the tables need to know of the records (see CompilerTableFacts): records are made
  // sound by AddRecord's callers, and the changes made to them later are noted.
  CompilerTableFacts facts;

 private:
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
  [[gnu::noinline]] uint32_t AddTextApart(std::string_view value) {
    const size_t offset = poolSize;
    const size_t size = value.size();
    uint8_t* const to = PoolRoom(size + 1);
    std::memcpy(to, value.data(), size);
    to[size] = 0;
    return static_cast<uint32_t>(offset);
  }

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

  [[gnu::noinline]] int32_t FindOrAddCommandRecord(std::string_view name) {
    if (name.size() == 1) {
      int32_t& known = commandOfByte[static_cast<uint8_t>(name[0])];
      if (known < 0) {
        known = AddRecord(CodeRecordType::Command, AddText(name), 0, 0);
        facts.commandRecords.push_back(known);
      }
      return known;
    }
    const int32_t* found = commandRecords.Find(name);
    if (found != nullptr) return *found;
    const int32_t index = AddRecord(CodeRecordType::Command, AddText(name), 0, 0);
    facts.commandRecords.push_back(index);
    commandRecords.Set(name, index);
    return index;
  }

  // One `Keyword` record per text (labels, "else", operator signs). Texts of one byte (the operator signs)
  // are found without hashing, inline once their record exists.
  int32_t KeywordRecord(std::string_view word) {
    if (word.size() == 1) {
      const int32_t known = keywordOfByte[static_cast<uint8_t>(word[0])];
      if (known >= 0) return known;
    }
    return FindOrAddKeywordRecord(word);
  }

  [[gnu::noinline]] int32_t FindOrAddKeywordRecord(std::string_view word) {
    if (word.size() == 1) {
      int32_t& known = keywordOfByte[static_cast<uint8_t>(word[0])];
      if (known < 0) {
        const uint32_t textOffset = AddText(word);
        known = AddRecord(CodeRecordType::Keyword, textOffset, AddInt(-1), NoValue);
      }
      return known;
    }
    const int32_t* found = keywordRecords.Find(word);
    if (found != nullptr) return *found;
    const uint32_t textOffset = AddText(word);
    const int32_t index = AddRecord(CodeRecordType::Keyword, textOffset, AddInt(-1), NoValue);
    keywordRecords.Set(word, index);
    return index;
  }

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

  // A record changed after it was made may name pool bytes that hold no text or integer.
  void NoteChangedTextOffset(uint32_t offset) {
    facts.changedTextOffsetsBelow = std::max(facts.changedTextOffsetsBelow, uint64_t{offset} + 1);
  }
  void NoteChangedIntOffset(uint32_t offset) {
    facts.changedIntOffsetsEnd = std::max(facts.changedIntOffsetsEnd, uint64_t{offset} + 4);
  }

  bool IsCommandWord(std::string_view word) {
    // Most words of a script cannot name a command by their first byte or length; those need no lookup.
    if (word.empty() || !commandFirstBytes[static_cast<uint8_t>(word[0])] || word.size() > longestCommandName) {
      return false;
    }
    const int32_t* found = commandNames.Find(word);
    if (found != nullptr) return *found != 0;
    const bool isCommand = IsCommandName(word);
    commandNames.Set(word, isCommand ? 1 : 0);
    return isCommand;
  }

  // "主人公", "tempglobalstring" or "汎用文字変数" in the edition's code page.
  bool IsNamedString(std::string_view word) const {
    for (const std::string_view name : namedStrings) {
      if (word == name) return true;
    }
    return false;
  }

  // A number token as ParseScriptNumber reads it, without the general reader for plain decimals.
  static int32_t NumberValue(std::string_view token) {
    if (token.size() <= 9 && token[0] >= '1' && token[0] <= '9') {
      int32_t value = 0;
      for (const char c : token) {
        if (!IsDigit(static_cast<uint8_t>(c))) break;  // what follows the digits is ignored
        value = value * 10 + (c - '0');
      }
      return value;
    }
    return ParseScriptNumber(token);
  }

  // The digits from `at` (before `end`, the text's end) read as a decimal number, and their end, which
  // `digitsEnd` receives. True when `value` is what NumberValue makes of a word that begins with them: a
  // first digit other than 0 and at most nine digits; otherwise NumberValue must read the word.
  // Up to seven digits are found and read eight bytes at a time, without a branch per digit: reads eight
  // bytes from `at` (at <= end; the text's slack has room).
  static bool ReadDecimal(const char* bytes, size_t at, size_t end, size_t& digitsEnd, int32_t& value) {
    uint64_t word = 0;
    std::memcpy(&word, bytes + at, 8);
    // A byte's top bit is set here when it is no digit: it is 0x80 or above, below '0' (the subtraction
    // borrows) or above '9' (the addition reaches 0x80). Carries and borrows only run towards later bytes,
    // so the first byte so marked is the first that is no digit.
    constexpr uint64_t Ones = 0x0101010101010101u;
    const uint64_t digitValues = word - '0' * Ones;
    const uint64_t notDigits = (word | (word + (0x80 - '9' - 1) * Ones) | digitValues) & (0x80 * Ones);
    if (notDigits != 0) {
      const size_t count = std::min<size_t>(static_cast<size_t>(std::countr_zero(notDigits)) / 8, end - at);
      digitsEnd = at + count;
      if (count == 0) {
        value = 0;
        return false;
      }
      // The digits moved to the top bytes, zeros before them, then pairs, fours and eights of digits
      // joined: the value of at most seven digits.
      uint64_t number = digitValues << (64 - 8 * count);
      number = (number * 10 + (number >> 8)) & 0x00FF00FF00FF00FFu;
      number = (number * 100 + (number >> 16)) & 0x0000FFFF0000FFFFu;
      number = (number * 10000 + (number >> 32)) & 0xFFFFFFFFu;
      value = static_cast<int32_t>(number);
      return bytes[at] != '0';
    }
    uint32_t sum = 0;
    size_t k = at;
    while (k < end) {
      const uint32_t digit = static_cast<uint8_t>(bytes[k]) - static_cast<uint32_t>('0');
      if (digit > 9) break;
      sum = sum * 10 + digit;  // wraps harmlessly past nine digits, which are not taken
      ++k;
    }
    digitsEnd = k;
    value = static_cast<int32_t>(sum);
    return k > at && k - at <= 9 && bytes[at] != '0';
  }

  // "Flag", "String", "GlobalFlag" or "GlobalString" as a whole word (a delimiter after it) at `at`, found
  // without looking for the word's end first. Reads up to 13 bytes from `at` (the text's slack has room).
  TableName TableNameAt(const char* at) const {
    TableName name = TableName::None;
    if (std::memcmp(at, "Flag", 4) == 0) {
      name = TableName::Flag;
    } else if (std::memcmp(at, "String", 6) == 0) {
      name = TableName::String;
    } else if (std::memcmp(at, "GlobalFl", 8) == 0 && at[8] == 'a' && at[9] == 'g') {
      name = TableName::GlobalFlag;
    } else if (std::memcmp(at, "GlobalSt", 8) == 0 && std::memcmp(at + 8, "ring", 4) == 0) {
      name = TableName::GlobalString;
    } else {
      return TableName::None;
    }
    return classes.IsDelimiter(static_cast<uint8_t>(at[TableNameLength(name)])) ? name : TableName::None;
  }

  bool IsNameWord(std::string_view word) {
    return source::IsFlagTableName(word) || source::IsStringTableName(word) || IsNamedString(word) ||
           IsCommandWord(word);
  }

  void ShowBox(const std::string& textUtf8) {
    ++boxesShown;
    ShowCompilerBox(textUtf8, platform::MbOk);
  }

  // --- Emitting ---------------------------------------------------------------------------------------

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

  void EmitCall(int32_t command, ResultRange arguments) {
    NoteCall(command, results.data() + arguments.start, arguments.size());
    int32_t* to = CodeRoom(2 + arguments.size());
    to[0] = command;
    to[1] = static_cast<int32_t>(arguments.size());
    int32_t* argument = to + 2;
    for (size_t i = arguments.start; i < arguments.end; ++i) *argument++ = results[i];
  }

  void EmitCall(int32_t command, std::initializer_list<int32_t> arguments) {
    NoteCall(command, arguments.begin(), arguments.size());
    int32_t* to = CodeRoom(2 + arguments.size());
    to[0] = command;
    to[1] = static_cast<int32_t>(arguments.size());
    std::copy(arguments.begin(), arguments.end(), to + 2);
  }

  // target = (arguments): [target, "=", n, arguments...].
  void EmitAssignment(int32_t target, ResultRange arguments) {
    AppendInstruction(target);
    EmitCall(EqualsCommand(), arguments);
  }

  void EmitAssignment(int32_t target, std::initializer_list<int32_t> arguments) {
    AppendInstruction(target);
    EmitCall(EqualsCommand(), arguments);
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

  // --- Statements -------------------------------------------------------------------------------------

  void CompileStatements() {
    const char* const bytes = text.data();
    const size_t size = text.size();
    int32_t pending = -1;
    size_t i = 0;
    while (i < size && !tooDeep) {
      const char c = bytes[i];
      const TextByte kind = textBytes[static_cast<uint8_t>(c)];
      switch (kind) {
        case TextByte::Blank:
          ++i;
          continue;
        case TextByte::OpenParen: {
          const size_t end = classes.GroupEnd(text, i, '(', ')');
          if (pending >= 0) {
            const ResultRange arguments = CompileArguments(text.substr(i, end - i));
            EmitCall(pending, arguments);
            results.resize(arguments.start);
            pending = -1;
          } else {
            ShowCommandNotFound(text.substr(i));
          }
          i = end;
          continue;
        }
        case TextByte::Separator:
          if (pending >= 0) {
            // A word directly followed by a separator is a call without arguments. The table index cache
            // starts empty: the extra of a former table element is a pool offset, not an index.
            records[pending].type = CodeRecordType::Command;
            records[pending].extra = 0;
            facts.commandRecords.push_back(pending);
            NoteChangedTextOffset(records[pending].textOffset);
            EmitCall(pending, {});
            pending = -1;
          }
          ++i;
          continue;
        case TextByte::Equals:
          i = CompileAssignment(i, pending);
          pending = -1;
          continue;
        case TextByte::OpenBracket:
          i = CompileIndex(i, pending);
          continue;
        default:
          break;
      }
      if (pending >= 0) {
        if (records[pending].type == CodeRecordType::Command) {
          // A command name without argument list stands as a label at this position. It gets a keyword
          // record of its own, so the calls that share the command record stay calls.
          const std::string name(RecordText(pending));
          pending = NewKeyword(name, static_cast<int32_t>(codeSize));
          ShowBox(FormatBoxText(resources::CommandParameterNotFoundFormat, ScriptBytesForBox(name).c_str()));
        }
        AppendInstruction(pending);
        pending = -1;
      }
      if (kind == TextByte::Brace) {
        AppendInstruction(NewKeyword(std::string_view(bytes + i, 1), -1));
        ++i;
        continue;
      }
      if (!IsWordByte(kind)) {
        ++i;  // a delimiter that starts nothing here
        continue;
      }
      TableName name = TableName::None;
      size_t end = 0;
      if (i == knownWordStart) {
        end = knownWordEnd;
        name = knownWordName;
      } else {
        name = TableNameAt(bytes + i);
        end = name != TableName::None ? i + TableNameLength(name) : classes.WordEnd(text, i);
      }
      const std::string_view word(bytes + i, end - i);
      lastWord = word;
      i = end;
      if (name != TableName::None) {
        const bool flags = name == TableName::Flag || name == TableName::GlobalFlag;
        // What most often follows a table name, an index and "=", is read here rather than by a turn of the
        // loop each, with the same results.
        if (i < size && bytes[i] == '[') {
          size_t indexEnd = 0;
          int32_t index = 0;
          if (DigitsIndex(i, indexEnd, index)) {
            pending = NewIndexedElement(word, flags, index, true);
            i = indexEnd;
          } else {
            pending = flags ? NewFlagName(word) : NewStringVariable(word);
            i = CompileIndexExpression(i, pending);
          }
          if (i < size && bytes[i] == ' ') ++i;
          if (i < size && bytes[i] == '=' && !tooDeep) {
            i = CompileAssignment(i, pending);
            pending = -1;
          }
        } else {
          pending = flags ? NewFlagName(word) : NewStringVariable(word);
        }
      } else if (source::IsFlagTableName(word)) {
        pending = NewFlagName(word);
      } else if (source::IsStringTableName(word) || IsNamedString(word)) {
        pending = NewStringVariable(word);
      } else if (IsCommandWord(word)) {
        pending = CommandRecord(word);
      } else {
        AppendInstruction(KeywordRecord(word));
      }
    }
    // A word still pending at the end of the text is dropped.
  }

  // "=" at `at`: the right-hand side after it, assigned to the pending word when that is a variable (and
  // compiled to nothing otherwise). Returns where the statements go on.
  size_t CompileAssignment(size_t at, int32_t pending) {
    const bool assigns = pending >= 0 && records[pending].type != CodeRecordType::Command &&
                         records[pending].type != CodeRecordType::Keyword;
    if (assigns) {
      size_t end = 0;
      if (CompileSimpleAssignment(at + 1, pending, end)) return end;
    }
    // The right-hand side is split into tokens while its end is found.
    const size_t firstToken = tokens.size();
    const size_t end = RightHandSide(at + 1);
    if (assigns) {
      ++depth;
      const Expression value = CompileTokens(firstToken);
      --depth;
      size_t position = 0;
      if (FindLastInstruction(value.start, value.result, position)) {
        NoteReplaced(code[position]);
        NoteInstruction(pending);
        code[position] = pending;
      } else {
        EmitAssignment(pending, {value.result});
      }
    }
    tokens.resize(firstToken);
    return end;
  }

  // "[" at `at`: the index of the pending table name. Returns where the statements go on.
  [[gnu::always_inline]] size_t CompileIndex(size_t at, int32_t pending) {
    size_t indexEnd = 0;
    int32_t index = 0;
    if (DigitsIndex(at, indexEnd, index)) {
      const int32_t indexRecord = NewIntConstant(index);
      if (pending >= 0) MakeElement(pending, indexRecord);
      return indexEnd;
    }
    return CompileIndexExpression(at, pending);
  }

  // Whether the "[" at `at` holds digits alone: an index that is one number operand and no code, as
  // CompileExpression finds it. `indexEnd` receives the place after the "]", `index` the number.
  bool DigitsIndex(size_t at, size_t& indexEnd, int32_t& index) const {
    const char* const bytes = text.data();
    const size_t size = text.size();
    size_t digitsEnd = 0;
    const bool decimal = ReadDecimal(bytes, at + 1, size, digitsEnd, index);
    if (digitsEnd == at + 1 || digitsEnd >= size || bytes[digitsEnd] != ']') return false;
    if (!decimal) index = NumberValue(std::string_view(bytes + at + 1, digitsEnd - at - 1));
    indexEnd = digitsEnd + 1;
    return true;
  }

  // CompileIndex for an index that is not digits alone.
  [[gnu::noinline]] size_t CompileIndexExpression(size_t at, int32_t pending) {
    const size_t end = classes.GroupEnd(text, at, '[', ']');
    const Expression index = CompileExpression(GroupInside(text.substr(at, end - at), ']'));
    int32_t indexRecord = index.result;
    if (codeSize > index.start) {
      const int32_t constant = NewIntConstant(0);
      EmitAssignment(constant, {indexRecord});
      indexRecord = constant;
    }
    if (pending >= 0) MakeElement(pending, indexRecord);
    return end;
  }

  // --- Simple right-hand sides ------------------------------------------------------------------------

  // Most right-hand sides are numbers, literals, signs and table elements indexed by digits, without calls
  // or groups. Those are compiled straight from the text into the records and code that RightHandSide,
  // CompileTokens and the assignment make of them; anything else is left to that general path.

  enum class SimpleKind : uint8_t { Number, Literal, Sign, Word, Element };
  struct SimpleToken {
    const char* text;
    uint32_t size;
    SimpleKind kind;
    char sign;            // '+' or '-' joined in front of a number
    bool decimal;         // `value` holds the number, or the element's index (see ReadDecimal)
    int32_t value;
    uint32_t indexSize;   // an element's index: digits from text + size + 1
    size_t literalSize;   // a literal's text before its closing quote, or npos: found byte by byte
  };
  static constexpr size_t MaxSimpleTokens = 32;

  // Compiles `pending = right-hand side` where the right-hand side starts at `start`, when it is simple;
  // `end` receives its end. False, with nothing emitted, when it is not.
  bool CompileSimpleAssignment(size_t start, int32_t pending, size_t& end) {
    size_t count = 0;
    size_t generic = 0;  // tokens as the general path counts them: an element is a word and a group
    bool joins = false;
    if (!ScanSimpleRightHandSide(start, end, count, generic, joins) || generic == 0) return false;
    if (generic == 2 && count == 2 && IsPlusOrMinusToken(simple[0]) && simple[1].kind == SimpleKind::Number) {
      // A sign and a number alone are one number.
      simple[1].sign = simple[0].text[0];
      simple[0] = simple[1];
      count = 1;
      generic = 1;
    } else if (joins && generic > 2) {
      JoinSimpleSigns(count);
    }
    if (generic == 1) {
      // One operand and no code: pending = (operand).
      const int32_t operand = SimpleOperand(simple[0]);
      const int32_t equals = EqualsCommand();
      int32_t* const to = CodeRoom(4);
      to[0] = pending;
      to[1] = equals;
      to[2] = 1;
      to[3] = operand;
      return true;
    }
    // R = (operands) with `pending` written over R: R is made and left unused.
    const size_t head = codeSize;
    (void)CodeRoom(3 + count);
    code[head] = pending;
    code[head + 2] = static_cast<int32_t>(count);  // code[head + 1]: "=", made after R
    for (size_t t = 0; t < count; ++t) {
      const SimpleToken& token = simple[t];
      int32_t operand = 0;
      if (token.kind == SimpleKind::Element) {
        operand = SimpleElement(token);
      } else if (token.kind == SimpleKind::Sign && token.text[0] == '=') {
        operand = KeywordRecord("=");
      } else {
        operand = SimpleOperand(token);
      }
      code[head + 3 + t] = operand;
    }
    (void)NewLocal();
    code[head + 1] = EqualsCommand();
    return true;
  }

  // A sign directly before a number that follows another sign joins the number, as JoinSigns joins it.
  void JoinSimpleSigns(size_t& count) {
    size_t joined = 0;
    for (size_t t = 0; t < count; ++t) {
      if (joined >= 2 && simple[t].kind == SimpleKind::Number && IsPlusOrMinusToken(simple[joined - 1]) &&
          simple[joined - 2].kind == SimpleKind::Sign) {
        simple[t].sign = simple[joined - 1].text[0];
        simple[joined - 1] = simple[t];
        continue;
      }
      simple[joined++] = simple[t];
    }
    count = joined;
  }

  static bool IsPlusOrMinusToken(const SimpleToken& token) {
    return token.kind == SimpleKind::Sign && (token.text[0] == '+' || token.text[0] == '-');
  }

  // The right-hand side from `start`, read as RightHandSide reads it, into `simple`: false when a group,
  // a call or more than MaxSimpleTokens tokens make it not simple. `generic` receives the number of tokens
  // RightHandSide would make, `joins` whether a sign may join a number.
  bool ScanSimpleRightHandSide(size_t start, size_t& end, size_t& count, size_t& generic, bool& joins) {
    const char* const bytes = text.data();
    const size_t size = text.size();
    bool operandExpected = true;
    bool signAfterSign = false;  // the last token is "+" or "-" after a sign: a number would join it
    size_t j = start;
    count = 0;
    generic = 0;
    while (true) {
      if (j < size && bytes[j] == ' ') ++j;  // normalised text has no two blanks in a row
      if (j >= size) break;
      const TextByte kind = textBytes[static_cast<uint8_t>(bytes[j])];
      if (count == MaxSimpleTokens) return false;
      SimpleToken& token = simple[count];
      token.text = bytes + j;
      token.sign = 0;
      if (kind == TextByte::Sign || kind == TextByte::Equals) {
        const char c = bytes[j];
        signAfterSign = (c == '+' || c == '-') && count > 0 && simple[count - 1].kind == SimpleKind::Sign;
        token.kind = SimpleKind::Sign;
        token.size = 1;
        ++count;
        ++generic;
        ++j;
        operandExpected = true;
        continue;
      }
      if (!operandExpected && (kind == TextByte::Word || kind == TextByte::Lead)) {
        // A word after an operand ends the right-hand side; the statements go on with it.
        const TableName name = TableNameAt(bytes + j);
        knownWordStart = j;
        knownWordEnd = name != TableName::None ? j + TableNameLength(name) : classes.WordEnd(text, j);
        knownWordName = name;
        end = j;
        return true;
      }
      size_t tokenEnd = 0;
      switch (kind) {
        case TextByte::Digit: {
          size_t digitsEnd = 0;
          token.decimal = ReadDecimal(bytes, j, size, digitsEnd, token.value);
          // What follows the digits in the same word is read and ignored.
          const bool wordGoesOn = digitsEnd < size && IsWordByte(textBytes[static_cast<uint8_t>(bytes[digitsEnd])]);
          tokenEnd = wordGoesOn ? classes.WordEnd(text, digitsEnd) : digitsEnd;
          token.kind = SimpleKind::Number;
          joins = joins || signAfterSign;
          break;
        }
        case TextByte::Quote: {
          // The end as LiteralEnd finds it. The literal's text runs to the first '"' byte after the opening
          // one: the closing quote, unless a '"' is the second byte of a double-byte character.
          size_t k = j + 1;
          bool pairedQuote = false;
          while (k < size) {
            const auto byte = static_cast<uint8_t>(bytes[k]);
            if (byte == '"') break;
            if (classes.IsLeadByte(byte) && k + 1 < size) {
              pairedQuote = pairedQuote || bytes[k + 1] == '"';
              k += 2;
            } else {
              ++k;
            }
          }
          tokenEnd = k < size ? k + 1 : size;
          token.literalSize = pairedQuote ? std::string_view::npos : k - j - 1;
          token.kind = SimpleKind::Literal;
          break;
        }
        case TextByte::Word:
        case TextByte::Lead: {
          const TableName name = TableNameAt(bytes + j);
          tokenEnd = name != TableName::None ? j + TableNameLength(name) : classes.WordEnd(text, j);
          const std::string_view word(bytes + j, tokenEnd - j);
          const bool table = name != TableName::None || source::IsFlagTableName(word) || source::IsStringTableName(word);
          if (!table && !IsNamedString(word)) {
            if (IsCommandWord(word)) return false;  // a call, or a command name as operand
            knownWordStart = j;  // the statements go on with this word
            knownWordEnd = tokenEnd;
            knownWordName = name;
            end = j;
            return true;
          }
          token.kind = SimpleKind::Word;
          if (tokenEnd < size && bytes[tokenEnd] == '[') {
            size_t digitsEnd = 0;
            token.decimal = ReadDecimal(bytes, tokenEnd + 1, size, digitsEnd, token.value);
            if (!table || digitsEnd == tokenEnd + 1 || digitsEnd >= size || bytes[digitsEnd] != ']') return false;
            token.kind = SimpleKind::Element;
            token.indexSize = static_cast<uint32_t>(digitsEnd - tokenEnd - 1);
            token.size = static_cast<uint32_t>(tokenEnd - j);
            ++generic;
            tokenEnd = digitsEnd + 1;
          }
          break;
        }
        case TextByte::OpenParen:
        case TextByte::OpenBracket:
          return false;
        default:  // , : ; { } and the delimiters that start no operand end the right-hand side
          end = j;
          return true;
      }
      if (token.kind != SimpleKind::Element) token.size = static_cast<uint32_t>(tokenEnd - j);
      signAfterSign = false;
      operandExpected = false;
      ++count;
      ++generic;
      j = tokenEnd;
    }
    end = j;
    return true;
  }

  // A token's operand record, as Operand makes it: plain numbers, literals and signs inline, the rest
  // through OtherSimpleOperand.
  int32_t SimpleOperand(const SimpleToken& token) {
    switch (token.kind) {
      case SimpleKind::Number:
        if (token.sign == 0 && token.decimal) return NewIntConstant(token.value);
        break;
      case SimpleKind::Literal:
        if (token.literalSize != std::string_view::npos) {
          return NewStringLiteral(std::string_view(token.text + 1, token.literalSize));
        }
        break;
      case SimpleKind::Sign:
        return SignOperand(token.text);
      default:
        break;
    }
    return OtherSimpleOperand(token);
  }

  // Operand for the sign at `at` (one byte): a command when the sign names one, else its keyword. Of the
  // keywords a simple right-hand side makes, only "^" may name a label (see NoteCall).
  int32_t SignOperand(const char* at) {
    const auto c = static_cast<uint8_t>(*at);
    const std::string_view sign(at, 1);
    if (signIsCommand[c]) return CommandRecord(sign);
    const int32_t keyword = KeywordRecord(sign);
    if (c == '^' && records[keyword].type == CodeRecordType::Keyword) checkLabels = true;
    return keyword;
  }

  [[gnu::noinline]] int32_t OtherSimpleOperand(const SimpleToken& token) {
    const std::string_view text(token.text, token.size);
    switch (token.kind) {
      case SimpleKind::Number:
        if (token.sign != 0) {
          joinedText.assign(1, token.sign);
          joinedText.append(text);
          return NewIntConstant(ParseScriptNumber(joinedText));
        }
        return NewIntConstant(token.decimal ? token.value : NumberValue(text));
      case SimpleKind::Literal: {
        // The literal's own bytes are short and in the cache: found byte by byte instead of by a call.
        size_t close = 1;
        while (close < text.size() && text[close] != '"') ++close;
        return NewStringLiteral(text.substr(1, close - 1));
      }
      default:
        return Operand(Token{text});
    }
  }

  int32_t SimpleElement(const SimpleToken& token) {
    const std::string_view name(token.text, token.size);
    return NewElement(name, token.decimal ? token.value
                                          : NumberValue(std::string_view(token.text + token.size + 1, token.indexSize)));
  }

  // A table element whose index is a number, as CompileTokens makes it: the index constant first, then the
  // element of "Flag" and "GlobalFlag" (a `FlagElement`) or of the string tables (a `StringElement`).
  int32_t NewElement(std::string_view name, int32_t index) {
    return NewIndexedElement(name, source::IsFlagTableName(name), index, false);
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

  void ShowCommandNotFound(std::string_view from) {
    // As "%128.128s": at most 128 bytes, padded on the left to 128.
    std::string after(from.substr(0, 128));
    if (after.size() < 128) after.insert(0, 128 - after.size(), ' ');
    ShowBox(FormatBoxText(resources::CommandNotFoundFormat, ScriptBytesForBox(lastWord).c_str(),
                          ScriptBytesForBox(after).c_str()));
  }

  // The end of the right-hand side of an assignment whose "=" lies just before `start`. Its tokens (as
  // Tokenize would find them in the text up to that end) are pushed onto `tokens`.
  size_t RightHandSide(size_t start) {
    bool operandExpected = true;
    size_t j = start;
    while (j < text.size()) {
      const char c = text[j];
      if (c == ' ') {
        ++j;
        continue;
      }
      if (c == ',' || c == ':' || c == ';' || c == '{' || c == '}') break;
      size_t end = 0;
      if (c == '"') {
        end = classes.LiteralEnd(text, j);
        operandExpected = false;
      } else if (IsDigit(static_cast<uint8_t>(c))) {
        end = classes.WordEnd(text, j);
        operandExpected = false;
      } else if (IsRightHandSideSign(c)) {
        end = j + 1;
        operandExpected = true;
      } else if (c == '(') {
        end = classes.GroupEnd(text, j, '(', ')');
        operandExpected = false;
      } else if (c == '[') {
        end = classes.GroupEnd(text, j, '[', ']');
      } else if (classes.IsDelimiter(static_cast<uint8_t>(c))) {
        break;
      } else {
        end = classes.WordEnd(text, j);
        if (!operandExpected || !IsNameWord(text.substr(j, end - j))) {
          // The statements go on with this word: its end is known.
          knownWordStart = j;
          knownWordEnd = end;
          knownWordName = TableName::None;  // the statements classify the word themselves
          break;
        }
        operandExpected = false;
      }
      tokens.push_back(Token{text.substr(j, end - j)});
      j = end;
    }
    return j;
  }

  // --- Argument lists and expressions -----------------------------------------------------------------

  // `group` is the text of a parenthesised group, parentheses included. The code of the pieces is emitted
  // in place; their result records are pushed onto `results`, and the range is returned. The caller pops
  // the range when it has used it.
  ResultRange CompileArguments(std::string_view group) {
    size_t start = 0;
    while (start < group.size() && group[start] == ' ') ++start;
    std::string_view inside = group.substr(start);
    if (!inside.empty() && inside[0] == '(') {
      inside.remove_prefix(1);
      size_t end = inside.size();
      while (end > 0 && inside[end - 1] == ' ') --end;
      if (end > 0 && inside[end - 1] == ')') inside = inside.substr(0, end - 1);
    }
    // Split at commas outside literals and parentheses; the pieces go onto `pieces` for the time of the
    // call (nested lists push theirs above).
    const size_t firstPiece = pieces.size();
    int64_t depth = 0;
    size_t pieceStart = 0;
    size_t k = 0;
    while (k < inside.size()) {
      const char c = inside[k];
      if (c == '"') {
        k = classes.LiteralEnd(inside, k);
        continue;
      }
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        --depth;
      } else if (c == ',' && depth == 0) {
        pieces.push_back(inside.substr(pieceStart, k - pieceStart));
        pieceStart = k + 1;
      }
      k += classes.CharLength(inside, k);
    }
    const std::string_view last = inside.substr(pieceStart < inside.size() ? pieceStart : inside.size());
    if (last.find_first_not_of(' ') != std::string_view::npos) pieces.push_back(last);
    const size_t pieceEnd = pieces.size();

    // Nested lists push their results above these and pop them before they return.
    ResultRange range{results.size(), results.size()};
    for (size_t p = firstPiece; p < pieceEnd; ++p) {
      Expression value = CompileExpression(pieces[p]);
      // "R = (x)" at the very end: x itself is the argument.
      size_t position = 0;
      if (FindLastInstruction(value.start, value.result, position) && position + 4 == codeSize &&
          code[position + 1] == EqualsRecord() && code[position + 2] == 1) {
        const int32_t single = code[position + 3];
        codeSize = position;
        value.result = single;
      }
      results.push_back(value.result);
    }
    pieces.resize(firstPiece);
    range.end = results.size();
    return range;
  }

  // The "=" command record, or -1 while there is none yet.
  int32_t EqualsRecord() const { return commandOfByte['=']; }

  // Splits an expression into tokens pushed onto `tokens`; returns the index of the first.
  size_t Tokenize(std::string_view expression) {
    const size_t first = tokens.size();
    size_t i = 0;
    while (i < expression.size()) {
      const char c = expression[i];
      if (c == ' ' || c == ':' || c == ';') {
        ++i;
        continue;
      }
      size_t end = 0;
      if (c == '"') {
        end = classes.LiteralEnd(expression, i);
      } else if (c == '(') {
        end = classes.GroupEnd(expression, i, '(', ')');
      } else if (c == '[') {
        end = classes.GroupEnd(expression, i, '[', ']');
      } else if (IsOperatorCharacter(c)) {
        end = i + 1;
      } else if (!classes.IsDelimiter(static_cast<uint8_t>(c))) {
        end = classes.WordEnd(expression, i);
      } else {
        break;  // "?", "|", "&", "!" and the like cut the expression short
      }
      tokens.push_back(Token{expression.substr(i, end - i)});
      i = end;
    }
    return first;
  }

  // A sign directly before a number that follows an operator belongs to the number. Left to right: a
  // sign token followed by "+" or "-" and a token that begins with a digit joins the last two. Works on
  // the tokens from `first` to the end of `tokens`.
  void JoinSigns(size_t first) {
    const size_t count = tokens.size() - first;
    if (count == 2) {
      if (IsPlusOrMinus(tokens[first]) && StartsWithDigit(tokens[first + 1].text)) {
        tokens[first] = Token{tokens[first + 1].text, tokens[first].text[0]};
        tokens.pop_back();
      }
      return;
    }
    // Most expressions have nothing to join: no sign token followed by "+" or "-" and a number (the
    // tokens are all plain before the first join).
    bool anyJoin = false;
    for (size_t t = first + 2; t < tokens.size() && !anyJoin; ++t) {
      anyJoin = StartsWithDigit(tokens[t].text) && IsPlusOrMinus(tokens[t - 1]) && IsSignToken(tokens[t - 2]);
    }
    if (!anyJoin) return;
    size_t joined = first;  // the joined tokens are written over the originals, from `first` on
    for (size_t t = first; t < tokens.size(); ++t) {
      const Token token = tokens[t];
      const size_t done = joined - first;
      if (done >= 2 && IsSignToken(tokens[joined - 2]) && IsPlusOrMinus(tokens[joined - 1]) &&
          token.sign == 0 && StartsWithDigit(token.text)) {
        tokens[joined - 1] = Token{token.text, tokens[joined - 1].text[0]};
        continue;
      }
      tokens[joined++] = token;
    }
    tokens.resize(joined);
  }

  Expression CompileExpression(std::string_view expression) {
    if (depth >= MaxSourceNesting) {
      tooDeep = true;
      return Expression{codeSize, NewIntConstant(0)};
    }
    // Digits alone (an element index, most often) are one number operand and no code, as the tokens
    // below would find them.
    if (!expression.empty() &&
        std::all_of(expression.begin(), expression.end(), [](char c) { return IsDigit(static_cast<uint8_t>(c)); })) {
      return Expression{codeSize, NewIntConstant(NumberValue(expression))};
    }
    ++depth;
    const Expression compiled = CompileExpressionAt(expression);
    --depth;
    return compiled;
  }

  Expression CompileExpressionAt(std::string_view expression) { return CompileTokens(Tokenize(expression)); }

  // Compiles the expression whose tokens lie on `tokens` from `first` to the end, and pops them.
  Expression CompileTokens(size_t first) {
    JoinSigns(first);
    const size_t count = tokens.size() - first;
    if (count == 1) {
      const Token token = tokens[first];
      tokens.resize(first);
      if (token.First() == '(') return CompileExpression(GroupInside(token.text, ')'));
      return Expression{codeSize, Operand(token)};
    }
    Expression compiled{codeSize, -1};
    if (count >= 2 && depth < MaxSourceNesting && AreSimpleTokens(first)) {
      CompileSimpleTokens(first, compiled);
      return compiled;
    }
    const size_t operandStart = operands.size();
    bool firstIsCall = false;
    for (size_t t = 0; t < count && !tooDeep; ++t) {
      // Nested expressions push their tokens above these and pop them again; copy what is needed.
      const Token token = tokens[first + t];
      const bool hasNext = t + 1 < count;
      const Token next = hasNext ? tokens[first + t + 1] : Token{};
      const bool nextIsBracket = hasNext && next.First() == '[';
      const bool nextIsGroup = hasNext && next.First() == '(';
      if (nextIsBracket) {
        const Expression index = CompileExpression(GroupInside(next.text, ']'));
        int32_t indexRecord = index.result;
        if (codeSize > index.start) {
          size_t position = 0;
          if (FindLastInstruction(index.start, index.result, position)) {
            indexRecord = NewIntConstant(0);
            NoteReplaced(code[position]);
            code[position] = indexRecord;
          }
        }
        const int32_t element = TokenIsFlagTable(token) ? NewFlagName(TokenText(token)) : NewStringVariable(TokenText(token));
        MakeElement(element, indexRecord);
        operands.push_back(element);
        ++t;
        continue;
      }
      if (!token.Is("=") && nextIsGroup && token.sign == 0 && IsCommandWord(token.text)) {
        const ResultRange arguments = CompileArguments(next.text);
        const int32_t target = NewLocal();
        // The argument code is in place already; "T = ()" and the call follow it.
        EmitAssignment(target, {});
        EmitCall(CommandRecord(token.text), arguments);
        results.resize(arguments.start);
        if (t == 0) firstIsCall = true;
        operands.push_back(target);
        ++t;
        continue;
      }
      if (token.Is("=")) {
        operands.push_back(KeywordRecord("="));
        continue;
      }
      if (token.First() == '(') {
        const ResultRange arguments = CompileArguments(token.text);
        if (arguments.size() == 1) {
          operands.push_back(results[arguments.start]);
        } else {
          const int32_t constant = NewIntConstant(0);
          EmitAssignment(constant, {});
          operands.push_back(constant);
        }
        results.resize(arguments.start);
        continue;
      }
      operands.push_back(Operand(token));
    }
    tokens.resize(first);
    if (firstIsCall && operands.size() - operandStart == 1) {
      compiled.result = operands[operandStart];
      operands.resize(operandStart);
      return compiled;
    }
    const int32_t result = NewLocal();
    // The operands go onto the result stack for the emit.
    const ResultRange range{results.size(), results.size() + (operands.size() - operandStart)};
    results.insert(results.end(), operands.begin() + static_cast<ptrdiff_t>(operandStart), operands.end());
    operands.resize(operandStart);
    EmitAssignment(result, range);
    results.resize(range.start);
    compiled.result = result;
    return compiled;
  }

  // Whether the tokens from `first` on hold no group and no call: operands and signs, and table elements
  // whose index is digits alone. Most expressions are of this kind.
  bool AreSimpleTokens(size_t first) const {
    const size_t end = tokens.size();
    for (size_t t = first; t < end; ++t) {
      const char c = tokens[t].First();
      if (c == '(' || c == '[') return false;
      if (t + 1 < end && tokens[t + 1].First() == '[') {
        if (tokens[t].sign != 0 || c == '"' || !IsDigitsIndex(tokens[t + 1].text)) return false;
        ++t;
      }
    }
    return true;
  }

  // "[digits]".
  static bool IsDigitsIndex(std::string_view group) {
    if (group.size() < 3 || group.back() != ']') return false;
    for (size_t k = 1; k + 1 < group.size(); ++k) {
      if (!IsDigit(static_cast<uint8_t>(group[k]))) return false;
    }
    return true;
  }

  // CompileTokens for tokens that AreSimpleTokens: the operands in order, then R = (operands), with the
  // code written in place.
  void CompileSimpleTokens(size_t first, Expression& compiled) {
    const size_t head = compiled.start;
    (void)CodeRoom(3);  // [R, "=", count] once R exists
    const size_t end = tokens.size();
    for (size_t t = first; t < end; ++t) {
      const Token& token = tokens[t];
      if (t + 1 < end && tokens[t + 1].First() == '[') {
        const std::string_view index = tokens[t + 1].text;
        EmitWord(NewElement(token.text, NumberValue(index.substr(1, index.size() - 2))));
        ++t;
        continue;
      }
      EmitWord(token.Is("=") ? KeywordRecord("=") : Operand(token));
    }
    tokens.resize(first);
    const size_t count = codeSize - head - 3;
    const int32_t result = NewLocal();
    code[head] = result;
    code[head + 1] = EqualsCommand();
    code[head + 2] = static_cast<int32_t>(count);
    NoteInstruction(result);
    NoteCall(code[head + 1], code.data() + head + 3, count);
    compiled.result = result;
  }

  // The token's text with a joined sign in front (a joined token is always a signed number).
  std::string_view TokenText(const Token& token) {
    if (token.sign == 0) return token.text;
    joinedText.assign(1, token.sign);
    joinedText.append(token.text);
    return joinedText;
  }

  bool TokenIsFlagTable(const Token& token) { return token.sign == 0 && source::IsFlagTableName(token.text); }

  int32_t Operand(const Token& token) {
    if (token.sign != 0) return NewIntConstant(ParseScriptNumber(TokenText(token)));
    const std::string_view text = token.text;
    if (text[0] == '"') {
      const size_t close = text.find('"', 1);
      return NewStringLiteral(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    if (StartsWithDigit(text) || ((text[0] == '+' || text[0] == '-') && StartsWithDigit(text.substr(1)))) {
      return NewIntConstant(NumberValue(text));
    }
    if (IsCommandWord(text)) return CommandRecord(text);
    if (text.size() == 1) return KeywordRecord(text);  // an operator sign: no table or string name is one byte
    if (source::IsFlagTableName(text)) return NewFlagName(text);
    if (source::IsStringTableName(text) || IsNamedString(text)) return NewStringVariable(text);
    return KeywordRecord(text);
  }

  // --- Brace and label pass ---------------------------------------------------------------------------

  // One walk over the instructions: braces are matched, labels take their positions and each `if` looks
  // for its block. The boxes keep their order: unmatched "{" first, then the label and `if` boxes in code
  // order.
  void ResolveBracesAndLabels() {
    const size_t end = codeSize;
    std::vector<size_t> open;
    struct Later {
      bool repeatedLabel;  // else an `if` without block
      int32_t record;
    };
    std::vector<Later> later;
    for (size_t position = 0, next = 0; position < end; position = next) {
      const int32_t word = code[position];
      next = position + 1;
      if (word < 0 || static_cast<size_t>(word) >= recordCount) continue;
      const CodeRecord& record = records[word];
      if (record.type == CodeRecordType::Command) {
        next = position + InstructionLength(position, end);
        if (RecordTextIs(word, "if")) {
          const bool blockFollows = next < end && IsKeyword(code[next], "{");
          if (!blockFollows) later.push_back(Later{false, word});
        }
        continue;
      }
      if (record.type != CodeRecordType::Keyword) continue;
      // Each "{" holds the position of its matching "}" (or of the "{" of an "else" alternative right
      // after it); each "}" holds the position of its "{". "{", "}" and "else" are one-word instructions.
      if (RecordTextIs(word, "{")) {
        open.push_back(position);
      } else if (RecordTextIs(word, "}")) {
        if (!open.empty()) {
          const size_t p = open.back();
          open.pop_back();
          const bool elseFollows =
              position + 2 < end && IsKeyword(code[position + 1], "else") && IsKeyword(code[position + 2], "{");
          SetRecordValue(code[p], static_cast<int32_t>(elseFollows ? position + 2 : position));
          SetRecordValue(word, static_cast<int32_t>(p));
        }
      } else if (!RecordTextIs(word, "else")) {
        if (RecordValue(word) < 0) {
          SetRecordValue(word, static_cast<int32_t>(position));
        } else {
          later.push_back(Later{true, word});
        }
      }
    }
    // A "{" without its "}" keeps no target; the interpreter then finds no block there.
    for (size_t unmatched = 0; unmatched < open.size(); ++unmatched) ShowBox(resources::BraceMismatchText);
    for (const Later& box : later) {
      if (box.repeatedLabel) {
        ShowBox(FormatBoxText(resources::LabelRepetitionFormat, ScriptBytesForBox(RecordText(box.record)).c_str()));
      } else {
        ShowBox(resources::BraceMismatchText);
      }
    }
  }

  // "{", "}", "else" and the operator signs % - + / * = > <: keywords that name no label.
  bool NamesNoLabel(int32_t index) const {
    const uint32_t offset = records[index].textOffset;
    if (offset >= poolSize) return false;
    const uint8_t* text = pool.data() + offset;
    const size_t left = poolSize - offset;
    if (left >= 2 && text[1] == 0) {
      switch (text[0]) {
        case '{': case '}': case '%': case '-': case '+': case '/': case '*': case '=': case '>': case '<':
          return true;
        default:
          return false;
      }
    }
    return RecordTextIs(index, "else");
  }

  void CheckLabelArguments() {
    const size_t end = codeSize;
    for (size_t position = 0, length = 0; position < end; position += length) {
      length = InstructionLength(position, end);
      const int32_t word = code[position];
      if (length == 1 || records[word].type != CodeRecordType::Command) continue;
      for (size_t k = 2; k < length; ++k) {
        const int32_t argument = code[position + k];
        if (argument < 0 || static_cast<size_t>(argument) >= recordCount) continue;
        if (records[argument].type != CodeRecordType::Keyword) continue;
        // The second argument of ScriptJump and ScriptCall names a label in another script.
        if (k == 3 && (RecordTextIs(word, "ScriptJump") || RecordTextIs(word, "ScriptCall"))) continue;
        if (RecordValue(argument) >= 0 || NamesNoLabel(argument)) continue;
        ShowBox(FormatBoxText(resources::LabelNotFoundFormat, ScriptBytesForBox(RecordText(argument)).c_str()));
      }
    }
  }

  const source::ByteClasses& classes = source::CurrentClasses();
  const std::array<TextByte, 256>& textBytes =
      &classes == &source::Gb2312Classes ? Gb2312TextBytes : ShiftJisTextBytes;
  std::string_view text;
  WordIndex commandRecords;
  WordIndex keywordRecords;
  std::array<int32_t, 256> commandOfByte = FilledWith(-1);  // the records of one-byte names and texts
  std::array<int32_t, 256> keywordOfByte = FilledWith(-1);
  WordIndex commandNames;
  std::array<bool, 256> commandFirstBytes{};  // first bytes of the command table's names
  std::array<bool, 256> signIsCommand{};      // the calculation signs that name a command
  size_t longestCommandName = 0;
  std::array<std::string_view, 3> namedStrings;
  std::string_view lastWord;
  size_t knownWordStart = std::string_view::npos;  // a word whose end the right-hand side found already
  size_t knownWordEnd = 0;
  TableName knownWordName = TableName::None;
  std::string joinedText;  // the text of a joined token, for the time of one use
  std::array<SimpleToken, MaxSimpleTokens> simple;  // the tokens of a simple right-hand side
  // Stacks shared by the nested calls of the expression compiler; each call pops what it pushed.
  std::vector<Token> tokens;
  std::vector<std::string_view> pieces;
  std::vector<int32_t> operands;
  std::vector<int32_t> results;
  int depth = 0;
  bool tooDeep = false;
  bool walkBraces = false;   // see NoteInstruction
  bool checkLabels = false;
  size_t codeSize = 0;     // words of `code` in use
  size_t recordCount = 0;  // entries of `records` in use
  size_t poolSize = 0;     // bytes of `pool` in use
  size_t codeLength = 0;   // the sizes of the three vectors, for Room
  size_t recordLength = 0;
  size_t poolLength = 0;
};

}  // namespace

bool IsCommandName(std::string_view word) { return FindCommand(word) != EndOfTableIndex; }

bool CompileScriptSource(std::string_view text, CompiledScript& out, int* boxesShown) {
  if (boxesShown != nullptr) *boxesShown = 0;
  const size_t zero = text.find('\0');
  if (zero != std::string_view::npos) text = text.substr(0, zero);
  // Checked and normalised in one pass; only a text that may fail a check goes through the checks one by
  // one, with their boxes, and is normalised on its own when it passes them after all.
  // The compiler reads the normalised text with TextSlack zero bytes after it.
  std::unique_ptr<char[]> buffer(new char[text.size() + TextSlack]);
  platform::PrepareLargeForWriting(buffer.get(), text.size() + TextSlack);
  size_t normalSize = 0;
  SourceCounts counts;
  if (!CheckAndNormalise(text, buffer.get(), normalSize, counts)) {
    if (!RunSourceChecks(text)) return false;
    const std::string normalisedApart = NormaliseSource(text);
    normalSize = normalisedApart.size();
    std::memcpy(buffer.get(), normalisedApart.data(), normalSize);
    counts = CountSource(normalisedApart);
  }
  std::memset(buffer.get() + normalSize, 0, TextSlack);
  Compiler compiler(std::string_view(buffer.get(), normalSize), counts);
  const bool compiled = compiler.Run();
  if (boxesShown != nullptr) *boxesShown = compiler.boxesShown;
  if (!compiled) return false;
  // The tables are taken over and checked. The pool's guard byte goes into room the pool already has.
  if (compiler.pool.capacity() == compiler.pool.size()) compiler.pool.reserve(compiler.pool.size() + 1);
  return TakeCompilerTables(std::move(compiler.code), std::move(compiler.records), std::move(compiler.pool),
                            compiler.localCount, compiler.facts, out);
}

}  // namespace script
