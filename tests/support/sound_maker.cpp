/*
 * Makes the sounds the audio tests feed in and reads back what the program plays. Tones are
 * interleaved 16-bit samples; SampleBytes turns them into little-endian bytes for MakeWave's RIFF
 * image, and EncodeOgg pushes them through libvorbisenc into Ogg pages. DecodedOgg, ReadCapture
 * and GrowingCapture turn output back into samples, and the frame searches at the end treat every
 * two samples as one frame.
 */
#include "support/sound_maker.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "sound/ogg_decoder.h"

namespace testsupport {
namespace {

// Little-endian whatever the host order: low byte first.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<int16_t> SineTone(int frames, int channels, int rate, double frequency, double amplitude) {
  std::vector<int16_t> samples;
  samples.reserve(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    // Sample i is amplitude·sin(2π·frequency·i/rate), rounded, and every channel of the frame gets
    // the same value; at 44100 Hz a 441 Hz tone repeats every 100 frames.
    auto v = static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * frequency * i / rate)));
    for (int c = 0; c < channels; ++c) samples.push_back(v);
  }
  return samples;
}

std::vector<int16_t> ConstantLevel(int frames, int channels, int16_t level) {
  return std::vector<int16_t>(static_cast<size_t>(frames) * channels, level);
}

std::vector<uint8_t> SampleBytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes;
  bytes.reserve(samples.size() * 2);
  for (int16_t s : samples) PutU16(bytes, static_cast<uint16_t>(s));
  return bytes;
}

std::vector<uint8_t> MakeWave(const WaveLayout& layout, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> body;
  PutTag(body, "WAVE");
  // A reader must skip this chunk by its size, rounded up to even, to find "fmt ".
  if (layout.listChunkFirst) {
    PutTag(body, "LIST");
    // After "INFO" six bytes are written; the declared 9 makes the last of them the pad byte.
    PutU32(body, 9);  // odd: padded to 10
    PutTag(body, "INFO");
    body.insert(body.end(), {'a', 'b', 'c', 'd', 'e', 0});
  }
  PutTag(body, "fmt ");
  PutU32(body, layout.fmtSize);
  PutU16(body, layout.formatTag);
  PutU16(body, layout.channels);
  PutU32(body, layout.rate);
  // The block align is the number of bytes per frame, so 2 channels of 16 bits give 4. The byte
  // rate is rate × align, which is 176400 at 44100 Hz.
  uint16_t align = static_cast<uint16_t>(layout.channels * layout.bits / 8);
  PutU32(body, layout.rate * align);
  PutU16(body, align);
  PutU16(body, layout.bits);
  // A fmtSize above 16 is filled with zeros; with 18 this gives a zero extra-size field.
  for (uint32_t i = 16; i < layout.fmtSize; ++i) body.push_back(0);
  PutTag(body, "data");
  PutU32(body, static_cast<uint32_t>(data.size()));
  body.insert(body.end(), data.begin(), data.end());
  // The pad byte counts in the RIFF size but not in the data size.
  if (data.size() % 2 != 0) body.push_back(0);
  std::vector<uint8_t> image;
  PutTag(image, "RIFF");
  // The RIFF size covers everything after it, starting with "WAVE".
  PutU32(image, static_cast<uint32_t>(body.size()));
  image.insert(image.end(), body.begin(), body.end());
  return image;
}

std::vector<uint8_t> MakeWave16(const std::vector<int16_t>& samples, int channels, int rate) {
  WaveLayout layout;
  layout.channels = static_cast<uint16_t>(channels);
  layout.rate = static_cast<uint32_t>(rate);
  return MakeWave(layout, SampleBytes(samples));
}

std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, int channels, int rate) {
  vorbis_info info;
  vorbis_info_init(&info);
  // VBR at quality 0.4; the process aborts if setup fails.
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) std::abort();
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // 12345 is the stream serial number that every page carries.
  ogg_stream_init(&stream, 12345);

  std::vector<uint8_t> out;
  ogg_packet header, headerComment, headerCode;
  // The three header packets are flushed before any audio, so the audio starts on a page of its
  // own.
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

  const size_t frames = samples.size() / static_cast<size_t>(channels);
  const size_t step = 1024;
  for (size_t at = 0;; at += step) {
    // Feeds at most 1024 frames on each pass, scaled to [-1, 1) by dividing by 32768. Once every
    // frame is in, count is 0, and wrote(0) marks the end of the stream; the last blocks are then
    // drained before the loop breaks.
    size_t count = at < frames ? std::min(step, frames - at) : 0;
    if (count == 0) {
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = samples[(at + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
    }
    // Each ready block is analysed and its packets go through the bitrate manager; pageout emits
    // only full pages, and the final flush writes the rest.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
      }
    }
    if (count == 0) break;
  }
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);
  // Clears in the reverse order of setup.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

std::vector<int16_t> DecodedOgg(const std::vector<uint8_t>& image) {
  platform::PcmFormat format;
  std::vector<uint8_t> pcm;
  if (!sound::DecodeOggToPcm(image, format, pcm)) return {};
  // PCM bytes are read two at a time as int16_t in host order; an odd trailing byte is dropped.
  std::vector<int16_t> samples(pcm.size() / 2);
  std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
  return samples;
}

std::vector<int16_t> ReadCapture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An unreadable file reads as zero bytes and so gives no samples.
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

const std::vector<int16_t>& GrowingCapture::Update() {
  std::ifstream in(path, std::ios::binary);
  if (!in) return samples;
  // Skips the bytes already held, so each call reads only what has been appended since the last
  // one.
  in.seekg(static_cast<std::streamoff>(samples.size() * sizeof(int16_t)));
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t whole = bytes.size() / 4 * 4;  // a frame still being written is read next time
  if (whole == 0) return samples;
  const size_t old = samples.size();
  // One stereo frame is 4 bytes. For example, 10 new bytes give 8 used (4 samples), and the 2 left
  // over are read again next call.
  samples.resize(old + whole / 2);
  std::memcpy(samples.data() + old, bytes.data(), whole);
  return samples;
}

long GrowingCapture::FirstFrameAbove(int threshold, size_t fromFrame) {
  // Resumes after the frames already found quiet, unless the caller starts later. A miss marks
  // every frame read so far as scanned; a hit leaves scanned alone, so the next call finds the
  // same frame again.
  scanned = std::max(scanned, fromFrame);
  const long found = testsupport::FirstFrameAbove(samples, threshold, scanned);
  if (found < 0) scanned = samples.size() / 2;
  return found;
}

int PeakInFrames(const std::vector<int16_t>& samples, size_t firstFrame, size_t lastFrame) {
  int peak = 0;
  // Walks sample indices from firstFrame*2 up to lastFrame*2, clamped to the buffer, so frames
  // past the end count as silent.
  for (size_t i = firstFrame * 2; i < lastFrame * 2 && i < samples.size(); ++i) peak = std::max(peak, std::abs(int{samples[i]}));
  return peak;
}

long FirstFrameAbove(const std::vector<int16_t>& samples, int threshold, size_t fromFrame) {
  // Sample i belongs to frame i/2, so a loud sample 7 gives frame 3.
  for (size_t i = fromFrame * 2; i < samples.size(); ++i)
    if (std::abs(int{samples[i]}) > threshold) return static_cast<long>(i / 2);
  return -1;
}

long LastFrameAbove(const std::vector<int16_t>& samples, int threshold) {
  // Counts down; i-- > 0 stops after index 0 without wrapping the unsigned index.
  for (size_t i = samples.size(); i-- > 0;)
    if (std::abs(int{samples[i]}) > threshold) return static_cast<long>(i / 2);
  return -1;
}

}  // namespace testsupport
