/*
 * Assembles a compiled script in memory. Text and integers are appended to a byte pool, and
 * records keep the pool offsets of their parts. Call and Word append code words that refer to
 * record indices returned earlier, so records are made before the code that uses them, and
 * SetKeywordValue can patch a Keyword's pool value afterwards. Build either validates through
 * script::BuildCompiledScript or copies the parts as they are. Image lays out a header, the code,
 * the raw records and the pool as one byte image.
 */
#include "support/fixture_script.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace fixture {

using script::CodeRecordType;

// Returns where the text starts and adds a terminating zero byte. In an empty pool, "Wait" gets
// offset 0 and the next addition starts at 5.
uint32_t FixtureScript::AddText(std::string_view text) {
  uint32_t offset = static_cast<uint32_t>(pool.size());
  pool.insert(pool.end(), text.begin(), text.end());
  pool.push_back(0);
  return offset;
}

// Copies the value in the machine's byte order with no alignment; after "Wait", an int sits at
// offset 5.
uint32_t FixtureScript::AddInt(int32_t value) {
  uint32_t offset = static_cast<uint32_t>(pool.size());
  uint8_t bytes[4];
  std::memcpy(bytes, &value, 4);
  pool.insert(pool.end(), bytes, bytes + 4);
  return offset;
}

// The returned index is the record's position in records, counting from 0.
int32_t FixtureScript::AddRecord(CodeRecordType type, uint32_t text, uint32_t value, uint32_t extra) {
  records.push_back({type, text, value, extra});
  return static_cast<int32_t>(records.size() - 1);
}

int32_t FixtureScript::Command(std::string_view name) {
  return AddRecord(CodeRecordType::Command, AddText(name), 0, 0);
}

int32_t FixtureScript::Keyword(std::string_view word, int32_t value) {
  // The text is added in its own statement so that it lands in the pool before the value; the
  // order in which function arguments are evaluated is unspecified.
  uint32_t text = AddText(word);
  return AddRecord(CodeRecordType::Keyword, text, AddInt(value), 0);
}

int32_t FixtureScript::IntConstant(int32_t value) {
  return AddRecord(CodeRecordType::IntConstant, 0, AddInt(value), 0);
}

int32_t FixtureScript::NamedInt(std::string_view name, int32_t value) {
  uint32_t text = AddText(name);
  return AddRecord(CodeRecordType::NamedInt, text, AddInt(value), 0);
}

// A literal keeps its text offset in the value field and leaves the text field 0.
int32_t FixtureScript::StringLiteral(std::string_view text) {
  return AddRecord(CodeRecordType::StringLiteral, 0, AddText(text), 0);
}

int32_t FixtureScript::StringVariable(std::string_view name) {
  return AddRecord(CodeRecordType::StringVariable, AddText(name), 0, 0);
}

int32_t FixtureScript::FlagName(std::string_view table) {
  return AddRecord(CodeRecordType::FlagName, AddText(table), 0, 0);
}

int32_t FixtureScript::FlagElement(std::string_view table, int32_t index) {
  uint32_t text = AddText(table);
  // The index goes into the extra field, and the value field stays 0.
  return AddRecord(CodeRecordType::FlagElement, text, 0, AddInt(index));
}

int32_t FixtureScript::StringElement(std::string_view table, int32_t index) {
  uint32_t text = AddText(table);
  return AddRecord(CodeRecordType::StringElement, text, 0, AddInt(index));
}

int32_t FixtureScript::Local(int32_t localIndex) {
  // The local's index is stored directly in the value field, not in the pool.
  return AddRecord(CodeRecordType::Local, 0, static_cast<uint32_t>(localIndex), 0);
}

int32_t FixtureScript::Call(int32_t commandRecord, std::initializer_list<int32_t> arguments) {
  return Call(commandRecord, std::vector<int32_t>(arguments));
}

// Lays out the command record, the argument count, then the arguments. On empty code, Call(c, {a,
// b}) writes c, 2, a, b and returns 0.
int32_t FixtureScript::Call(int32_t commandRecord, const std::vector<int32_t>& arguments) {
  int32_t position = Position();
  code.push_back(commandRecord);
  code.push_back(static_cast<int32_t>(arguments.size()));
  code.insert(code.end(), arguments.begin(), arguments.end());
  return position;
}

int32_t FixtureScript::Word(int32_t record) {
  int32_t position = Position();
  code.push_back(record);
  return position;
}

void FixtureScript::SetKeywordValue(int32_t record, int32_t value) {
  // Only meaningful for records whose value field is a pool offset from AddInt, such as Keyword
  // records. An index that is not a record makes at() throw std::out_of_range.
  uint32_t offset = records.at(static_cast<size_t>(record)).valueOffset;
  std::memcpy(pool.data() + offset, &value, 4);
}

script::CompiledScript FixtureScript::Build(int32_t localCount, bool validate) const {
  script::CompiledScript out;
  if (validate) {
    std::string reason;
    // On failure, the reason is put into the std::runtime_error message.
    if (!script::BuildCompiledScript(code, records, pool, localCount, out, &reason)) {
      throw std::runtime_error("fixture script does not validate: " + reason);
    }
    return out;
  }
  // Copies the parts as they are, so scripts broken on purpose reach the interpreter.
  out.code = code;
  out.records = records;
  out.SetPool(pool);
  out.localCount = localCount;
  return out;
}

std::vector<uint8_t> FixtureScript::Image(int32_t localCount) const {
  script::CompiledScriptHeader header;
  header.headerLength = sizeof header;
  header.codeOffset = sizeof header;
  header.codeCount = static_cast<uint32_t>(code.size());
  // Each code word takes 4 bytes. With three words, the records start 12 bytes after the header,
  // and the pool follows the last record.
  header.recordOffset = header.codeOffset + header.codeCount * 4;
  header.recordCount = static_cast<uint32_t>(records.size());
  header.poolOffset = header.recordOffset + header.recordCount * sizeof(script::CodeRecord);
  header.poolLength = static_cast<uint32_t>(pool.size());
  header.localCount = localCount;
  std::vector<uint8_t> image(header.poolOffset + header.poolLength);
  std::memcpy(image.data(), &header, sizeof header);
  // Each copy is guarded because an empty vector's data() may be null.
  if (!code.empty()) std::memcpy(image.data() + header.codeOffset, code.data(), code.size() * 4);
  if (!records.empty()) {
    std::memcpy(image.data() + header.recordOffset, records.data(), records.size() * sizeof(script::CodeRecord));
  }
  if (!pool.empty()) std::memcpy(image.data() + header.poolOffset, pool.data(), pool.size());
  return image;
}

}  // namespace fixture
