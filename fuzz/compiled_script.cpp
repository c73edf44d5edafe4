// Fuzz target: any bytes as a compiled ".mvs" image through the reader and validator. A script that is
// accepted must keep every promise the interpreter relies on, which the target checks by walking it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "script/compiled_script.h"

namespace {

using script::CodeRecordType;

// Checks every record first, then walks the code; any broken promise aborts, so the fuzzer records
// the input.
void CheckAccepted(script::CompiledScript& script) {
  const int32_t recordCount = script.RecordCount();
  for (const script::CodeRecord& record : script.Records()) {
    if (record.type == CodeRecordType::Command && record.extra != 0) std::abort();
    switch (record.type) {
      case CodeRecordType::Command:
      case CodeRecordType::FlagName:
      case CodeRecordType::StringVariable:
        // The offset must give a pool text, and strlen then reads that text to its terminator, so
        // the read must end inside the pool.
        if (script.PoolText(record.textOffset) == nullptr) std::abort();
        (void)std::strlen(script.PoolText(record.textOffset));
        break;
      case CodeRecordType::StringLiteral:
      case CodeRecordType::StringValue:
        if (script.PoolText(record.valueOffset) == nullptr) std::abort();
        (void)std::strlen(script.PoolText(record.valueOffset));
        break;
      case CodeRecordType::IntConstant:
      case CodeRecordType::Keyword:
      case CodeRecordType::NamedInt: {
        int32_t value = 0;
        if (!script.ReadPoolInt(record.valueOffset, value)) std::abort();
        // The interpreter writes pool integers; the texts around them must still end inside the pool.
        if (!script.WritePoolInt(record.valueOffset, 0x41414141)) std::abort();
        break;
      }
      case CodeRecordType::FlagElement:
      case CodeRecordType::StringElement:
        // Element records carry in extra the pool address of an integer, which must resolve.
        if (script.PoolIntAddress(record.extra) == nullptr) std::abort();
        break;
      case CodeRecordType::Local:
      case CodeRecordType::LocalInt:
      case CodeRecordType::LocalString:
        if (record.valueOffset >= static_cast<uint32_t>(script.localCount)) std::abort();
        break;
      default:
        break;
    }
  }
  // After every pool integer has been overwritten above, the literal texts are measured again: one
  // whose end lay in an overwritten integer would now run further.
  for (const script::CodeRecord& record : script.Records()) {
    if (record.type == CodeRecordType::StringLiteral) (void)std::strlen(script.PoolText(record.valueOffset));
  }
  // Each code word indexes a record. A Command word is followed by an argument count and that many
  // record indices, and any other word stands alone. For code [c, 2, a, b, x] with c a command, pc
  // goes 0 → 4 → 5, which is the code count.
  int64_t pc = 0;
  while (pc < script.CodeCount()) {
    const int32_t word = script.Code()[pc];
    if (word < 0 || word >= recordCount) std::abort();
    if (script.Records()[word].type != CodeRecordType::Command) {
      ++pc;
      continue;
    }
    const int32_t count = script.Code()[pc + 1];
    for (int32_t k = 0; k < count; ++k) {
      const int32_t argument = script.Code()[pc + 2 + k];
      if (argument < 0 || argument >= recordCount) std::abort();
    }
    pc += 2 + count;
  }
  if (pc != script.CodeCount()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  script::CompiledScript script;
  if (!script::ReadCompiledScript(std::span<const uint8_t>(data, size), script)) {
    // A rejected image must leave nothing behind: no code and no records.
    if (script.CodeCount() != 0 || script.RecordCount() != 0) std::abort();
    return 0;
  }
  CheckAccepted(script);
  return 0;
}
