#include "graphics/game_picture.h"

#include <algorithm>
#include <climits>

#include "core/system_record.h"
#include "graphics/accelerated_renderer.h"
#include "graphics/blit.h"
#include "graphics/display_device.h"
#include "graphics/engine_lock.h"
#include "graphics/particle_state.h"
#include "graphics/rect_math.h"

namespace graphics {
namespace {

constexpr uint32_t White = 0x00FFFFFF;

// The part of the rectangle inside the surface, painted white.
void FillClippedWhite(Surface& surface, const platform::Rect& rect) {
  const int32_t left = std::max(rect.left, 0), top = std::max(rect.top, 0);
  const int32_t right = std::min(rect.right, surface.Width()), bottom = std::min(rect.bottom, surface.Height());
  if (right <= left || bottom <= top) return;
  surface.FillRect(left, top, right - left, bottom - top, White);
}

}  // namespace

GamePicture::GamePicture() : layerManager(std::make_unique<GraphicLayerManager>()) {}

GamePicture::~GamePicture() {
  EngineLockHold hold(engineLock);
  StopBeingDriven();
  layerManager.reset();
}

bool GamePicture::CreatePictureSurfaces(int width, int height) {
  EngineLockHold hold(engineLock);
  return compositeSurface.CreateFilled(width, height, White) && backSurface.CreateFilled(width, height, White) &&
         particleFreeSurface.Create(width, height, 32);
}

bool GamePicture::TickLayers(uint32_t elapsed) {
  if (destroyed.load() != 0) return false;
  EngineLockHold hold(engineLock);
  if (fullRedrawRequested.exchange(false)) layerManager->DirtyAll();
  bool changed = layerManager->Tick(elapsed);
  // The accelerated renderer also draws a frame for a capture or a full-screen switch asked for.
  const bool acceleratedAsks = ActiveAcceleratedRenderer() != nullptr &&
                               (layerManager->captureRequested == 1 ||
                                displayDevice.fullScreenRequested.load() != displayDevice.fullScreenApplied.load());
  return changed || acceleratedAsks || !IsEmptyRect(layerManager->DirtyRect());
}

bool GamePicture::ComposeAndPresent() {
  if (destroyed.load() != 0) return false;
  (void)displayDevice.ApplyFullScreenRequest();
  if (drawStopped.load() != 0 || suspended.load() != 0) return false;
  if (composing.exchange(true)) return true;
  {
    EngineLockHold hold(engineLock);
    // A transition freezes the picture under the lock and then owns backSurface: a pass that waited for the
    // lock meanwhile draws nothing.
    if (drawStopped.load() != 0) {
      composing.store(false);
      return false;
    }
    // A picture composed while nothing is frozen ends the freeze the particle-free picture belonged to.
    particleFreeOfThisFreeze = false;
    GraphicLayerManager& manager = *layerManager;
    platform::Rect dirty = manager.TakeDirtyRect();
    if (AcceleratedRenderer* renderer = ActiveAcceleratedRenderer()) {
      // The whole stack is rendered and read back into the composite picture, then presented as a software
      // frame is: the window, its scaling and the snapshots see the same picture either way.
      if (renderer->BeginScene(manager.viewOffsetX, manager.viewOffsetY, manager.viewOffsetZ)) {
        (void)manager.Compose(&compositeSurface, Unclipped, INT32_MAX, INT32_MIN, ComposeAccelerated);
        renderer->PresentFrame(&compositeSurface);
        if (manager.captureRequested == 1) (void)manager.CaptureFrame(&compositeSurface);
        const platform::Rect whole{0, 0, compositeSurface.Width(), compositeSurface.Height()};
        BlitSurfaceClipped(&backSurface, 0, 0, &compositeSurface, 0, 0, whole.right, whole.bottom, whole, 0);
        if (core::systemRecord.waitForVerticalSync != 0) displayDevice.WaitForVerticalBlank();
        Present(whole);
      }
    } else {
      bool skipParticles = core::systemRecord.transitionMode.load() == -1 &&
                           particleState.mode.load() != ParticleMode::Off;
      // The layers are drawn over the picture's first white, not over what an earlier composition left:
      // a translucent layer over an area that no opaque layer covers would darken each time it is drawn.
      FillClippedWhite(compositeSurface, dirty);
      (void)manager.Compose(&compositeSurface, dirty, INT32_MAX, INT32_MIN, skipParticles ? ComposeSkipParticles : 0);
      BlitSurfaceClipped(&backSurface, 0, 0, &compositeSurface, 0, 0, compositeSurface.Width(),
                         compositeSurface.Height(), dirty, 0);
      if (!IsEmptyRect(dirty)) {
        if (core::systemRecord.waitForVerticalSync != 0) displayDevice.WaitForVerticalBlank();
        Present(dirty);
      }
    }
  }
  composing.store(false);
  return true;
}

void GamePicture::ComposeParticleFreePicture() {
  EngineLockHold hold(engineLock);
  layerManager->ComposeParticleFreePicture(&particleFreeSurface);
}

void GamePicture::Freeze(bool particleFreeComposed) {
  EngineLockHold hold(engineLock);
  drawStopped = 1;
  particleFreeOfThisFreeze = particleFreeComposed;
}

void GamePicture::SetDrawStopped(bool stopped) {
  EngineLockHold hold(engineLock);
  drawStopped = stopped ? 1 : 0;
}

const Surface* GamePicture::ParticleFreePicture() const {
  if (!particleFreeOfThisFreeze.load() || drawStopped.load() == 0) return nullptr;
  return &particleFreeSurface;
}

void GamePicture::RequestFullRedraw() {
  fullRedrawRequested = true;
  frameThread.wakeEvent.Set();
}

bool GamePicture::RedrawLocked() {
  EngineLockHold hold(engineLock);
  return ComposeAndPresent();
}

void GamePicture::ComposeAreaLocked(const platform::Rect& rect) {
  EngineLockHold hold(engineLock);
  FillClippedWhite(compositeSurface, rect);
  // With the accelerated renderer the transitions still blend their pictures in memory: the new picture is
  // composed in software.
  if (ActiveAcceleratedRenderer() != nullptr)
    (void)layerManager->Compose(&compositeSurface, rect, INT32_MAX, INT32_MIN, ComposeSoftwareAlways);
  else
    (void)layerManager->ComposeAll(&compositeSurface, rect);
}

GraphicLayerManager& GamePicture::ReplaceLayerManager() {
  auto fresh = std::make_unique<GraphicLayerManager>();
  GraphicLayerManager& installed = *fresh;
  EngineLockHold hold(engineLock);
  std::unique_ptr<GraphicLayerManager> old = std::move(layerManager);
  layerManager = std::move(fresh);
  old.reset();
  return installed;
}

void GamePicture::Present(const platform::Rect&) {}

}  // namespace graphics
