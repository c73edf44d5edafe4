// The GPU canvas of the accelerated renderer: an OpenGL ES 3 context without a window (EGL, surfaceless;
// Mesa's software rasteriser where there is no GPU), one shader program, the textures of the drawn pictures
// and an off-screen colour buffer of the game's resolution that is read back into memory after each frame.
//
// Only our types cross this header; GL and EGL stay in gl_canvas.cpp, and their libraries are opened when the
// first canvas is made (runtime_library.h).
//
// Threads: the context is current on no thread between calls of Begin and End. Every call from Begin to End
// comes from one thread (the one that composes, under the engine lock); the other calls make the context
// current themselves for their duration. The caller serialises all calls.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

// A 4 × 4 matrix of floats for row vectors (v' = v × M), stored row by row.
using Matrix4 = std::array<float, 16>;

// How a draw computes its colour and alpha from the texel t and the draw's diffuse alpha d.
enum class CanvasShader : int32_t {
  Plain = 0,      // colour t.rgb, alpha t.a × d
  Greyscale = 1,  // colour 0.299 R + 0.587 G + 0.114 B in all channels, alpha t.a
  Sepia = 2,      // that luminance × (0.941, 0.784, 0.569), alpha t.a
  Negative = 3,   // colour 1 − t.rgb, alpha t.a
  HardMask = 4,   // colour t.rgb, alpha 0 where t.a > d, else 1
  SoftMask = 5,   // colour t.rgb, alpha clamp(2d − t.a, 0, 1)
  Tinted = 6,     // colour the draw's tint, alpha t.a × d (glyphs in a colour of their own)
};

enum class CanvasFilter { Point, Linear };

// One textured quad: the rectangle (left, top)-(right, bottom) in world units at z = 0, transformed by
// `transform` (world × view × projection), showing the texture's part (u0, v0)-(u1, v1).
struct CanvasQuad {
  uint32_t texture = 0;
  float left = 0, top = 0, right = 0, bottom = 0;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  Matrix4 transform{};
  CanvasShader shader = CanvasShader::Plain;
  float diffuseAlpha = 1;   // 0..1
  uint32_t tint = 0;        // 0x00RRGGBB, for CanvasShader::Tinted
  CanvasFilter filter = CanvasFilter::Point;
};

class GlCanvas {
 public:
  ~GlCanvas();
  GlCanvas(const GlCanvas&) = delete;
  GlCanvas& operator=(const GlCanvas&) = delete;

  // A context of OpenGL ES 3 or later with the program compiled and linked. Null, with the reason in
  // `why`, when the EGL and OpenGL ES libraries cannot be opened, there is no display, no such context, or
  // a shader does not compile; also when the environment variable MORV_GL_UNAVAILABLE is 1 (then nothing
  // is opened).
  static std::unique_ptr<GlCanvas> Create(std::string& why);

  // Starts a frame: the context becomes current on the calling thread, the textures given up since the
  // last frame are deleted, the colour buffer gets the size (recreated when it differs) and is cleared to
  // opaque black. False when the context cannot be made current (nothing may be drawn then).
  [[nodiscard]] bool Begin(int width, int height);
  // A texture of width × height texels, each 0xAARRGGBB, point-sampled, clamped at its edges. 0 on failure.
  uint32_t CreateTexture(int width, int height, std::span<const uint32_t> texels);
  // Replaces a texture's texels (same size as created).
  void UpdateTexture(uint32_t texture, int width, int height, std::span<const uint32_t> texels);
  // Draws a quad blended over the colour buffer (source alpha over, the buffer's alpha stays 1).
  void Draw(const CanvasQuad& quad);
  // Reads the colour buffer into rows of 0x00RRGGBB (top row first, `pitch` pixels apart) of the frame's
  // size, then releases the context from the thread.
  void End(uint32_t* pixels, int pitch);
  // Hands a texture back; it is deleted at the next Begin (from any thread).
  void Forget(uint32_t texture);

 private:
  struct State;
  explicit GlCanvas(std::unique_ptr<State> state);
  std::unique_ptr<State> state;
};

}  // namespace platform
