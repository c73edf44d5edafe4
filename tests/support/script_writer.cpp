/*
 * Assembles script code tables for tests. A ScriptWriter collects code words, records and a pool
 * of texts and ints as calls are made. Tables copies them and fills in each keyword's pool value
 * from label positions, brace pairing and explicit overrides. Image turns those tables into a
 * binary image through BuildScriptImage, while Script hands them to CompiledScript either directly
 * or through BuildCompiledScript's checks. DescribeCode goes the other way, printing a compiled
 * script's code as one line of words for tests to compare.
 */
#include "support/script_writer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/codepage.h"

using script::CodeRecord;
using script::CodeRecordType;

namespace {

// Overwrites 4 bytes at `at`, little-endian; those bytes must already exist.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void AppendU32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A code word names a brace when it is a valid record index of Keyword type whose pool text is
// that single character followed by its terminator.
bool IsBrace(const std::vector<CodeRecord>& records, const std::vector<uint8_t>& pool, int32_t word, char brace) {
  if (word < 0 || static_cast<size_t>(word) >= records.size()) return false;
  const CodeRecord& record = records[word];
  return record.type == CodeRecordType::Keyword && record.textOffset + 1 < pool.size() &&
         pool[record.textOffset] == static_cast<uint8_t>(brace) && pool[record.textOffset + 1] == 0;
}

}  // namespace

// Texts are stored with a terminating 0, and the returned pool offset is what records point at.
uint32_t ScriptWriter::AddText(std::string_view text) {
  const uint32_t offset = static_cast<uint32_t>(pool.size());
  pool.insert(pool.end(), text.begin(), text.end());
  pool.push_back(0);
  return offset;
}

// Ints take 4 little-endian bytes at the current end of the pool, with no alignment.
uint32_t ScriptWriter::AddInt(int32_t value) {
  const uint32_t offset = static_cast<uint32_t>(pool.size());
  AppendU32(pool, static_cast<uint32_t>(value));
  return offset;
}

int32_t ScriptWriter::NewRecord(CodeRecordType type, uint32_t textOffset, uint32_t valueOffset, uint32_t extra) {
  records.push_back(CodeRecord{type, textOffset, valueOffset, extra});
  return static_cast<int32_t>(records.size() - 1);
}

// Commands are interned by name, so every call of the same command uses one record.
int32_t ScriptWriter::CommandRecord(std::string_view name) {
  auto found = commands.find(std::string(name));
  if (found != commands.end()) return found->second;
  const int32_t index = NewRecord(CodeRecordType::Command, AddText(name), 0, 0);
  commands.emplace(std::string(name), index);
  return index;
}

int32_t ScriptWriter::KeywordRecord(std::string_view word) {
  auto found = keywords.find(std::string(word));
  if (found != keywords.end()) return found->second;
  const uint32_t text = AddText(word);
  // A new keyword gets a pool int of -1 and extra 0xFFFFFFFF. Tables later overwrites the -1 with
  // the label's code position.
  const int32_t index = NewRecord(CodeRecordType::Keyword, text, AddInt(-1), 0xFFFFFFFF);
  keywords.emplace(std::string(word), index);
  return index;
}

// Turns one argument into a record index. Each call makes a new record except for labels, which
// are interned, and Kind::Record, which passes a given index through.
int32_t ScriptWriter::Record(const ScriptArg& argument) {
  switch (argument.kind) {
    case ScriptArg::Kind::Int:
      return NewRecord(CodeRecordType::IntConstant, 0, AddInt(argument.value), 0);
    case ScriptArg::Kind::NamedInt: {
      const uint32_t text = AddText(argument.text);
      return NewRecord(CodeRecordType::NamedInt, text, AddInt(argument.value), 0);
    }
    case ScriptArg::Kind::Text:
      return NewRecord(CodeRecordType::StringLiteral, 0, AddText(argument.text), 0);
    case ScriptArg::Kind::Label:
      return KeywordRecord(argument.text);
    case ScriptArg::Kind::Flag:
    case ScriptArg::Kind::GlobalFlag:
    case ScriptArg::Kind::String:
    case ScriptArg::Kind::GlobalString: {
      const bool isFlag = argument.kind == ScriptArg::Kind::Flag || argument.kind == ScriptArg::Kind::GlobalFlag;
      const char* name = argument.kind == ScriptArg::Kind::Flag         ? "Flag"
                         : argument.kind == ScriptArg::Kind::GlobalFlag ? "GlobalFlag"
                         : argument.kind == ScriptArg::Kind::String     ? "String"
                                                                        : "GlobalString";
      // Element records keep the table name as text and the pool offset of the element index in
      // extra, leaving the value offset 0.
      const uint32_t index = AddInt(argument.value);
      return NewRecord(isFlag ? CodeRecordType::FlagElement : CodeRecordType::StringElement, AddText(name), 0, index);
    }
    case ScriptArg::Kind::Table:
      return NewRecord(CodeRecordType::FlagName, AddText(argument.text), 0, 0);
    case ScriptArg::Kind::NamedString:
      return NewRecord(CodeRecordType::StringVariable, AddText(argument.text), 0, 0);
    case ScriptArg::Kind::Local:
      // Tracks the highest local for the default count: using local 3 makes that count at least 4.
      if (argument.value > highestLocal) highestLocal = argument.value;
      // A local's index is stored in valueOffset itself, not as a pool offset.
      return NewRecord(CodeRecordType::Local, 0, static_cast<uint32_t>(argument.value), 0);
    case ScriptArg::Kind::Record:
      return argument.value;
  }
  // Reached only for a kind outside the switch.
  return -1;
}

// A call occupies the command record, the argument count, then one word per argument; Call("x",
// {a, b}) adds 4 words.
ScriptWriter& ScriptWriter::Call(std::string_view command, const std::vector<ScriptArg>& arguments) {
  const int32_t commandRecord = CommandRecord(command);
  std::vector<int32_t> words;
  for (const ScriptArg& argument : arguments) words.push_back(Record(argument));
  code.push_back(commandRecord);
  code.push_back(static_cast<int32_t>(words.size()));
  code.insert(code.end(), words.begin(), words.end());
  return *this;
}

// An assignment is the target's record word followed by a call of the "=" command with the
// operands.
ScriptWriter& ScriptWriter::Assign(const ScriptArg& target, const std::vector<ScriptArg>& operands) {
  Target(target);
  return Call("=", operands);
}

ScriptWriter& ScriptWriter::Target(const ScriptArg& target) {
  code.push_back(Record(target));
  return *this;
}

// The label's position is the index of its own keyword word in code; Tables stores it in that
// keyword's pool int.
ScriptWriter& ScriptWriter::Label(std::string_view name) {
  labelPositions.emplace(std::string(name), CodeCount());
  code.push_back(KeywordRecord(name));
  return *this;
}

// Each brace gets a fresh record rather than an interned one, so each can hold its own partner
// position; its code position is kept for pairing.
ScriptWriter& ScriptWriter::Open() {
  braceWords.push_back(CodeCount());
  const uint32_t text = AddText("{");
  code.push_back(NewRecord(CodeRecordType::Keyword, text, AddInt(-1), 0xFFFFFFFF));
  return *this;
}

ScriptWriter& ScriptWriter::Close() {
  braceWords.push_back(CodeCount());
  const uint32_t text = AddText("}");
  code.push_back(NewRecord(CodeRecordType::Keyword, text, AddInt(-1), 0xFFFFFFFF));
  return *this;
}

ScriptWriter& ScriptWriter::Else() {
  code.push_back(KeywordRecord("else"));
  return *this;
}

ScriptWriter& ScriptWriter::Word(int32_t word) {
  code.push_back(word);
  return *this;
}

// Overrides are applied last in Tables, after labels and braces, so they take precedence.
ScriptWriter& ScriptWriter::SetKeywordValue(int32_t record, int32_t value) {
  keywordValues[record] = value;
  return *this;
}

// A negative count leaves Tables deriving the count from the highest local used.
ScriptWriter& ScriptWriter::Locals(int32_t count) {
  localCount = count;
  return *this;
}

void ScriptWriter::Tables(std::vector<int32_t>& codeOut, std::vector<CodeRecord>& recordsOut,
                          std::vector<uint8_t>& poolOut, int32_t& localCountOut) const {
  codeOut = code;
  recordsOut = records;
  poolOut = pool;
  // When localCount is negative, the count is highestLocal + 1.
  localCountOut = localCount >= 0 ? localCount : highestLocal + 1;
  // Values are written into the copied pool, so the writer itself is left unchanged and Tables can
  // run again.
  auto setValue = [&](int32_t record, int32_t value) { PutU32(poolOut, recordsOut[record].valueOffset, value); };
  for (const auto& [name, position] : labelPositions) setValue(keywords.at(name), position);
  std::vector<int32_t> open;
  // Braces pair through a stack in code order: an opening brace is pushed and a closing one takes
  // the nearest open one.
  for (int32_t position : braceWords) {
    if (IsBrace(records, pool, code[position], '{')) {
      open.push_back(position);
      continue;
    }
    // A closing brace with nothing open is left at -1.
    if (open.empty()) continue;
    const int32_t p = open.back();
    open.pop_back();
    const int32_t q = position;
    // A close followed by else and another open brace sends the first brace to that second brace:
    // { at 5, } at 9, else at 10, { at 11 gives the first brace 11 and the close 5.
    const bool elseFollows = q + 2 < CodeCount() && keywords.count("else") != 0 &&
                             code[q + 1] == keywords.at("else") && IsBrace(records, pool, code[q + 2], '{');
    setValue(code[p], elseFollows ? q + 2 : q);
    setValue(code[q], p);
  }
  for (const auto& [record, value] : keywordValues) setValue(record, value);
}

std::vector<uint8_t> BuildScriptImage(const RawScriptImage& raw) {
  // The 48-byte header holds the tag at 0, the scramble flag as 16 bits at 6 and the header length
  // at 8. Offset and count pairs for code, records and pool follow at 16 to 36, then the local
  // count at 40, and the sections come in that order.
  std::vector<uint8_t> image(48, 0);
  image[0] = 'M';
  image[1] = 'V';
  image[2] = 'S';
  image[6] = static_cast<uint8_t>(raw.poolScrambled);
  image[7] = static_cast<uint8_t>(raw.poolScrambled >> 8);
  PutU32(image, 8, raw.headerLength);
  const uint32_t codeOffset = 48;
  // The record section starts after 4 bytes per code word; each record then takes 16 bytes.
  const uint32_t recordOffset = codeOffset + static_cast<uint32_t>(raw.code.size() * 4);
  const uint32_t poolOffset = recordOffset + static_cast<uint32_t>(raw.records.size() * 16);
  PutU32(image, 16, codeOffset);
  PutU32(image, 20, static_cast<uint32_t>(raw.code.size()));
  PutU32(image, 24, recordOffset);
  PutU32(image, 28, static_cast<uint32_t>(raw.records.size()));
  PutU32(image, 32, poolOffset);
  PutU32(image, 36, static_cast<uint32_t>(raw.pool.size()));
  PutU32(image, 40, static_cast<uint32_t>(raw.localCount));
  for (int32_t word : raw.code) AppendU32(image, static_cast<uint32_t>(word));
  for (const CodeRecord& record : raw.records) {
    AppendU32(image, static_cast<uint32_t>(record.type));
    AppendU32(image, record.textOffset);
    AppendU32(image, record.valueOffset);
    AppendU32(image, record.extra);
  }
  // With poolScrambled 1 each pool byte is XORed with script::PoolScrambleKey; any other value
  // leaves the pool as it is but is still stored in the header.
  for (uint8_t byte : raw.pool) image.push_back(raw.poolScrambled == 1 ? byte ^ script::PoolScrambleKey : byte);
  return image;
}

std::vector<uint8_t> ScriptWriter::Image(bool scramblePool) const {
  RawScriptImage raw;
  Tables(raw.code, raw.records, raw.pool, raw.localCount);
  raw.poolScrambled = scramblePool ? 1 : 0;
  return BuildScriptImage(raw);
}

// With validate false the tables go in unchecked, so tests can build scripts the checker would
// refuse. With true a refusal is a test failure, and the script is returned as BuildCompiledScript
// left it.
script::CompiledScript ScriptWriter::Script(bool validate) const {
  std::vector<int32_t> codeOut;
  std::vector<CodeRecord> recordsOut;
  std::vector<uint8_t> poolOut;
  int32_t locals = 0;
  Tables(codeOut, recordsOut, poolOut, locals);
  script::CompiledScript script;
  if (!validate) {
    script.SetTables(std::move(codeOut), std::move(recordsOut), std::move(poolOut));
    script.localCount = locals;
    return script;
  }
  std::string reason;
  EXPECT_TRUE(script::BuildCompiledScript(codeOut, recordsOut, poolOut, locals, script, &reason)) << reason;
  return script;
}

namespace {

// Renders one record as a short token: commands by name, keywords as :text with @target when the
// value is non-negative, named ints with n, ints with i, strings quoted, string variables with $,
// elements as name[iN], locals as L and their index; bad indices show as ?index.
std::string DescribeRecord(const script::CompiledScript& script, int32_t index) {
  if (index < 0 || index >= script.RecordCount()) return "?" + std::to_string(index);
  const CodeRecord& record = script.Records()[index];
  auto text = [&](uint32_t offset) {
    const char* value = script.PoolText(offset);
    return value != nullptr ? platform::ToUtf8(value) : std::string("?");
  };
  auto integer = [&](uint32_t offset) {
    int32_t value = 0;
    return script.ReadPoolInt(offset, value) ? std::to_string(value) : std::string("?");
  };
  switch (record.type) {
    case CodeRecordType::Command:
      return text(record.textOffset);
    case CodeRecordType::Keyword: {
      int32_t value = -1;
      const bool known = script.ReadPoolInt(record.valueOffset, value);
      return ":" + text(record.textOffset) + (known && value >= 0 ? "@" + std::to_string(value) : "");
    }
    case CodeRecordType::NamedInt:
      return "n" + text(record.textOffset) + "=" + integer(record.valueOffset);
    case CodeRecordType::StringValue:
    case CodeRecordType::StringLiteral:
      return "\"" + text(record.valueOffset) + "\"";
    case CodeRecordType::IntConstant:
      return "i" + integer(record.valueOffset);
    case CodeRecordType::FlagName:
      return text(record.textOffset);
    case CodeRecordType::StringVariable:
      return "$" + text(record.textOffset);
    case CodeRecordType::FlagElement:
    case CodeRecordType::StringElement:
      return text(record.textOffset) + "[i" + integer(record.extra) + "]";
    case CodeRecordType::Local:
    case CodeRecordType::LocalInt:
    case CodeRecordType::LocalString:
      return "L" + std::to_string(record.valueOffset);
  }
  // A type outside the switch is shown by its number.
  return "?type" + std::to_string(static_cast<uint32_t>(record.type));
}

}  // namespace

std::string DescribeCode(const script::CompiledScript& script) {
  std::string line;
  auto add = [&](const std::string& word) {
    if (!line.empty()) line += ' ';
    line += word;
  };
  size_t position = 0;
  while (position < script.Code().size()) {
    const int32_t word = script.Code()[position];
    add(DescribeRecord(script, word));
    // A Command word with a word after it starts a call. The next word is its argument count,
    // printed as #count, and that many argument records follow; any other word is printed as one
    // record.
    const bool isCall = word >= 0 && word < script.RecordCount() &&
                        script.Records()[word].type == CodeRecordType::Command && position + 1 < script.Code().size();
    if (!isCall) {
      ++position;
      continue;
    }
    const int32_t count = script.Code()[position + 1];
    add("#" + std::to_string(count));
    position += 2;
    // The argument loop stops at the end of the code even if the count claims more.
    for (int32_t k = 0; k < count && position < script.Code().size(); ++k, ++position) {
      add(DescribeRecord(script, script.Code()[position]));
    }
  }
  return line;
}
