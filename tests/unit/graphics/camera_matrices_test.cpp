// The accelerated renderer's camera: its matrices entry by entry, and where it puts the picture's corners,
// pixels and the view offset.
#include "graphics/camera_matrices.h"

#include <gtest/gtest.h>

namespace {

using graphics::Matrix4;
using graphics::MultiplyMatrices;
using graphics::ProjectPoint;

Matrix4 SceneTransform(int width, int height, graphics::Vector3 offset = {}, float aspectWidth = 0,
                       float aspectHeight = 0) {
  const graphics::SceneCamera camera = graphics::MakeSceneCamera(width, height, offset, aspectWidth, aspectHeight);
  return MultiplyMatrices(camera.view, camera.projection);
}

TEST(CameraMatrices, ViewAndProjectionOfA640By480Picture) {
  const graphics::SceneCamera camera = graphics::MakeSceneCamera(640, 480, {});
  // Eye (320.25, 240.25, 240.25) looking down z with up (0, -1, 0): x kept, y and z turned over.
  const Matrix4 view{1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, -320.25f, 240.25f, 240.25f, 1};
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(camera.view[i] + 1, view[i] + 1) << "view entry " << i;
  // A quarter turn of view, aspect 640.5 / 480.5, near 0, far 1000: depth is w itself.
  const float xScale = 480.5f / 640.5f;
  const Matrix4 projection{xScale, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(camera.projection[i], projection[i], 1e-6f) << "projection entry " << i;
}

TEST(CameraMatrices, ThePictureFillsTheTargetWithYDownwards) {
  struct Case {
    int width, height;
  };
  // Landscape, square and portrait (drawn 1:1 too).
  for (const Case c : {Case{640, 480}, Case{64, 64}, Case{480, 640}}) {
    const Matrix4 m = SceneTransform(c.width, c.height);
    const float w = static_cast<float>(c.width) + 0.5f, h = static_cast<float>(c.height) + 0.5f;
    const graphics::Vector3 topLeft = ProjectPoint(m, 0, 0), bottomRight = ProjectPoint(m, w, h);
    EXPECT_NEAR(topLeft.x, -1, 1e-5) << c.width << "x" << c.height;
    EXPECT_NEAR(topLeft.y, 1, 1e-5) << c.width << "x" << c.height;
    EXPECT_NEAR(bottomRight.x, 1, 1e-5) << c.width << "x" << c.height;
    EXPECT_NEAR(bottomRight.y, -1, 1e-5) << c.width << "x" << c.height;
    // Every pixel's centre on the target sees the world unit of its own number: point sampling is 1:1.
    for (int i : {0, 1, c.width / 2, c.width - 1}) {
      const float centre = (static_cast<float>(i) + 0.5f) / static_cast<float>(c.width) * 2 - 1;
      const float worldX = (centre + 1) / 2 * w;  // the projection is linear in x at z = 0
      EXPECT_EQ(static_cast<int>(worldX), i);
      EXPECT_NEAR(ProjectPoint(m, worldX, 0).x, centre, 1e-5);
    }
  }
}

TEST(CameraMatrices, TheViewOffsetMovesThePictureInCameraSpace) {
  const Matrix4 still = SceneTransform(640, 480), moved = SceneTransform(640, 480, {10, 5, 0});
  // +x moves the picture right by 10 units, +y (camera space is y up) moves it up by 5.
  EXPECT_NEAR(ProjectPoint(moved, 100, 100).x, ProjectPoint(still, 110, 100).x, 1e-5);
  EXPECT_NEAR(ProjectPoint(moved, 100, 100).y, ProjectPoint(still, 100, 95).y, 1e-5);
}

TEST(CameraMatrices, AKeptDesktopAspectShowsTheScreenHeightAndCutsTheSides) {
  // A 640 × 480 picture on a 1280 × 1024 desktop: about 600.6 of its 640.5 units fit across.
  const Matrix4 m = SceneTransform(640, 480, {}, 1280, 1024);
  EXPECT_NEAR(ProjectPoint(m, 0, 0).y, 1, 1e-5);
  const float perUnit = ProjectPoint(m, 1, 0).x - ProjectPoint(m, 0, 0).x;  // x is linear at z = 0
  EXPECT_NEAR(2 / perUnit, 600.6f, 0.1f);
  EXPECT_NEAR(ProjectPoint(m, 320.25f, 0).x, 0, 1e-5) << "centred: about 20 units cut at each side";
}

TEST(CameraMatrices, WorldTransformsTurnClockwiseOnTheScreenAndScale) {
  // A quarter turn takes +x to +y, which is down on the screen: clockwise.
  const Matrix4 turn = graphics::RotationZMatrix(500 * 0.0031415927f);
  const graphics::Vector3 p = ProjectPoint(turn, 1, 0);
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, 1, 1e-6);
  // Scale about (10, 10): that point stays, (12, 10) goes to (14, 10).
  Matrix4 scale = MultiplyMatrices(graphics::TranslationMatrix(-10, -10, 0), graphics::ScalingMatrix(2, 3, 0));
  scale = MultiplyMatrices(scale, graphics::TranslationMatrix(10, 10, 0));
  EXPECT_NEAR(ProjectPoint(scale, 10, 10).x, 10, 1e-6);
  EXPECT_NEAR(ProjectPoint(scale, 12, 10).x, 14, 1e-6);
  EXPECT_NEAR(ProjectPoint(scale, 10, 11).y, 13, 1e-6);
}

}  // namespace
