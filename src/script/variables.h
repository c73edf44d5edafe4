// The script variables: the `Flag` and `String` tables, locals, named strings, and the element access
// that the interpreter and the commands share (index ranges, the out-of-range boxes).
//
// `GlobalFlag`, `GlobalString` and "主人公" live in core::systemRecord; `Flag`, `String`,
// "tempglobalstring" and "汎用文字変数" in the script context; locals in their frame. Texts are bytes of
// the edition's code page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace script {

class ScriptContext;

constexpr int32_t FlagCount = 65536;
constexpr int32_t StringCount = 65536;
constexpr int32_t GlobalFlagCount = 10000;
constexpr int32_t GlobalStringCount = 10000;

// One slot of a frame's locals.
struct LocalVariable {
  enum Type : int32_t { Unassigned = 0, Integer = 1, Text = 2 };
  int32_t type = Unassigned;
  int32_t value = 0;  // the integer when type is Integer
  std::string text;   // the text when type is Text

  // Frees the text and sets type and value to 0. Inline: every assignment to a local clears it first, and
  // a local that never held a text has nothing to free.
  void Clear() {
    if (!text.empty() || text.capacity() > std::string().capacity()) std::string().swap(text);
    type = Unassigned;
    value = 0;
  }
};

// The `Flag` table: FlagCount integers, all 0 at the start. Its memory comes from calloc, which takes a
// block of this size straight from the kernel as untouched zero pages: a new table writes nothing, and a
// page of it takes memory only once a flag on it is written. Indexes are the caller's to check.
class FlagTable {
 public:
  // Throws std::bad_alloc, as any allocation of the context does, when the memory cannot be had.
  FlagTable();
  ~FlagTable();
  FlagTable(const FlagTable&) = delete;
  FlagTable& operator=(const FlagTable&) = delete;

  int32_t& operator[](size_t index) { return values[index]; }
  const int32_t& operator[](size_t index) const { return values[index]; }
  int32_t* data() { return values; }
  const int32_t* data() const { return values; }
  static constexpr size_t size() { return FlagCount; }
  void fill(int32_t value);

 private:
  int32_t* values;  // FlagCount elements, from calloc
};

// The `String` table: 65536 texts, each null (never assigned: reads as the empty text) or allocated.
// The elements are kept in blocks of StringBlockSize, each made when the first of its elements gets a text,
// so a table that holds few texts takes little memory and an empty one is a short array of null blocks.
class StringTable {
 public:
  StringTable() = default;
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

  // The element's text; empty for a null element or an index outside 0..65535.
  std::string_view Get(int32_t index) const;
  bool IsNull(int32_t index) const;
  // The element's text, allocating an empty one first when it was null. Null for an index outside.
  std::string* Materialize(int32_t index);
  // Replaces the element's text; nothing for an index outside.
  void Set(int32_t index, std::string_view text);
  // Makes the element null again; nothing for an index outside.
  void Free(int32_t index);
  // Makes every element null.
  void FreeAll();
  // Calls f(index, text) for every element that is not null, in index order.
  template <typename F>
  void ForEachText(F&& f) const {
    for (size_t b = 0; b < blocks.size(); ++b) {
      if (blocks[b] == nullptr) continue;
      for (size_t k = 0; k < StringBlockSize; ++k) {
        const std::unique_ptr<std::string>& entry = (*blocks[b])[k];
        if (entry != nullptr) f(static_cast<int32_t>(b * StringBlockSize + k), std::string_view(*entry));
      }
    }
  }

 private:
  static constexpr size_t StringBlockSize = 256;
  using Block = std::array<std::unique_ptr<std::string>, StringBlockSize>;
  // The element's slot, or null when the index is outside or its block was never made.
  const std::unique_ptr<std::string>* Find(int32_t index) const;

  std::array<std::unique_ptr<Block>, StringCount / StringBlockSize> blocks;
};

// The table that a `FlagElement`, `StringElement` or `FlagName` record names by its text.
enum class VariableTable { None, Flag, GlobalFlag, String, GlobalString };
VariableTable TableOfName(std::string_view name);
// True when the index lies inside the table (0..65535 for Flag and String, 0..9999 for the global ones).
constexpr bool IsValidIndex(VariableTable table, int32_t index) {
  switch (table) {
    case VariableTable::Flag: return index >= 0 && index < FlagCount;
    case VariableTable::String: return index >= 0 && index < StringCount;
    case VariableTable::GlobalFlag: return index >= 0 && index < GlobalFlagCount;
    case VariableTable::GlobalString: return index >= 0 && index < GlobalStringCount;
    case VariableTable::None: return false;
  }
  return false;
}
// Shows the "... Out Of Area" error box of the table for an index outside it.
void ShowOutOfAreaBox(VariableTable table, int32_t index);

// The named strings that scripts see by name.
enum class NamedString { None, Protagonist, TempGlobal, General };
// The code-page bytes of each name in the current edition: "主人公", "tempglobalstring", "汎用文字変数".
std::string_view NamedStringName(NamedString which);
NamedString NamedStringOfName(std::string_view name);
// The current value, or no value while the string was never assigned. The protagonist name always has a
// value (the system record keeps it as a text).
std::optional<std::string> ReadNamedString(const ScriptContext& context, NamedString which);
// Replaces the value; nothing for NamedString::None.
void WriteNamedString(ScriptContext& context, NamedString which, std::string_view text);

}  // namespace script
