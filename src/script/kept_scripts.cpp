#include "script/kept_scripts.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

namespace script {

namespace {

std::string_view AsText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Bookkeeping of one kept script beside its bytes and tables.
constexpr size_t EntryOverheadBytes = 256;

size_t CostOf(std::span<const uint8_t> bytes, const CompiledScript& script) {
  return bytes.size() + script.Code().size() * sizeof(int32_t) + script.Records().size() * sizeof(CodeRecord) +
         static_cast<size_t>(script.PoolLength()) + EntryOverheadBytes;
}

// The hash only picks the entries that a lookup compares byte for byte, so a long text need not be read
// whole for it: its length, its first and last HashEndBytes and HashPieces pieces spread evenly between
// them tell nearly every two scripts apart. Texts of the same length that differ only between the pieces
// share a hash and are still told apart by the comparison.
constexpr size_t HashEndBytes = 4096;
constexpr size_t HashPieces = 64;
constexpr size_t HashPieceBytes = 64;
constexpr size_t HashWholeUpTo = 4 * HashEndBytes;

size_t HashOf(std::span<const uint8_t> bytes) {
  const std::hash<std::string_view> hash;
  if (bytes.size() <= HashWholeUpTo) return hash(AsText(bytes));
  size_t combined = bytes.size();
  auto mix = [&](std::span<const uint8_t> piece) { combined = combined * 0x9E3779B97F4A7C15u ^ hash(AsText(piece)); };
  mix(bytes.first(HashEndBytes));
  const size_t middle = bytes.size() - 2 * HashEndBytes;
  for (size_t k = 0; k < HashPieces; ++k) {
    mix(bytes.subspan(HashEndBytes + middle / HashPieces * k, std::min(HashPieceBytes, middle / HashPieces)));
  }
  mix(bytes.last(HashEndBytes));
  return combined;
}

}  // namespace

KeptScripts::Key KeptScripts::KeyOf(ScriptForm form, std::span<const uint8_t> bytes) {
  return {form, bytes, HashOf(bytes) ^ static_cast<size_t>(form)};
}

KeptScripts::EntryList::iterator KeptScripts::Lookup(const Key& key) {
  const auto [first, last] = byHash.equal_range(key.hash);
  for (auto it = first; it != last; ++it) {
    const Entry& entry = *it->second;
    if (entry.form == key.form && AsText(entry.bytes) == AsText(key.bytes)) return it->second;
  }
  return entries.end();
}

bool KeptScripts::Find(const Key& key, CompiledScript& out) {
  const auto entry = Lookup(key);
  if (entry == entries.end()) return false;
  entries.splice(entries.begin(), entries, entry);
  out = entry->script;
  return true;
}

void KeptScripts::Keep(const Key& key, const CompiledScript& script) {
  if (CostOf(key.bytes, script) > budget) return;
  Keep(key, std::vector<uint8_t>(key.bytes.begin(), key.bytes.end()), script);
}

void KeptScripts::Keep(const Key& key, std::vector<uint8_t>&& keyBytes, const CompiledScript& script) {
  const auto existing = Lookup(key);
  if (existing != entries.end()) Forget(existing);
  const size_t cost = CostOf(key.bytes, script);
  if (cost > budget) return;
  while (!entries.empty() && keptBytes + cost > budget) Forget(std::prev(entries.end()));
  entries.push_front(Entry{key.form, key.hash, std::move(keyBytes), script, cost});
  byHash.emplace(key.hash, entries.begin());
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
