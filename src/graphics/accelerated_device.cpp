// The accelerated renderer's device. No renderer makes one: no device results, and the display device
// keeps the program in software drawing.
#include "graphics/display_device.h"

namespace graphics {

bool CreateAcceleratedDevice(platform::WindowHandle, int, int, bool, bool, bool) { return false; }

void ReleaseAcceleratedDevice() {}

}  // namespace graphics
