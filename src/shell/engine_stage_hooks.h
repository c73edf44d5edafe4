// Calls from start-up, shutdown and the engine thread into parts of the program that are not built yet.
//
// Each function is a plain, named step; the subsystem that owns the step fills it in when it lands, and
// the caller does not change. Until then each does the least that keeps the program running: devices
// report success, nothing is drawn or played.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace shell {

struct LockPauseState;

// Sound device and sound threads: start and stop (DirectSound mode asked for). False makes start-up warn
// and go on in the fall-back mode.
bool InitSoundDevice(platform::WindowHandle frameWindow);
void ShutdownSoundDevice();
// Display device and the frame thread (graphics/display_device.h). False makes start-up warn and go on.
bool InitDisplayDevice(platform::WindowHandle frameWindow, int32_t renderMode);
void ShutdownDisplayDevice();
// The accelerated renderer's device for the game window; its result is not looked at.
bool CreateDirect3DDevice(platform::WindowHandle gameWindow, int width, int height, bool fullScreen,
                          bool waitForVerticalSync, bool keepDesktopResolution);
// CD audio, MIDI and movies at shutdown, and the movie objects on the UI thread.
void ShutdownCdPlayer();
void ShutdownMidiPlayer();
void CreateMovieGraph(platform::WindowHandle frameWindow);
void ReleaseMovieGraph();
// Desktop lock and console notifications (the frame window's pause state): once per pause, the CD track
// requested is kept and stopped and the playing sounds fade out; the resume requests that track again and
// plays the looping sounds again.
void PauseSoundForSession(LockPauseState& state);
void ResumeSoundForSession(LockPauseState& state);
// The CD track requested last (0 none) and the CD play mode (1 loop). Filled by the CD player.
int32_t CdRequestedTrack();
int32_t CdPlayMode();
// The "SYSTEM CONFIG" dialog before start-up; true when the player chose OK. The four values are
// in/out copies of the stored choices.
bool RunSystemConfigDialog(int32_t& renderMode, uint8_t& keepDesktopResolution, uint8_t& waitForVerticalSync,
                           uint8_t& fullScreen);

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
