/*
 * Adds pool texts and makes one command or keyword record per name. One-byte names are cached in
 * per-byte arrays and longer names in word indexes, so each name gets its record once; each new
 * command record is also listed in facts.commandRecords for the table checks.
 */
#include "script/compiler_emitter.h"

namespace script::compiler {

uint32_t CodeEmitter::AddTextApart(std::string_view value) {
  const size_t offset = poolSize;
  const size_t size = value.size();
  uint8_t* const to = PoolRoom(size + 1);
  std::memcpy(to, value.data(), size);
  to[size] = 0;
  return static_cast<uint32_t>(offset);
}

int32_t CodeEmitter::FindOrAddCommandRecord(std::string_view name) {
  if (name.size() == 1) {
    int32_t& known = commandOfByte[static_cast<uint8_t>(name[0])];
    // A -1 entry means no record yet; through the reference the new record goes straight into the
    // cache.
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

int32_t CodeEmitter::FindOrAddKeywordRecord(std::string_view word) {
  if (word.size() == 1) {
    int32_t& known = keywordOfByte[static_cast<uint8_t>(word[0])];
    if (known < 0) {
      const uint32_t textOffset = AddText(word);
      // The value starts at -1, which the brace and label walk reads as a label not yet placed.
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

}  // namespace script::compiler
