// Fuzz target: "default.ini" bytes through the parser and onto a record (no cursor loading, no folder box).
#include <cstdint>
#include <cstdlib>

#include "core/default_ini.h"
#include "core/system_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool headless = setenv("MORV_HEADLESS_BOXES", "1", 1) == 0;
  (void)headless;
  const std::vector<core::DefaultIniLine> lines = core::ParseDefaultIni({data, size});
  for (const core::DefaultIniLine& line : lines) {
    if (line.key.empty() || line.values.size() > core::DefaultIniMaxValues) std::abort();
    for (const std::string& value : line.values) {
      if (value.empty()) std::abort();
      (void)core::ParseIniNumber(value);
    }
  }
  static core::SystemRecord* const record = new core::SystemRecord();  // large: made once
  record->Reset(nullptr);
  core::ApplyDefaultIni(lines, *record, core::IniEffects::Skip);
  if (record->saveDataDirectory.size() > 260) std::abort();
  core::fileSearchVolumeName.reset();
  return 0;
}
