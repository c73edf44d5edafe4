// Sound files for tests: tones, RIFF WAVE images of any PCM layout (with extra chunks where a test needs
// them), Ogg Vorbis images encoded here with libvorbisenc, and the raw capture of SDL's disk audio driver.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Interleaved 16-bit samples of a sine tone.
std::vector<int16_t> SineTone(int frames, int channels, int rate, double frequency, double amplitude);
// A constant level on every sample (a square "tone" whose level is easy to measure).
std::vector<int16_t> ConstantLevel(int frames, int channels, int16_t level);

struct WaveLayout {
  uint16_t formatTag = 1;
  uint16_t channels = 2;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  uint32_t fmtSize = 16;          // 16, or 18 with a zero extra-size field
  bool listChunkFirst = false;    // a LIST chunk before "fmt "
};
// A WAVE image of the layout holding exactly these data bytes.
std::vector<uint8_t> MakeWave(const WaveLayout& layout, const std::vector<uint8_t>& data);
// The bytes of 16-bit samples.
std::vector<uint8_t> SampleBytes(const std::vector<int16_t>& samples);
// A 16-bit WAVE of the samples.
std::vector<uint8_t> MakeWave16(const std::vector<int16_t>& samples, int channels, int rate);

// An Ogg Vorbis image of the samples (quality 0.4); decoding it gives exactly as many frames.
std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, int channels, int rate);

// The interleaved samples the program decodes from an Ogg Vorbis image (empty when it does not decode).
std::vector<int16_t> DecodedOgg(const std::vector<uint8_t>& image);

// The samples of a raw capture file (16-bit stereo); empty when it cannot be read.
std::vector<int16_t> ReadCapture(const std::string& path);
// A capture file that a running program is still writing, read as it grows, for a test that acts on what
// has been heard so far.
class GrowingCapture {
 public:
  explicit GrowingCapture(std::string path) : path(std::move(path)) {}
  // Reads the whole frames written since the last call; the samples so far.
  const std::vector<int16_t>& Update();
  // The first frame from `fromFrame` on with a sample of magnitude above the threshold, among the frames
  // read so far (with Update first); -1 while there is none. Each frame is looked at once over the calls.
  long FirstFrameAbove(int threshold, size_t fromFrame = 0);

 private:
  std::string path;
  std::vector<int16_t> samples;
  size_t scanned = 0;  // frames FirstFrameAbove has looked at and found quiet
};

// Largest absolute sample in [first, last) frames of interleaved stereo samples.
int PeakInFrames(const std::vector<int16_t>& samples, size_t firstFrame, size_t lastFrame);
// Index of the first frame with a sample of magnitude above the threshold, or -1.
long FirstFrameAbove(const std::vector<int16_t>& samples, int threshold, size_t fromFrame = 0);
// Index of the last frame with a sample of magnitude above the threshold, or -1.
long LastFrameAbove(const std::vector<int16_t>& samples, int threshold);

}  // namespace testsupport
