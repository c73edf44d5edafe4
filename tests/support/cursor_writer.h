// Builds ".cur", ".ico" and ".ani" file images for tests, as a cursor editor would save them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// One picture of a cursor file. pixels are 0xAARRGGBB, rows top-down. The AND mask is 1 where alpha is
// 0; such a pixel keeps its colour bits, so 0x00000000 is transparent and 0x00FFFFFF inverts the screen.
// Depths 1, 4 and 8 get a palette of the picture's colours in order of appearance (black first), at most
// 2^bitCount of them; 24 bits store the colour only; 32 bits store the alpha too unless storeAlpha is
// false (zero alpha everywhere: the mask decides).
struct CursorPicture {
  int width = 0;
  int height = 0;
  int hotspotX = 0;
  int hotspotY = 0;
  int bitCount = 32;
  bool storeAlpha = true;
  bool png = false;  // store a PNG signature and a few bytes instead of a bitmap
  std::vector<uint32_t> pixels;
};

// Icon directory type of the file: 2 cursor, 1 icon.
std::vector<uint8_t> WriteCursorFile(const std::vector<CursorPicture>& pictures, uint16_t type = 2);

// The chunks of an animated cursor. Steps are written as given: "seq " when sequence is not empty (and the
// sequence flag then set), "rate" when rates is not empty.
struct AnimatedCursorParts {
  std::vector<std::vector<uint8_t>> frames;  // ".cur" file images, one "icon" chunk each
  std::vector<uint32_t> sequence;
  std::vector<uint32_t> rates;     // jiffies per step
  uint32_t defaultJiffies = 10;
  uint32_t stepCount = 0;          // 0: the sequence's length, else the number of frames
  uint32_t flags = 1;              // 1: the frames are icon file images; 2 is added with a sequence
  bool framesFirst = false;        // the "fram" list before "anih"
  bool extraChunks = false;        // an "INFO" list and an unknown odd-sized chunk
};
std::vector<uint8_t> WriteAnimatedCursorFile(const AnimatedCursorParts& parts);

// A w × h picture in one colour.
std::vector<uint32_t> FilledPixels(int width, int height, uint32_t pixel);

}  // namespace testsupport
