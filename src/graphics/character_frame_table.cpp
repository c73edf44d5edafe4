/*
 * Reads a frame-table block into 32-byte records, then indexes characters by scanning for all-zero
 * separator records. Load calls Free first, so loading again replaces the table rather than
 * appending to it. The lookups return -1 or 0 for character numbers outside the table.
 */
#include "graphics/character_frame_table.h"

#include "platform/byte_fields.h"

namespace graphics {

bool IsSeparator(const CharacterFrame& frame) {
  return frame.x == 0 && frame.y == 0 && frame.width == 0 && frame.height == 0 && frame.duration == 0 &&
         frame.animationMode == 0 && frame.reserved == 0 && frame.control == 0;
}

void CharacterFrameTable::Load(std::span<const uint8_t> data) {
  Free();
  // A trailing partial record is dropped: 70 bytes give 2 records and leave 6 bytes unread.
  size_t count = data.size() / sizeof(CharacterFrame);
  records.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = data.data() + i * sizeof(CharacterFrame);
    CharacterFrame& frame = records[i];
    frame.x = platform::ReadI32(p);
    frame.y = platform::ReadI32(p + 4);
    frame.width = platform::ReadI32(p + 8);
    frame.height = platform::ReadI32(p + 12);
    frame.duration = platform::ReadI32(p + 16);
    frame.animationMode = platform::ReadI32(p + 20);
    frame.reserved = platform::ReadI32(p + 24);
    frame.control = platform::ReadI32(p + 28);
  }
  // Every separator ends one character (possibly empty); records after the last separator form one more.
  int32_t first = 0;
  // Records A, separator, separator, B give character 0 at record 0 with 1 frame, character 1 at
  // record 2 with 0 frames, and character 2 at record 3 with 1 frame.
  for (size_t i = 0; i < count; ++i) {
    if (!IsSeparator(records[i])) continue;
    firstRecord.push_back(first);
    frameCount.push_back(static_cast<int32_t>(i) - first);
    first = static_cast<int32_t>(i) + 1;
  }
  // A table that ends with a separator adds no trailing empty character, and empty data gives no
  // characters.
  if (static_cast<size_t>(first) < count) {
    firstRecord.push_back(first);
    frameCount.push_back(static_cast<int32_t>(count) - first);
  }
}

void CharacterFrameTable::Free() {
  records.clear();
  records.shrink_to_fit();
  firstRecord.clear();
  frameCount.clear();
}

int32_t CharacterFrameTable::FirstRecord(int32_t character) const {
  if (character < 0 || character >= CharacterCount()) return -1;
  return firstRecord[static_cast<size_t>(character)];
}

int32_t CharacterFrameTable::FrameCount(int32_t character) const {
  if (character < 0 || character >= CharacterCount()) return 0;
  return frameCount[static_cast<size_t>(character)];
}

}  // namespace graphics
