// The script variables: the `Flag` and `String` tables, locals, named strings, and the element access
// that the interpreter and the commands share (index ranges, the out-of-range boxes).
//
// `GlobalFlag`, `GlobalString` and "主人公" live in core::systemRecord; `Flag`, `String`,
// "tempglobalstring" and "汎用文字変数" in the script context; locals in their frame. Texts are bytes of
// the edition's code page.
#pragma once

#include <array>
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

  // Frees the text and sets type and value to 0.
  void Clear();
};

// The `String` table: 65536 texts, each null (never assigned: reads as the empty text) or allocated.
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
    for (int32_t i = 0; i < StringCount; ++i)
      if (entries[static_cast<size_t>(i)] != nullptr) f(i, std::string_view(*entries[static_cast<size_t>(i)]));
  }

 private:
  std::array<std::unique_ptr<std::string>, StringCount> entries;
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
