#include "platform/audio_wave_reader.h"

#include <cstring>

#include "platform/byte_fields.h"

namespace platform {
namespace {

constexpr size_t ChunkHeaderSize = 8;
constexpr size_t FormatFieldsSize = 16;  // the PCM fields of the fmt chunk, without the extra size

bool HasTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// The data range [offset, offset + size) of the first chunk with this tag, searching from `from` up to
// `end`. Chunks that are stepped over must lie inside `end`; the one found is returned as stated (the
// caller checks what it needs of it). False when there is none.
bool FindChunk(std::span<const uint8_t> image, size_t from, size_t end, const char* tag, size_t& offset,
               uint32_t& size) {
  size_t at = from;
  while (RangeInside(at, ChunkHeaderSize, end)) {
    uint32_t chunkSize = ReadU32(image.data() + at + 4);
    size_t data = at + ChunkHeaderSize;
    if (HasTag(image.data() + at, tag)) {
      offset = data;
      size = chunkSize;
      return true;
    }
    uint64_t padded = uint64_t{chunkSize} + (chunkSize & 1u);
    if (!RangeInside(data, padded, end)) return false;
    at = data + static_cast<size_t>(padded);
  }
  return false;
}

}  // namespace

bool ReadRiffWave(std::span<const uint8_t> image, PcmFormat& format, std::span<const uint8_t>& samples) {
  if (image.size() < 12 || !HasTag(image.data(), "RIFF") || !HasTag(image.data() + 8, "WAVE")) return false;
  uint32_t riffSize = ReadU32(image.data() + 4);
  if (riffSize < 4) return false;
  size_t riffEnd = image.size();
  if (uint64_t{riffSize} + ChunkHeaderSize < riffEnd) riffEnd = static_cast<size_t>(riffSize) + ChunkHeaderSize;

  size_t formatOffset = 0;
  uint32_t formatSize = 0;
  if (!FindChunk(image, 12, riffEnd, "fmt ", formatOffset, formatSize)) return false;
  if (formatSize < FormatFieldsSize || !RangeInside(formatOffset, FormatFieldsSize, image.size())) return false;
  const uint8_t* fields = image.data() + formatOffset;
  if (ReadU16(fields) != WaveFormatPcm) return false;

  // The data chunk is looked for after the fmt chunk.
  uint64_t formatEnd = uint64_t{formatOffset} + formatSize + (formatSize & 1u);
  if (formatEnd > riffEnd) return false;
  size_t dataOffset = 0;
  uint32_t dataSize = 0;
  if (!FindChunk(image, static_cast<size_t>(formatEnd), riffEnd, "data", dataOffset, dataSize)) return false;
  if (!RangeInside(dataOffset, dataSize, image.size())) return false;

  format.formatTag = WaveFormatPcm;
  format.channels = ReadU16(fields + 2);
  format.samplesPerSecond = ReadU32(fields + 4);
  format.avgBytesPerSecond = ReadU32(fields + 8);
  format.blockAlign = ReadU16(fields + 12);
  format.bitsPerSample = ReadU16(fields + 14);
  samples = image.subspan(dataOffset, dataSize);
  return true;
}

}  // namespace platform
