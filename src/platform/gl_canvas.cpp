/*
 * Draws textured quads off screen with OpenGL ES 3 through an EGL context without a surface, and
 * reads the picture back as 0x00RRGGBB words. Create opens the libraries, picks a display, makes
 * the context and builds the one shader program, vertex buffer and framebuffer. A frame is Begin,
 * then CreateTexture, UpdateTexture and Draw calls, then End; the context is current on the
 * calling thread only between Begin and End, so the texture and draw calls belong there. Forget
 * only queues a texture under its own lock, and the next Begin or the destructor deletes it while
 * the context is current.
 */
#include "platform/gl_canvas.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/gles_library.h"

namespace platform {
namespace {

// Texels are uploaded as the bytes of 0xAARRGGBB words (B, G, R, A); the shader reads them swizzled and
// writes its colour swizzled back, so the buffer read back holds 0xAARRGGBB words again.
constexpr const char* VertexSource = R"(#version 300 es
uniform mat4 transform;
in vec2 position;
in vec2 texCoord;
out vec2 uv;
void main() {
  vec4 p = transform * vec4(position, 0.0, 1.0);
  // The camera's near plane is at 0: depth plays no part, every vertex lies at depth 0.
  gl_Position = vec4(p.x, p.y, 0.0, p.w);
  uv = texCoord;
}
)";

// Mode 0 keeps the colour and scales alpha by diffuseAlpha; modes 1 to 3 (grey by luma weights,
// that grey times a fixed colour, inverse) keep the texel's alpha; mode 6 paints the tint with the
// scaled alpha. Mode 4 is a threshold: alpha is 0 when t.a > diffuseAlpha, so diffuseAlpha 0.3 and
// t.a 0.5 give 0. Mode 5 gives 2·diffuseAlpha − t.a, so 0.5 and 0.25 give 0.75.
constexpr const char* FragmentSource = R"(#version 300 es
precision highp float;
uniform sampler2D picture;
uniform int mode;
uniform float diffuseAlpha;
uniform vec3 tint;
in vec2 uv;
out vec4 colour;
void main() {
  vec4 t = texture(picture, uv).bgra;
  vec3 rgb = t.rgb;
  float a = t.a * diffuseAlpha;
  if (mode == 1) {
    rgb = vec3(dot(t.rgb, vec3(0.299, 0.587, 0.114)));
    a = t.a;
  } else if (mode == 2) {
    rgb = dot(t.rgb, vec3(0.299, 0.587, 0.114)) * vec3(0.941, 0.784, 0.569);
    a = t.a;
  } else if (mode == 3) {
    rgb = vec3(1.0) - t.rgb;
    a = t.a;
  } else if (mode == 4) {
    a = (0.5 - diffuseAlpha + t.a) > 0.5 ? 0.0 : 1.0;
  } else if (mode == 5) {
    a = clamp(2.0 * diffuseAlpha - t.a, 0.0, 1.0);
  } else if (mode == 6) {
    rgb = tint;
  }
  colour = vec4(clamp(rgb, 0.0, 1.0).bgr, a);
}
)";

// Only the exact value "1" switches the canvas off; "0", "true" or an empty value leave it on.
bool ForcedUnavailable() {
  const char* value = std::getenv("MORV_GL_UNAVAILABLE");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

// Gives 0 and sets why on failure, with the driver's log cut to 512 bytes; the failed shader is
// deleted so nothing is left behind.
GLuint CompileShader(const GlesFunctions& gl, GLenum kind, const char* source, std::string& why) {
  GLuint shader = gl.glCreateShader(kind);
  gl.glShaderSource(shader, 1, &source, nullptr);
  gl.glCompileShader(shader);
  GLint ok = GL_FALSE;
  gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char log[512] = {};
  gl.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  why = std::string("shader does not compile: ") + log;
  gl.glDeleteShader(shader);
  return 0;
}

}  // namespace

struct GlCanvas::State {
  explicit State(const GlesFunctions& functions) : gl(functions) {}

  // A reference into the function table from Gles(), which must outlive the canvas.
  const GlesFunctions& gl;
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  GLuint program = 0;
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLuint framebuffer = 0;
  GLuint colourBuffer = 0;
  int width = 0, height = 0;
  // Stay -1 until BuildProgram links; GL ignores uniform calls made at location -1.
  GLint transformAt = -1, modeAt = -1, diffuseAlphaAt = -1, tintAt = -1, pictureAt = -1;
  std::vector<uint32_t> readBack;
  std::mutex forgottenLock;
  std::vector<GLuint> forgotten;  // textures to delete at the next Begin

  // No surface: everything is drawn into the framebuffer object, never to a window.
  bool MakeCurrent() { return gl.eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE; }
  void Release() { (void)gl.eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }
  bool BuildProgram(std::string& why);
};

// The attribute locations are bound before linking so that they match the 0 and 1 given to
// glVertexAttribPointer below. The shaders are deleted once linked, since the program keeps them.
// A program that fails to link is kept in `program` and freed by the destructor. The buffer holds
// the four vertices of one quad, each (x, y, u, v): stride 4 floats, texture coordinates at offset
// 2 floats.
bool GlCanvas::State::BuildProgram(std::string& why) {
  GLuint vertex = CompileShader(gl, GL_VERTEX_SHADER, VertexSource, why);
  if (vertex == 0) return false;
  GLuint fragment = CompileShader(gl, GL_FRAGMENT_SHADER, FragmentSource, why);
  if (fragment == 0) {
    gl.glDeleteShader(vertex);
    return false;
  }
  program = gl.glCreateProgram();
  gl.glAttachShader(program, vertex);
  gl.glAttachShader(program, fragment);
  gl.glBindAttribLocation(program, 0, "position");
  gl.glBindAttribLocation(program, 1, "texCoord");
  gl.glLinkProgram(program);
  gl.glDeleteShader(vertex);
  gl.glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    why = "shader program does not link";
    return false;
  }
  transformAt = gl.glGetUniformLocation(program, "transform");
  modeAt = gl.glGetUniformLocation(program, "mode");
  diffuseAlphaAt = gl.glGetUniformLocation(program, "diffuseAlpha");
  tintAt = gl.glGetUniformLocation(program, "tint");
  pictureAt = gl.glGetUniformLocation(program, "picture");
  gl.glGenVertexArrays(1, &vertexArray);
  gl.glGenBuffers(1, &vertexBuffer);
  gl.glBindVertexArray(vertexArray);
  gl.glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  gl.glBufferData(GL_ARRAY_BUFFER, 16 * sizeof(float), nullptr, GL_STREAM_DRAW);
  gl.glEnableVertexAttribArray(0);
  gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  gl.glEnableVertexAttribArray(1);
  gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
  gl.glGenFramebuffers(1, &framebuffer);
  // Any GL error raised while setting up fails the build.
  return gl.glGetError() == GL_NO_ERROR;
}

GlCanvas::GlCanvas(std::unique_ptr<State> made) : state(std::move(made)) {}

// GL objects can be deleted only with the context current; if that fails they are left, but the
// context is destroyed either way.
GlCanvas::~GlCanvas() {
  const GlesFunctions& gl = state->gl;
  if (state->context != EGL_NO_CONTEXT) {
    if (state->MakeCurrent()) {
      for (GLuint texture : state->forgotten) gl.glDeleteTextures(1, &texture);
      if (state->colourBuffer != 0) gl.glDeleteRenderbuffers(1, &state->colourBuffer);
      if (state->framebuffer != 0) gl.glDeleteFramebuffers(1, &state->framebuffer);
      if (state->vertexBuffer != 0) gl.glDeleteBuffers(1, &state->vertexBuffer);
      if (state->vertexArray != 0) gl.glDeleteVertexArrays(1, &state->vertexArray);
      if (state->program != 0) gl.glDeleteProgram(state->program);
      state->Release();
    }
    gl.eglDestroyContext(state->display, state->context);
  }
  // The display stays initialised: EGL keeps one per process, and other canvases may still use it.
}

// The surfaceless Mesa display is tried first and the default display second. Failures before a
// context exists just drop `state`; later ones go through a GlCanvas so that its destructor frees
// the context.
std::unique_ptr<GlCanvas> GlCanvas::Create(std::string& why) {
  if (ForcedUnavailable()) {
    why = "OpenGL ES is switched off (MORV_GL_UNAVAILABLE)";
    return nullptr;
  }
  const GlesFunctions* functions = Gles();
  if (functions == nullptr) {
    why = "the EGL and OpenGL ES libraries cannot be opened";
    return nullptr;
  }
  const GlesFunctions& gl = *functions;
  auto state = std::make_unique<State>(gl);
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(gl.eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay != nullptr)
    state->display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (state->display == EGL_NO_DISPLAY) state->display = gl.eglGetDisplay(EGL_DEFAULT_DISPLAY);
  EGLint major = 0, minor = 0;
  if (state->display == EGL_NO_DISPLAY || gl.eglInitialize(state->display, &major, &minor) != EGL_TRUE) {
    why = "no EGL display";
    return nullptr;
  }
  if (gl.eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) {
    why = "no OpenGL ES";
    return nullptr;
  }
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
  state->context = gl.eglCreateContext(state->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (state->context == EGL_NO_CONTEXT) {
    why = "no OpenGL ES 3 context";
    return nullptr;
  }
  if (!state->MakeCurrent()) {
    why = "the OpenGL ES 3 context cannot be made current";
    // Built only to be destroyed at once.
    std::unique_ptr<GlCanvas> unusable(new GlCanvas(std::move(state)));  // the destructor frees the context
    return nullptr;
  }
  const bool built = state->BuildProgram(why);
  // Released so that the context is not current on this thread; each Begin makes it current on its
  // caller's thread.
  state->Release();
  std::unique_ptr<GlCanvas> canvas(new GlCanvas(std::move(state)));
  if (!built) return nullptr;
  return canvas;
}

// False, with nothing touched, for a size of zero or less. The colour buffer is remade only when
// the size changes: 640×480 then 800×600 remakes it, a second 800×600 reuses it. An incomplete
// framebuffer releases the context and gives false.
bool GlCanvas::Begin(int width, int height) {
  State& s = *state;
  const GlesFunctions& gl = s.gl;
  if (width <= 0 || height <= 0 || !s.MakeCurrent()) return false;
  {
    std::lock_guard<std::mutex> hold(s.forgottenLock);
    if (!s.forgotten.empty()) gl.glDeleteTextures(static_cast<GLsizei>(s.forgotten.size()), s.forgotten.data());
    s.forgotten.clear();
  }
  gl.glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
  if (s.colourBuffer == 0 || s.width != width || s.height != height) {
    if (s.colourBuffer != 0) gl.glDeleteRenderbuffers(1, &s.colourBuffer);
    gl.glGenRenderbuffers(1, &s.colourBuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, s.colourBuffer);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.colourBuffer);
    s.width = width;
    s.height = height;
  }
  if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    s.Release();
    return false;
  }
  gl.glViewport(0, 0, width, height);
  gl.glDisable(GL_DEPTH_TEST);
  gl.glDisable(GL_CULL_FACE);
  gl.glClearColor(0, 0, 0, 1);
  gl.glClear(GL_COLOR_BUFFER_BIT);
  // Colour is blended source-over by source alpha, while the alpha factors (zero, one) keep the
  // buffer's alpha at the 1 of the clear.
  gl.glEnable(GL_BLEND);
  // Colour: source over by its alpha; the buffer's alpha keeps the 1 of the clear.
  gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  gl.glUseProgram(s.program);
  gl.glUniform1i(s.pictureAt, 0);
  gl.glActiveTexture(GL_TEXTURE0);
  gl.glBindVertexArray(s.vertexArray);
  gl.glBindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer);
  return true;
}

// Gives 0 for a size of zero or less, too few texels or a GL error; otherwise the texture name.
// Filters start nearest and Draw sets them for each quad.
uint32_t GlCanvas::CreateTexture(int width, int height, std::span<const uint32_t> texels) {
  if (width <= 0 || height <= 0 || texels.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return 0;
  const GlesFunctions& gl = state->gl;
  GLuint texture = 0;
  gl.glGenTextures(1, &texture);
  gl.glBindTexture(GL_TEXTURE_2D, texture);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Rows of 32-bit texels always start on 4-byte boundaries, so alignment 4 adds no padding.
  gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  if (gl.glGetError() != GL_NO_ERROR) {
    gl.glDeleteTextures(1, &texture);
    return 0;
  }
  return texture;
}

// Replaces the texels from the origin; the texture must already be at least width by height, and
// GL errors are not checked here.
void GlCanvas::UpdateTexture(uint32_t texture, int width, int height, std::span<const uint32_t> texels) {
  if (texture == 0 || texels.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
  const GlesFunctions& gl = state->gl;
  gl.glBindTexture(GL_TEXTURE_2D, texture);
  gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
}

// A quad with texture 0 draws nothing.
void GlCanvas::Draw(const CanvasQuad& quad) {
  const State& s = *state;
  const GlesFunctions& gl = s.gl;
  if (quad.texture == 0) return;
  // The strip (left, top), (right, top), (left, bottom), (right, bottom).
  const float vertices[16] = {quad.left,  quad.top,    quad.u0, quad.v0, quad.right, quad.top,    quad.u1, quad.v0,
                              quad.left,  quad.bottom, quad.u0, quad.v1, quad.right, quad.bottom, quad.u1, quad.v1};
  // A new store for each quad: the driver need not wait for the draw that read the previous one.
  gl.glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STREAM_DRAW);
  gl.glBindTexture(GL_TEXTURE_2D, quad.texture);
  const GLint filter = quad.filter == CanvasFilter::Linear ? GL_LINEAR : GL_NEAREST;
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  // The matrix is for row vectors, stored by rows: read by columns it is its own transpose, which is what
  // the shader's column-vector product needs.
  gl.glUniformMatrix4fv(s.transformAt, 1, GL_FALSE, quad.transform.data());
  gl.glUniform1i(s.modeAt, static_cast<GLint>(quad.shader));
  gl.glUniform1f(s.diffuseAlphaAt, quad.diffuseAlpha);
  // The tint is 0xRRGGBB split into channels of 0 to 1: 0xFF8000 gives (1.0, 0.502, 0.0).
  gl.glUniform3f(s.tintAt, static_cast<float>((quad.tint >> 16) & 0xFF) / 255.0f,
              static_cast<float>((quad.tint >> 8) & 0xFF) / 255.0f, static_cast<float>(quad.tint & 0xFF) / 255.0f);
  gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// `pitch` counts uint32_t words per row and must be at least the width; with null pixels or a
// smaller pitch nothing is read back, but the context is still released.
void GlCanvas::End(uint32_t* pixels, int pitch) {
  State& s = *state;
  const GlesFunctions& gl = s.gl;
  if (pixels != nullptr && pitch >= s.width) {
    s.readBack.resize(static_cast<size_t>(s.width) * static_cast<size_t>(s.height));
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, s.readBack.data());
    // The buffer's first row is the bottom of the picture.
    for (int y = 0; y < s.height; ++y) {
      // Output row y comes from buffer row height−1−y: for a height of 480, row 0 is read from row
      // 479.
      const uint32_t* from = s.readBack.data() + static_cast<size_t>(s.height - 1 - y) * static_cast<size_t>(s.width);
      uint32_t* to = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
      // The alpha byte is cleared, so every word written is 0x00RRGGBB.
      for (int x = 0; x < s.width; ++x) to[x] = from[x] & 0x00FFFFFF;
    }
  }
  gl.glBindTexture(GL_TEXTURE_2D, 0);
  s.Release();
}

// Texture 0 is ignored. Deletion waits for the next Begin, so this may be called when the context
// is not current.
void GlCanvas::Forget(uint32_t texture) {
  if (texture == 0) return;
  std::lock_guard<std::mutex> hold(state->forgottenLock);
  state->forgotten.push_back(texture);
}

}  // namespace platform
