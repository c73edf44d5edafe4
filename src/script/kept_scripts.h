// Compiled scripts kept after they were loaded, so that loading the same file again skips the compiler.
//
// Games load the same script many times: every ScriptCall or ScriptJump to a label loads its file again,
// and menu scripts run at every right click. A script is kept under the exact bytes it was made from (the
// compiled image, or the source text as the compiler received it after the plug-in) together with its form,
// so a file that changed on disk, or a plug-in that converts differently, is compiled afresh. A load shares
// the kept tables, which costs no copy however long the script is (CompiledScript). What a running frame
// writes into its pool and records (computed indexes, the types of locals) goes into its own copy of that
// table, made at its first such write, so one frame's writes never reach another or the kept tables. Only
// the command-table cache of `Command` records is filled in the shared records: it is the same for every
// frame of the same text.
//
// A source text whose compilation showed a box is not kept, so that its boxes appear on every load.
//
// Memory: a kept script costs its key bytes plus its tables (4 bytes per code word, 16 per record, its pool
// bytes). The total stays within the budget given at construction; the scripts used least recently go
// first, and a script larger than the whole budget is never kept. Tables that frames still share stay with
// those frames when their entry goes, and end with the last frame that runs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/compiled_script.h"

namespace script {

// How the kept tables were made from their bytes.
enum class ScriptForm : uint8_t { CompiledImage, SourceText };

class KeptScripts {
 public:
  // Room for about a hundred large scripts of a game.
  static constexpr size_t DefaultBudgetBytes = 64u << 20;

  explicit KeptScripts(size_t budgetBytes = DefaultBudgetBytes) : budget(budgetBytes) {}

  // What a script is kept under: its form and the bytes it was made from (borrowed for the time of the
  // calls), with their hash worked out once for a Find and the Keep after it. The hash of a long text is
  // taken from samples of it; a lookup compares the whole bytes.
  struct Key {
    ScriptForm form = ScriptForm::SourceText;
    std::span<const uint8_t> bytes;
    size_t hash = 0;
  };
  static Key KeyOf(ScriptForm form, std::span<const uint8_t> bytes);

  // Gives `out` the script kept under the key (sharing its tables); false (with `out` unchanged) when none is
  // kept.
  [[nodiscard]] bool Find(const Key& key, CompiledScript& out);
  [[nodiscard]] bool Find(ScriptForm form, std::span<const uint8_t> bytes, CompiledScript& out) {
    return Find(KeyOf(form, bytes), out);
  }
  // Keeps `script` (sharing its tables) under the key, dropping the scripts used least recently while the
  // total is over the budget.
  void Keep(const Key& key, const CompiledScript& script);
  // The same, taking over `keyBytes`, which hold exactly the key's bytes, instead of copying them.
  void Keep(const Key& key, std::vector<uint8_t>&& keyBytes, const CompiledScript& script);
  void Keep(ScriptForm form, std::span<const uint8_t> bytes, const CompiledScript& script) {
    Keep(KeyOf(form, bytes), script);
  }
  // Forgets every kept script.
  void Clear();

  size_t KeptBytes() const { return keptBytes; }
  size_t KeptCount() const { return entries.size(); }

 private:
  struct Entry {
    ScriptForm form = ScriptForm::SourceText;
    size_t hash = 0;
    std::vector<uint8_t> bytes;  // the key: what the script was made from
    CompiledScript script;
    size_t cost = 0;  // bytes counted against the budget
  };
  using EntryList = std::list<Entry>;  // most recently used first

  EntryList::iterator Lookup(const Key& key);
  void Forget(EntryList::iterator entry);

  size_t budget;
  size_t keptBytes = 0;
  EntryList entries;
  std::unordered_multimap<size_t, EntryList::iterator> byHash;
};

}  // namespace script
