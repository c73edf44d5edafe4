/*
 * Stores and reaches the script variables: the Flag table as one calloc'd block of integers, the
 * String table as lazily made blocks of owned texts, the mapping from table names to
 * VariableTable, the out-of-area error box, and the named strings. Reads of a StringTable element
 * go through Find, which never allocates. Writes go through Materialize, which makes the block and
 * the text on demand, and Free and FreeAll turn elements back to null. The protagonist name
 * resolves to the system record; the other two named strings resolve to the script context.
 */
#include "script/variables.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/system_record.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "script/script_context.h"

namespace script {

FlagTable::FlagTable() : values(static_cast<int32_t*>(std::calloc(FlagCount, sizeof(int32_t)))) {
  // calloc reports failure with null, so that is turned into the exception the header promises;
  // the destructor never runs for a table whose constructor threw.
  if (values == nullptr) throw std::bad_alloc();
}

FlagTable::~FlagTable() { std::free(values); }

void FlagTable::fill(int32_t value) { std::fill(values, values + FlagCount, value); }

namespace {
bool InStringRange(int32_t index) { return index >= 0 && index < StringCount; }
}  // namespace

const std::unique_ptr<std::string>* StringTable::Find(int32_t index) const {
  if (!InStringRange(index)) return nullptr;
  const auto at = static_cast<size_t>(index);
  // Index 300, for example, lands in block 1 at slot 44 (300 / 256 and 300 % 256).
  const std::unique_ptr<Block>& block = blocks[at / StringBlockSize];
  // A block that was never made yields no slot, so reading an untouched element allocates nothing.
  return block != nullptr ? &(*block)[at % StringBlockSize] : nullptr;
}

std::string_view StringTable::Get(int32_t index) const {
  const std::unique_ptr<std::string>* entry = Find(index);
  if (entry == nullptr || *entry == nullptr) return {};
  return **entry;
}

bool StringTable::IsNull(int32_t index) const {
  const std::unique_ptr<std::string>* entry = Find(index);
  return entry == nullptr || *entry == nullptr;
}

std::string* StringTable::Materialize(int32_t index) {
  if (!InStringRange(index)) return nullptr;
  const auto at = static_cast<size_t>(index);
  std::unique_ptr<Block>& block = blocks[at / StringBlockSize];
  // Writing any element of a missing block creates all 256 slots of that block, each still null.
  if (block == nullptr) block = std::make_unique<Block>();
  std::unique_ptr<std::string>& entry = (*block)[at % StringBlockSize];
  if (entry == nullptr) entry = std::make_unique<std::string>();
  return entry.get();
}

void StringTable::Set(int32_t index, std::string_view text) {
  std::string* entry = Materialize(index);
  if (entry != nullptr) entry->assign(text);
}

void StringTable::Free(int32_t index) {
  if (!InStringRange(index)) return;
  const auto at = static_cast<size_t>(index);
  std::unique_ptr<Block>& block = blocks[at / StringBlockSize];
  // Only the one text is freed; the block stays even when all its slots are null again, until
  // FreeAll.
  if (block != nullptr) (*block)[at % StringBlockSize].reset();
}

void StringTable::FreeAll() {
  for (auto& block : blocks) block.reset();
}

VariableTable TableOfName(std::string_view name) {
  if (name == "Flag") return VariableTable::Flag;
  if (name == "GlobalFlag") return VariableTable::GlobalFlag;
  if (name == "String") return VariableTable::String;
  if (name == "GlobalString") return VariableTable::GlobalString;
  return VariableTable::None;
}

void ShowOutOfAreaBox(VariableTable table, int32_t index) {
  const char* format = nullptr;
  const char* caption = nullptr;
  switch (table) {
    case VariableTable::Flag:
      format = "NomalFlag Out Of Area\n\n  Flag[%d]";
      caption = "NomalFlag Out Of Area Error";
      break;
    case VariableTable::GlobalFlag:
      format = "GlobalFlag Out Of Area\n\n  GlobalFlag[%d]";
      caption = "GlobalFlag Out Of Area Error";
      break;
    case VariableTable::String:
      format = "NomalString Out Of Area\n\n  String[%d]";
      caption = "NomalFlag Out Of Area Error";
      break;
    case VariableTable::GlobalString:
      format = "GlobalString Out Of Area\n\n  GlobalString[%d]";
      caption = "GlobalString Out Of Area Error";
      break;
    case VariableTable::None:
      return;
  }
  char text[96];
  // The format prints the index with %d, so the index is cast to int to match it.
  std::snprintf(text, sizeof text, format, static_cast<int>(index));
  platform::MessageBox(nullptr, text, caption, platform::MbOk | platform::MbIconError);
}

namespace {

struct EditionNames {
  std::string protagonist;
  std::string general;
};

// The two Japanese names in the bytes of each code page, made once per code page when it is first asked
// for (so an edition never loads the converter of the other's code page).
const EditionNames& NamesOf(platform::CodePage codePage) {
  // Any code page other than Gb2312 gets the Shift JIS bytes.
  if (codePage == platform::CodePage::Gb2312) {
    static const EditionNames gb2312{platform::FromUtf8(platform::CodePage::Gb2312, "主人公"),
                                     platform::FromUtf8(platform::CodePage::Gb2312, "汎用文字変数")};
    return gb2312;
  }
  static const EditionNames shiftJis{platform::FromUtf8(platform::CodePage::ShiftJis, "主人公"),
                                     platform::FromUtf8(platform::CodePage::ShiftJis, "汎用文字変数")};
  return shiftJis;
}

}  // namespace

std::string_view NamedStringName(NamedString which) {
  switch (which) {
    case NamedString::Protagonist: return NamesOf(platform::CurrentCodePage()).protagonist;
    case NamedString::TempGlobal: return "tempglobalstring";
    case NamedString::General: return NamesOf(platform::CurrentCodePage()).general;
    case NamedString::None: return {};
  }
  return {};
}

NamedString NamedStringOfName(std::string_view name) {
  // The comparison is against the names as bytes of the current code page, so the same text can
  // match in one edition and not in the other.
  for (NamedString which : {NamedString::Protagonist, NamedString::TempGlobal, NamedString::General}) {
    if (name == NamedStringName(which)) return which;
  }
  return NamedString::None;
}

std::optional<std::string> ReadNamedString(const ScriptContext& context, NamedString which) {
  switch (which) {
    case NamedString::Protagonist: return core::systemRecord.GetProtagonistName();
    // The optional is returned as it stands, so a tempglobalstring that was never assigned gives
    // no value rather than an empty text.
    case NamedString::TempGlobal: return context.tempGlobalString;
    case NamedString::General: return context.generalString;
    case NamedString::None: return std::nullopt;
  }
  return std::nullopt;
}

void WriteNamedString(ScriptContext& context, NamedString which, std::string_view text) {
  switch (which) {
    case NamedString::Protagonist: core::systemRecord.SetProtagonistName(text); return;
    // emplace gives the optional a value, so after any write, even of an empty text, later reads
    // return a value.
    case NamedString::TempGlobal: context.tempGlobalString.emplace(text); return;
    case NamedString::General: context.generalString.emplace(text); return;
    case NamedString::None: return;
  }
}

}  // namespace script
