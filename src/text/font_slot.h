// The ten font slots (`fontSlots`): the font description each slot draws story text with.
//
// This module holds the description part of a slot: its LOGFONT-shaped `logFont`, the cell width and
// line pitch that the line layout advances by, and the supersampling factor. Rendering is added beside it.
#pragma once

#include <array>
#include <cstdint>

namespace text {

constexpr int FontSlotCount = 10;
constexpr int FaceNameSize = 32;  // bytes of lfFaceName, terminating zero included

// A font as the scripts define it, laid out byte for byte like the Windows LOGFONTA record that
// "System.dat" stores (little-endian, 60 bytes).
struct LogFont {
  int32_t lfHeight = 0;  // glyph height in pixels at output size
  int32_t lfWidth = 0;   // width of a full-width character; 0 = the face's own proportions
  int32_t lfEscapement = 0;
  int32_t lfOrientation = 0;
  int32_t lfWeight = 0;
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = 0;  // 128 Shift-JIS, 134 GB2312
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  std::array<char, FaceNameSize> lfFaceName{};  // code-page bytes, zero-terminated; empty = default face
};
static_assert(sizeof(LogFont) == 60, "LogFont mirrors the 60-byte LOGFONTA record");

class FontSlot {
 public:
  // Height 24, the edition's character set, supersampling factor 2, cell width and line pitch 24.
  FontSlot();

  // Gives the slot its construction values again, with the character set of the edition selected now.
  void SetConstructionDefaults();

  LogFont logFont;
  int32_t superSampleFactor = 2;  // factor of the last rendering (4 or 1); 2 after construction
  int32_t cellWidth = 24;  // advance of a double-byte character (pixels); 0 or less: measure with the font
  int32_t linePitch = 24;  // advance from one text line to the next (pixels)
};

// The slots are constructed before main() selects the edition; WinMain calls this once the edition is
// known so that the slots carry its character set.
void InitFontSlots();

extern FontSlot fontSlots[FontSlotCount];

}  // namespace text
