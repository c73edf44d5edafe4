// Pieces as the mixer plays them (mixed by hand, AudioOutput::Manual): the soundfont's samples a piece
// uses are read before it plays and none while it renders; where a piece's sound is cut (stopped, replaced
// by another piece, started again after its end) it falls to silence over a few milliseconds instead of
// in one step, which would be heard as a click, and what follows rises from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/midi.h"
#include "support/media_maker.h"
#include "support/process_status.h"
#include "support/sound_maker.h"

namespace {

// Frames mixed at a time, as an audio device's periods would be.
constexpr uint32_t Period = 441;
constexpr long Frames(long ms) { return ms * long{platform::MixRate} / 1000; }

class MidiPieces : public ::testing::Test {
 protected:
  // The synthesizer is made ready by the first piece, so that what that reads is measured.
  void SetUp() override { ASSERT_TRUE(platform::OpenAudioDevice(platform::AudioOutput::Manual)); }
  void TearDown() override {
    playback.reset();
    platform::CloseAudioDevice();
  }

  void Start(const std::vector<uint8_t>& piece) {
    ended = false;
    ASSERT_TRUE(platform::MidiPlayback::Start(piece, [this] { ended = true; }, playback))
        << "FluidSynth and a General MIDI soundfont are needed";
  }
  // Mixes at least `frames` more frames, a period at a time, after those mixed so far.
  void Mix(long frames) {
    for (long done = 0; done < frames; done += Period) {
      const size_t at = mixed.size();
      mixed.resize(at + size_t{Period} * 2);
      ASSERT_TRUE(platform::RenderAudio(mixed.data() + at, Period));
    }
  }
  long MixedFrames() const { return static_cast<long>(mixed.size() / 2); }

  std::unique_ptr<platform::MidiPlayback> playback;
  std::vector<int16_t> mixed;
  bool ended = false;
};

// A standard MIDI file (format 0, 480 ticks a beat at 120 beats a minute: a tick is 1/960 s) of one track
// of the events given, each a delta in ticks and its bytes.
struct Event {
  uint32_t delta;
  std::vector<uint8_t> bytes;
};
std::vector<uint8_t> MidiFile(const std::vector<Event>& events) {
  std::vector<uint8_t> track;
  for (const Event& event : events) {
    for (int shift = 21; shift > 0; shift -= 7)
      if (event.delta >> shift) track.push_back(static_cast<uint8_t>(0x80 | ((event.delta >> shift) & 0x7F)));
    track.push_back(static_cast<uint8_t>(event.delta & 0x7F));
    track.insert(track.end(), event.bytes.begin(), event.bytes.end());
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(track.size() >> shift));
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

// Whether the thread sanitizer runs: its shadow memory is a multiple of all the process touches, which
// leaves no measure of what it reads.
#if defined(__SANITIZE_THREAD__)
constexpr bool ThreadSanitized = true;
#elif defined(__has_feature)
constexpr bool ThreadSanitized = __has_feature(thread_sanitizer);
#else
constexpr bool ThreadSanitized = false;
#endif

// The process's resident memory, in KB.
long ResidentKb() { return testsupport::ProcessStatusKb("self", "VmRSS"); }

TEST_F(MidiPieces, ReadsTheSamplesOfThePresetsAPieceUsesBeforeItPlaysAndNoneWhileItRenders) {
  // Programs chosen along the piece on several channels, one after a bank select, drums with a kit of
  // their own, and a channel that plays without a program change (the default piano).
  const std::vector<uint8_t> piece = MidiFile({
      {0, {0xC0, 48}},         {0, {0x90, 60, 100}},       {0, {0x92, 64, 100}},
      {480, {0xC0, 56}},       {0, {0x90, 67, 100}},       {0, {0xB1, 0x00, 8}},
      {0, {0xC1, 4}},          {0, {0x91, 72, 100}},       {480, {0xC9, 40}},
      {0, {0x99, 38, 100}},    {0, {0xC3, 73}},            {0, {0x93, 76, 100}},
      {480, {0xC0, 24}},       {0, {0x90, 62, 100}},       {480, {0x80, 62, 0}},
  });
  const long before = ResidentKb();
  Start(piece);
  const long started = ResidentKb();
  Mix(Frames(2500));
  const long played = ResidentKb();
  EXPECT_GT(testsupport::PeakInFrames(mixed, static_cast<size_t>(Frames(2000)), static_cast<size_t>(Frames(2400))),
            1000)
      << "the piece's last program is heard";
  if (ThreadSanitized) return;
  // The whole soundfont's samples are some 140 MB, the presets of the piece some 15 MB; read while the
  // piece plays, they would add as much again there.
  EXPECT_LT(started - before, 60 * 1024) << "only the samples of the piece's presets are read";
  EXPECT_LT(played - started, 4 * 1024) << "nothing is read while the piece plays";
}

// Where a piece's sound is cut at frame `cut`: the level of the 10 ms before, the first frame from then on
// that is exact silence, and the loudest samples of the quarter millisecond before and after that frame.
struct Cut {
  int level = 0;
  long silentAt = -1;
  int before = 0;
  int after = 0;
};
Cut CutAt(const std::vector<int16_t>& samples, long cut) {
  Cut found;
  found.level = testsupport::PeakInFrames(samples, static_cast<size_t>(cut - Frames(10)), static_cast<size_t>(cut));
  const long frames = static_cast<long>(samples.size() / 2);
  for (long at = cut; at < frames && found.silentAt < 0; ++at)
    if (samples[2 * at] == 0 && samples[2 * at + 1] == 0) found.silentAt = at;
  if (found.silentAt < 0) return found;
  const auto silentAt = static_cast<size_t>(found.silentAt);
  found.before = testsupport::PeakInFrames(samples, silentAt - Frames(1) / 4, silentAt);
  found.after = testsupport::PeakInFrames(samples, silentAt, silentAt + Frames(1) / 4);
  return found;
}

TEST_F(MidiPieces, ACutPieceFallsToSilenceOverAFewMilliseconds) {
  // A held organ chord at full velocity, loud at every moment; the same chord on the strings, ending with
  // the notes still sounding, whose release the repeat cuts.
  const std::vector<uint8_t> organ = testsupport::MakeMidiChords({{0, 16, {48, 55, 60, 64, 67}}}, 1, 3000, 0);
  const std::vector<uint8_t> strings = testsupport::MakeMidiChords({{0, 48, {48, 55, 60, 64, 67}}}, 1, 600, 0);
  struct Case {
    const char* what;
    const std::vector<uint8_t>& piece;
    bool untilEnd;                     // cut once the piece has played to its end (and a little more)
    const std::vector<uint8_t>* next;  // the piece started right after the cut, if any
  };
  const Case cases[] = {{"a stop", organ, false, nullptr},
                        {"a new piece", organ, false, &strings},
                        {"a repeat", strings, true, &strings}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mixed.clear();
    Start(c.piece);
    Mix(Frames(500));
    for (long waited = 0; c.untilEnd && !ended && waited < Frames(5000); waited += Period) Mix(Period);
    if (c.untilEnd) Mix(Frames(20));  // the replay comes a moment after the end
    ASSERT_FALSE(c.untilEnd && !ended) << "the piece's end";
    const long cut = MixedFrames();
    playback.reset();
    if (c.next != nullptr) Start(*c.next);
    Mix(Frames(300));

    const Cut found = CutAt(mixed, cut);
    ASSERT_GT(found.level, 3000) << "sound up to the cut";
    ASSERT_GE(found.silentAt, cut) << "silence after the cut";
    EXPECT_LE(found.silentAt, cut + Frames(15)) << "silent within a few milliseconds";
    EXPECT_GE(found.silentAt, cut + Frames(2)) << "not at once";
    EXPECT_LE(found.before, found.level / 50) << "faded out, not cut off (level " << found.level << ")";
    EXPECT_LE(found.after, found.level / 50) << "what follows starts from silence (level " << found.level << ")";
    if (c.next == nullptr) {
      EXPECT_EQ(testsupport::PeakInFrames(mixed, static_cast<size_t>(found.silentAt), mixed.size() / 2), 0)
          << "silence to the end";
    } else {
      EXPECT_GT(testsupport::PeakInFrames(mixed, static_cast<size_t>(found.silentAt), mixed.size() / 2), 3000)
          << "the next piece plays";
    }
    playback.reset();
  }
}

}  // namespace
