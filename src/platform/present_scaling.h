// Where a presented picture lands in the output of its window, and where a point of that output lies in
// the picture: the one geometry that drawing and mouse input share, so a click always lands on the pixel
// under the pointer, whatever the window's or screen's size.
#pragma once

#include "platform/window.h"

namespace platform {

// The picture's rectangle in the output, in output pixels.
struct PicturePlacement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The picture scaled as large as the output allows with its shape kept and centred: black bars fill the
// rest (letterboxing). An output of the picture's size holds it one to one. Without a picture or an
// output of any area the placement is the whole output.
PicturePlacement LetterboxPlacement(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight);

// A point of the output in picture pixels, for any placement (one to one, scaled evenly or stretched);
// rounded down, so every output pixel maps to the picture pixel drawn there. Points on the bars lie
// outside the picture (below 0 or at its size and beyond).
Point OutputPointToPicture(const PicturePlacement& placement, int pictureWidth, int pictureHeight, int outputX,
                           int outputY);
// The other way: the first output pixel (from the top left) that shows a picture pixel, which
// OutputPointToPicture takes back to that pixel wherever each picture pixel covers an output pixel of its
// own (the picture shown at its size or larger). Points outside the picture land outside the placement.
Point PicturePointToOutput(const PicturePlacement& placement, int pictureWidth, int pictureHeight, int pictureX,
                           int pictureY);

}  // namespace platform
