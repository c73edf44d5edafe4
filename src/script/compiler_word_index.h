// A map from words of script source to an integer, for the script compiler's lookups of records and command
// names by word. Private to the compiler.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace script::compiler {

// Words of the source mapped to a value (a record index, or whether the word names a command). The keys
// are views into the text being compiled or into static texts. Open addressing; never shrinks.
class WordIndex {
 public:
  // The value of the word, or null.
  const int32_t* Find(std::string_view word) const {
    if (slots.empty()) return nullptr;
    const uint32_t hash = Hash(word);
    for (size_t i = hash & (slots.size() - 1);; i = (i + 1) & (slots.size() - 1)) {
      const Slot& slot = slots[i];
      if (!slot.used) return nullptr;
      if (slot.hash == hash && slot.word == word) return &slot.value;
    }
  }

  // Sets the value of the word.
  void Set(std::string_view word, int32_t value) {
    if ((count + 1) * 2 > slots.size()) Grow();
    const uint32_t hash = Hash(word);
    for (size_t i = hash & (slots.size() - 1);; i = (i + 1) & (slots.size() - 1)) {
      Slot& slot = slots[i];
      if (!slot.used) {
        slot = Slot{word, hash, value, true};
        ++count;
        return;
      }
      if (slot.hash == hash && slot.word == word) {
        slot.value = value;
        return;
      }
    }
  }

 private:
  struct Slot {
    std::string_view word;
    uint32_t hash = 0;
    int32_t value = 0;
    bool used = false;
  };

  static uint32_t Hash(std::string_view word) {
    uint32_t hash = 2166136261u;
    for (const char c : word) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
  }

  void Grow() {
    std::vector<Slot> old(std::max<size_t>(64, slots.size() * 2));
    old.swap(slots);
    count = 0;
    for (const Slot& slot : old) {
      if (slot.used) Set(slot.word, slot.value);
    }
  }

  std::vector<Slot> slots;
  size_t count = 0;
};

}  // namespace script::compiler
