// What the program keeps of a font slot beyond the run: its LOGFONT-shaped font, cell width and line
// pitch. "System.dat" and the save files store these; the slots themselves, which also render, belong to
// the text floor (text/font_slot.h) and hand their settings over as FontSettings.
#pragma once

#include <array>
#include <cstdint>

namespace core {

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

// One slot's kept settings.
struct FontSettings {
  LogFont logFont;
  int32_t cellWidth = 0;  // advance of a double-byte character (pixels)
  int32_t linePitch = 0;  // advance from one text line to the next (pixels)
};

// The settings of all ten slots, in slot order.
using FontSettingsTable = std::array<FontSettings, FontSlotCount>;

}  // namespace core
