/*
 * Decodes Ogg Vorbis held in memory to 16-bit PCM. OggMemoryStream supplies read, seek, tell and
 * close callbacks over a caller-owned byte image. OggStreamDecoder opens the image, records the
 * first section's channels and rate, and its Read stops at a section whose format differs.
 * DecodeOggToPcm and DecodeOggToWave both size their output from the stream's stated sample count.
 * DecodeOggToPcm leaves anything that does not decode as zeros, while DecodeOggToWave trims to
 * what decoded and puts a RIFF header in front.
 */
#include "sound/ogg_decoder.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/byte_fields.h"

namespace sound {
namespace {

// The header is 46 bytes: 12 for RIFF, 8 for the fmt chunk header, 18 for the fmt body and 8 for
// the data chunk header.
constexpr size_t WaveHeaderSize = 46;

platform::VorbisSource MemorySource(OggMemoryStream& stream) {
  platform::VorbisSource source;
  source.stream = &stream;
  source.read = &OggMemoryStream::Read;
  source.seek = &OggMemoryStream::Seek;
  source.tell = &OggMemoryStream::Tell;
  source.close = &OggMemoryStream::Close;
  return source;
}

bool UsableInfo(const platform::VorbisSectionInfo& info) {
  // A limit of UINT16_MAX/2 channels keeps blockAlign (channels × 2) within uint16.
  return info.channels > 0 && info.channels <= UINT16_MAX / 2 && info.rate > 0 && info.rate <= INT32_MAX;
}

platform::PcmFormat FormatOf(const platform::VorbisSectionInfo& info) {
  platform::PcmFormat format;
  format.formatTag = platform::WaveFormatPcm;
  format.channels = static_cast<uint16_t>(info.channels);
  format.samplesPerSecond = static_cast<uint32_t>(info.rate);
  // The product is formed in 64 bits, e.g. 44100 × 2 channels × 2 bytes = 176400.
  format.avgBytesPerSecond = static_cast<uint32_t>(uint64_t(info.rate) * info.channels * 2);
  format.blockAlign = static_cast<uint16_t>(info.channels * 2);
  format.bitsPerSample = 16;
  return format;
}

// Bytes of the whole stream: its sample count × channels × 2. False for an unknown (negative) count or a
// length above the largest buffer.
bool TotalBytes(platform::VorbisFile& file, const platform::VorbisSectionInfo& info, uint32_t& total) {
  int64_t samples = file.PcmTotal();
  if (samples < 0) return false;
  uint64_t bytes = uint64_t(samples) * uint64_t(info.channels) * 2;
  // The sample count is also checked on its own because the 64-bit product can wrap for a huge
  // count and then look small.
  if (samples > int64_t(platform::MaxBufferBytes) || bytes > platform::MaxBufferBytes) return false;
  total = static_cast<uint32_t>(bytes);
  return true;
}

}  // namespace

size_t OggMemoryStream::Read(void* destination, size_t itemSize, size_t itemCount, void* source) {
  auto* stream = static_cast<OggMemoryStream*>(source);
  if (stream->position >= stream->size || itemSize == 0) return 0;
  uint64_t left = stream->size - stream->position;
  // The read is clamped to what is left: with size 100, position 90, itemSize 4 and itemCount 5,
  // left is 10 and 5 > 10/4, so 10 bytes are copied.
  uint64_t wanted = itemCount > left / itemSize ? left : uint64_t(itemSize) * itemCount;
  std::memcpy(destination, stream->data + stream->position, static_cast<size_t>(wanted));
  stream->position += wanted;
  return static_cast<size_t>(wanted);
}

int OggMemoryStream::Seek(void* source, int64_t offset, int origin) {
  auto* stream = static_cast<OggMemoryStream*>(source);
  int64_t base = 0;
  switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<int64_t>(stream->position); break;
    case SEEK_END: base = static_cast<int64_t>(stream->size); break;
    default: return 0;  // other origins change nothing
  }
  // The target must stay within [0, size], and seeking to exactly the end is allowed: at position
  // 40, SEEK_CUR with -41 fails.
  if (offset < -base || offset > static_cast<int64_t>(stream->size) - base) return -1;
  stream->position = static_cast<uint64_t>(base + offset);
  return 0;
}

long OggMemoryStream::Tell(void* source) { return static_cast<long>(static_cast<OggMemoryStream*>(source)->position); }

// Nothing to release, because the image belongs to the caller.
int OggMemoryStream::Close(void*) { return 0; }

OggStreamDecoder::OggStreamDecoder() = default;

OggStreamDecoder::~OggStreamDecoder() { Close(); }

bool OggStreamDecoder::Open(std::span<const uint8_t> image) {
  Close();
  // The stream keeps only a pointer into the image, so the image's bytes must stay alive for as
  // long as the decoder is open.
  stream = OggMemoryStream{image.data(), 0, image.size()};
  if (!file.Open(MemorySource(stream))) return false;
  platform::VorbisSectionInfo info;
  if (!file.SectionInfo(-1, info) || !UsableInfo(info)) {
    Close();
    return false;
  }
  firstChannels = info.channels;
  firstRate = info.rate;
  return true;
}

void OggStreamDecoder::Close() { file.Close(); }

bool OggStreamDecoder::GetFormat(platform::PcmFormat& format, uint32_t* totalBytes) {
  if (!file.IsOpen()) return false;
  const platform::VorbisSectionInfo info{firstChannels, firstRate};
  uint32_t total = 0;
  if (totalBytes != nullptr && !TotalBytes(file, info, total)) return false;
  format = FormatOf(info);
  if (totalBytes != nullptr) *totalBytes = total;
  return true;
}

int64_t OggStreamDecoder::Read(uint8_t* buffer, size_t length) {
  if (!file.IsOpen()) return 0;
  size_t got = 0;
  while (got < length) {
    int section = 0;
    // Each request is clamped to INT_MAX because the read takes an int length.
    int ask = static_cast<int>(std::min<size_t>(length - got, INT_MAX));
    long r = file.Read(buffer + got, ask, section);
    // Bytes already read are returned first; the error itself comes back only when nothing was
    // read in this call.
    if (r < 0) return got > 0 ? static_cast<int64_t>(got) : r;
    if (r == 0) break;
    platform::VorbisSectionInfo current;
    // A section with a different format ends the read, and the bytes just read from it are not
    // counted.
    if (!file.SectionInfo(section, current) || current.channels != firstChannels || current.rate != firstRate)
      break;
    got += static_cast<size_t>(r);
  }
  return static_cast<int64_t>(got);
}

bool OggStreamDecoder::Rewind() { return file.RewindToStart(); }

bool DecodeOggToPcm(std::span<const uint8_t> image, platform::PcmFormat& format, std::vector<uint8_t>& pcm) {
  OggStreamDecoder decoder;
  if (!decoder.Open(image)) return false;
  platform::PcmFormat read;
  uint32_t total = 0;
  if (!decoder.GetFormat(read, &total)) return false;
  std::vector<uint8_t> samples(total);
  // What does not decode stays silence: the length is the stated one.
  size_t filled = 0;
  int errors = 0;
  while (filled < samples.size()) {
    int64_t r = decoder.Read(samples.data() + filled, samples.size() - filled);
    // Each hole counts, and the first 63 only retry the read.
    if (r == OggReadHole && ++errors < 64) continue;
    if (r <= 0) break;
    filled += static_cast<size_t>(r);
  }
  format = read;
  pcm = std::move(samples);
  return true;
}

int64_t DecodeOggToWave(std::span<const uint8_t> image, std::vector<uint8_t>& wave) {
  OggStreamDecoder decoder;
  platform::PcmFormat format;
  uint32_t total = 0;
  if (!decoder.Open(image) || !decoder.GetFormat(format, &total)) {
    std::fputs("Input does not appear to be an Ogg bitstream.\n", stderr);
    return -1;
  }
  std::vector<uint8_t> out(WaveHeaderSize + size_t{total});
  size_t decoded = 0;
  while (decoded < total) {
    int64_t r = decoder.Read(out.data() + WaveHeaderSize + decoded, total - decoded);
    if (r == 0) break;
    if (r < 0) return -1;
    decoded += static_cast<size_t>(r);
  }
  out.resize(WaveHeaderSize + decoded);
  uint8_t* h = out.data();
  std::memcpy(h, "RIFF", 4);
  // The RIFF size is the file length minus its 8-byte id and size fields: 46 + decoded − 8.
  platform::WriteU32(h + 4, static_cast<uint32_t>(decoded + 38));
  std::memcpy(h + 8, "WAVEfmt ", 8);
  platform::WriteU32(h + 16, 18);
  platform::WriteU16(h + 20, platform::WaveFormatPcm);
  platform::WriteU16(h + 22, format.channels);
  platform::WriteU32(h + 24, format.samplesPerSecond);
  // The byte rate is rate × channels × 2, e.g. 22050 × 1 × 2 = 44100.
  platform::WriteU32(h + 28, format.samplesPerSecond * format.channels * 2u);
  platform::WriteU16(h + 32, format.channels * 2u);
  platform::WriteU16(h + 34, 16);
  platform::WriteU16(h + 36, 18);
  std::memcpy(h + 38, "data", 4);
  platform::WriteU32(h + 42, static_cast<uint32_t>(decoded));
  wave = std::move(out);
  // Returns the whole file length, header included.
  return static_cast<int64_t>(decoded + WaveHeaderSize);
}

}  // namespace sound
