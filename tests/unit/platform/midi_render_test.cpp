// The synthesizer's output as the mixer gets it, rendered without the mixer: a dense chord at full velocity
// stays under the limiter's ceiling with its peaks rounded as the synthesizer made them, not cut flat, and
// the frames asked for are the piece's own from its first on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/audio.h"
#include "platform/midi.h"
#include "support/media_maker.h"
#include "support/sound_maker.h"

namespace {

// -1 dB of full scale, the most the player lets through, in 16-bit steps.
const double CeilingSteps = 32768 * std::pow(10.0, -1.0 / 20);

// The left (channel 0) or right (1) samples of interleaved stereo frames.
std::vector<int> Channel(const std::vector<int16_t>& frames, size_t channel) {
  std::vector<int> out;
  for (size_t i = channel; i < frames.size(); i += 2) out.push_back(frames[i]);
  return out;
}

TEST(MidiRender, ADenseChordAtFullVelocityIsHeldUnderTheCeilingWithItsPeaksUncut) {
  // 24 keys struck at velocity 127 on four channels: piano, strings, brass and organ.
  const std::vector<int> keys = {48, 55, 60, 64, 67, 72};
  const std::vector<uint8_t> piece =
      testsupport::MakeMidiChords({{0, 0, keys}, {1, 48, keys}, {2, 61, keys}, {3, 16, keys}}, 1, 1500, 500);
  constexpr uint32_t Frames = platform::MixRate * 2;
  std::vector<int16_t> out;
  ASSERT_TRUE(platform::RenderMidiFile(piece, Frames, out)) << "FluidSynth and a General MIDI soundfont are needed";
  ASSERT_EQ(out.size(), size_t{Frames} * 2) << "exactly the frames asked for";
  // The chord is heard as soon as the synthesizer plays it (its player starts the notes after its first
  // block of 64 frames, and they rise over a few more): the limiter's look-ahead, 5 ms, is rendered ahead
  // and does not delay the piece.
  const long first = testsupport::FirstFrameAbove(out, 300);
  EXPECT_GE(first, 0);
  EXPECT_LT(first, static_cast<long>(platform::MixRate * 3 / 1000)) << "heard within the first 3 ms";

  for (size_t channel : {0, 1}) {
    SCOPED_TRACE(channel == 0 ? "left" : "right");
    const std::vector<int> samples = Channel(out, channel);
    int peak = 0;
    for (int sample : samples) peak = std::max(peak, std::abs(sample));
    EXPECT_LE(peak, CeilingSteps) << "never past the ceiling";
    EXPECT_GE(peak, CeilingSteps * std::pow(10.0, -1.0 / 20)) << "loud enough that the limiter works on it";
    // Near the peak (within 0.1 dB of it) a sample is never the one before again: a limiter that cuts the
    // front of a peak to the ceiling leaves runs of equal samples there.
    const double nearPeak = peak * std::pow(10.0, -0.1 / 20);
    int flat = 0;
    for (size_t i = 1; i < samples.size(); ++i)
      if (std::abs(samples[i]) >= nearPeak && samples[i] == samples[i - 1]) ++flat;
    EXPECT_EQ(flat, 0) << "samples at the peak equal to the one before";
  }
}

}  // namespace
