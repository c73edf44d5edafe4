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

// Reads `count` records chained by their end offsets from `first` (0: none were saved) with `read`, which
// gives each record's data and returns false with the reason in `error`. False also when a record's end
// does not lead forward.
template <typename Data, typename Read>
bool ReadChain(uint32_t first, int32_t count, const char* what, std::vector<Data>& out, std::string& error, Read read) {
  if (first == 0) return true;
  if (count < 0) {
    error = std::string("a negative number of ") + what + " records";
    return false;
  }
  uint64_t at = first;
  for (int32_t i = 0; i < count; ++i) {
    Data data;
    if (!read(at, data)) return false;
    const uint64_t next = data.record.endOffset;
    out.push_back(std::move(data));
    if (i + 1 < count && next <= at) {
      error = std::string("the ") + what + " records do not lead forward";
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
  out.hasLayers = header.firstLayerOffset != 0;
  auto readLayer = [&](uint64_t at, graphics::LayerSaveData& layer) {
    return graphics::ReadLayerSaveRecord(image, at, layer, error);
  };
  if (!ReadChain(header.firstLayerOffset, header.layerCount, "layer", out.layers, error, readLayer)) return false;
  if (!ReadTextPair(image, header.particleNameOffset, header.particleNameLength, out.particleName) ||
      !ReadTextPair(image, header.voiceNamesOffset, header.voiceNamesLength, out.voiceNames) ||
      !ReadTextPair(image, header.normalCursorOffset, header.normalCursorLength, out.normalCursor) ||
      !ReadTextPair(image, header.selectCursorOffset, header.selectCursorLength, out.selectCursor)) {
    error = "a text of the state image lies outside the file";
    return false;
  }
  // Last, so that scripts are loaded by name only for an image that is sound otherwise.
  auto readFrame = [&](uint64_t at, script::FrameSaveData& frame) {
    return script::ReadFrameSaveRecord(image, at, frame, kept, error);
  };
  return ReadChain(header.firstFrameOffset, header.frameCount, "frame", out.frames, error, readFrame);
}

// A frame below the running one may stand at its end: its call was its last instruction.
bool StateImageCanResume(const StateImage& image, std::string& error) {
  const std::vector<script::FrameSaveData>& frames = image.frames;
  if (frames.empty()) {
    error = "the state image holds no frame of script";
    return false;
  }
  for (size_t i = 0; i < frames.size(); ++i) {
    const int64_t pc = frames[i].record.pc;
    const int64_t codeCount = frames[i].hasScript ? frames[i].script.CodeCount() : 0;
    const bool running = i + 1 == frames.size();
    if (pc < 0 || pc > codeCount || (running && pc == codeCount)) {
      error = "the frame of \"" + frames[i].name + "\" stands outside its code";
      return false;
    }
  }
  return true;
}

}  // namespace save
