#include "script/compiled_script.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/byte_fields.h"

namespace script {

namespace {

using platform::ReadU32;

void SetReason(std::string* reason, const char* format, uint64_t a = 0, uint64_t b = 0) {
  if (reason == nullptr) return;
  char text[160];
  std::snprintf(text, sizeof(text), format, static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
  *reason = text;
}

using platform::RangeInside;

// The pool as the record checks see it: its bytes and where its last zero byte lies.
struct PoolView {
  explicit PoolView(std::span<const uint8_t> bytes) : bytes(bytes) {
    const void* zero = bytes.empty() ? nullptr : memrchr(bytes.data(), 0, bytes.size());
    endOfTexts = zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes.data()) + 1 : 0;
  }
  size_t size() const { return bytes.size(); }

  std::span<const uint8_t> bytes;
  size_t endOfTexts = 0;  // one past the last zero byte; 0 when there is none
};

// A text at the offset ends inside the pool when a zero byte lies at or after it.
bool TextInside(const PoolView& pool, uint32_t offset) { return offset < pool.endOfTexts; }

bool IntInside(const PoolView& pool, uint32_t offset) { return RangeInside(offset, 4, pool.size()); }

bool CheckRecord(const CodeRecord& record, const PoolView& pool, int32_t localCount, size_t index,
                 std::string* reason) {
  bool ok = true;
  switch (record.type) {
    case CodeRecordType::Command:
    case CodeRecordType::FlagName:
    case CodeRecordType::StringVariable:
      ok = TextInside(pool, record.textOffset);
      break;
    case CodeRecordType::Keyword:
    case CodeRecordType::NamedInt:
      ok = TextInside(pool, record.textOffset) && IntInside(pool, record.valueOffset);
      break;
    case CodeRecordType::StringValue:
    case CodeRecordType::StringLiteral:
      ok = TextInside(pool, record.valueOffset);
      break;
    case CodeRecordType::IntConstant:
      ok = IntInside(pool, record.valueOffset);
      break;
    case CodeRecordType::FlagElement:
    case CodeRecordType::StringElement:
      ok = TextInside(pool, record.textOffset) && IntInside(pool, record.extra);
      break;
    case CodeRecordType::Local:
    case CodeRecordType::LocalInt:
    case CodeRecordType::LocalString:
      ok = record.valueOffset < static_cast<uint32_t>(localCount);
      break;
    default:
      // Unknown kinds use no offsets; the interpreter treats them as inert words.
      break;
  }
  if (!ok) SetReason(reason, "record %llu (type %llu) points outside the pool or the locals", index,
                     static_cast<uint32_t>(record.type));
  return ok;
}

}  // namespace

CompiledScript& CompiledScript::operator=(CompiledScript&& other) noexcept {
  if (this == &other) return *this;
  localCount = other.localCount;
  codeTable = std::move(other.codeTable);
  recordTable = std::move(other.recordTable);
  poolTable = std::move(other.poolTable);
  codeWords = other.codeWords;
  recordData = other.recordData;
  poolData = other.poolData;
  codeSize = other.codeSize;
  recordSize = other.recordSize;
  poolLength = other.poolLength;
  other.Clear();
  return *this;
}

void CompiledScript::SetTables(std::vector<int32_t>&& code, std::vector<CodeRecord>&& records,
                               std::vector<uint8_t>&& pool) {
  Clear();
  if (!code.empty()) {
    codeSize = code.size();
    codeTable = std::make_shared<const std::vector<int32_t>>(std::move(code));
    codeWords = codeTable->data();
  }
  if (!records.empty()) {
    recordSize = records.size();
    recordTable = std::make_shared<RecordTable>(RecordTable{std::move(records), 0});
    recordData = recordTable->records.data();
  }
  if (!pool.empty()) {
    poolLength = pool.size();
    pool.push_back(0);
    poolTable = std::make_shared<std::vector<uint8_t>>(std::move(pool));
    poolData = poolTable->data();
  }
}

bool CompiledScript::MakePoolOwn() {
  if (poolTable == nullptr || poolTable.use_count() == 1) return false;
  poolTable = std::make_shared<std::vector<uint8_t>>(*poolTable);
  poolData = poolTable->data();
  return true;
}

bool CompiledScript::WritePoolInt(uint32_t offset, int32_t value) {
  if (!platform::RangeInside(offset, 4, poolLength)) return false;
  MakePoolOwn();
  platform::WriteU32(poolData + offset, static_cast<uint32_t>(value));
  return true;
}

void CompiledScript::SetLocalKind(size_t index, CodeRecordType kind) {
  if (recordData[index].type == kind) return;
  if (recordTable.use_count() != 1) {
    recordTable = std::make_shared<RecordTable>(*recordTable);
    recordData = recordTable->records.data();
  }
  recordData[index].type = kind;
}

uint32_t CompiledScript::NewCommandTag() {
  constexpr uint32_t LastTag = (NoCommandTag >> CommandIndexBits) - 1;
  if (recordTable == nullptr || recordTable->tagsGiven >= LastTag) return NoCommandTag;
  return ++recordTable->tagsGiven << CommandIndexBits;
}

void CompiledScript::Clear() {
  codeTable.reset();
  recordTable.reset();
  poolTable.reset();
  codeWords = nullptr;
  recordData = nullptr;
  poolData = nullptr;
  codeSize = 0;
  recordSize = 0;
  poolLength = 0;
  localCount = 0;
}

bool IsCompiledScriptImage(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 'M' && bytes[1] == 'V' && bytes[2] == 'S';
}

namespace {

// The number of locals and the size of each table lie within what a script may have.
bool CheckLimits(int32_t localCount, uint64_t codeCount, uint64_t recordCount, uint64_t poolSize, std::string* reason) {
  if (localCount < 0 || localCount > MaxLocalCount) {
    SetReason(reason, "local count out of range");
    return false;
  }
  if (codeCount * 4 > MaxTableBytes || recordCount * 16 > MaxTableBytes || poolSize > MaxTableBytes) {
    SetReason(reason, "table too large");
    return false;
  }
  return true;
}

// Walks the code from `pc` as the checks below do, told by `isCommand` which of the `recordCount` records
// are commands, stopping at the end of the code (true), at a fault (false) or at an instruction whose first
// word names a record at or past `checkedEnd` (true, `pc` left there), so that the walk reads only records
// checked a moment ago, which are still in the processor's cache.
template <typename IsCommand>
bool WalkCodeOver(std::span<const int32_t> code, uint64_t recordCount, uint64_t& pc, uint64_t checkedEnd,
                  std::string* reason, IsCommand isCommand) {
  const uint64_t codeCount = code.size();
  while (pc < codeCount) {
    const int32_t word = code[pc];
    if (word < 0 || static_cast<uint64_t>(word) >= recordCount) {
      SetReason(reason, "code word %llu names no record", pc);
      return false;
    }
    if (static_cast<uint64_t>(word) >= checkedEnd) return true;
    if (!isCommand(static_cast<size_t>(word))) {
      ++pc;
      continue;
    }
    if (pc + 1 >= codeCount) {
      SetReason(reason, "call at %llu has no argument count", pc);
      return false;
    }
    const int32_t count = code[pc + 1];
    if (count < 0 || static_cast<uint64_t>(count) > codeCount - pc - 2) {
      SetReason(reason, "call at %llu has a bad argument count", pc);
      return false;
    }
    for (uint64_t k = pc + 2; k < pc + 2 + static_cast<uint64_t>(count); ++k) {
      const int32_t argument = code[k];
      if (argument < 0 || static_cast<uint64_t>(argument) >= recordCount) {
        SetReason(reason, "argument word %llu names no record", k);
        return false;
      }
    }
    pc += 2 + static_cast<uint64_t>(count);
  }
  return true;
}

// WalkCodeOver, reading from the records which of them are commands.
template <typename Record>
bool WalkCode(std::span<const int32_t> code, std::span<Record> records, uint64_t& pc, uint64_t checkedEnd,
              std::string* reason) {
  return WalkCodeOver(code, records.size(), pc, checkedEnd, reason, [records](size_t word) {
    return records[word].type == CodeRecordType::Command;
  });
}

// The checks of ValidateCompiledScript over the tables, in their order. With ZeroCommandExtras it also sets
// the extra of every `Command` record to 0 in the same walk over the records (a check never reads the extra
// of a `Command`).
//
// A long script's tables are larger than the processor's caches, and checking the records first and then
// walking the code would fetch every record from memory twice. So the sound case is found first by checking
// the records a stretch at a time and walking the code as far as the records checked so far reach; only
// when that finds a fault are the checks run again one after the other, to name the first fault in their
// order.
template <bool ZeroCommandExtras, typename Record>
bool CheckTables(int32_t localCount, std::span<const int32_t> code, std::span<Record> records,
                 std::span<const uint8_t> poolBytes, std::string* reason) {
  if (!CheckLimits(localCount, code.size(), records.size(), poolBytes.size(), reason)) return false;
  const uint64_t recordCount = records.size();
  const PoolView pool(poolBytes);
  constexpr size_t Stretch = 2048;  // records (32 KiB)
  bool sound = true;
  uint64_t pc = 0;
  for (size_t begin = 0; begin < records.size() && sound; begin += Stretch) {
    const size_t end = std::min(records.size(), begin + Stretch);
    for (size_t i = begin; i < end; ++i) {
      if (!CheckRecord(records[i], pool, localCount, i, nullptr)) sound = false;
      if constexpr (ZeroCommandExtras) {
        if (records[i].type == CodeRecordType::Command) records[i].extra = 0;
      }
    }
    if (sound) sound = WalkCode(code, records, pc, end, nullptr);
  }
  if (sound) sound = WalkCode(code, records, pc, recordCount, nullptr);
  if (sound) return true;

  for (size_t i = 0; i < records.size(); ++i) {
    if (!CheckRecord(records[i], pool, localCount, i, reason)) return false;
  }
  pc = 0;
  return WalkCode(code, records, pc, recordCount, reason);
}

}  // namespace

bool ValidateCompiledScript(const CompiledScript& script, std::string* reason) {
  return CheckTables<false>(script.localCount, script.Code(), script.Records(), script.Pool(), reason);
}

bool BuildCompiledScript(std::span<const int32_t> code, std::span<const CodeRecord> records,
                         std::span<const uint8_t> pool, int32_t localCount, CompiledScript& out,
                         std::string* reason) {
  std::vector<uint8_t> poolCopy;
  poolCopy.reserve(pool.size() + 1);  // room for the guard byte
  poolCopy.assign(pool.begin(), pool.end());
  return BuildCompiledScript(std::vector<int32_t>(code.begin(), code.end()),
                             std::vector<CodeRecord>(records.begin(), records.end()), std::move(poolCopy), localCount,
                             out, reason);
}

bool BuildCompiledScript(std::vector<int32_t>&& code, std::vector<CodeRecord>&& records, std::vector<uint8_t>&& pool,
                         int32_t localCount, CompiledScript& out, std::string* reason) {
  if (!CheckTables<true>(localCount, code, std::span<CodeRecord>(records), pool, reason)) return false;
  out.SetTables(std::move(code), std::move(records), std::move(pool));
  out.localCount = localCount;
  return true;
}

bool TakeCompilerTables(std::vector<int32_t>&& code, std::vector<CodeRecord>&& records, std::vector<uint8_t>&& pool,
                        int32_t localCount, const CompilerTableFacts& facts, CompiledScript& out) {
  bool sound = CheckLimits(localCount, code.size(), records.size(), pool.size(), nullptr);
  if (sound) {
    const PoolView view(pool);
    sound = facts.changedTextOffsetsBelow <= view.endOfTexts && facts.changedIntOffsetsEnd <= view.size();
  }
  if (sound) {
    std::vector<uint64_t> commandBits((records.size() + 63) / 64, 0);
    for (const int32_t record : facts.commandRecords) {
      if (record >= 0 && static_cast<size_t>(record) < records.size()) {
        commandBits[static_cast<size_t>(record) / 64] |= uint64_t{1} << (record % 64);
      }
    }
    uint64_t pc = 0;
    sound = WalkCodeOver(code, records.size(), pc, records.size(), nullptr,
                         [&commandBits](size_t word) { return (commandBits[word / 64] >> (word % 64) & 1) != 0; });
  }
  if (!sound) return BuildCompiledScript(std::move(code), std::move(records), std::move(pool), localCount, out);
  out.SetTables(std::move(code), std::move(records), std::move(pool));
  out.localCount = localCount;
  return true;
}

bool ReadCompiledScript(std::span<const uint8_t> image, CompiledScript& out, std::string* reason) {
  if (!IsCompiledScriptImage(image)) {
    SetReason(reason, "no compiled magic");
    return false;
  }
  // The header: fields beyond the stated header length (at most 48) read as 0. A file that ends inside the
  // header it announces is cut short.
  uint8_t header[48] = {};
  if (image.size() < 12) {
    SetReason(reason, "header cut short");
    return false;
  }
  uint64_t headerLength = ReadU32(image.data() + 8);
  if (headerLength > sizeof(header)) headerLength = sizeof(header);
  if (headerLength > image.size()) {
    SetReason(reason, "header cut short");
    return false;
  }
  std::memcpy(header, image.data(), headerLength);
  const uint16_t scrambled = static_cast<uint16_t>(header[6] | header[7] << 8);
  const uint64_t codeOffset = ReadU32(header + 16);
  const uint64_t codeCount = ReadU32(header + 20);
  const uint64_t recordOffset = ReadU32(header + 24);
  const uint64_t recordCount = ReadU32(header + 28);
  const uint64_t poolOffset = ReadU32(header + 32);
  const uint64_t poolLength = ReadU32(header + 36);
  const int32_t locals = static_cast<int32_t>(ReadU32(header + 40));

  const uint64_t size = image.size();
  if (!RangeInside(codeOffset, codeCount * 4, size) || codeCount * 4 > MaxTableBytes) {
    SetReason(reason, "code (%llu words) lies outside the file", codeCount);
    return false;
  }
  if (!RangeInside(recordOffset, recordCount * 16, size) || recordCount * 16 > MaxTableBytes) {
    SetReason(reason, "record table (%llu records) lies outside the file", recordCount);
    return false;
  }
  if (!RangeInside(poolOffset, poolLength, size) || poolLength > MaxTableBytes) {
    SetReason(reason, "pool (%llu bytes) lies outside the file", poolLength);
    return false;
  }
  if (locals > MaxLocalCount) {
    SetReason(reason, "too many locals (%llu)", static_cast<uint64_t>(locals));
    return false;
  }

  std::vector<int32_t> code(codeCount);
  for (uint64_t i = 0; i < codeCount; ++i) code[i] = static_cast<int32_t>(ReadU32(image.data() + codeOffset + 4 * i));
  std::vector<CodeRecord> records(recordCount);
  for (uint64_t i = 0; i < recordCount; ++i) {
    const uint8_t* bytes = image.data() + recordOffset + 16 * i;
    records[i].type = static_cast<CodeRecordType>(ReadU32(bytes));
    records[i].textOffset = ReadU32(bytes + 4);
    records[i].valueOffset = ReadU32(bytes + 8);
    records[i].extra = ReadU32(bytes + 12);
  }
  // Room for the guard byte that the script puts after the pool.
  std::vector<uint8_t> pool;
  pool.reserve(poolLength + 1);
  pool.assign(image.begin() + static_cast<ptrdiff_t>(poolOffset),
              image.begin() + static_cast<ptrdiff_t>(poolOffset + poolLength));
  if (scrambled == 1) {
    for (uint8_t& byte : pool) byte ^= PoolScrambleKey;
  }
  return BuildCompiledScript(std::move(code), std::move(records), std::move(pool), locals > 0 ? locals : 0, out,
                             reason);
}

}  // namespace script
