// MIDI pieces rendered by FluidSynth with the General MIDI soundfont into the mixer, at the device rate.
// The output is raised to the level of a desktop's General MIDI synthesizer (a full chord near full scale)
// and its peaks are limited below full scale, so that dense passages do not clip.
//
// One synthesizer serves the process; FluidSynth's library is opened and the soundfont loaded when it is
// first prepared, or at the first piece (runtime_library.h). The soundfont's samples are read only for the
// presets a piece uses, before the piece starts to play, and stay while a piece uses them. Only one piece
// plays at a time: starting a piece while another exists is the caller's error (the sound floor's
// MidiPlayer keeps to one).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"

namespace platform {

// The notification of a finished piece, as the game window receives it: wParam MciNotifySuccessful,
// lParam the piece's id.
constexpr uint32_t MmMciNotify = 0x03B9;
constexpr WParam MciNotifySuccessful = 1;

// Makes the process's synthesizer ready: the first call opens FluidSynth's library and loads the
// soundfont's list of presets (their samples are read for each piece), which takes tens of milliseconds;
// later calls answer at once. False when the library or the soundfont cannot be used, which the first call
// says once on standard error. Any thread.
[[nodiscard]] bool PrepareMidiSynthesizer();

class MidiPlayback {
 public:
  // Plays the bytes of a standard MIDI file once, preparing the synthesizer first when that has not been
  // done and reading the samples of the presets the piece chooses before it starts. onEnd runs once when
  // the piece has played to its end, on the mixing thread under the mixer's lock: it may only post a
  // message. False, with nothing playing, when the bytes are not a MIDI file, FluidSynth's library cannot be
  // opened, the soundfont cannot be loaded or the audio device is not open.
  [[nodiscard]] static bool Start(std::vector<uint8_t> file, std::function<void()> onEnd,
                                  std::unique_ptr<MidiPlayback>& out);
  // Stops: the piece's sound falls to silence over the next 5 ms of the mix (no step to be heard as a
  // click) and the synthesizer is reset for the next piece at once.
  ~MidiPlayback();
  MidiPlayback(const MidiPlayback&) = delete;
  MidiPlayback& operator=(const MidiPlayback&) = delete;

  struct Impl;

 private:
  explicit MidiPlayback(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl;
};

// Renders the first `frames` frames of a MIDI file (stereo, 16-bit, MixRate) with a synthesizer of its
// own (as loud and as limited as a playing piece), without the mixer, loading the soundfont anew. False
// when the file, FluidSynth's library or the soundfont cannot be used.
[[nodiscard]] bool RenderMidiFile(const std::vector<uint8_t>& file, uint32_t frames, std::vector<int16_t>& out);

// The General MIDI soundfont used; empty when none is installed.
std::string MidiSoundFontPath();

}  // namespace platform
