// Reading a state image back: the whole image parsed and checked before anything of the running state
// changes.
#include <algorithm>
#include <cstring>

#include "platform/byte_fields.h"
#include "platform/record_image.h"
#include "save/state_image.h"
#include "script/variables.h"

namespace save {
namespace {

bool ReadTextPair(platform::RecordImage& image, uint32_t offset, uint32_t length, std::optional<std::string>& out) {
  if (offset == 0 && length == 0) return true;  // none stored
  std::string text;
  if (!image.Text(offset, length, text)) return false;
  out = std::move(text);
  return true;
}

bool ReadFlags(platform::RecordImage& image, const StateImageHeader& header, StateImage& out) {
  const uint32_t copied = std::min(header.flagSize, FlagTableSize);
  if (!image.Inside(header.flagOffset, copied) || !image.Take(copied)) return false;
  out.flagBytes = image.Bytes().subspan(copied == 0 ? 0 : header.flagOffset, copied);
  return true;
}

bool ReadStrings(platform::RecordImage& image, const StateImageHeader& header, StateImage& out) {
  const uint32_t entries = std::min<uint32_t>(header.stringIndexSize / sizeof(StringIndexEntry), script::StringCount);
  const uint64_t indexBytes = uint64_t{entries} * sizeof(StringIndexEntry);
  if (!image.Inside(header.stringIndexOffset, indexBytes) || !image.Take(indexBytes)) return false;
  const uint8_t* index = image.Bytes().data() + header.stringIndexOffset;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint32_t offset = platform::ReadU32(index + i * sizeof(StringIndexEntry));
    const uint32_t length = platform::ReadU32(index + i * sizeof(StringIndexEntry) + 4);
    if (offset == 0 || length == 0) continue;  // a null entry
    std::string_view text;
    if (!image.TextView(offset, length, text)) return false;
    out.strings.emplace_back(static_cast<int32_t>(i), text);
  }
  return true;
}

bool ReadLayers(platform::RecordImage& image, const StateImageHeader& header, StateImage& out, std::string& error) {
  out.hasLayers = header.firstLayerOffset != 0;
  if (!out.hasLayers) return true;
  if (header.layerCount < 0) {
    error = "a negative number of layer records";
    return false;
  }
  uint64_t at = header.firstLayerOffset;
  for (int32_t i = 0; i < header.layerCount; ++i) {
    graphics::LayerSaveData layer;
    if (!graphics::ReadLayerSaveRecord(image, at, layer, error)) return false;
    const uint64_t next = layer.record.endOffset;
    out.layers.push_back(std::move(layer));
    if (i + 1 < header.layerCount && next <= at) {
      error = "the layer records do not lead forward";
      return false;
    }
    at = next;
  }
  return true;
}

bool ReadFrames(platform::RecordImage& image, const StateImageHeader& header, script::KeptScripts* kept,
                StateImage& out, std::string& error) {
  if (header.firstFrameOffset == 0) return true;
  if (header.frameCount < 0) {
    error = "a negative number of frame records";
    return false;
  }
  uint64_t at = header.firstFrameOffset;
  for (int32_t i = 0; i < header.frameCount; ++i) {
    script::FrameSaveData frame;
    if (!script::ReadFrameSaveRecord(image, at, frame, kept, error)) return false;
    const uint64_t next = frame.record.endOffset;
    out.frames.push_back(std::move(frame));
    if (i + 1 < header.frameCount && next <= at) {
      error = "the frame records do not lead forward";
      return false;
    }
    at = next;
  }
  return true;
}

}  // namespace

bool ParseStateImage(std::span<const uint8_t> file, uint32_t headerOffset, script::KeptScripts* kept,
                     StateImage& out, std::string& error) {
  out = StateImage{};
  platform::RecordImage image(file);
  if (!image.ReadHeader(headerOffset, out.header)) {
    error = "the state image's header lies outside the file";
    return false;
  }
  const StateImageHeader& header = out.header;
  if (!ReadFlags(image, header, out)) {
    error = "the Flag table lies outside the file";
    return false;
  }
  if (!ReadStrings(image, header, out)) {
    error = "the String table lies outside the file";
    return false;
  }
  if (!sound::ReadSoundSaveRecords(image, header.firstSoundOffset, header.soundCount, out.sounds, error)) return false;
  if (!ReadLayers(image, header, out, error)) return false;
  if (!ReadTextPair(image, header.particleNameOffset, header.particleNameLength, out.particleName) ||
      !ReadTextPair(image, header.voiceNamesOffset, header.voiceNamesLength, out.voiceNames) ||
      !ReadTextPair(image, header.normalCursorOffset, header.normalCursorLength, out.normalCursor) ||
      !ReadTextPair(image, header.selectCursorOffset, header.selectCursorLength, out.selectCursor)) {
    error = "a text of the state image lies outside the file";
    return false;
  }
  // Last, so that scripts are loaded by name only for an image that is sound otherwise.
  return ReadFrames(image, header, kept, out, error);
}

}  // namespace save
