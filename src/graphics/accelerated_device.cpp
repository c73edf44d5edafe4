// The accelerated renderer's device: an OpenGL ES 3 canvas and the renderer drawing through it. When the
// canvas cannot be made (no display, no OpenGL ES 3, a shader that does not compile) the program says so in
// a box and draws in software from then on.
//
// The device is made again by the thread that composes, under the engine lock (a full-screen switch): the
// box of a failure found there waits until that thread lets the lock go, since a box waits for the UI
// thread and nobody waits for another thread while holding the lock.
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

// The calling thread's boxes that wait for its hold of the engine lock to end: one per failed attempt.
struct PendingBoxes {
  int count = 0;
  platform::WindowHandle owner = nullptr;
};
thread_local PendingBoxes pendingBoxes;

void ShowPendingBoxes() {
  while (pendingBoxes.count > 0) {
    --pendingBoxes.count;
    (void)platform::MessageBox(pendingBoxes.owner, DeviceCreateErrorText, DeviceCreateErrorCaption,
                               platform::MbIconWarning);
  }
}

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
    ++pendingBoxes.count;
    pendingBoxes.owner = window;
    engineLock.DeferUntilReleased(&ShowPendingBoxes);  // at once when the lock is not held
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
