// The script commands: the handler signature, argument cells, results, and the one table of commands.
//
// Every script command is a CommandHandler. The interpreter finds the command by name in the table,
// builds one ArgumentCell per argument and calls the handler with the running context. A handler that
// produces a value returns a CommandResult; the interpreter stores it into the pending assignment target.
//
// Families of commands bind their handlers with BindCommand from one binder function each, called from
// the bindCommandFamilies hook (script_hooks.h), which the shell fills with the one list of every family
// (shell/command_families.cpp); every name of the table is bound by its family.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace script {

class CompiledScript;
class ScriptContext;

// Most argument cells that reach a handler. An instruction may name more arguments; the interpreter still
// steps over all of them but hands only the first ones to the handler.
constexpr int32_t MaxArgumentCells = 128;

// One argument as the handler sees it. Valid during the call only.
struct ArgumentCell {
  enum class Kind : uint8_t {
    Null,     // a table without index, a local or named string never assigned, an invalid element
    Integer,  // data points at a 32-bit value (not aligned: read and write it with memcpy)
    Text      // data points at the first byte of a text of `length` bytes followed by a zero byte
  };
  Kind kind = Kind::Null;
  void* data = nullptr;
  uint32_t length = 0;
};

// The cells of one call. Reading past the cells that reached the handler gives the missing value:
// 0 for an integer and the empty text for a text.
class Arguments {
 public:
  Arguments() = default;
  explicit Arguments(std::span<const ArgumentCell> cells) : cells(cells) {}
  // The cells the interpreter built for an instruction of `script`. The cell of a pool integer points into
  // the script's pool, which other frames of the same file may share: SetInt on it first makes the pool the
  // script's own and moves every cell that points into the pool to that copy.
  Arguments(std::span<ArgumentCell> cells, CompiledScript& script)
      : cells(cells), movableCells(cells), script(&script) {}

  // Number of cells handed over (at most MaxArgumentCells).
  int32_t Count() const { return static_cast<int32_t>(cells.size()); }
  // The cell, or a null cell when index is outside.
  const ArgumentCell& Cell(int32_t index) const {
    static constexpr ArgumentCell nullCell{};
    if (index < 0 || index >= Count()) return nullCell;
    return cells[static_cast<size_t>(index)];
  }
  bool IsNull(int32_t index) const { return Cell(index).kind == ArgumentCell::Kind::Null; }
  bool IsInteger(int32_t index) const { return Cell(index).kind == ArgumentCell::Kind::Integer; }
  bool IsText(int32_t index) const { return Cell(index).kind == ArgumentCell::Kind::Text; }
  // The integer of an integer cell; 0 for any other cell.
  int32_t Int(int32_t index) const {
    const ArgumentCell& cell = Cell(index);
    if (cell.kind != ArgumentCell::Kind::Integer || cell.data == nullptr) return 0;
    int32_t value = 0;
    std::memcpy(&value, cell.data, sizeof value);
    return value;
  }
  // The text of a text cell, without its terminating zero; empty for any other cell.
  std::string_view Text(int32_t index) const {
    const ArgumentCell& cell = Cell(index);
    if (cell.kind != ArgumentCell::Kind::Text || cell.data == nullptr) return {};
    return {static_cast<const char*>(cell.data), cell.length};
  }
  // Writes an integer cell (a Flag or GlobalFlag element, a pool integer, an integer local). False, with
  // nothing written, for any other cell.
  bool SetInt(int32_t index, int32_t value) const;

 private:
  std::span<const ArgumentCell> cells;
  std::span<ArgumentCell> movableCells;  // the same cells, when the interpreter built them for `script`
  CompiledScript* script = nullptr;
};

// What a command gives back.
struct CommandResult {
  enum Type : int32_t { None = 0, Integer = 1, Text = 2 };
  int32_t type = None;
  int32_t value = 0;
  std::string text;  // code-page bytes; used when type is Text

  static std::unique_ptr<CommandResult> MakeNone();
  static std::unique_ptr<CommandResult> MakeInteger(int32_t value);
  static std::unique_ptr<CommandResult> MakeText(std::string_view text);
  // Frees the text and sets type and value to 0.
  void Destroy();
};
using CommandResultPtr = std::unique_ptr<CommandResult>;

// Runs one command on the engine thread. The handler reads the running instruction through
// context.topFrame when it needs more than the cells (record kinds, labels, blocks). Returns null when it
// produces no value.
using CommandHandler = CommandResultPtr (*)(ScriptContext& context, const Arguments& arguments);

struct CommandEntry {
  std::string_view name;           // matched byte for byte, case-sensitive; empty for the end entry
  CommandHandler handler = nullptr;
  int32_t runsInRestrictedMode = 0;  // 1: also runs while the choice engine runs option heads
};

// 282 commands and the empty entry that ends every search.
constexpr int32_t CommandTableSize = 283;
constexpr int32_t EndOfTableIndex = CommandTableSize - 1;

using CommandTable = std::array<CommandEntry, CommandTableSize>;

// The table with every handler bound. The first call binds the families (the bindCommandFamilies hook;
// a binder only calls BindCommand, since calling GetCommandTable from a binder would wait on itself) and
// gives the names in the not-built list their shared handler; later calls return the same table.
// Thread-safe.
const CommandTable& GetCommandTable();

// Index of the entry with this name, or EndOfTableIndex when there is none.
int32_t FindCommand(std::string_view name);

// Binds the handler of the named command; used by the family binders. False when the name is not in the
// table or the entry already has a handler.
[[nodiscard]] bool BindCommand(std::string_view name, CommandHandler handler);

// Replaces the handler of the named entry and returns the old one (null when the name is not in the
// table). For tests that watch what the interpreter hands to a command; put the old handler back after.
CommandHandler SwapCommandHandler(std::string_view name, CommandHandler handler);

}  // namespace script
