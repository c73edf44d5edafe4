// PNG images read through libpng from memory, row by row, into a receiver the caller supplies. Only our
// own types cross this header; the library stays inside png_reader.cpp.
//
// Every colour type and depth is delivered as one byte per sample: 16-bit samples are cut to their high
// byte, samples of 1 to 4 bits are unpacked one to a byte, colour samples come in R, G, B (, A) order.
// Interlaced images are gathered whole and then delivered row by row. Transparency chunks are not applied.
// Text, profile and other metadata chunks are skipped unread; palette indices beyond the palette are
// delivered as they are, not refused.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

enum class PngColourType : uint8_t { Grey, GreyAlpha, Palette, Rgb, RgbAlpha };

// The image as its header states it.
struct PngHeader {
  uint32_t width = 0;   // pixels
  uint32_t height = 0;  // pixels
  int bitDepth = 0;     // bits per sample as stored: 1, 2, 4, 8 or 16
  PngColourType colourType = PngColourType::Grey;
  int channels = 0;     // samples per pixel as stored
};

// The rows as they are delivered.
struct PngRowLayout {
  size_t rowBytes = 0;  // bytes of one delivered row, at least width × channels
  // Palette images: the palette's pixel words (0x00RRGGBB), 0 beyond its end; all 0 for other images.
  std::array<uint32_t, 256> palette{};
};

class PngRowReceiver {
 public:
  virtual ~PngRowReceiver() = default;
  // Once the header is read: false refuses the image before anything is allocated for it.
  [[nodiscard]] virtual bool Accept(const PngHeader& header) = 0;
  // Before the first row: false refuses the image (the receiver could not make room for it).
  [[nodiscard]] virtual bool Begin(const PngHeader& header, const PngRowLayout& layout) = 0;
  // Row y of the image (0 the top row), layout.rowBytes bytes, borrowed for the call only.
  virtual void Row(uint32_t y, const uint8_t* row) = 0;
};

// Reads the image whose 8-byte signature starts data; the caller has checked the signature (libpng starts
// after it). Images wider or taller than maxSide pixels are refused. False for data that is not a complete
// PNG image (a short read is an error), for a refusal of the receiver, and when memory is short; rows
// already delivered stay with the receiver.
[[nodiscard]] bool ReadPngImage(std::span<const uint8_t> data, uint32_t maxSide, PngRowReceiver& receiver);

}  // namespace platform
