#include "graphics/display_device.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "core/system_record.h"
#include "graphics/accelerated_renderer.h"
#include "graphics/blit.h"
#include "graphics/frame_thread.h"
#include "graphics/surface.h"
#include "graphics/surface_registry.h"
#include "platform/display.h"

namespace graphics {

DisplayDevice displayDevice;

bool HasMmx() {
#if defined(__x86_64__) || defined(__i386__)
  // __get_cpuid checks that the identification instruction exists and that leaf 1 is there.
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (edx & (1u << 23)) != 0;
#else
  return false;
#endif
}

bool DisplayDevice::Init(platform::WindowHandle, int32_t rendererMode) {
  hasMmx = HasMmx() ? 1 : 0;
  SetAlphaBlendRule(hasMmx.load() != 0 ? AlphaBlendRule::Packed : AlphaBlendRule::PerPixel);
  displayReady = platform::DisplayAvailable();
  acceleratedRequested = rendererMode == 1;
  (void)frameThread.Start();
  return displayReady.load();
}

bool DisplayDevice::CreateDirect3DDevice(platform::WindowHandle target, int newWidth, int newHeight, bool fullScreen,
                                         bool newVsync, bool keepDesktop) {
  width = newWidth;
  height = newHeight;
  window = target;
  vsync = newVsync ? 1 : 0;
  keepDesktopResolution = keepDesktop ? 1 : 0;
  if (!acceleratedRequested.load()) return true;
  (void)CreateAcceleratedDevice(target, newWidth, newHeight, fullScreen, newVsync, keepDesktop);
  return true;
}

bool DisplayDevice::AcceleratedActive() const {
  return acceleratedRequested.load() && ActiveAcceleratedRenderer() != nullptr;
}

bool DisplayDevice::ApplyFullScreenRequest() {
  if (window.load() == nullptr) return false;
  if (!acceleratedRequested.load()) return true;
  const uint8_t requested = fullScreenRequested.load();
  if (requested == fullScreenApplied.load()) return true;
  fullScreenApplied = requested;
  (void)ReleaseDeviceResources();
  (void)CreateDirect3DDevice(window, width, height, requested != 0, vsync.load() != 0,
                             keepDesktopResolution.load() != 0);
  if (ActiveAcceleratedRenderer() == nullptr) {
    // The device could not be made in the requested state: it is made once more in the previous one, and
    // the request, the applied state and the game's record all say what is shown rather than what was
    // asked for. Without a device then either, drawing goes on in software; the device is not made again
    // frame after frame in alternating states.
    const uint8_t previous = requested != 0 ? 0 : 1;
    fullScreenRequested = previous;
    fullScreenApplied = previous;
    core::systemRecord.fullScreen = previous;
    (void)CreateDirect3DDevice(window, width, height, previous != 0, vsync.load() != 0,
                               keepDesktopResolution.load() != 0);
  }
  return true;
}

bool DisplayDevice::EnterFullScreen(platform::WindowHandle target, int newWidth, int newHeight) {
  const bool accelerated = AcceleratedActive();
  // The renderer's device follows the request at its next frame.
  if (accelerated) fullScreenRequested = 1;
  if (!displayReady.load()) return accelerated;
  // The window covers the screen in either renderer, the picture letterboxed to it. Software drawing presents
  // the picture one to one: a mode of its size is switched to when there is one; so is the accelerated
  // renderer's, unless the desktop's resolution is to be kept.
  const bool modeChange = !accelerated || keepDesktopResolution.load() == 0;
  if (!platform::EnterFullScreen(target, newWidth, newHeight, modeChange)) {
    (void)LeaveFullScreen(target);
    return false;
  }
  (void)platform::SetWindowStyle(target, platform::WsPopup);
  return true;
}

bool DisplayDevice::LeaveFullScreen(platform::WindowHandle target) {
  const bool accelerated = AcceleratedActive();
  if (accelerated) fullScreenRequested = 0;
  if (!displayReady.load()) return accelerated;
  return platform::LeaveFullScreen(target) || accelerated;
}

void DisplayDevice::WaitForVerticalBlank() {
  if (displayReady.load()) platform::WaitForVerticalBlank();
}

bool DisplayDevice::ReleaseDeviceResources() {
  surfaceRegistry.ForEach([](Surface& surface) {
    if (surface.textureTiles != nullptr) surface.textureTiles.reset();
  });
  ReleaseAcceleratedDevice();
  return true;
}

void DisplayDevice::Shutdown() {
  (void)frameThread.Stop();
  (void)ReleaseDeviceResources();
  acceleratedRequested = false;
  displayReady = false;
}

}  // namespace graphics
