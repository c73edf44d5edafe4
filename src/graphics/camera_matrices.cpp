/*
 * Builds row-major 4×4 matrices for row vectors, with the translation in elements 12 to 14.
 * MakeSceneCamera composes a look-at with an offset translation and pairs it with a perspective
 * whose near plane is 0. ProjectPoint runs a point of the plane z = 0 through a combined matrix.
 */
#include "graphics/camera_matrices.h"

#include <algorithm>
#include <cmath>

namespace graphics {
namespace {

// A quarter turn as the single-precision constant the camera takes.
constexpr float QuarterTurn = 1.5707964f;
constexpr float FarPlane = 1000.0f;

Vector3 Subtract(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Normalise(Vector3 v) {
  const float length = std::sqrt(Dot(v, v));
  // A zero vector is returned unchanged rather than divided by zero.
  if (length == 0) return v;
  return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

Matrix4 IdentityMatrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Matrix4 MultiplyMatrices(const Matrix4& a, const Matrix4& b) {
  Matrix4 out{};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      float sum = 0;
      // out = a × b, so for a row vector v × out applies a first, then b.
      for (int k = 0; k < 4; ++k) sum += a[row * 4 + k] * b[k * 4 + column];
      out[row * 4 + column] = sum;
    }
  return out;
}

Matrix4 TranslationMatrix(float x, float y, float z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }

Matrix4 ScalingMatrix(float x, float y, float z) { return {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1}; }

Matrix4 RotationZMatrix(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  // With row vectors, (1, 0) maps to (c, s), so x turns towards y.
  return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix4 LookAtMatrix(Vector3 eye, Vector3 at, Vector3 up) {
  const Vector3 z = Normalise(Subtract(at, eye));
  // For the scene camera, z = (0, 0, -1) and up = (0, -1, 0) give x = (1, 0, 0) and y = (0, -1,
  // 0).
  const Vector3 x = Normalise(Cross(up, z));
  const Vector3 y = Cross(z, x);
  return {x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1};
}

Matrix4 PerspectiveMatrix(float fieldOfView, float aspect, float nearPlane, float farPlane) {
  const float yScale = 1.0f / std::tan(fieldOfView / 2);
  const float xScale = yScale / aspect;
  // With nearPlane 0, depth is 1 and element 14 is 0, so the projected z and w both equal the
  // camera-space z.
  const float depth = farPlane / (farPlane - nearPlane);
  return {xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, depth, 1, 0, 0, -nearPlane * depth, 0};
}

SceneCamera MakeSceneCamera(int width, int height, Vector3 offset, float aspectWidth, float aspectHeight) {
  // A 640 × 480 picture gives w = 640.5 and h = 480.5, and an eye at (320.25, 240.25, 240.25).
  const float w = static_cast<float>(width) + 0.5f, h = static_cast<float>(height) + 0.5f;
  // The eye at H/2 with the aspect W/H maps the picture onto the whole target also for a portrait picture
  // (W < H), where an eye at min(W, H)/2 with the aspect max/min would magnify it; for W >= H both are the same.
  SceneCamera camera;
  // The look-at comes first, so the offset is added in camera space.
  camera.view = MultiplyMatrices(LookAtMatrix({w / 2, h / 2, h / 2}, {w / 2, h / 2, 0}, {0, -1, 0}),
                                 TranslationMatrix(offset.x, offset.y, offset.z));
  float aspect = w / h;
  // An aspect size of 1080 × 1920 gives 1920 / 1080 ≈ 1.778 whichever side is longer.
  if (aspectWidth > 0 && aspectHeight > 0) aspect = std::max(aspectWidth, aspectHeight) / std::min(aspectWidth, aspectHeight);
  camera.projection = PerspectiveMatrix(QuarterTurn, aspect, 0, FarPlane);
  return camera;
}

Vector3 ProjectPoint(const Matrix4& transform, float x, float y) {
  const float px = x * transform[0] + y * transform[4] + transform[12];
  const float py = x * transform[1] + y * transform[5] + transform[13];
  const float pz = x * transform[2] + y * transform[6] + transform[14];
  const float pw = x * transform[3] + y * transform[7] + transform[15];
  // A w of 0 yields the origin instead of a division by zero.
  if (pw == 0) return {};
  return {px / pw, py / pw, pz / pw};
}

}  // namespace graphics
