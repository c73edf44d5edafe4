// DrawStop and DrawStart: freezing the picture while a script rearranges the layers, and letting it move
// again.
#include <climits>

#include "core/system_record.h"
#include "graphics/accelerated_renderer.h"
#include "graphics/commands/graphic_command_steps.h"
#include "graphics/commands/graphic_layer_commands.h"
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

// For the crossfade of a transition over running particles: each particle layer's work surface becomes
// white where nothing above the layer covers the picture, and the particle-free picture is composed.
void ComposeParticleCoverage(GraphicLayerManager& manager) {
  EngineLockHold hold(engineLock);
  for (const auto& entry : particleState.layers) {
    const int32_t number = entry.load();
    if (number < 0) continue;
    GraphicLayer* layer = manager.FindLayer(number);
    if (layer == nullptr) continue;
    layer->workSurface.Fill(0x00FFFFFF);
    if (layer->visible == 1 && number < INT32_MAX)
      (void)manager.Compose(&layer->workSurface, Unclipped, INT32_MAX, number + 1,
                            ComposeCoverage | ComposeSkipParticles);
  }
  (void)manager.Compose(&window::gameWindow.particleFreeSurface, Unclipped, INT32_MAX, INT32_MIN,
                        ComposeSkipParticles);
}

}  // namespace

script::CommandResultPtr DrawStopCommand(script::ScriptContext& context, const script::Arguments&) {
  GraphicLayerManager* manager = LayerManagerOf(context);
  if (manager == nullptr) return nullptr;
  const int32_t transitionMode = core::systemRecord.transitionMode.load();
  if (ActiveAcceleratedRenderer() != nullptr) {
    WaitForFrameCapture(*manager);
  } else if (particleState.mode.load() != ParticleMode::Off && (transitionMode == 1 || transitionMode == 2)) {
    ComposeParticleCoverage(*manager);
  } else {
    manager->ReleaseWorkSurfaces();
  }
  (void)window::gameWindow.RedrawLocked();
  window::gameWindow.drawStopped = 1;
  return nullptr;
}

script::CommandResultPtr DrawStartCommand(script::ScriptContext& context, const script::Arguments&) {
  if (context.drawingStoppedAtLoad == 1) {
    context.drawingStoppedAtLoad = 0;
    script::RunLoadTransition();  // shows the picture and lets it move again
    return nullptr;
  }
  window::gameWindow.drawStopped = 0;
  frameThread.Sync();
  return nullptr;
}

}  // namespace graphics
