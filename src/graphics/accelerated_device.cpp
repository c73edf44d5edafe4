// The accelerated renderer's device: an OpenGL ES 3 canvas and the renderer drawing through it. When the
// canvas cannot be made (no display, no OpenGL ES 3, a shader that does not compile) the program says so in
// a box and draws in software from then on.
#include <cstdio>
#include <memory>
#include <string>

#include "graphics/accelerated_renderer.h"
#include "graphics/display_device.h"
#include "graphics/engine_lock.h"
#include "graphics/gl_renderer.h"
#include "platform/message_box.h"

namespace graphics {
namespace {

constexpr const char* DeviceCreateErrorText = "PixelShader Not Found\n\nThe graphic mode is made the ordinary mode.";
constexpr const char* DeviceCreateErrorCaption = "Direct3D DeviceCreateError";

// The renderer in use; installed while it exists. Created and destroyed under the engine lock.
std::unique_ptr<GlRenderer> renderer;

}  // namespace

bool CreateAcceleratedDevice(platform::WindowHandle window, int, int, bool, bool, bool) {
  {
    // The surfaces' textures belong to the renderer they were made by: one in place is kept.
    EngineLockHold hold(engineLock);
    if (renderer != nullptr) return true;
  }
  std::string why;
  std::unique_ptr<platform::GlCanvas> canvas = platform::GlCanvas::Create(why);
  if (canvas == nullptr) {
    std::fprintf(stderr, "display: no accelerated renderer: %s\n", why.c_str());
    (void)platform::MessageBox(window, DeviceCreateErrorText, DeviceCreateErrorCaption, platform::MbIconWarning);
    return false;
  }
  EngineLockHold hold(engineLock);
  if (renderer != nullptr) return true;  // made meanwhile on another thread; the new canvas goes unused
  renderer = std::make_unique<GlRenderer>(std::move(canvas));
  InstallAcceleratedRenderer(renderer.get());
  return true;
}

void ReleaseAcceleratedDevice() {
  EngineLockHold hold(engineLock);
  InstallAcceleratedRenderer(nullptr);
  renderer.reset();
}

}  // namespace graphics
