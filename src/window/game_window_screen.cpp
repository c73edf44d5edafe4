// The game window on the screen: creation with its picture surfaces, presenting, full screen and the way
// back to a window.
#include "core/system_record.h"
#include "graphics/display_device.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/present.h"
#include "window/game_window.h"

namespace window {
namespace {

// After a mode change the display may take a moment to come back to the desktop's size.
constexpr int ScreenRestoreChecks = 50;
constexpr uint32_t ScreenRestoreCheckMs = 200;

}  // namespace

GameWindow::~GameWindow() {
  platform::WindowHandle handle = window;
  if (handle == nullptr) return;
  // On the UI thread the window goes at once; from another thread the frame window destroys it (once the
  // UI loop has ended, nothing is left to destroy).
  if (platform::IsUiThread()) {
    (void)Destroy();
  } else {
    (void)RequestDestroy();
  }
}

bool GameWindow::Create() {
  if (!WindowObject::Create()) return false;
  if (!CreatePictureSurfaces(width, height)) {
    (void)Destroy();
    return false;
  }
  return true;
}

void GameWindow::Present(const platform::Rect& rect) {
  if (destroyed.load() != 0 || (rect.left == rect.right && rect.top == rect.bottom)) return;
  platform::WindowHandle handle = window;
  if (handle == nullptr || !backSurface.HasColourPlane()) return;
  platform::PresentFrame(handle, backSurface.Row(0), backSurface.Width(), backSurface.Height(),
                         static_cast<int>(backSurface.Pitch()));
}

bool GameWindow::SetFullScreen(bool on) {
  core::SystemRecord& record = core::systemRecord;
  if (on) {
    if (graphics::displayDevice.EnterFullScreen(window, width, height)) {
      (void)platform::ShowWindow(window, platform::SwShow);
      (void)platform::SetWindowPosition(window, 0, 0, width, height);
      record.fullScreen = 1;
    } else {
      LeaveFullScreen();
    }
  } else {
    LeaveFullScreen();
  }
  RequestFullRedraw();
  record.ReloadCursors();  // cursors are loaded again after every change of the display
  return true;
}

void GameWindow::LeaveFullScreen() {
  core::SystemRecord& record = core::systemRecord;
  const platform::FullScreenForm form = platform::GetFullScreenForm(window);
  if (!graphics::displayDevice.LeaveFullScreen(window)) return;
  if (record.desktopBitsPerPixel >= 1 && record.desktopBitsPerPixel <= 8) {
    // A desktop of 256 colours cannot show the game beside itself: the other windows come to the front
    // and the game stays full screen.
    (void)platform::MinimizeWindow(window);
    return;
  }
  // Only a mode change has a screen of the game's size to wait for; a desktop of that very size never
  // leaves it.
  const bool desktopIsGameSize = record.desktopWidth == width && record.desktopHeight == height;
  if (form == platform::FullScreenForm::ModeChange && !desktopIsGameSize) {
    platform::DisplayMode mode;
    for (int check = 0; check < ScreenRestoreChecks; ++check) {
      if (!platform::GetCurrentDisplayMode(mode) || mode.width != width || mode.height != height) break;
      platform::Sleep(ScreenRestoreCheckMs);
    }
  }
  x = (platform::ScreenWidth() - width) / 2;
  y = (platform::ScreenHeight() - height) / 2;
  (void)platform::SetWindowStyle(window, style | platform::WsVisible);
  (void)platform::SetWindowPosition(window, x, y, width, height);
  (void)platform::ShowWindow(window, platform::SwShow);
  record.fullScreen = 0;
}

}  // namespace window
