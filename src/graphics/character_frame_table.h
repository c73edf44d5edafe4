// The animation cells of a graphic: the frame records of an ".mvg" and their split into characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace graphics {

// One record of the frame table, as stored in the file (eight little-endian signed 32-bit integers).
struct CharacterFrame {
  int32_t x = 0;              // left edge of the cell; control 1: frame index to jump to; control 2: character
  int32_t y = 0;              // top edge of the cell
  int32_t width = 0;          // cell width in pixels
  int32_t height = 0;         // cell height in pixels
  int32_t duration = 0;       // display time in ms
  int32_t animationMode = 0;  // 0 keeps the sprite's mode, otherwise the mode from this frame on
  int32_t reserved = 0;       // not used
  int32_t control = 0;        // 0 show this cell, 1 jump, 2 switch character; others do nothing
};
static_assert(sizeof(CharacterFrame) == 32, "CharacterFrame mirrors the 32-byte file record");

// True for the all-zero record that ends the frame list of one character.
bool IsSeparator(const CharacterFrame& frame);

// The whole table as read (separators included) and, per character, its first record and frame count.
// Character 0 starts at record 0; character k starts just after the k-th separator and runs to the next
// separator or the end of the table. Two separators in a row end exactly one, empty, character.
class CharacterFrameTable {
 public:
  // Replaces the table by the records of a frame-table block; bytes after the last whole 32-byte record
  // are ignored. Never fails.
  void Load(std::span<const uint8_t> data);
  void Free();

  const std::vector<CharacterFrame>& Records() const { return records; }
  int32_t RecordCount() const { return static_cast<int32_t>(records.size()); }
  int32_t CharacterCount() const { return static_cast<int32_t>(firstRecord.size()); }
  // Index of the character's first record and its number of records (separator excluded); -1 and 0
  // for a character number outside 0..CharacterCount()-1.
  int32_t FirstRecord(int32_t character) const;
  int32_t FrameCount(int32_t character) const;

 private:
  std::vector<CharacterFrame> records;
  std::vector<int32_t> firstRecord;
  std::vector<int32_t> frameCount;
};

}  // namespace graphics
