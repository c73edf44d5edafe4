// CD images, MIDI files and movies for tests, and measures of the tones in a capture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace testsupport {

// One track of a test disc: a sine tone of a frequency, amplitude and length (whole seconds, plus extra
// sectors), or a data track of zeros.
struct CdTrackTone {
  double frequency = 440.0;
  int seconds = 1;
  int16_t amplitude = 12000;
  bool audio = true;
  int extraSectors = 0;
};

// Writes NAME.cue and NAME.bin (one BINARY file, each track's INDEX 01 at its start) into the folder and
// returns the sheet's path.
std::string WriteCdImage(const TempFolder& folder, const std::string& name, const std::vector<CdTrackTone>& tracks);

// A format-0 MIDI file at 120 beats a minute: `notes` notes of MIDI key `key` with the General MIDI
// program `program`, each sounding `noteMs` and followed by `restMs` of silence; the piece ends after the
// last rest.
std::vector<uint8_t> MakeMidiFile(int notes, int noteMs, int restMs, int key, int program);

// One channel's part of a chord: its General MIDI program and the MIDI keys it strikes.
struct MidiChordPart {
  int channel = 0;  // 0 to 15
  int program = 0;
  std::vector<int> keys;
};
// A format-0 MIDI file at 120 beats a minute: every part's keys struck together at full velocity (127),
// `strikes` times, each strike held `holdMs` and followed by `restMs` of silence.
std::vector<uint8_t> MakeMidiChords(const std::vector<MidiChordPart>& parts, int strikes, int holdMs, int restMs);

// A movie made with the ffmpeg program: solid colours (0xRRGGBB) each shown for its milliseconds at 25
// pictures a second, and, when toneHz is not 0, a sine tone over the whole length (one second without
// colours: a file with sound only), as MPEG-1 video and MPEG audio in an MPEG program stream. False when
// ffmpeg fails.
struct MovieColour {
  uint32_t rgb = 0;
  int ms = 1000;
};
bool MakeMovie(const std::string& path, const std::vector<MovieColour>& colours, int width, int height, double toneHz);

// The frequency of the tone in [firstFrame, lastFrame) of a stereo capture, from the periods between its
// rising zero crossings on the left channel (those broken by a gap left out); 0 when there are fewer than two.
double ToneFrequency(const std::vector<int16_t>& samples, size_t firstFrame, size_t lastFrame);
// Root mean square of the left channel in [firstFrame, lastFrame).
double RmsLevel(const std::vector<int16_t>& samples, size_t firstFrame, size_t lastFrame);

}  // namespace testsupport
