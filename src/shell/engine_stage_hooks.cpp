#include "shell/engine_stage_hooks.h"

#include "script/engine_hooks.h"
#include "script/script_context.h"
#include "shell/frame_window.h"
#include "sound/session_pause.h"
#include "sound/sound_device.h"

namespace shell {

bool InitSoundDevice(platform::WindowHandle) { return sound::InitSoundDevice(); }
void ShutdownSoundDevice() { sound::ShutdownSoundDevice(); }

// Display device: filled by the display device and frame thread.
bool InitDisplayDevice(platform::WindowHandle, int32_t) { return true; }
void ShutdownDisplayDevice() {}
bool CreateDirect3DDevice(platform::WindowHandle, int, int, bool, bool, bool) { return false; }

// CD audio, MIDI and movies: filled by their players.
void ShutdownCdPlayer() {}
void ShutdownMidiPlayer() {}
void CreateMovieGraph(platform::WindowHandle) {}
void ReleaseMovieGraph() {}

// Session pause: the sounds of the script context; nothing more while the pause lasts.
void PauseSoundForSession(LockPauseState& state) {
  if (state.paused != 0) return;
  state.paused = 1;
  state.savedCdTrack = CdRequestedTrack();
  sound::PauseSoundsForSession(*script::scriptContext.soundManager);
  if (state.savedCdTrack != 0) script::CdStop();
}

void ResumeSoundForSession(LockPauseState& state) {
  if (state.paused == 0) return;
  state.paused = 0;
  if (state.savedCdTrack != 0) script::CdPlay(state.savedCdTrack, CdPlayMode());
  sound::ResumeSoundsForSession(*script::scriptContext.soundManager);
}

// CD audio: filled by the CD player.
int32_t CdRequestedTrack() { return 0; }
int32_t CdPlayMode() { return 0; }

// The "SYSTEM CONFIG" dialog: RunSystemConfigDialog is defined with the dialog (shell/system_config_dialog.cpp).

// Layers: filled by the layer manager and the game window's redraw.
void PrepareLayersForTitlePass() {}
void RedrawWholeWindow(int, int) {}
void ReleaseLayers() {}

}  // namespace shell
