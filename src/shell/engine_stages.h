// The shell's own steps of start-up, shutdown and the engine thread: the display device with the frame
// thread, the session pause of the sounds and the CD, and the picture set-up of each title pass.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace shell {

struct LockPauseState;

// Display device and the frame thread (graphics/display_device.h). False makes start-up warn and go on.
bool InitDisplayDevice(platform::WindowHandle frameWindow, int32_t renderMode);
void ShutdownDisplayDevice();
// Desktop lock and console notifications (the frame window's pause state): once per pause, the CD track
// requested is kept and stopped and the playing sounds fade out; the resume requests that track again and
// plays the looping sounds again.
void PauseSoundForSession(LockPauseState& state);
void ResumeSoundForSession(LockPauseState& state);

// The engine thread's picture set-up for each pass of the title loop: a new, empty layer manager for the
// game window (the old one torn down under the engine lock), layers 10 and 11 with their positions and
// the text rectangle, the script context pointed at the new manager, work surfaces released and the
// particle layers removed. The engine thread then makes layer 10 the current text layer.
void PrepareLayersForTitlePass();
// Once the game window is shown: adds the whole window to the dirty rectangle and redraws it.
void RedrawWholeWindow(int width, int height);
// Frees the layers when the engine thread ends: the game window keeps an empty manager.
void ReleaseLayers();

}  // namespace shell
