#include "script/kept_scripts.h"

#include <cstring>
#include <functional>
#include <string_view>

namespace script {

namespace {

std::string_view AsText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

size_t HashOf(ScriptForm form, std::span<const uint8_t> bytes) {
  return std::hash<std::string_view>{}(AsText(bytes)) ^ static_cast<size_t>(form);
}

// Bookkeeping of one kept script beside its bytes and tables.
constexpr size_t EntryOverheadBytes = 256;

size_t CostOf(std::span<const uint8_t> bytes, const CompiledScript& script) {
  return bytes.size() + script.code.size() * sizeof(int32_t) + script.records.size() * sizeof(CodeRecord) +
         static_cast<size_t>(script.PoolLength()) + EntryOverheadBytes;
}

}  // namespace

KeptScripts::EntryList::iterator KeptScripts::Lookup(ScriptForm form, size_t hash, std::span<const uint8_t> bytes) {
  const auto [first, last] = byHash.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    const Entry& entry = *it->second;
    if (entry.form == form && entry.bytes == AsText(bytes)) return it->second;
  }
  return entries.end();
}

bool KeptScripts::Find(ScriptForm form, std::span<const uint8_t> bytes, CompiledScript& out) {
  const auto entry = Lookup(form, HashOf(form, bytes), bytes);
  if (entry == entries.end()) return false;
  entries.splice(entries.begin(), entries, entry);
  out = entry->script;
  return true;
}

void KeptScripts::Keep(ScriptForm form, std::span<const uint8_t> bytes, const CompiledScript& script) {
  const size_t hash = HashOf(form, bytes);
  const auto existing = Lookup(form, hash, bytes);
  if (existing != entries.end()) Forget(existing);
  const size_t cost = CostOf(bytes, script);
  if (cost > budget) return;
  while (!entries.empty() && keptBytes + cost > budget) Forget(std::prev(entries.end()));
  entries.push_front(Entry{form, hash, std::string(AsText(bytes)), script, cost});
  byHash.emplace(hash, entries.begin());
  keptBytes += cost;
}

void KeptScripts::Forget(EntryList::iterator entry) {
  const auto [first, last] = byHash.equal_range(entry->hash);
  for (auto it = first; it != last; ++it) {
    if (it->second == entry) {
      byHash.erase(it);
      break;
    }
  }
  keptBytes -= entry->cost;
  entries.erase(entry);
}

void KeptScripts::Clear() {
  byHash.clear();
  entries.clear();
  keptBytes = 0;
}

}  // namespace script
