/*
 * Makes save-slot thumbnails as 24-bit BMP images, either from the game's composed picture or from
 * an image file, and checks and decodes stored ones for previews. Both makers start from a black
 * surface of the current layout size and stretch their source onto it, so the result is always
 * that size. Stored bytes pass ThumbnailLooksSound before any decode, and DecodeThumbnail
 * stretches an image of another size to the current one.
 */
#include "save/save_thumbnail.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/accelerated_renderer.h"
#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "graphics/stretch_blit.h"
#include "graphics/surface.h"
#include "platform/byte_fields.h"
#include "save/save_display_layout.h"
#include "window/game_window.h"

namespace save {
namespace {

// A black surface of the current thumbnail size.
bool MakeThumbnailSurface(graphics::Surface& surface) {
  return surface.Create(saveDisplayLayout.thumbnailWidth, saveDisplayLayout.thumbnailHeight, 32);
}

}  // namespace

bool CaptureThumbnail(std::vector<uint8_t>& bmp) {
  graphics::Surface thumbnail;
  if (!MakeThumbnailSurface(thumbnail)) return false;
  {
    graphics::EngineLockHold hold(graphics::engineLock);
    window::GameWindow& game = window::gameWindow;
    graphics::Surface& picture = game.compositeSurface;
    // The accelerated renderer keeps no composed picture in memory: a software pass makes one.
    if (graphics::ActiveAcceleratedRenderer() != nullptr && game.layerManager != nullptr)
      (void)game.layerManager->Compose(&picture, graphics::WholePicture, INT32_MAX, INT32_MIN,
                                       graphics::ComposeSoftwareAlways);
    // Only the part of the picture inside both the window size and the surface is taken, so a
    // picture larger or smaller than the window never reads past its own bounds.
    const int width = std::min(game.width, picture.Width());
    const int height = std::min(game.height, picture.Height());
    (void)graphics::StretchBlitSurface(&thumbnail, 0, 0, thumbnail.Width(), thumbnail.Height(), &picture, 0, 0,
                                       width, height);
  }
  // The lock is released when the inner block ends, so encoding the BMP runs outside it.
  return thumbnail.EncodeBmp24(bmp);
}

bool ThumbnailFromImageFile(std::string_view imageName, std::vector<uint8_t>& bmp) {
  graphics::Surface image;
  if (!image.LoadFile(imageName) || !image.HasColourPlane()) return false;
  graphics::Surface thumbnail;
  if (!MakeThumbnailSurface(thumbnail)) return false;
  // Only an opaque picture stretches; any other leaves the thumbnail black.
  (void)graphics::StretchBlitSurface(&thumbnail, 0, 0, thumbnail.Width(), thumbnail.Height(), &image, 0, 0,
                                     image.Width(), image.Height());
  return thumbnail.EncodeBmp24(bmp);
}

bool ThumbnailLooksSound(std::span<const uint8_t> bytes) {
  constexpr size_t FileHeaderSize = 14;
  // The smallest accepted image is 26 bytes: the 14-byte file header plus the 12-byte core info
  // header.
  if (bytes.size() > MaxThumbnailBytes || bytes.size() < FileHeaderSize + 12) return false;
  if (bytes[0] != 'B' || bytes[1] != 'M') return false;
  const uint32_t infoSize = platform::ReadU32(bytes.data() + FileHeaderSize);
  int64_t width = 0;
  int64_t height = 0;
  // A 12-byte info header stores 16-bit width and height; a 40-byte or larger one stores signed
  // 32-bit values, needing 54 bytes in all.
  if (infoSize == 12) {
    width = platform::ReadU16(bytes.data() + 18);
    height = platform::ReadU16(bytes.data() + 20);
  } else if (infoSize >= 40 && bytes.size() >= FileHeaderSize + 40) {
    width = platform::ReadI32(bytes.data() + 18);
    // A negative height marks a top-down image, so its magnitude is checked: -64 counts as 64,
    // while a negative width fails the test below.
    height = std::llabs(platform::ReadI32(bytes.data() + 22));
  } else {
    return false;
  }
  return width >= 1 && width <= MaxThumbnailSide && height >= 1 && height <= MaxThumbnailSide;
}

bool DecodeThumbnail(std::span<const uint8_t> bytes, graphics::Surface& surface) {
  // Freed first so that every false return leaves the surface empty.
  surface.Free();
  if (!ThumbnailLooksSound(bytes) || !surface.LoadFromMemory(bytes)) return false;
  const int width = saveDisplayLayout.thumbnailWidth;
  const int height = saveDisplayLayout.thumbnailHeight;
  if (surface.Width() == width && surface.Height() == height) return true;
  // A thumbnail of another size (saved before the size changed) is stretched to the current one.
  graphics::Surface stored;
  // The bytes are decoded a second time into a separate surface because `surface` is recreated at
  // the target size to receive the stretch.
  if (!stored.LoadFromMemory(bytes) || !surface.Create(width, height, 32)) {
    surface.Free();
    return false;
  }
  (void)graphics::StretchBlitSurface(&surface, 0, 0, width, height, &stored, 0, 0, stored.Width(), stored.Height());
  return true;
}

}  // namespace save
