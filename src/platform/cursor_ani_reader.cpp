/*
 * Decodes an animated cursor, a RIFF "ACON" form, into CursorFrames of pictures and timed steps.
 * ReadAnimatedCursor bounds the form and CollectChunks walks its chunks once, keeping the first
 * "anih" header, "rate" and "seq " tables and "fram" list. BuildSteps then turns the header and
 * tables into steps with millisecond durations, and ReadPictures decodes each picture through
 * ReadIconCursor. Every chunk walk goes through ForEachChunk, which refuses bodies that run past
 * their span. The caller's frames are written only after all parts succeed.
 */
#include "platform/cursor_ani_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/byte_fields.h"
#include "platform/cursor_icon_reader.h"

namespace platform {
namespace {

constexpr size_t ChunkHeaderSize = 8;
constexpr size_t FormHeaderSize = 12;        // "RIFF", size, "ACON"
constexpr size_t AnimationHeaderSize = 36;   // the "anih" record
constexpr uint32_t IconFramesFlag = 0x1;     // the pictures are icon or cursor file images
constexpr uint32_t SequenceFlag = 0x2;       // a "seq " chunk gives the picture of each step
// Rates in the file count jiffies, sixtieths of a second.
constexpr uint64_t JiffiesPerSecond = 60;

bool IdIs(const uint8_t* id, const char (&name)[5]) { return std::memcmp(id, name, 4) == 0; }

// Walks the chunks of a span; the visitor gets each chunk's id and body. False when a chunk's body runs
// past the span (a pad byte after an odd-sized last chunk may be missing).
template <typename Visitor>
bool ForEachChunk(std::span<const uint8_t> span, Visitor visit) {
  uint64_t position = 0;
  // Trailing bytes too short for a chunk header are ignored.
  while (position + ChunkHeaderSize <= span.size()) {
    const uint8_t* header = span.data() + position;
    const uint32_t size = ReadU32(header + 4);
    const uint64_t body = position + ChunkHeaderSize;
    if (!RangeInside(body, size, span.size())) return false;
    if (!visit(header, span.subspan(body, size))) return false;
    // Odd-sized bodies are followed by one pad byte; if that pad is the missing last byte, the
    // loop condition simply ends the walk.
    position = body + size + (size & 1);
  }
  return true;
}

struct AnimationHeader {
  uint32_t frameCount = 0;
  uint32_t stepCount = 0;
  uint32_t defaultJiffies = 0;
  uint32_t flags = 0;
};

struct FormChunks {
  std::optional<AnimationHeader> header;
  std::optional<std::span<const uint8_t>> rates;
  std::optional<std::span<const uint8_t>> sequence;
  std::optional<std::span<const uint8_t>> frameList;  // the "LIST" body after its "fram" type
};

bool CollectChunks(std::span<const uint8_t> form, FormChunks& chunks) {
  return ForEachChunk(form, [&](const uint8_t* id, std::span<const uint8_t> body) {
    // Each check on an already-filled field means the first chunk of each kind wins and later ones
    // are skipped.
    if (IdIs(id, "anih") && !chunks.header) {
      // The header fields are read at offsets 4, 8, 28 and 32 of the 36-byte record.
      if (body.size() < AnimationHeaderSize) return false;
      AnimationHeader header;
      header.frameCount = ReadU32(body.data() + 4);
      header.stepCount = ReadU32(body.data() + 8);
      header.defaultJiffies = ReadU32(body.data() + 28);
      header.flags = ReadU32(body.data() + 32);
      chunks.header = header;
    } else if (IdIs(id, "rate") && !chunks.rates) {
      chunks.rates = body;
    } else if (IdIs(id, "seq ") && !chunks.sequence) {
      chunks.sequence = body;
    } else if (IdIs(id, "LIST") && body.size() >= 4 && IdIs(body.data(), "fram") && !chunks.frameList) {
      chunks.frameList = body.subspan(4);
    }
    return true;
  });
}

// The first frameCount pictures of the "fram" list.
bool ReadPictures(std::span<const uint8_t> frameList, uint32_t frameCount, std::vector<CursorImage>& images) {
  uint64_t pixels = 0;
  const bool walked = ForEachChunk(frameList, [&](const uint8_t* id, std::span<const uint8_t> body) {
    // Chunks other than "icon", and icons beyond frameCount, are passed over without failing the
    // walk.
    if (!IdIs(id, "icon") || images.size() >= frameCount) return true;
    CursorImage image;
    if (!ReadIconCursor(body, image)) return false;
    pixels += static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height);
    // The limit applies to the total pixels of all pictures, not to each one alone.
    if (pixels > MaxCursorPixels) return false;
    images.push_back(std::move(image));
    return true;
  });
  // Fewer icons in the list than frameCount fails the read.
  return walked && images.size() == frameCount;
}

uint32_t JiffiesToMs(uint32_t jiffies) {
  // Zero counts as one jiffy, and the result is rounded to the nearest millisecond: 1 jiffy gives
  // (1000 + 30) / 60 = 17 ms, 10 jiffies give 10030 / 60 = 167 ms.
  const uint64_t ms = (std::max<uint64_t>(jiffies, 1) * 1000 + JiffiesPerSecond / 2) / JiffiesPerSecond;
  return static_cast<uint32_t>(std::min<uint64_t>(ms, UINT32_MAX));
}

bool BuildSteps(const FormChunks& chunks, const AnimationHeader& header, std::vector<CursorStep>& steps) {
  const bool sequenced = (header.flags & SequenceFlag) != 0;
  uint32_t stepCount = header.stepCount;
  // Without a sequence, a zero step count means one step per picture, in picture order.
  if (stepCount == 0 && !sequenced) stepCount = header.frameCount;
  if (stepCount == 0 || stepCount > MaxCursorSteps) return false;
  // Sequence and rate entries are 4 bytes each, and the tables must hold at least one entry per
  // step; extra entries are ignored.
  if (sequenced && (!chunks.sequence || chunks.sequence->size() / 4 < stepCount)) return false;
  if (!sequenced && stepCount > header.frameCount) return false;
  if (chunks.rates && chunks.rates->size() / 4 < stepCount) return false;
  steps.resize(stepCount);
  for (uint32_t i = 0; i < stepCount; ++i) {
    const uint32_t image = sequenced ? ReadU32(chunks.sequence->data() + size_t{i} * 4) : i;
    // A sequence entry naming a picture past frameCount fails the whole read.
    if (image >= header.frameCount) return false;
    // Without a "rate" chunk every step takes the header's default rate.
    const uint32_t jiffies = chunks.rates ? ReadU32(chunks.rates->data() + size_t{i} * 4) : header.defaultJiffies;
    steps[i] = CursorStep{image, JiffiesToMs(jiffies)};
  }
  return true;
}

}  // namespace

bool IsAnimatedCursorFile(std::span<const uint8_t> data) {
  // The form id sits at offset 8, after the 4-byte "RIFF" id and its 4-byte size.
  return data.size() >= FormHeaderSize && IdIs(data.data(), "RIFF") && IdIs(data.data() + 8, "ACON");
}

bool ReadAnimatedCursor(std::span<const uint8_t> data, CursorFrames& frames) {
  if (!IsAnimatedCursorFile(data)) return false;
  // The form ends where its size says, or at the end of the data when that comes first.
  const uint64_t formEnd = std::min<uint64_t>(uint64_t{ReadU32(data.data() + 4)} + ChunkHeaderSize, data.size());
  // A declared size below 4 would leave no room even for "ACON".
  if (formEnd < FormHeaderSize) return false;
  FormChunks chunks;
  if (!CollectChunks(data.subspan(FormHeaderSize, formEnd - FormHeaderSize), chunks)) return false;
  if (!chunks.header || !chunks.frameList) return false;
  const AnimationHeader& header = *chunks.header;
  // Only pictures stored as icon or cursor file images are read; without this flag the read fails.
  if ((header.flags & IconFramesFlag) == 0) return false;
  if (header.frameCount == 0 || header.frameCount > MaxCursorFrames) return false;
  CursorFrames decoded;
  // Steps are checked against the header before any picture is decoded.
  if (!BuildSteps(chunks, header, decoded.steps)) return false;
  if (!ReadPictures(*chunks.frameList, header.frameCount, decoded.images)) return false;
  frames = std::move(decoded);
  return true;
}

}  // namespace platform
