// Feeds arbitrary bytes to the CUE sheet reader, as MORV_CD's sheet is read, and asks where each track
// ends in files of a few sizes.
#include <cstdint>
#include <string_view>

#include "platform/cue_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::CueSheet sheet;
  if (!platform::ParseCueSheet(std::string_view(reinterpret_cast<const char*>(data), size), sheet)) return 0;
  for (size_t i = 0; i < sheet.tracks.size(); ++i) {
    if (sheet.tracks[i].file < 0 || static_cast<size_t>(sheet.tracks[i].file) >= sheet.files.size()) __builtin_trap();
    for (int64_t fileSectors : {int64_t{0}, int64_t{1}, int64_t{333000}})
      (void)platform::CueTrackEnd(sheet, i, fileSectors);
  }
  return 0;
}
