/*
 * Defines the shared preview layout and the check that keeps each thumbnail side within 1 to 2048.
 */
#include "save/save_display_layout.h"

namespace save {

SaveDisplayLayout saveDisplayLayout;

bool ThumbnailSizeAllowed(int32_t width, int32_t height) {
  return width >= 1 && width <= MaxThumbnailSide && height >= 1 && height <= MaxThumbnailSide;
}

}  // namespace save
