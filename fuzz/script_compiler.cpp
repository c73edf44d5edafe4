// Fuzz target: any bytes as script source text through the six checks, the normalisation and the
// compiler. Whatever compiles must be a valid script, and the compiler's fast and plain paths must give the
// same tables; nothing may crash or hang. Boxes answer themselves.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "script/compiled_script.h"
#include "script/script_compiler.h"
#include "script/source_checks.h"

namespace {

template <typename T>
bool SameBytes(std::span<const T> a, std::span<const T> b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool headless = setenv("MORV_HEADLESS_BOXES", "1", 1) == 0;
  (void)headless;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The normalisation alone, also on text the checks would refuse.
  const std::string normal = script::NormaliseSource(text);
  if (normal.size() > text.size()) std::abort();
  script::CompiledScript compiled;
  const bool fast = script::CompileScriptSource(text, compiled);
  if (fast && !script::ValidateCompiledScript(compiled)) std::abort();
  script::CompiledScript plain;
  if (script::CompileScriptSource(text, plain, nullptr, script::CompilerPath::Plain) != fast) std::abort();
  if (!SameBytes(compiled.Code(), plain.Code()) || !SameBytes(compiled.Records(), plain.Records()) ||
      !SameBytes(compiled.Pool(), plain.Pool()) || compiled.localCount != plain.localCount) {
    std::abort();
  }
  return 0;
}
