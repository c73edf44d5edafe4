// Reader of ".ani" file images: animated cursors.
//
// The file is a RIFF form of type "ACON". Its "anih" chunk gives the number of pictures and of steps, the
// default step time in jiffies (1/60 s) and the flags; the pictures are ".cur" or ".ico" file images in
// "icon" chunks of a "LIST" of type "fram" (read by ReadIconCursor); an optional "seq " chunk gives the
// picture of each step and an optional "rate" chunk each step's time. Pictures stored as raw bitmaps
// (without the icon flag) are not read. Chunks may come in any order; unknown chunks are passed over.
// Every chunk size, count and index is checked against the data, and the limits of cursor_image.h
// apply; a file that fails a check is not a cursor. A step time of 0 counts as one jiffy.
#pragma once

#include <cstdint>
#include <span>

#include "platform/cursor_image.h"

namespace platform {

// True when the data begins as a RIFF form of type "ACON".
bool IsAnimatedCursorFile(std::span<const uint8_t> data);

// Decodes the file image into its pictures and steps. On false, frames is untouched.
[[nodiscard]] bool ReadAnimatedCursor(std::span<const uint8_t> data, CursorFrames& frames);

}  // namespace platform
