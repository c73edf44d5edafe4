// ScriptFrame: its record in a state image, written from the frame and taken back over.
#include "script/frame_save_record.h"

#include <cstddef>
#include <cstring>
#include <span>
#include <utility>

#include "core/seen_text_store.h"
#include "core/system_record.h"
#include "platform/byte_fields.h"
#include "platform/record_image.h"
#include "script/script_frame.h"
#include "script/script_loader.h"

namespace script {
namespace {

// The image's current size, which is the absolute offset of whatever is appended next.
uint32_t Position(const std::vector<uint8_t>& file) { return static_cast<uint32_t>(file.size()); }

// Copies the table's bytes as they lie in memory. The count is in elements, not bytes.
template <typename T>
void AppendTable(std::vector<uint8_t>& file, std::span<const T> table, uint32_t& offset, uint32_t& count) {
  offset = Position(file);
  count = static_cast<uint32_t>(table.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(table.data());
  file.insert(file.end(), bytes, bytes + table.size() * sizeof(T));
}

// Appends the frame's records. A `Command` record carries the command-table index + 1 only when this frame
// looked the command up, and without the tag that the cache keeps beside it in memory: the shared records
// may hold the index that another frame of the same text found.
void AppendRecords(std::vector<uint8_t>& file, const ScriptFrame& frame, uint32_t& offset, uint32_t& count) {
  const std::span<const CodeRecord> records = frame.script.Records();
  AppendTable(file, records, offset, count);
  for (size_t i = 0; i < records.size(); ++i) {
    const CodeRecord& record = records[i];
    if (record.type != CodeRecordType::Command || record.extra == 0) continue;
    // Keeps only the index bits, dropping the frame's tag. An index this frame never looked up is
    // stored as 0, so the frame that reads the record looks the command up by name.
    const uint32_t extra = frame.HasLookedUpCommand(static_cast<uint32_t>(i)) ? record.extra & CommandIndexMask : 0;
    if (extra == record.extra) continue;
    // Only the copy in the image is patched: the record's extra field, at its place within the
    // appended table. The shared records in memory stay as they are.
    platform::WriteU32(file.data() + offset + i * sizeof(CodeRecord) + offsetof(CodeRecord, extra), extra);
  }
}

bool ReadStoredScript(platform::RecordImage& image, const FrameSaveRecord& record, CompiledScript& out,
                      std::string& error) {
  std::vector<int32_t> code;
  std::vector<CodeRecord> records;
  std::vector<uint8_t> pool;
  if (!image.Array(record.codeOffset, record.codeCount, code) ||
      !image.Array(record.recordsOffset, record.recordCount, records) ||
      !image.Array(record.poolOffset, record.poolLength, pool)) {
    error = "its script lies outside the file";
    return false;
  }
  std::string reason;
  // The three arrays have already been bounded by the image; BuildCompiledScript then checks them
  // together with the stored local count.
  if (!BuildCompiledScript(std::move(code), std::move(records), std::move(pool),
                           static_cast<int32_t>(record.localCount), out, &reason)) {
    error = "its script does not validate: " + reason;
    return false;
  }
  return true;
}

bool ReadLocals(platform::RecordImage& image, const FrameSaveRecord& record, std::vector<LocalVariable>& out,
                std::string& error) {
  std::vector<LocalSaveEntry> entries;
  if (!image.Array(record.localsOffset, record.localCount, entries)) {
    error = "its locals lie outside the file";
    return false;
  }
  out.assign(entries.size(), LocalVariable{});
  for (size_t i = 0; i < entries.size(); ++i) {
    const LocalSaveEntry& entry = entries[i];
    // A type other than Integer or Text, 0 included, leaves the default local that `assign` put
    // there.
    if (entry.type == LocalVariable::Integer) {
      out[i].type = LocalVariable::Integer;
      out[i].value = entry.value;
    } else if (entry.type == LocalVariable::Text) {
      // For a text local, `value` holds the text's absolute offset and `length` its stored byte
      // count.
      if (!image.Text(static_cast<uint32_t>(entry.value), entry.length, out[i].text)) {
        error = "the text of a local lies outside the file";
        return false;
      }
      out[i].type = LocalVariable::Text;
    }
  }
  return true;
}

}  // namespace

bool ScriptFrame::WriteSaveRecord(std::vector<uint8_t>& file, bool withScript) {
  const size_t at = file.size();
  FrameSaveRecord record;
  // The header's bytes come first at `at`, and every part is appended after them.
  file.resize(at + sizeof(record));  // the header's place; written once its offsets are known

  if (!scriptName.empty()) platform::AppendTextPair(file, scriptName, record.nameOffset, record.nameLength);
  // Without the script, the code, record and pool fields stay 0, and ReadFrameSaveRecord then
  // loads the script by name.
  if (withScript) {
    AppendTable(file, script.Code(), record.codeOffset, record.codeCount);
    AppendRecords(file, *this, record.recordsOffset, record.recordCount);
    record.poolOffset = Position(file);
    record.poolLength = static_cast<uint32_t>(script.PoolLength());
    file.insert(file.end(), script.Pool().begin(), script.Pool().end());
  }

  // Every local has its entry; slots not made yet are unassigned, whose entry is all zero.
  std::vector<LocalSaveEntry> entries(static_cast<size_t>(localCount()));
  for (size_t i = 0; i < locals.size(); ++i) {
    const LocalVariable& local = locals[i];
    if (local.type == LocalVariable::Integer) {
      entries[i] = {LocalVariable::Integer, local.value, 0};
    } else if (local.type == LocalVariable::Text) {
      const uint32_t offset = Position(file);
      platform::AppendText(file, local.text, 1);
      // The length is the number of bytes appended, which the header gives as strlen + 2, so "ab"
      // is stored with length 4.
      entries[i] = {LocalVariable::Text, static_cast<int32_t>(offset), Position(file) - offset};
    }
  }
  AppendTable(file, std::span<const LocalSaveEntry>(entries), record.localsOffset, record.localCount);

  record.pc = pc;
  record.nextPc = nextPc;
  record.pendingTarget = pendingTarget;
  record.pendingAssignment = pendingAssignment;
  record.frameSkipMode = frameSkipMode;
  record.subMenuEnabled = subMenuEnabled != 0 ? 1 : 0;
  record.selectIdSet = selectIdSet;
  record.selectId = selectId;
  // A reader finds the next frame's record here.
  record.endOffset = Position(file);
  platform::OverwriteBytes(file, at, record);
  // The header is also kept in the frame, just as ReadSaveRecord keeps the one it reads.
  std::memcpy(saveRecordHeader.data(), &record, sizeof(record));
  return true;
}

void ScriptFrame::ReadSaveRecord(FrameSaveData&& saved) {
  const FrameSaveRecord& record = saved.record;
  std::memcpy(saveRecordHeader.data(), &record, sizeof(record));
  Release();
  if (saved.hasScript) {
    uint8_t* marks = saved.seenMarks;
    uint32_t markCount = saved.seenMarkCount;
    // A script taken from the image brings no read marks with it. It gets the seen-text block for
    // its name, one mark per code word; a null block leaves it with no marks.
    if (!saved.loadedByName && !saved.name.empty()) {
      markCount = static_cast<uint32_t>(saved.script.CodeCount());
      marks = core::seenTextStore.GetBlock(saved.name, markCount);
      if (marks == nullptr) markCount = 0;
    }
    Adopt(saved.name, std::move(saved.script), marks, markCount);
  } else {
    scriptName = saved.name;
  }
  // Only an assigned local makes the slots: a frame whose stored locals are all unassigned reads as before.
  const size_t restored = std::min(saved.locals.size(), static_cast<size_t>(localCount()));
  for (size_t i = 0; i < restored; ++i) {
    if (saved.locals[i].type != LocalVariable::Unassigned) *MakeLocal(i) = std::move(saved.locals[i]);
  }

  nextPc = record.nextPc;
  pendingTarget = record.pendingTarget;
  // Only the low byte is taken, matching the stored field.
  pendingAssignment = static_cast<uint8_t>(record.pendingAssignment & 0xFF);
  frameSkipMode = record.frameSkipMode;
  pc = record.pc;
  subMenuEnabled = record.subMenuEnabled != 0 ? 1 : 0;
  selectId = record.selectId;
  selectIdSet = record.selectIdSet;

  // The script read again by name may have changed: a position that no longer starts a command moves to
  // an instruction head.
  if (saved.loadedByName && pc >= 0 && pc < codeCount) {
    const int32_t word = script.Code()[static_cast<size_t>(pc)];
    const bool command = word >= 0 && word < script.RecordCount() &&
                         script.Records()[static_cast<size_t>(word)].type == CodeRecordType::Command;
    // The check above runs only for a script reloaded by name; a script taken from the image was
    // validated together with its pc's code.
    if (!command) pc = RealignToInstructionHead(script, pc);
  }
}

bool ReadFrameSaveRecord(platform::RecordImage& image, uint64_t at, FrameSaveData& out, KeptScripts* kept,
                         std::string& error) {
  out = FrameSaveData{};
  // `out` is reset first, so on failure it holds only what was read before the failure.
  if (!image.ReadHeader(at, out.record)) {
    error = "a frame record lies outside the file";
    return false;
  }
  const FrameSaveRecord& record = out.record;
  // A name of 0, 0 means no name. The name is read before `fail` is defined, so every later error
  // names the script.
  if ((record.nameOffset != 0 || record.nameLength != 0) && !image.Text(record.nameOffset, record.nameLength, out.name)) {
    error = "a frame's script name lies outside the file";
    return false;
  }
  auto fail = [&](const std::string& reason) {
    error = "the frame of \"" + out.name + "\": " + reason;
    return false;
  };
  // The local count is bounded before any table is read.
  if (record.localCount > static_cast<uint32_t>(MaxLocalCount)) return fail("more locals than a script may have");
  // The stored script is used only if the current setting allows it and all three tables are
  // non-empty; otherwise the script is loaded by name. With no name either, hasScript stays false.
  const bool stored = core::systemRecord.saveDataWithoutScriptData == 0 && record.codeCount != 0 &&
                      record.recordCount != 0 && record.poolLength != 0;
  if (stored) {
    std::string reason;
    if (!ReadStoredScript(image, record, out.script, reason)) return fail(reason);
    out.hasScript = true;
  } else if (!out.name.empty()) {
    LoadedScript loaded;
    if (!LoadScriptIfPresent(out.name, loaded, kept)) return fail("its script cannot be loaded");
    out.script = std::move(loaded.script);
    out.seenMarks = loaded.seenMarks;
    out.seenMarkCount = loaded.seenMarkCount;
    out.hasScript = true;
    out.loadedByName = true;
  }
  std::string reason;
  // The locals are read in every case, whether the script was stored, loaded by name or absent.
  if (!ReadLocals(image, record, out.locals, reason)) return fail(reason);
  return true;
}

// Example: the code is a command with one argument at words 0 to 2, then a Keyword at word 3. With
// pc 2, the scan remembers 0, jumps to 3, remembers 3 and returns 3. If word 3 were not a head,
// the scan would stop there and return 0.
int32_t RealignToInstructionHead(const CompiledScript& script, int32_t pc) {
  const int64_t count = script.CodeCount();
  int64_t last = -1;
  for (int64_t at = 0; at < count;) {
    const int32_t word = script.Code()[static_cast<size_t>(at)];
    const CodeRecord* record =
        word >= 0 && word < script.RecordCount() ? &script.Records()[static_cast<size_t>(word)] : nullptr;
    const bool command = record != nullptr && record->type == CodeRecordType::Command;
    // A Keyword is a one-word head; every other non-command word is stepped over one at a time.
    if (command || (record != nullptr && record->type == CodeRecordType::Keyword)) last = at;
    if (at >= pc && last >= 0) break;
    if (!command) {
      ++at;
      continue;
    }
    // A count word that lies outside the code or is negative ends the scan, and the last head
    // found is returned.
    if (at + 1 >= count || script.Code()[static_cast<size_t>(at + 1)] < 0) break;
    // The command word, its count word and its `count` argument words are skipped together.
    at += 2 + static_cast<int64_t>(script.Code()[static_cast<size_t>(at + 1)]);
  }
  return last >= 0 ? static_cast<int32_t>(last) : 0;
}

}  // namespace script
