// Fuzz target: any bytes as script source text through the six checks, the normalisation and the
// compiler. Whatever compiles must be a valid script; nothing may crash or hang. Boxes answer themselves.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "script/compiled_script.h"
#include "script/script_compiler.h"
#include "script/source_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool headless = setenv("MORV_HEADLESS_BOXES", "1", 1) == 0;
  (void)headless;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The normalisation alone, also on text the checks would refuse.
  const std::string normal = script::NormaliseSource(text);
  if (normal.size() > text.size()) std::abort();
  script::CompiledScript compiled;
  if (script::CompileScriptSource(text, compiled) && !script::ValidateCompiledScript(compiled)) std::abort();
  return 0;
}
