// The record a state image holds for each frame of the call stack (`FrameSaveRecord`), and reading it back.
//
// A frame record is an 80-byte header, then the script name, the code words, the record table and the pool
// (left out when "SaveDataWithoutScriptData" is on), the texts of the text locals and the locals table of
// 12-byte `LocalSaveEntry`s. Offsets are absolute positions in the file image. ScriptFrame::WriteSaveRecord
// writes it and ScriptFrame::ReadSaveRecord takes a parsed one over (script_frame.h).
//
// Reading is split from taking over so that a state image is checked whole before anything changes:
// ReadFrameSaveRecord bounds every offset, count and text by the image and passes the stored script
// through the compiled-image validator, or, for a frame stored without its script, loads the script by
// name there and then; a record it accepts can always be taken over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/compiled_script.h"
#include "script/variables.h"

namespace platform {
class RecordImage;
}  // namespace platform

namespace script {

class KeptScripts;

struct FrameSaveRecord {
  uint32_t headerSize = 80;
  uint32_t endOffset = 0;   // the next record's start
  uint32_t nameOffset = 0;  // the script name; 0, 0 when none
  uint32_t nameLength = 0;
  uint32_t codeOffset = 0;
  uint32_t codeCount = 0;    // words of 4 bytes
  uint32_t recordsOffset = 0;
  uint32_t recordCount = 0;  // 16-byte CodeRecords
  uint32_t poolOffset = 0;
  uint32_t poolLength = 0;
  int32_t pc = 0;
  int32_t nextPc = 0;
  int32_t pendingTarget = 0;
  int32_t pendingAssignment = 0;  // the low byte
  int32_t frameSkipMode = 0;
  int32_t subMenuEnabled = 0;  // 0 or 1
  uint32_t localsOffset = 0;
  uint32_t localCount = 0;
  int32_t selectIdSet = 0;  // 0 or 1
  int32_t selectId = 0;
};
static_assert(sizeof(FrameSaveRecord) == 80);

// One local: {1, value, 0} for an integer, {2, offset of its text, strlen + 2} for a text (stored with its
// zero and one further zero byte), {0, 0, 0} for one never assigned.
struct LocalSaveEntry {
  int32_t type = 0;
  int32_t value = 0;
  uint32_t length = 0;
};
static_assert(sizeof(LocalSaveEntry) == 12);

// One frame as read back, ready to be taken over by a freshly pushed frame.
struct FrameSaveData {
  FrameSaveRecord record;
  std::string name;
  // The script: from the image, or loaded by name (then loadedByName, and seenMarks from the load).
  CompiledScript script;
  bool hasScript = false;
  bool loadedByName = false;
  uint8_t* seenMarks = nullptr;
  uint32_t seenMarkCount = 0;
  std::vector<LocalVariable> locals;  // the stored locals table, entry by entry
};

// Reads the frame record at `at`. A frame stored with its script gets it through BuildCompiledScript; a
// frame stored without it (or with "SaveDataWithoutScriptData" on now) loads its script by name, with the
// loader's boxes, through `kept`. False, with the reason in `error`, when anything lies outside the image,
// the locals table is larger than a script may have, the stored script does not validate, or the script
// named cannot be loaded.
[[nodiscard]] bool ReadFrameSaveRecord(platform::RecordImage& image, uint64_t at, FrameSaveData& out,
                                       KeptScripts* kept, std::string& error);

// A saved position moved onto an instruction head of code that may have changed since it was saved: a
// scan from word 0 steps over whole instructions and remembers each Command or Keyword head it stands on;
// it stops at the first position at or beyond pc where a head has been remembered and gives the last head
// remembered (that position when it is a head itself). A scan that ends without any head gives 0.
int32_t RealignToInstructionHead(const CompiledScript& script, int32_t pc);

}  // namespace script
