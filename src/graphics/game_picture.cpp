#include "graphics/game_picture.h"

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
  return changed || !IsEmptyRect(layerManager->DirtyRect());
}

bool GamePicture::ComposeAndPresent() {
  if (destroyed.load() != 0) return false;
  (void)displayDevice.ApplyFullScreenRequest();
  if (drawStopped.load() != 0 || suspended.load() != 0) return false;
  if (composing.exchange(true)) return true;
  {
    EngineLockHold hold(engineLock);
    GraphicLayerManager& manager = *layerManager;
    platform::Rect dirty = manager.TakeDirtyRect();
    if (AcceleratedRenderer* renderer = ActiveAcceleratedRenderer()) {
      if (renderer->BeginScene(manager.viewOffsetX, manager.viewOffsetY, manager.viewOffsetZ)) {
        (void)manager.Compose(&compositeSurface, Unclipped, INT32_MAX, INT32_MIN, ComposeAccelerated);
        if (manager.captureRequested == 1) (void)manager.CaptureFrame(&compositeSurface);
      }
      renderer->PresentFrame();
    } else {
      bool skipParticles = core::systemRecord.transitionMode.load() == -1 &&
                           particleState.mode.load() != ParticleMode::Off;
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

void GamePicture::RequestFullRedraw() {
  fullRedrawRequested = true;
  frameThread.wakeEvent.Set();
}

bool GamePicture::RedrawLocked() {
  EngineLockHold hold(engineLock);
  return ComposeAndPresent();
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
