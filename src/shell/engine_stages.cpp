/*
 * Implements the shell's stage steps against the real devices: the display device wired to the
 * frame thread, the session pause of the script context's sounds and of the CD player, and the
 * layer set-up and teardown of the game window. The pause pair shares a LockPauseState. Its paused
 * flag makes each call take effect once per pause, and its saved track carries the CD track from
 * the pause to the resume.
 */
#include "shell/engine_stages.h"

#include "graphics/display_device.h"
#include "graphics/frame_thread.h"
#include "graphics/layer_manager.h"
#include "graphics/particle_state.h"
#include "script/engine_hooks.h"
#include "script/script_context.h"
#include "shell/frame_window.h"
#include "sound/cd_player.h"
#include "sound/session_pause.h"
#include "window/game_window.h"

namespace shell {

// Display device: the game window is the picture the frame thread drives; the device starts the frame
// thread and stops it first when it goes.
bool InitDisplayDevice(platform::WindowHandle frameWindow, int32_t renderMode) {
  // The client is set before Init, so the frame thread has its picture from the moment the device
  // starts it.
  graphics::frameThread.SetClient(&window::gameWindow);
  return graphics::displayDevice.Init(frameWindow, renderMode);
}

void ShutdownDisplayDevice() {
  graphics::displayDevice.Shutdown();
  // The client is cleared only after Shutdown has stopped the frame thread, so the thread never
  // runs without a client.
  graphics::frameThread.SetClient(nullptr);
}


// Session pause: the sounds of the script context; nothing more while the pause lasts.
void PauseSoundForSession(LockPauseState& state) {
  if (state.paused != 0) return;
  state.paused = 1;
  state.savedCdTrack = sound::cdPlayer.requestedTrack;
  sound::PauseSoundsForSession(*script::scriptContext.soundManager);
  if (state.savedCdTrack != 0) (void)sound::cdPlayer.Stop();
}

void ResumeSoundForSession(LockPauseState& state) {
  if (state.paused == 0) return;
  state.paused = 0;
  if (state.savedCdTrack != 0) (void)sound::cdPlayer.Play(state.savedCdTrack, sound::cdPlayer.GetPlayMode());
  sound::ResumeSoundsForSession(*script::scriptContext.soundManager);
}


void PrepareLayersForTitlePass() {
  script::ScriptContext& context = script::scriptContext;
  // This is cleared before the manager is replaced, so the context never points at a layer of the
  // old manager.
  context.textLayer = nullptr;  // the old manager's layers go now
  graphics::GraphicLayerManager& manager = window::gameWindow.ReplaceLayerManager();

  graphics::GraphicLayer* textLayer = manager.CreateLayer(10);
  textLayer->MoveTo(24, 382);
  textLayer->textRect = {10, 5, 586, 78};
  textLayer->ResetTextCursor();
  (void)textLayer->SetVisible(1);
  graphics::GraphicLayer* baseLayer = manager.CreateLayer(11);
  baseLayer->MoveTo(0, 0);
  (void)baseLayer->SetVisible(1);
  context.layerManager = &manager;

  manager.ReleaseWorkSurfaces();
  graphics::particleState.mode.store(graphics::ParticleMode::Off);
  for (auto& entry : graphics::particleState.layers) {
    // exchange marks each slot -1 as it reads it, so each layer is deleted at most once; a slot
    // already below 0 is skipped.
    int32_t number = entry.exchange(-1);
    if (number < 0) continue;
    if (graphics::GraphicLayer* layer = manager.FindLayer(number)) {
      (void)layer->SetVisible(0);
      manager.DeleteLayer(number);
    }
  }
}

void RedrawWholeWindow(int width, int height) {
  window::GameWindow& picture = window::gameWindow;
  picture.layerManager->AddDirtyRect(0, 0, width, height);
  (void)picture.RedrawLocked();
}

void ReleaseLayers() {
  script::ScriptContext& context = script::scriptContext;
  context.textLayer = nullptr;
  context.layerManager = nullptr;
  (void)window::gameWindow.ReplaceLayerManager();
}

}  // namespace shell
