// One entry of the interpreter's call stack: a loaded script with its position and locals, and the
// bookkeeping of the instruction that runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/compiled_script.h"
#include "script/expression_forms.h"
#include "script/kept_scripts.h"
#include "script/variables.h"

namespace script {

struct FrameSaveData;

// Texts of one `StrOut` instruction whose progress is kept.
constexpr int32_t MaxStrOutTexts = 16;
// Size of the frame header that the save writer builds for each frame.
constexpr size_t FrameSaveRecordHeaderSize = 80;

struct ScriptFrame {
  ScriptFrame* caller = nullptr;  // the frame below; null for the bottom frame
  ScriptFrame* callee = nullptr;  // the frame above; null for the top frame
  std::string scriptName;         // the script file name the frame was loaded from (code-page bytes)
  int32_t pc = 0;                 // code word at which the running instruction begins
  int32_t nextPc = 0;             // where the next instruction begins; jumps overwrite it
  CompiledScript script;          // code words, record table, pool and number of locals
  // The frame has ended when pc is not below this. Equals the number of code words, except while the
  // choice engine runs an option block: then it ends the frame at that block's "}".
  int32_t codeCount = 0;
  // The locals' slots, made all at once by the first write to a local (MakeLocal): a script may declare tens
  // of thousands of locals and never write most of them. Empty until then, localCount() slots after; the
  // slots stay where they are until Release, so cells may point into them. A slot not made reads as an
  // unassigned local.
  std::vector<LocalVariable> locals;
  int32_t localSlots = 0;  // the number of locals of the adopted script
  int32_t selectId = 0;     // SelectID for the next choice
  int32_t selectIdSet = 0;  // 1 when selectId was given
  int32_t pendingTarget = 0;      // record index of the assignment target waiting for a result
  uint8_t pendingAssignment = 0;  // 1 while pendingTarget waits
  // Byte position reached in each text argument of the StrOut instruction being repeated.
  std::array<int32_t, MaxStrOutTexts> strOutProgress{};
  // 0 never skipped, 1 skippable, 2 skippable and the rest of the frame is abandoned while skipping.
  int32_t frameSkipMode = 0;
  uint8_t subMenuEnabled = 0;  // the key wait may start the sub-menu script
  uint8_t menuFrame = 0;       // the frame runs a menu script started by the key wait or a choice
  // The script's read marks, one byte per code word; owned by core::seenTextStore and valid until the
  // process ends. Null when the frame has no marks. seenMarkCount is the block's size in bytes.
  uint8_t* seenMarks = nullptr;
  uint32_t seenMarkCount = 0;
  std::array<uint8_t, FrameSaveRecordHeaderSize> saveRecordHeader{};
  // The postfix order of each shape of integer expression the frame has run, worked out at its first use.
  ExpressionForms expressionForms;
  // The frame's tag in the command-table cache of its records (CompiledScript::NewCommandTag), given by Adopt.
  uint32_t commandTag = NoCommandTag;
  // One bit per record of `script`: the frame has looked up the `Command` of that record in the command
  // table. Records shared with other frames carry the table index of every command any of them ran, while a
  // frame's save record carries only the indexes of the commands the frame itself ran (the others as 0).
  // Sized by Adopt.
  std::vector<uint64_t> commandsLookedUp;

  // Notes that the frame looked up the command of record `index`.
  void NoteCommandLookedUp(uint32_t index) {
    const size_t word = index / 64;
    if (word < commandsLookedUp.size()) commandsLookedUp[word] |= uint64_t{1} << (index % 64);
  }
  bool HasLookedUpCommand(uint32_t index) const {
    const size_t word = index / 64;
    return word < commandsLookedUp.size() && (commandsLookedUp[word] >> (index % 64) & 1) != 0;
  }

  int32_t localCount() const { return localSlots; }
  // The local at `index` when the slots have been made; null before (every local is then unassigned) and for
  // an index not below localCount().
  LocalVariable* FindLocal(size_t index) { return index < locals.size() ? &locals[index] : nullptr; }
  const LocalVariable* FindLocal(size_t index) const { return index < locals.size() ? &locals[index] : nullptr; }
  // The local at `index`, for writing: the first call makes all the slots (unassigned). Null for an index
  // not below localCount().
  LocalVariable* MakeLocal(size_t index) {
    if (index >= static_cast<size_t>(localSlots)) return nullptr;
    if (locals.empty()) locals.resize(static_cast<size_t>(localSlots));
    return &locals[index];
  }
  // True when pc is not below codeCount: Run pops the frame. A negative pc has ended too.
  bool HasEnded() const { return pc < 0 || pc >= codeCount; }

  // Fills this empty frame from the named script (archives, then the game folder; compiled or source).
  // A missing file shows the file error box; after Ignore, or when the script does not compile, the
  // frame stays empty and false is returned. On success the frame gets its name, its locals and its read
  // marks. With `kept`, a script loaded before from the same bytes is taken from there (KeptScripts).
  [[nodiscard]] bool LoadScript(std::string_view fileName, KeptScripts* kept = nullptr);
  // Frees the script, the name and the locals; sets pc, nextPc and codeCount to 0; zeroes
  // strOutProgress, selectId and selectIdSet. The read marks belong to the seen-text store and stay.
  void Release();
  // Makes the frame run `script` (already validated) under `name`, with its locals and read marks.
  // Used by LoadScript and by the state loader.
  void Adopt(std::string_view name, CompiledScript&& loaded, uint8_t* marks, uint32_t markCount);

  // --- save records (frame_save_record.cpp) ---
  // Appends the frame's record to the file image (the header is built in saveRecordHeader); with
  // withScript its code, records and pool too. Always true.
  bool WriteSaveRecord(std::vector<uint8_t>& file, bool withScript);
  // Fills this freshly pushed frame from a record read back from a state image (ReadFrameSaveRecord): its
  // script and read marks, the stored locals, positions and settings. A script loaded by name whose saved
  // position falls inside an instruction starts at an instruction head (RealignToInstructionHead).
  void ReadSaveRecord(FrameSaveData&& saved);
};

}  // namespace script
