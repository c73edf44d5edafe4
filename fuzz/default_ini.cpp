// Fuzz target: "default.ini" bytes through the parser and onto a record (no cursor loading, no folder box).
#include <cstdint>
#include <cstdlib>

#include "shell/default_ini.h"
#include "shell/system_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool headless = setenv("MORV_HEADLESS_BOXES", "1", 1) == 0;
  (void)headless;
  const std::vector<shell::DefaultIniLine> lines = shell::ParseDefaultIni({data, size});
  for (const shell::DefaultIniLine& line : lines) {
    if (line.key.empty() || line.values.size() > shell::DefaultIniMaxValues) std::abort();
    for (const std::string& value : line.values) {
      if (value.empty()) std::abort();
      (void)shell::ParseIniNumber(value);
    }
  }
  static shell::SystemRecord* const record = new shell::SystemRecord();  // large: made once
  record->Reset(nullptr);
  shell::ApplyDefaultIni(lines, *record, shell::IniEffects::Skip);
  if (record->saveDataDirectory.size() > 260) std::abort();
  shell::fileSearchVolumeName.reset();
  return 0;
}
