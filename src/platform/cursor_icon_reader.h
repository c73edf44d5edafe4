// Reader of ".cur" file images, and of ".ico" ones (an icon used as a cursor clicks at its centre).
//
// The file is an icon directory (type 2 for a cursor, 1 for an icon) whose entries point at pictures
// stored as device-independent bitmaps: a 40-byte (or longer) header, the palette, the colour rows and
// the 1-bit AND mask, rows bottom-up. Accepted: 1, 4 and 8 bits per pixel with a palette, 24 and 32 bits,
// uncompressed. Of several pictures the one nearest to 32 × 32 is taken; pictures stored as PNG are not
// read. Every count, size and offset is checked against the data; a file that fails a check is not a
// cursor.
//
// Transparency: a 32-bit picture with any nonzero alpha uses its alpha channel; otherwise a pixel is
// opaque where the AND mask is 0, transparent where the mask is 1 and the colour black, and opaque black
// where the mask is 1 and the colour is not black (a pixel that inverts the screen under it on Windows).
#pragma once

#include <cstdint>
#include <span>

#include "platform/cursor_image.h"

namespace platform {

// Decodes the file image. On false, image is untouched.
[[nodiscard]] bool ReadIconCursor(std::span<const uint8_t> data, CursorImage& image);

}  // namespace platform
