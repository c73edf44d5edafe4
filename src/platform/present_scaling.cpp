#include "platform/present_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/saturate.h"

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
  return SaturateToInt32(result);
}

// One axis: start + ceil(point × extent / picture), the first output pixel whose left (or top) edge lies in
// the picture pixel, which ToPictureAxis takes back to it.
int32_t ToOutputAxis(int point, int start, int extent, int picture) {
  if (picture <= 0) return SaturateToInt32(static_cast<int64_t>(start) + point);
  const int64_t scaled = static_cast<int64_t>(point) * extent;
  int64_t result = scaled / picture;
  if (scaled % picture != 0 && scaled > 0) ++result;  // round toward plus infinity
  return SaturateToInt32(start + result);
}

}  // namespace

Point OutputPointToPicture(const PicturePlacement& placement, int pictureWidth, int pictureHeight, int outputX,
                           int outputY) {
  return Point{ToPictureAxis(outputX, placement.x, placement.width, pictureWidth),
               ToPictureAxis(outputY, placement.y, placement.height, pictureHeight)};
}

Point PicturePointToOutput(const PicturePlacement& placement, int pictureWidth, int pictureHeight, int pictureX,
                           int pictureY) {
  return Point{ToOutputAxis(pictureX, placement.x, placement.width, pictureWidth),
               ToOutputAxis(pictureY, placement.y, placement.height, pictureHeight)};
}

}  // namespace platform
