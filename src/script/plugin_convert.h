// The script plug-in: an optional shared object in the game folder that converts script source text
// before it is compiled.
//
// Plug-in interface (Linux)
// -------------------------
// The plug-in is the file "Deda2zov.so" in the game folder. The engine thread loads it once by that
// explicit path (it is never searched for along the library path) and keeps it loaded for the run. Each
// time a script arrives as source text, the loader looks up two exports with C linkage and the platform's
// default calling convention; when either is missing, the plug-in is not used:
//
//   struct ScriptPreConvertOutput {   // two pointer-sized words, set to 0 by the loader before the call
//     uintptr_t size;                 // bytes of the converted text (a terminating zero is not counted)
//     uintptr_t text;                 // address of the converted text, allocated by the plug-in
//   };
//
//   uint8_t ScriptPreConvert(const char* fileName,      // the script's file name: zero-terminated bytes of
//                                                       // the edition's code page, as the game named it
//                            const uint8_t* text,       // the source text, followed by one zero byte;
//                                                       // read only, valid during the call
//                            uintptr_t size,            // bytes of the source text
//                            uintptr_t reserved1,       // 0
//                            uintptr_t reserved2,       // 0
//                            ScriptPreConvertOutput* output);
//
//   void ScriptPreConvertFree(void* text);              // releases a text handed out in output->text
//
// ScriptPreConvert returns 1 when it converted the text and filled `output`; the loader then copies
// output->size bytes from output->text, calls ScriptPreConvertFree(output->text) and compiles the copy
// instead of the original. Any other result means "not converted": the original text is compiled, and a
// non-zero output->text is still released through ScriptPreConvertFree. A converted text larger than
// MaxConvertedScriptBytes, or a non-zero size with a null text, is not used (the original is compiled).
// The engine thread is the only caller; calls never overlap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/library.h"

namespace script {

struct ScriptPreConvertOutput {
  uintptr_t size = 0;
  uintptr_t text = 0;
};
static_assert(sizeof(ScriptPreConvertOutput) == 2 * sizeof(void*));

using ScriptPreConvertFunction = uint8_t (*)(const char* fileName, const uint8_t* text, uintptr_t size,
                                             uintptr_t reserved1, uintptr_t reserved2,
                                             ScriptPreConvertOutput* output);
using ScriptPreConvertFreeFunction = void (*)(void* text);

constexpr const char* ScriptPreConvertName = "ScriptPreConvert";
constexpr const char* ScriptPreConvertFreeName = "ScriptPreConvertFree";

// Largest converted text the loader accepts.
constexpr uintptr_t MaxConvertedScriptBytes = uintptr_t{256} << 20;

// The two exports of a loaded plug-in.
struct PluginConverter {
  ScriptPreConvertFunction convert = nullptr;
  ScriptPreConvertFreeFunction release = nullptr;
};

// Looks both exports up in the module; false when the module is null or either export is missing.
[[nodiscard]] bool FindPluginConverter(platform::LibraryHandle module, PluginConverter& out);

// Runs the converter over the text. True, with `converted` holding a copy of the converted text, when the
// plug-in returned 1 with a usable output; false (converted untouched) when the original is to be compiled.
// Every text the plug-in hands out is released with its own free function.
[[nodiscard]] bool PreConvertScript(const PluginConverter& converter, std::string_view fileName,
                                    std::span<const uint8_t> text, std::vector<uint8_t>& converted);

}  // namespace script
