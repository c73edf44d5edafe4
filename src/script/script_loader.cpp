/*
 * Turns a script file's bytes into a CompiledScript and attaches its read-mark block. Bytes that
 * look like a compiled image are validated by ReadCompiledScript; anything else goes through the
 * plug-in's pre-conversion when a converter is found, then through the compiler. With a
 * KeptScripts store, each form is looked up by a key of its bytes before any work is done, and the
 * result is kept afterwards. The public entry points differ only in where the bytes come from and
 * whether a missing file shows a box.
 */
#include "script/script_loader.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/plugin_module.h"
#include "core/read_game_file.h"
#include "core/seen_text_store.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "resources/script_texts.h"
#include "script/compiler_box.h"
#include "script/plugin_convert.h"
#include "script/script_compiler.h"

namespace script {

namespace {

void ShowConvertErrorBox(std::string_view fileName) {
  const std::string text = FormatBoxText(resources::ScriptConvertErrorFormat, ScriptBytesForBox(fileName).c_str());
  platform::MessageBox(nullptr, text, resources::ScriptConvertErrorCaption, platform::MbOk | platform::MbIconError);
}

// Keeps the script under the key; `owner`, when given, holds exactly the key's bytes and is taken over
// instead of copied.
void KeepScript(KeptScripts& kept, const KeptScripts::Key& key, std::vector<uint8_t>* owner,
                const CompiledScript& script) {
  // With an owner the buffer is moved into the store, so the caller's vector must not be relied on
  // afterwards.
  if (owner != nullptr) {
    kept.Keep(key, std::move(*owner), script);
  } else {
    kept.Keep(key, script);
  }
}

// ConvertScriptBytes; `owner`, when given, holds exactly `bytes` and may be taken over by the kept store.
bool Convert(std::string_view fileName, std::span<const uint8_t> bytes, std::vector<uint8_t>* owner,
             CompiledScript& out, KeptScripts* kept) {
  if (IsCompiledScriptImage(bytes)) {
    KeptScripts::Key key;
    if (kept != nullptr) {
      key = KeptScripts::KeyOf(ScriptForm::CompiledImage, bytes);
      // A hit fills out from the store and skips validation.
      if (kept->Find(key, out)) return true;
    }
    std::string reason;
    if (ReadCompiledScript(bytes, out, &reason)) {
      if (kept != nullptr) KeepScript(*kept, key, owner, out);
      return true;
    }
    std::fprintf(stderr, "script: %.*s is not a usable compiled script: %s\n", static_cast<int>(fileName.size()),
                 fileName.data(), reason.c_str());
    return false;
  }
  // The plug-in runs on every load: the kept script is found by the text it hands to the compiler.
  std::vector<uint8_t> converted;
  PluginConverter converter;
  if (FindPluginConverter(core::pluginModule.load(), converter) &&
      PreConvertScript(converter, fileName, bytes, converted)) {
    // The plug-in's output replaces the bytes, and owner now points at converted, so the kept
    // store may take over that buffer, which lives until this call returns.
    bytes = converted;
    owner = &converted;
  }
  KeptScripts::Key key;
  if (kept != nullptr) {
    key = KeptScripts::KeyOf(ScriptForm::SourceText, bytes);
    if (kept->Find(key, out)) return true;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  int boxesShown = 0;
  if (!CompileScriptSource(text, out, &boxesShown)) return false;
  // A compilation that showed boxes is done again on the next load, so the boxes appear again.
  if (kept != nullptr && boxesShown == 0) KeepScript(*kept, key, owner, out);
  return true;
}

bool LoadFromBytes(std::string_view fileName, std::span<const uint8_t> bytes, std::vector<uint8_t>* owner,
                   LoadedScript& out, KeptScripts* kept) {
  CompiledScript script;
  if (!Convert(fileName, bytes, owner, script, kept)) {
    ShowConvertErrorBox(fileName);
    return false;
  }
  // The read-mark block is found by name and code length; when the store gives none, the count is
  // set to 0 so that the pointer and the count agree.
  const uint32_t codeCount = static_cast<uint32_t>(script.CodeCount());
  out.seenMarks = core::seenTextStore.GetBlock(fileName, codeCount);
  out.seenMarkCount = out.seenMarks != nullptr ? codeCount : 0;
  // out is written only here, after a successful conversion, so a failed load leaves it unchanged.
  out.script = std::move(script);
  return true;
}

}  // namespace

bool ConvertScriptBytes(std::string_view fileName, std::span<const uint8_t> bytes, CompiledScript& out,
                        KeptScripts* kept) {
  // Without an owner the kept store cannot take over the caller's bytes.
  return Convert(fileName, bytes, nullptr, out, kept);
}

bool LoadScriptFromBytes(std::string_view fileName, std::span<const uint8_t> bytes, LoadedScript& out,
                         KeptScripts* kept) {
  return LoadFromBytes(fileName, bytes, nullptr, out, kept);
}

bool LoadScript(std::string_view fileName, LoadedScript& out, KeptScripts* kept) {
  std::vector<uint8_t> bytes;
  if (!core::ReadGameFile(fileName, bytes, core::MissingFile::RetryBox)) return false;
  // The vector is passed as its own owner because it holds exactly the span's bytes, so a kept
  // store may take the buffer instead of copying it.
  return LoadFromBytes(fileName, bytes, &bytes, out, kept);
}

bool LoadScriptIfPresent(std::string_view fileName, LoadedScript& out, KeptScripts* kept) {
  std::vector<uint8_t> bytes;
  if (!core::ReadGameFile(fileName, bytes, core::MissingFile::Silent)) return false;
  return LoadFromBytes(fileName, bytes, &bytes, out, kept);
}

}  // namespace script
