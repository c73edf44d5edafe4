/*
 * Binds a loaded plug-in's two exports and runs its conversion over one source text. The result is
 * copied out and the plug-in's buffer is handed back through the plug-in's own free function.
 */
#include "script/plugin_convert.h"

#include <cstdio>
#include <string>

namespace script {

bool FindPluginConverter(platform::LibraryHandle module, PluginConverter& out) {
  if (module == nullptr) return false;
  void* convert = platform::GetProcAddress(module, ScriptPreConvertName);
  void* release = platform::GetProcAddress(module, ScriptPreConvertFreeName);
  if (convert == nullptr || release == nullptr) return false;
  out.convert = reinterpret_cast<ScriptPreConvertFunction>(convert);
  out.release = reinterpret_cast<ScriptPreConvertFreeFunction>(release);
  return true;
}

bool PreConvertScript(const PluginConverter& converter, std::string_view fileName, std::span<const uint8_t> text,
                      std::vector<uint8_t>& converted) {
  if (converter.convert == nullptr || converter.release == nullptr) return false;
  const std::string name(fileName);
  // The plug-in sees the text followed by a zero byte.
  std::vector<uint8_t> input(text.begin(), text.end());
  input.push_back(0);
  ScriptPreConvertOutput output;
  // The size passed excludes the added zero byte, and output starts zeroed by its member
  // initialisers.
  const uint8_t result = converter.convert(name.c_str(), input.data(), text.size(), 0, 0, &output);
  const uint8_t* convertedText = reinterpret_cast<const uint8_t*>(output.text);
  // A null text with size 0 still counts as usable and yields an empty converted text.
  bool usable = result == 1 && output.size <= MaxConvertedScriptBytes && (convertedText != nullptr || output.size == 0);
  if (result == 1 && !usable) {
    std::fprintf(stderr, "script: plug-in output for %s not used (size %zu)\n", name.c_str(),
                 static_cast<size_t>(output.size));
  }
  if (usable) {
    try {
      // The copy is built in a local first, so a failed allocation leaves `converted` untouched.
      std::vector<uint8_t> copy;
      if (output.size > 0) copy.assign(convertedText, convertedText + output.size);
      converted = std::move(copy);
    } catch (const std::bad_alloc&) {
      usable = false;
    }
  }
  // The text is released whatever the result was, so a text handed out with a refusal is not
  // leaked.
  if (convertedText != nullptr) converter.release(reinterpret_cast<void*>(output.text));
  return usable;
}

}  // namespace script
