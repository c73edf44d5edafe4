#include "platform/present_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

PicturePlacement LetterboxPlacement(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || outputWidth <= 0 || outputHeight <= 0)
    return PicturePlacement{0, 0, std::max(outputWidth, 0), std::max(outputHeight, 0)};
  const double scale = std::min(static_cast<double>(outputWidth) / pictureWidth,
                                static_cast<double>(outputHeight) / pictureHeight);
  PicturePlacement placement;
  placement.width = std::clamp(static_cast<int>(std::lround(pictureWidth * scale)), 1, outputWidth);
  placement.height = std::clamp(static_cast<int>(std::lround(pictureHeight * scale)), 1, outputHeight);
  placement.x = (outputWidth - placement.width) / 2;
  placement.y = (outputHeight - placement.height) / 2;
  return placement;
}

namespace {

// One axis: floor((output - start) × picture / extent), in 64 bits so that no size overflows.
int32_t ToPictureAxis(int output, int start, int extent, int picture) {
  if (extent <= 0) return output - start;
  const int64_t offset = static_cast<int64_t>(output) - start;
  const int64_t scaled = offset * picture;
  int64_t result = scaled / extent;
  if (scaled % extent != 0 && scaled < 0) --result;  // round toward minus infinity
  return static_cast<int32_t>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}

}  // namespace

Point OutputPointToPicture(const PicturePlacement& placement, int pictureWidth, int pictureHeight, int outputX,
                           int outputY) {
  return Point{ToPictureAxis(outputX, placement.x, placement.width, pictureWidth),
               ToPictureAxis(outputY, placement.y, placement.height, pictureHeight)};
}

}  // namespace platform
