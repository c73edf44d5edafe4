#include "script/compiled_script.h"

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

void CompiledScript::SetPool(std::span<const uint8_t> bytes) {
  poolBytes.assign(bytes.begin(), bytes.end());
  poolBytes.push_back(0);
}

void CompiledScript::SetPool(std::vector<uint8_t>&& bytes) {
  poolBytes = std::move(bytes);
  poolBytes.push_back(0);
}

void CompiledScript::Clear() {
  code.clear();
  records.clear();
  poolBytes.clear();
  localCount = 0;
}

bool IsCompiledScriptImage(std::span<const uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 'M' && bytes[1] == 'V' && bytes[2] == 'S';
}

bool ValidateCompiledScript(const CompiledScript& script, std::string* reason) {
  if (script.localCount < 0 || script.localCount > MaxLocalCount) {
    SetReason(reason, "local count out of range");
    return false;
  }
  const uint64_t codeCount = script.code.size();
  const uint64_t recordCount = script.records.size();
  if (codeCount * 4 > MaxTableBytes || recordCount * 16 > MaxTableBytes ||
      static_cast<uint64_t>(script.Pool().size()) > MaxTableBytes) {
    SetReason(reason, "table too large");
    return false;
  }
  const PoolView pool(script.Pool());
  for (size_t i = 0; i < script.records.size(); ++i) {
    if (!CheckRecord(script.records[i], pool, script.localCount, i, reason)) return false;
  }
  uint64_t pc = 0;
  while (pc < codeCount) {
    const int32_t word = script.code[pc];
    if (word < 0 || static_cast<uint64_t>(word) >= recordCount) {
      SetReason(reason, "code word %llu names no record", pc);
      return false;
    }
    if (script.records[word].type != CodeRecordType::Command) {
      ++pc;
      continue;
    }
    if (pc + 1 >= codeCount) {
      SetReason(reason, "call at %llu has no argument count", pc);
      return false;
    }
    const int32_t count = script.code[pc + 1];
    if (count < 0 || static_cast<uint64_t>(count) > codeCount - pc - 2) {
      SetReason(reason, "call at %llu has a bad argument count", pc);
      return false;
    }
    for (uint64_t k = pc + 2; k < pc + 2 + static_cast<uint64_t>(count); ++k) {
      const int32_t argument = script.code[k];
      if (argument < 0 || static_cast<uint64_t>(argument) >= recordCount) {
        SetReason(reason, "argument word %llu names no record", k);
        return false;
      }
    }
    pc += 2 + static_cast<uint64_t>(count);
  }
  return true;
}

bool BuildCompiledScript(std::span<const int32_t> code, std::span<const CodeRecord> records,
                         std::span<const uint8_t> pool, int32_t localCount, CompiledScript& out,
                         std::string* reason) {
  return BuildCompiledScript(std::vector<int32_t>(code.begin(), code.end()),
                             std::vector<CodeRecord>(records.begin(), records.end()),
                             std::vector<uint8_t>(pool.begin(), pool.end()), localCount, out, reason);
}

bool BuildCompiledScript(std::vector<int32_t>&& code, std::vector<CodeRecord>&& records, std::vector<uint8_t>&& pool,
                         int32_t localCount, CompiledScript& out, std::string* reason) {
  CompiledScript script;
  script.code = std::move(code);
  script.records = std::move(records);
  for (CodeRecord& record : script.records) {
    if (record.type == CodeRecordType::Command) record.extra = 0;
  }
  script.SetPool(std::move(pool));
  script.localCount = localCount;
  if (!ValidateCompiledScript(script, reason)) return false;
  out = std::move(script);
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
  std::vector<uint8_t> pool(image.begin() + static_cast<ptrdiff_t>(poolOffset),
                            image.begin() + static_cast<ptrdiff_t>(poolOffset + poolLength));
  if (scrambled == 1) {
    for (uint8_t& byte : pool) byte ^= PoolScrambleKey;
  }
  return BuildCompiledScript(code, records, pool, locals > 0 ? locals : 0, out, reason);
}

}  // namespace script
