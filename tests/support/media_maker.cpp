/*
 * Produces audio and video test inputs and measures captured sound. WriteCdImage synthesises
 * 16-bit stereo sine samples sector by sector and writes a cue sheet whose INDEX 01 times follow
 * the running sector count. The MIDI makers build one track of delta-timed events with PutVariable
 * and wrap it in a file with MidiFileOf. MakeMovie only assembles and runs an ffmpeg command line.
 * ToneFrequency and RmsLevel read the left channel of interleaved stereo samples.
 */
#include "support/media_maker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace testsupport {
namespace {

// One CD sector holds 588 stereo frames at 44100 Hz, so 75 sectors make a second.
constexpr int Rate = 44100;
constexpr int SectorFrames = 588;
constexpr int SectorsPerSecond = 75;

// Formats a sector count as minutes:seconds:sectors; 4575 sectors gives 01:01:00 (4575 / 4500 = 1,
// 61 % 60 = 1, 4575 % 75 = 0).
std::string CueTime(long sectors) {
  char text[16];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", sectors / (60 * SectorsPerSecond),
                (sectors / SectorsPerSecond) % 60, sectors % SectorsPerSecond);
  return text;
}

// MIDI variable-length quantity: 7 bits a byte, most significant group first, with the high bit
// set on all but the last byte; 480 gives 0x83, 0x60. The 4-byte buffer fits values below 2^28.
void PutVariable(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[4];
  int count = 0;
  bytes[count++] = value & 0x7F;
  while ((value >>= 7) != 0) bytes[count++] = static_cast<uint8_t>(0x80 | (value & 0x7F));
  while (count > 0) out.push_back(bytes[--count]);
}

// Big-endian store of the low `bytes` bytes, as the MIDI chunk fields need.
void PutBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::string WriteCdImage(const TempFolder& folder, const std::string& name, const std::vector<CdTrackTone>& tracks) {
  std::vector<uint8_t> bin;
  std::ostringstream cue;
  cue << "REM made by the tests\r\nFILE \"" << name << ".bin\" BINARY\r\n";
  long sector = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    const CdTrackTone& track = tracks[i];
    char number[8];
    std::snprintf(number, sizeof number, "%02zu", i + 1);
    cue << "  TRACK " << number << (track.audio ? " AUDIO" : " MODE1/2352") << "\r\n    INDEX 01 " << CueTime(sector)
        << "\r\n";
    // Track length in sectors: 2 seconds plus 10 extra sectors is 160 sectors, or 94080 frames.
    const long sectors = long{track.seconds} * SectorsPerSecond + track.extraSectors;
    const long frames = sectors * SectorFrames;
    for (long f = 0; f < frames; ++f) {
      // The phase counts frames within the track, so each track's tone starts at 0; data tracks
      // are silence.
      const double value = track.audio ? track.amplitude * std::sin(2 * M_PI * track.frequency * f / Rate) : 0.0;
      const auto sample = static_cast<int16_t>(std::lround(value));
      // The same sample goes to both channels, low byte first.
      for (int channel = 0; channel < 2; ++channel) {
        bin.push_back(static_cast<uint8_t>(sample & 0xFF));
        bin.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
      }
    }
    // The next track's INDEX 01 starts where this one ended.
    sector += sectors;
  }
  folder.Write(name + ".bin", bin);
  folder.Write(name + ".cue", cue.str());
  return folder.File(name + ".cue");
}

namespace {

constexpr int TicksPerQuarter = 480;  // at 120 bpm a quarter is 500 ms: 0.96 ticks a millisecond

// Converts whole milliseconds to ticks, truncating: 250 ms is 240 ticks and 1 ms is 0.
uint32_t MidiTicks(int ms) { return static_cast<uint32_t>(ms * TicksPerQuarter / 500); }

// A track's first event: the tempo, 500000 µs a quarter.
std::vector<uint8_t> TrackAtTempo() { return {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}; }

// The format-0 file of one track whose events end `restTicks` before its end.
std::vector<uint8_t> MidiFileOf(std::vector<uint8_t> track, uint32_t restTicks) {
  // The rest after the last note becomes the delta before End of Track, so the piece lasts through
  // it.
  PutVariable(track, restTicks);
  for (uint8_t byte : {0xFF, 0x2F, 0x00}) track.push_back(byte);
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
  // MThd length 6, format 0, one track, 480 ticks a quarter.
  PutBig(file, 6, 4);
  PutBig(file, 0, 2);
  PutBig(file, 1, 2);
  PutBig(file, TicksPerQuarter, 2);
  for (char c : std::string("MTrk")) file.push_back(static_cast<uint8_t>(c));
  PutBig(file, static_cast<uint32_t>(track.size()), 4);
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

}  // namespace

std::vector<uint8_t> MakeMidiFile(int notes, int noteMs, int restMs, int key, int program) {
  const uint32_t noteTicks = MidiTicks(noteMs);
  const uint32_t restTicks = MidiTicks(restMs);
  std::vector<uint8_t> track = TrackAtTempo();
  // Program change on channel 0 at delta 0.
  for (uint8_t byte : {0x00, 0xC0}) track.push_back(byte);
  track.push_back(static_cast<uint8_t>(program));
  for (int i = 0; i < notes; ++i) {
    // Each note-on after the first waits restTicks after the previous note-off. It plays at
    // velocity 100, and its note-off follows noteTicks later.
    PutVariable(track, i == 0 ? 0 : restTicks);
    for (int byte : {0x90, key, 100}) track.push_back(static_cast<uint8_t>(byte));
    PutVariable(track, noteTicks);
    for (int byte : {0x80, key, 0}) track.push_back(static_cast<uint8_t>(byte));
  }
  return MidiFileOf(std::move(track), restTicks);
}

std::vector<uint8_t> MakeMidiChords(const std::vector<MidiChordPart>& parts, int strikes, int holdMs, int restMs) {
  const uint32_t restTicks = MidiTicks(restMs);
  std::vector<uint8_t> track = TrackAtTempo();
  for (const MidiChordPart& part : parts)
    for (int byte : {0x00, 0xC0 | part.channel, part.program}) track.push_back(static_cast<uint8_t>(byte));
  // Every key of a strike starts (and ends) at the same tick: a delta of 0 after the first.
  const auto allKeys = [&](int status, int velocity, uint32_t firstDelta) {
    uint32_t delta = firstDelta;
    for (const MidiChordPart& part : parts) {
      for (int key : part.keys) {
        PutVariable(track, delta);
        for (int byte : {status | part.channel, key, velocity}) track.push_back(static_cast<uint8_t>(byte));
        delta = 0;
      }
    }
  };
  for (int i = 0; i < strikes; ++i) {
    allKeys(0x90, 127, i == 0 ? 0 : restTicks);
    // The note-offs come holdMs after the strike's note-ons.
    allKeys(0x80, 0, MidiTicks(holdMs));
  }
  return MidiFileOf(std::move(track), restTicks);
}

bool MakeMovie(const std::string& path, const std::vector<MovieColour>& colours, int width, int height, double toneHz) {
  std::ostringstream command;
  command << "ffmpeg -nostdin -loglevel error -y";
  int totalMs = 0;
  for (const MovieColour& colour : colours) {
    char rgb[16];
    std::snprintf(rgb, sizeof rgb, "0x%06X", colour.rgb & 0xFFFFFF);
    // Each colour becomes its own lavfi input numbered in order, so input i is colour i and the
    // tone, if any, is input colours.size().
    command << " -f lavfi -i color=c=" << rgb << ":s=" << width << "x" << height << ":r=25:d=" << colour.ms / 1000.0;
    totalMs += colour.ms;
  }
  // Without colours the tone lasts one second.
  if (colours.empty()) totalMs = 1000;
  if (toneHz > 0) command << " -f lavfi -i sine=frequency=" << toneHz << ":sample_rate=44100:duration=" << totalMs / 1000.0;
  if (!colours.empty()) {
    command << " -filter_complex \"";
    for (size_t i = 0; i < colours.size(); ++i) command << "[" << i << ":v]";
    // The colour inputs are joined end to end into one video stream.
    command << "concat=n=" << colours.size() << ":v=1:a=0,format=yuv420p[v]\" -map \"[v]\" -c:v mpeg1video -q:v 2";
  }
  if (toneHz > 0) command << " -map " << colours.size() << ":a -c:a mp2 -b:a 192k";
  command << " -f mpeg \"" << path << "\" 2>&1";
  // True only when the shell command exits with status 0.
  return std::system(command.str().c_str()) == 0;
}

double ToneFrequency(const std::vector<int16_t>& samples, size_t firstFrame, size_t lastFrame) {
  // Frames are stereo pairs, so the end is clipped to half the sample count.
  lastFrame = std::min(lastFrame, samples.size() / 2);
  std::vector<long> periods;
  long previous = -1;
  for (size_t f = firstFrame + 1; f < lastFrame; ++f) {
    // A rising crossing on the left channel is a negative sample followed by a non-negative one; a
    // period is the distance between consecutive crossings.
    if (samples[2 * (f - 1)] < 0 && samples[2 * f] >= 0) {
      if (previous >= 0) periods.push_back(static_cast<long>(f) - previous);
      previous = static_cast<long>(f);
    }
  }
  if (periods.empty()) return 0.0;
  // The pitch is the mean of the periods near the median: a period that holds a moment of silence (an
  // output thread starved on a busy machine) says nothing about the tone and would pull the mean down.
  std::vector<long> sorted = periods;
  // nth_element puts the median in the middle of the copy and leaves periods in its own order.
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
  const double median = static_cast<double>(sorted[sorted.size() / 2]);
  double sum = 0;
  long count = 0;
  for (long p : periods) {
    // Only periods within 50 % of the median count: with a median of 100, periods from 50 to 150.
    if (p < median * 0.5 || p > median * 1.5) continue;
    sum += static_cast<double>(p);
    ++count;
  }
  // Kept periods over their total length in frames, times the rate: periods of 100 frames give 441
  // Hz.
  return count == 0 ? 0.0 : count * double{Rate} / sum;
}

double RmsLevel(const std::vector<int16_t>& samples, size_t firstFrame, size_t lastFrame) {
  lastFrame = std::min(lastFrame, samples.size() / 2);
  if (lastFrame <= firstFrame) return 0.0;
  double sum = 0;
  // Only the left sample of each frame is used.
  for (size_t f = firstFrame; f < lastFrame; ++f) sum += double{samples[2 * f]} * samples[2 * f];
  return std::sqrt(sum / static_cast<double>(lastFrame - firstFrame));
}

}  // namespace testsupport
