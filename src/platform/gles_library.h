// EGL's and OpenGL ES 3's functions as the accelerated renderer's canvas calls them, from libEGL and
// libGLESv2 opened when a canvas is first made (runtime_library.h). For the platform layer's GL code.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include "platform/runtime_library.h"

namespace platform {

#define MORV_EGL_FUNCTIONS(X)                                                                                 \
  X(eglBindAPI) X(eglCreateContext) X(eglDestroyContext) X(eglGetDisplay) X(eglGetProcAddress)                \
  X(eglInitialize) X(eglMakeCurrent)

#define MORV_GLES_FUNCTIONS(X)                                                                                \
  X(glActiveTexture) X(glAttachShader) X(glBindAttribLocation) X(glBindBuffer) X(glBindFramebuffer)           \
  X(glBindRenderbuffer) X(glBindTexture) X(glBindVertexArray) X(glBlendFuncSeparate) X(glBufferData)          \
  X(glCheckFramebufferStatus) X(glClear) X(glClearColor) X(glCompileShader) X(glCreateProgram)                \
  X(glCreateShader) X(glDeleteBuffers) X(glDeleteFramebuffers) X(glDeleteProgram) X(glDeleteRenderbuffers)    \
  X(glDeleteShader) X(glDeleteTextures) X(glDeleteVertexArrays) X(glDisable) X(glDrawArrays) X(glEnable)      \
  X(glEnableVertexAttribArray) X(glFramebufferRenderbuffer) X(glGenBuffers) X(glGenFramebuffers)              \
  X(glGenRenderbuffers) X(glGenTextures) X(glGenVertexArrays) X(glGetError) X(glGetProgramiv)                 \
  X(glGetShaderInfoLog) X(glGetShaderiv) X(glGetUniformLocation) X(glLinkProgram) X(glPixelStorei)            \
  X(glReadPixels) X(glRenderbufferStorage) X(glShaderSource) X(glTexImage2D) X(glTexParameteri)               \
  X(glTexSubImage2D) X(glUniform1f) X(glUniform1i) X(glUniform3f) X(glUniformMatrix4fv) X(glUseProgram)       \
  X(glVertexAttribPointer) X(glViewport)

struct GlesFunctions {
  MORV_EGL_FUNCTIONS(MORV_RUNTIME_MEMBER)
  MORV_GLES_FUNCTIONS(MORV_RUNTIME_MEMBER)
};

// The functions, the libraries opened at the first call; null when they cannot be opened or lack a
// function, which is said once. Any thread; the functions stay valid to the end.
const GlesFunctions* Gles();

}  // namespace platform
