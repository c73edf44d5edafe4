// Fuzz target: "System.dat" bytes through the parser onto a record and font slots; whatever reads back
// must write out and read back again.
#include <cstdint>
#include <cstdlib>

#include "save/system_data.h"
#include "shell/system_record.h"
#include "text/font_slot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Large objects, made once; every run starts them afresh.
  static save::SystemDataContents* const contents = new save::SystemDataContents();
  static save::SystemDataContents* const again = new save::SystemDataContents();
  static shell::SystemRecord* const record = new shell::SystemRecord();
  if (!save::ParseSystemData({data, size}, *contents)) return 0;
  record->Reset(nullptr);
  record->globalFlags.fill(0);
  for (int i = 0; i < shell::GlobalStringCount; ++i) record->SetGlobalString(i, {});
  text::FontSlot slots[text::FontSlotCount];
  save::ApplySystemData(*contents, *record, slots);
  for (const text::FontSlot& slot : slots)
    if (slot.logFont.lfFaceName[text::FaceNameSize - 1] != 0) std::abort();

  std::vector<uint8_t> bytes;
  if (!save::BuildSystemData(*record, slots, 0, bytes)) return 0;
  if (!save::ParseSystemData(bytes, *again)) std::abort();
  if (again->globalFlags != record->globalFlags) std::abort();
  return 0;
}
