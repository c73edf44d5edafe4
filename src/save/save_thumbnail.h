// Save-slot thumbnails: the small picture of the screen that a save stores, made from the game picture or
// from an image file, and read back for a preview.
//
// A thumbnail is stored as a 24-bit bottom-up BMP file image of thumbnailWidth × thumbnailHeight pixels
// (saveDisplayLayout). A stored thumbnail is checked before it is decoded: it must be a BMP image whose
// width and height are 1 to MaxThumbnailSide pixels, in a section of at most MaxThumbnailBytes; anything
// else counts as no thumbnail.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace graphics {
class Surface;
}  // namespace graphics

namespace save {

// Largest stored thumbnail read (a 32-bit BMP of the largest allowed size and its headers).
constexpr size_t MaxThumbnailBytes = size_t{2048} * 2048 * 4 + 4096;

// The whole game picture, stretched to the thumbnail size, as a BMP image. Takes the engine lock while it
// reads the picture. A game window without a picture gives a black thumbnail. False only when the
// thumbnail surface cannot be made.
[[nodiscard]] bool CaptureThumbnail(std::vector<uint8_t>& bmp);

// An image file (from the archives or the disk, with the loaders' error boxes) stretched to the thumbnail
// size, as a BMP image; an image with transparency gives a black thumbnail. False when the image cannot be
// loaded.
[[nodiscard]] bool ThumbnailFromImageFile(std::string_view imageName, std::vector<uint8_t>& bmp);

// True when the bytes look like a thumbnail worth decoding (see above).
bool ThumbnailLooksSound(std::span<const uint8_t> bytes);

// A stored thumbnail into the surface at the current thumbnail size: decoded, and stretched when its size
// differs. False (the surface empty) when the bytes are not a sound thumbnail or do not decode.
[[nodiscard]] bool DecodeThumbnail(std::span<const uint8_t> bytes, graphics::Surface& surface);

}  // namespace save
