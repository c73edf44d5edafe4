// The accelerated renderer's matrices, for row vectors (v' = v × M) as its world, view and projection
// transforms use them: look-at and perspective of a left-handed camera, translation, scaling, rotation about
// z, and the product.
//
// The scene's camera looks at the picture plane z = 0 from (W/2, H/2, H/2) with W = width + 0.5,
// H = height + 0.5, y growing downwards, aspect W/H: the picture's W × H units fill the target. The
// perspective has a vertical field of view of a quarter turn and its near plane at 0 (depth is not used).
#pragma once

#include "platform/gl_canvas.h"

namespace graphics {

using Matrix4 = platform::Matrix4;

struct Vector3 {
  float x = 0, y = 0, z = 0;
};

Matrix4 IdentityMatrix();
Matrix4 MultiplyMatrices(const Matrix4& a, const Matrix4& b);
Matrix4 TranslationMatrix(float x, float y, float z);
Matrix4 ScalingMatrix(float x, float y, float z);
// Turns by `angle` radians about z (x towards y).
Matrix4 RotationZMatrix(float angle);
// Left-handed look-at: the camera at `eye` looking at `at`, `up` giving the upward direction.
Matrix4 LookAtMatrix(Vector3 eye, Vector3 at, Vector3 up);
// Left-handed perspective: vertical field of view in radians, width / height aspect, near and far planes.
Matrix4 PerspectiveMatrix(float fieldOfView, float aspect, float nearPlane, float farPlane);

struct SceneCamera {
  Matrix4 view;
  Matrix4 projection;
};

// The scene's camera for a picture of width × height, moved by the view offset in camera space. A non-zero
// aspect size (the desktop kept in full screen) gives the aspect as max / min of its sides instead.
SceneCamera MakeSceneCamera(int width, int height, Vector3 offset, float aspectWidth = 0, float aspectHeight = 0);

// The point (x, y, 0) through world × view × projection, divided by w: normalised device coordinates.
Vector3 ProjectPoint(const Matrix4& transform, float x, float y);

}  // namespace graphics
