// The layout of slot previews (`saveDisplayLayout`): which parts a preview draws, where, in which text
// styles, the date format and its value codes, and the thumbnail size, which is also the size in which
// saves store their thumbnails.
//
// Threads: changed by the save commands on the engine thread and read by the preview command there; the
// thumbnail size is also read by a save from the popup menu, which runs while the engine thread is held.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/window.h"
#include "save/date_format.h"

namespace save {

// Bits of the parts a preview draws.
enum PreviewPart : int32_t {
  PreviewThumbnail = 1,
  PreviewDate = 2,
  PreviewComment1 = 4,
  PreviewComment2 = 8,
};

// A text style: font slot, font effect and colour (0x00BBGGRR).
struct PreviewTextStyle {
  int32_t fontSlot = -1;
  int32_t effect = -1;
  int32_t colour = -1;
};

// The thumbnail size scripts may ask for: each side 1 to MaxThumbnailSide pixels. Other sizes are ignored
// (the thumbnail keeps its size): a thumbnail is a small picture of the screen, and a script's number must
// not make every save allocate and store a huge one.
constexpr int32_t MaxThumbnailSide = 2048;
bool ThumbnailSizeAllowed(int32_t width, int32_t height);

// The format put in place by the first preview of a run when none was set.
constexpr const char* DefaultDateFormat = "%4.4d/%2.2d/%2.2d %2.2d:%2.2d";

struct SaveDisplayLayout {
  int32_t parts = PreviewThumbnail | PreviewDate | PreviewComment1 | PreviewComment2;
  PreviewTextStyle defaultStyle{9, 2, 0x303030};
  platform::Point thumbnailPosition{5, 5};
  int32_t thumbnailWidth = 80;
  int32_t thumbnailHeight = 60;
  platform::Point datePosition{140, 5};
  std::optional<std::string> dateFormat;  // none until set or put in place
  std::array<int32_t, DateCodeCapacity> dateCodes{1, 3, 4, 12, 13};  // the list ends at the first 0
  platform::Point comment1Position{140, 25};
  platform::Point comment2Position{140, 45};
  platform::Rect comment2WrapRect{};  // empty: comment line 2 is one line
  PreviewTextStyle comment1Style;     // below 0 (colour -1): the default style's value
  PreviewTextStyle comment2Style;
};

extern SaveDisplayLayout saveDisplayLayout;

}  // namespace save
