// Fuzz target: "System.dat" bytes through the parser onto a record and font settings; whatever reads back
// must write out and read back again.
#include <cstdint>
#include <cstdlib>

#include "core/system_data.h"
#include "core/system_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Large objects, made once; every run starts them afresh.
  static core::SystemDataContents* const contents = new core::SystemDataContents();
  static core::SystemDataContents* const again = new core::SystemDataContents();
  static core::SystemRecord* const record = new core::SystemRecord();
  if (!core::ParseSystemData({data, size}, *contents)) return 0;
  record->Reset(nullptr);
  record->globalFlags.fill(0);
  for (int i = 0; i < core::GlobalStringCount; ++i) record->SetGlobalString(i, {});
  core::FontSettingsTable fonts{};
  core::ApplySystemData(*contents, *record, fonts);
  for (const core::FontSettings& font : fonts)
    if (font.logFont.lfFaceName[core::FaceNameSize - 1] != 0) std::abort();

  std::vector<uint8_t> bytes;
  if (!core::BuildSystemData(*record, fonts, 0, bytes)) return 0;
  if (!core::ParseSystemData(bytes, *again)) std::abort();
  if (again->globalFlags != record->globalFlags) std::abort();
  return 0;
}
