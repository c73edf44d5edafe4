/*
 * Opens the five FFmpeg libraries and binds their functions into one table on the first call, then
 * silences FFmpeg's log.
 */
#include "platform/ffmpeg_library.h"

#include "platform/runtime_library_names.h"

namespace platform {

const FfmpegFunctions* Ffmpeg() {
  // The static is initialised once even if threads race, and a failed open stays null and is never
  // retried.
  static const FfmpegFunctions* const opened = []() -> const FfmpegFunctions* {
    static FfmpegFunctions table;
    const char* const libraries[] = {AvFormatLibrary, AvCodecLibrary, AvUtilLibrary, SwScaleLibrary,
                                     SwResampleLibrary};
    const RuntimeSymbol symbols[] = {MORV_FFMPEG_FUNCTIONS(MORV_RUNTIME_SYMBOL)};
    if (!OpenRuntimeLibraries("movie", libraries, symbols)) return nullptr;
    table.av_log_set_level(AV_LOG_QUIET);
    return &table;
  }();
  return opened;
}

}  // namespace platform
