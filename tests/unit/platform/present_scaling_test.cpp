// Where the presented picture lands in its window and where a click lands in the picture, for every way
// the picture is shown: one to one, letterboxed in a larger window or on the desktop, stretched.
#include "platform/present_scaling.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// One row of the placement table: the output and picture sizes go in, and `expected` is the
// rectangle that should come back. `what` names the row in failure messages.
struct PlacementCase {
  const char* what;
  int outputWidth, outputHeight, pictureWidth, pictureHeight;
  PicturePlacement expected;
};

TEST(PresentScaling, ThePictureKeepsItsShapeAndIsCentred) {
  // The expected rows follow from the smaller of the two scales. For 1920x1080 that is 1080/480 =
  // 2.25, giving 1440x1080 and leaving 480 columns split 240 a side. For 800x1000 it is 1.25,
  // giving 800x600 with y = (1000-600)/2 = 200. For 1921 columns, 481 are left over and the left
  // bar takes the floor, 240.
  const PlacementCase cases[] = {
      {"one to one", 640, 480, 640, 480, {0, 0, 640, 480}},
      {"a wide desktop: bars left and right", 1920, 1080, 640, 480, {240, 0, 1440, 1080}},
      {"a tall window: bars above and below", 800, 1000, 640, 480, {0, 200, 800, 600}},
      {"the same shape, larger", 1024, 768, 640, 480, {0, 0, 1024, 768}},
      {"a smaller window", 320, 320, 640, 480, {0, 40, 320, 240}},
      {"an odd remainder stays on the far side", 1921, 1080, 640, 480, {240, 0, 1440, 1080}},
      {"no picture: the whole output", 300, 200, 0, 480, {0, 0, 300, 200}},
      {"no output", 0, 0, 640, 480, {0, 0, 0, 0}},
  };
  // Each field is checked on its own so that a failure names both the field and the row.
  for (const PlacementCase& c : cases) {
    const PicturePlacement got = LetterboxPlacement(c.outputWidth, c.outputHeight, c.pictureWidth, c.pictureHeight);
    EXPECT_EQ(got.x, c.expected.x) << c.what;
    EXPECT_EQ(got.y, c.expected.y) << c.what;
    EXPECT_EQ(got.width, c.expected.width) << c.what;
    EXPECT_EQ(got.height, c.expected.height) << c.what;
  }
}

// A placement, an output pixel clicked on it, and the picture pixel that click should read back.
struct PointCase {
  const char* what;
  PicturePlacement placement;
  int outputX, outputY;
  Point expected;
};

TEST(PresentScaling, AClickLandsOnThePicturePixelDrawnUnderIt) {
  // Only the sizes of this row are used; its name and expected placement stay empty.
  const PlacementCase desktop{"", 1920, 1080, 640, 480, {}};
  // By the first test, this placement is {240, 0, 1440, 1080}: a scale of 2.25 with 240-column
  // bars.
  const PicturePlacement letterboxed =
      LetterboxPlacement(desktop.outputWidth, desktop.outputHeight, desktop.pictureWidth, desktop.pictureHeight);
  // The expectations divide the offset from the placement's corner by the scale and round down.
  // For example, (249-240)/2.25 = 4 and 1439/2.25 = 639.6 gives 639. On the left bar, (0-240)/2.25
  // = -106.7 gives -107, so rounding is toward minus infinity, not toward zero. In the 800x700
  // window the picture is 800x600 at y = 50, so (400, 300)/1.25 = (320, 240).
  const PointCase cases[] = {
      {"one to one", {0, 0, 640, 480}, 123, 45, {123, 45}},
      {"letterboxed: the picture's top-left corner", letterboxed, 240, 0, {0, 0}},
      {"letterboxed: the last output pixel of the picture", letterboxed, 240 + 1439, 1079, {639, 479}},
      {"letterboxed: the middle", letterboxed, 960, 540, {320, 240}},
      {"letterboxed: each picture pixel is 2.25 output pixels wide", letterboxed, 240 + 9, 9, {4, 4}},
      {"on the left bar: left of the picture", letterboxed, 0, 500, {-107, 222}},
      {"on the right bar: past its right edge", letterboxed, 1919, 500, {746, 222}},
      {"a window larger than the picture", LetterboxPlacement(800, 700, 640, 480), 400, 350, {320, 240}},
      {"stretched to a wider output", {0, 0, 1280, 480}, 1279, 479, {639, 479}},
      {"stretched: two output columns per pixel", {0, 0, 1280, 480}, 3, 3, {1, 3}},
      {"a real mode of the picture's size", {0, 0, 640, 480}, 639, 0, {639, 0}},
  };
  for (const PointCase& c : cases) {
    // The picture size is passed apart from the placement; the two together fix the scale in each
    // direction.
    const Point got = OutputPointToPicture(c.placement, 640, 480, c.outputX, c.outputY);
    EXPECT_EQ(got.x, c.expected.x) << c.what;
    EXPECT_EQ(got.y, c.expected.y) << c.what;
  }
}

// 1366x768 gives a non-integer scale of 1.6. 641x479 shrinks the picture slightly, because 479/480
// is below 1.
TEST(PresentScaling, EveryOutputPixelOfThePictureMapsInsideIt) {
  for (const auto& [outputWidth, outputHeight] : {std::pair{1366, 768}, std::pair{1000, 1000}, std::pair{641, 479}}) {
    const PicturePlacement placement = LetterboxPlacement(outputWidth, outputHeight, 640, 480);
    for (int y = placement.y; y < placement.y + placement.height; ++y)
      for (int x = placement.x; x < placement.x + placement.width; x += 7) {
        const Point point = OutputPointToPicture(placement, 640, 480, x, y);
        ASSERT_TRUE(point.x >= 0 && point.x < 640 && point.y >= 0 && point.y < 480)
            << outputWidth << "x" << outputHeight << " at " << x << ", " << y;
      }
  }
}

// A pointer put on a picture pixel (the script's MousePointSet) lands where a click reads that pixel back,
// in every form the picture is shown at its size or larger; points off the picture stay off it.
TEST(PresentScaling, APicturePointPutOnTheOutputReadsBackAsItself) {
  struct Output {
    const char* what;
    PicturePlacement placement;
  };
  const Output outputs[] = {
      {"one to one", {0, 0, 640, 480}},
      {"letterboxed on a wide desktop", LetterboxPlacement(1920, 1080, 640, 480)},
      {"letterboxed with an odd scale", LetterboxPlacement(1366, 768, 640, 480)},
      {"a window a pixel larger", LetterboxPlacement(641, 481, 640, 480)},
      {"stretched", {0, 0, 1280, 500}},
  };
  // x runs from -3 to 642, so three points beyond each edge are round-tripped as well. Rows are
  // sampled every fifth.
  for (const Output& output : outputs) {
    for (int y = -3; y < 483; y += 5) {
      for (int x = -3; x < 643; ++x) {
        // Picture to output and back must be the identity, including for points off the picture.
        // This holds only when each picture pixel covers at least one whole output pixel.
        const Point shown = PicturePointToOutput(output.placement, 640, 480, x, y);
        const Point back = OutputPointToPicture(output.placement, 640, 480, shown.x, shown.y);
        ASSERT_EQ(back.x, x) << output.what << " at " << x << ", " << y;
        ASSERT_EQ(back.y, y) << output.what << " at " << x << ", " << y;
      }
    }
  }
  const Point corner = PicturePointToOutput(LetterboxPlacement(1920, 1080, 640, 480), 640, 480, 0, 0);
  EXPECT_EQ(corner.x, 240) << "the picture's first pixel begins where the bar ends";
  EXPECT_EQ(corner.y, 0);
  // Picture pixel 1 starts at 2.25 output pixels, so its first whole output pixel is 3 past the
  // corner, which gives 243 and 3.
  const Point next = PicturePointToOutput(LetterboxPlacement(1920, 1080, 640, 480), 640, 480, 1, 1);
  EXPECT_EQ(next.x, 243) << "2.25 output pixels on: the first whole output pixel of the second picture pixel";
  EXPECT_EQ(next.y, 3);
}

}  // namespace
}  // namespace platform
