#include "shell/engine_stage_hooks.h"

namespace shell {

// Sound device: filled by the sound device and sound threads.
bool InitSoundDevice(platform::WindowHandle) { return true; }
void ShutdownSoundDevice() {}

// Display device: filled by the display device and frame thread.
bool InitDisplayDevice(platform::WindowHandle, int32_t) { return true; }
void ShutdownDisplayDevice() {}
bool CreateDirect3DDevice(platform::WindowHandle, int, int, bool, bool, bool) { return false; }

// CD audio, MIDI and movies: filled by their players.
void ShutdownCdPlayer() {}
void ShutdownMidiPlayer() {}
void CreateMovieGraph(platform::WindowHandle) {}
void ReleaseMovieGraph() {}

// Session pause: filled by the CD audio player together with the sound manager.
void PauseSoundForSession() {}
void ResumeSoundForSession() {}

// The "SYSTEM CONFIG" dialog: filled by the dialog; until then it is as if the player cancelled.
bool RunSystemConfigDialog(int32_t&, uint8_t&, uint8_t&, uint8_t&) { return false; }

// Layers: filled by the layer manager and the game window's redraw.
void PrepareLayersForTitlePass() {}
void RedrawWholeWindow(int, int) {}
void ReleaseLayers() {}

}  // namespace shell
