// The display device (`displayDevice`): which renderer draws the picture, full screen, the vertical-blank
// wait, and the MMX flag that picks the software alpha blend. It starts and stops the frame thread.
//
// The software renderer is always there: the compositor blends into the game window's surfaces and the
// window presents them through the platform (platform/present.h). The accelerated renderer is asked for
// with renderer mode 1; its device is made and released through CreateAcceleratedDevice and
// ReleaseAcceleratedDevice (below): an OpenGL ES 3 renderer (gl_renderer.h) whose frames are read back and
// presented as software frames are. When it cannot be made, a box says so and the program draws in software.
//
// Full screen in software drawing switches the display to a mode of the game's size when the display has
// one, and covers the desktop with the picture scaled otherwise (platform/display.h). With the accelerated
// renderer a switch is a request that the next frame applies by making the device again.
//
// Threads: Init and Shutdown run on the UI thread while no other thread draws. EnterFullScreen and
// LeaveFullScreen run on the UI thread. CreateDirect3DDevice runs first on the engine thread, later (with
// ApplyFullScreenRequest and WaitForVerticalBlank) on the thread that composes, under the engine lock.
// The fields that cross threads are atomics.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/window.h"

namespace graphics {

// True when the processor has MMX (its identification instruction's leaf 1, bit 23 of the feature word).
bool HasMmx();

class DisplayDevice {
 public:
  // hasMmx and the software alpha blend's rule that follows it; the display's availability (the stand-in
  // for the mode-switching object; false makes start-up warn); the accelerated renderer asked for when
  // rendererMode is 1; then the frame thread starts. Returns whether the display is available.
  bool Init(platform::WindowHandle window, int32_t rendererMode);
  // Stores the window, size and settings the device is made for (always); then, when the accelerated
  // renderer was asked for, makes its device in that state (CreateAcceleratedDevice). No device is not an
  // error: drawing stays in software. True.
  bool CreateDirect3DDevice(platform::WindowHandle window, int width, int height, bool fullScreen, bool vsync,
                            bool keepDesktopResolution);
  // First in every composition: with the accelerated renderer, a full-screen request that differs from
  // the state the device was made in makes the device again in the requested state. When that leaves no
  // device it is made once more in the previous state, and the request, the applied state and the game's
  // record of full screen (the system record's fullScreen) all go back to it; without a device then, the
  // drawing stays in software. False only without a window.
  bool ApplyFullScreenRequest();
  // Full screen for the game window: with the accelerated renderer a request for the next frame; in
  // software drawing the display switches now (a mode change, or the desktop form) and the window loses
  // its frame (style WsPopup). False without a display or when the switch fails (the window is then taken
  // back out of full screen).
  bool EnterFullScreen(platform::WindowHandle window, int width, int height);
  // Back to a window: a request with the accelerated renderer, else the display's mode comes back now.
  // False without a display.
  bool LeaveFullScreen(platform::WindowHandle window);
  // Waits for the display's next vertical blank; nothing without a display.
  void WaitForVerticalBlank();
  // Drops every surface's texture tiles and the accelerated device (ReleaseAcceleratedDevice). True.
  bool ReleaseDeviceResources();
  // Stops the frame thread, then releases the device and forgets the renderer and the display.
  void Shutdown();

  // True while the accelerated renderer draws (asked for, and its device exists).
  bool AcceleratedActive() const;

  std::atomic<uint8_t> hasMmx{0};
  std::atomic<bool> displayReady{false};          // the display is available for modes and the blank wait
  std::atomic<bool> acceleratedRequested{false};  // renderer mode 1 was chosen
  std::atomic<int32_t> width{0};                  // the game window's client size the device was made for
  std::atomic<int32_t> height{0};
  std::atomic<platform::WindowHandle> window{nullptr};
  std::atomic<uint8_t> fullScreenRequested{0};    // accelerated: the full-screen state wanted
  std::atomic<uint8_t> fullScreenApplied{0};      // accelerated: the state the device was made in
  std::atomic<uint8_t> vsync{0};
  std::atomic<uint8_t> keepDesktopResolution{0};  // accelerated full screen keeps the desktop's mode
};

extern DisplayDevice displayDevice;

// The accelerated renderer's device: makes its device for the window in the given state and installs the
// renderer (InstallAcceleratedRenderer); false when no device results (no OpenGL ES 3 context, a shader
// that does not compile, or MORV_GL_UNAVAILABLE=1). A box then says that drawing goes on in software: at
// once, or, when the calling thread holds the engine lock, as soon as it lets the lock go.
bool CreateAcceleratedDevice(platform::WindowHandle window, int width, int height, bool fullScreen, bool vsync,
                             bool keepDesktopResolution);
// Uninstalls the renderer and frees its device, capture images and shaders. Nothing without a device.
void ReleaseAcceleratedDevice();

}  // namespace graphics
