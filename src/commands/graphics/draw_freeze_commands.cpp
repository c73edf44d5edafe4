// DrawStop and DrawStart: freezing the picture while a script rearranges the layers, and letting it move
// again.
#include "commands/graphics/graphic_command_steps.h"
#include "commands/graphics/graphic_layer_commands.h"
#include "core/system_record.h"
#include "graphics/accelerated_renderer.h"
#include "graphics/engine_lock.h"
#include "graphics/frame_thread.h"
#include "graphics/layer_manager.h"
#include "graphics/particle_state.h"
#include "platform/clock.h"
#include "script/engine_hooks.h"
#include "script/player_wait.h"
#include "script/script_context.h"
#include "window/game_window.h"

namespace graphics {
namespace {

// How often DrawStop looks whether the frame thread has captured its frame.
constexpr uint32_t CapturePollMs = 10;

// The accelerated renderer copies its next frame into the capture image; waits until it has (or the
// picture froze meanwhile, or the program is ending).
void WaitForFrameCapture(GraphicLayerManager& manager) {
  {
    EngineLockHold hold(engineLock);
    manager.captureRequested = 1;
  }
  for (;;) {
    platform::Sleep(CapturePollMs);
    if (script::HasStopRequest() || window::gameWindow.drawStopped.load() != 0) return;
    EngineLockHold hold(engineLock);
    if (manager.captureRequested == 0) return;
  }
}

}  // namespace

script::CommandResultPtr DrawStopCommand(script::ScriptContext& context, const script::Arguments&) {
  GraphicLayerManager* manager = LayerManagerOf(context);
  if (manager == nullptr) return nullptr;
  const int32_t transitionMode = core::systemRecord.transitionMode.load();
  bool particleFreeComposed = false;
  if (ActiveAcceleratedRenderer() != nullptr) {
    WaitForFrameCapture(*manager);
  } else if (particleState.mode.load() != ParticleMode::Off && (transitionMode == 1 || transitionMode == 2)) {
    window::gameWindow.ComposeParticleFreePicture();
    particleFreeComposed = true;
  } else {
    manager->ReleaseWorkSurfaces();
  }
  (void)window::gameWindow.RedrawLocked();
  window::gameWindow.Freeze(particleFreeComposed);
  return nullptr;
}

script::CommandResultPtr DrawStartCommand(script::ScriptContext& context, const script::Arguments&) {
  if (context.drawingStoppedAtLoad == 1) {
    context.drawingStoppedAtLoad = 0;
    script::RunLoadTransition();  // shows the picture and lets it move again
    return nullptr;
  }
  window::gameWindow.SetDrawStopped(false);
  frameThread.Sync();
  return nullptr;
}

}  // namespace graphics
