// Fetching a script by file name and turning it into a runnable, validated script with its read marks.
//
// A ".mvs" file reaches the engine either compiled (it begins with "MVS") or as source text, which goes
// through the plug-in's `ScriptPreConvert` when the plug-in is loaded and is then compiled on the spot.
// The bytes come from the data archives (`core::FetchFile`) and, when no archive holds the name, from the
// game folder.
//
// `ScriptFrame::LoadScript` is this plus `ScriptFrame::Adopt`:
//   LoadedScript loaded;
//   if (!LoadScript(fileName, loaded)) return false;
//   Adopt(fileName, std::move(loaded.script), loaded.seenMarks, loaded.seenMarkCount);
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "script/compiled_script.h"
#include "script/kept_scripts.h"

namespace script {

// What a successful load gives: the tables and the script's block of read marks in `core::seenTextStore`
// (one byte per code word, found by the file name and the code length; owned by the store, valid until
// the process ends).
struct LoadedScript {
  CompiledScript script;
  uint8_t* seenMarks = nullptr;
  uint32_t seenMarkCount = 0;
};

// Loads the named script. A file that neither the archives nor the game folder deliver shows the file
// error box ("File Access Error", Abort/Retry/Ignore): Abort ends the process at once, Retry tries the
// game folder again, Ignore gives false. A compiled image that fails validation, and source text that
// fails to compile, show the "Script Convert Error" box and give false. On false `out` is left unchanged
// and no read-mark block is made. Runs on the engine thread. With `kept`, a script made from the same
// bytes before is taken from there (sharing its tables) instead of compiled again, and a new one is kept
// there.
[[nodiscard]] bool LoadScript(std::string_view fileName, LoadedScript& out, KeptScripts* kept = nullptr);

// LoadScript for a name taken from outside data (a saved frame): a file that neither the archives nor the
// game folder deliver gives false at once, without the file error box, whose Abort would end the program.
// A script that does not convert still shows its boxes.
[[nodiscard]] bool LoadScriptIfPresent(std::string_view fileName, LoadedScript& out, KeptScripts* kept = nullptr);

// The part of LoadScript after the bytes have been read: recognises the form, runs the plug-in and the
// compiler for source text, validates, shows the "Script Convert Error" box on failure and fetches the
// read marks on success. `fileName` names the script in the box, to the plug-in and in the seen-text store.
[[nodiscard]] bool LoadScriptFromBytes(std::string_view fileName, std::span<const uint8_t> bytes,
                                       LoadedScript& out, KeptScripts* kept = nullptr);

// Same as LoadScriptFromBytes, without boxes and without read marks (for the validation fuzzer and for
// callers that only need the tables). Source text still runs the compiler, whose checks show their boxes.
[[nodiscard]] bool ConvertScriptBytes(std::string_view fileName, std::span<const uint8_t> bytes,
                                      CompiledScript& out, KeptScripts* kept = nullptr);

}  // namespace script
