#include "graphics/png_decoder.h"

#include <array>
#include <cstring>

#include "graphics/pixel_rows.h"
#include "graphics/surface.h"
#include "platform/png_reader.h"

namespace graphics {
namespace {

constexpr std::array<uint8_t, 8> Signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool SignatureMatches(std::span<const uint8_t> data, PngSignature signature) {
  if (data.size() < Signature.size()) return false;
  if (std::memcmp(data.data(), Signature.data(), Signature.size()) == 0) return true;
  if (signature != PngSignature::AnyOrder) return false;
  return data[0] == Signature[0] && data[1] == 'G' && data[2] == 'N' && data[3] == 'P' &&
         std::memcmp(data.data() + 4, Signature.data() + 4, 4) == 0;
}

// Deflate makes at most 1032 bytes of one compressed byte (a 258-byte match coded in two bits), so a file
// holds the pixels of a picture only when their bytes, row filters not counted, come to at most 1032 times
// its size. A header that promises more is refused before its planes and rows are allocated: they could
// never arrive, and a few bytes must not make the decoder take hundreds of megabytes.
constexpr uint64_t MaxInflateRatio = 1032;

bool PixelsCanFit(uint64_t width, uint64_t height, uint64_t bitsPerPixel, uint64_t fileSize) {
  return (width * height * bitsPerPixel + 7) / 8 <= MaxInflateRatio * fileSize;
}

// Turns the rows the reader delivers (one byte per sample, R, G, B order) into the target's planes, one
// by one, straight into their final place.
class PlaneWriter final : public platform::PngRowReceiver {
 public:
  PlaneWriter(ImageTarget& target, uint64_t fileSize) : target(target), fileSize(fileSize) {}

  bool Accept(const platform::PngHeader& header) override {
    if (!SurfaceSizeAllowed(header.width, header.height)) return false;
    const uint64_t bitsPerPixel = static_cast<uint64_t>(header.bitDepth) * header.channels;
    if (!PixelsCanFit(header.width, header.height, bitsPerPixel, fileSize)) return false;
    stores = pixel_rows::StoresFor(header.width, header.height);
    return true;
  }

  bool Begin(const platform::PngHeader& header, const platform::PngRowLayout& layout) override {
    colourType = header.colourType;
    width = header.width;
    if (colourType == platform::PngColourType::Palette) {
      table = layout.palette;
    } else if (colourType == platform::PngColourType::Grey && header.bitDepth < 8) {
      // Grey levels of 1 to 4 bits spread evenly over 0..255.
      const uint32_t greyMax = (1u << header.bitDepth) - 1;
      for (uint32_t level = 0; level <= greyMax; ++level) table[level] = (level * 255 / greyMax) * 0x010101u;
    }
    greyIndexed = colourType == platform::PngColourType::Grey && header.bitDepth < 8;
    const bool withAlpha =
        colourType == platform::PngColourType::GreyAlpha || colourType == platform::PngColourType::RgbAlpha;
    return target.Allocate(static_cast<int32_t>(header.width), static_cast<int32_t>(header.height), withAlpha);
  }

  void Row(uint32_t y, const uint8_t* in) override {
    const auto row = static_cast<int32_t>(y);
    uint32_t* pixels = target.PixelRow(row);
    uint32_t* alpha = target.AlphaRow(row);
    switch (colourType) {
      case platform::PngColourType::Grey:
        if (greyIndexed)
          pixel_rows::FromIndices(in, pixels, width, table.data(), stores);
        else
          pixel_rows::FromGrey(in, pixels, width, stores);
        break;
      case platform::PngColourType::GreyAlpha:
        pixel_rows::FromGreyAlpha(in, pixels, alpha, width, stores);
        break;
      case platform::PngColourType::Palette:
        pixel_rows::FromIndices(in, pixels, width, table.data(), stores);
        break;
      case platform::PngColourType::Rgb:
        pixel_rows::FromRgb(in, pixels, width, stores);
        break;
      case platform::PngColourType::RgbAlpha:
        pixel_rows::FromRgba(in, pixels, alpha, width, stores);
        break;
    }
  }

  pixel_rows::Stores Stores() const { return stores; }

 private:
  ImageTarget& target;
  uint64_t fileSize = 0;
  pixel_rows::Stores stores = pixel_rows::Stores::Cached;
  platform::PngColourType colourType = platform::PngColourType::Grey;
  bool greyIndexed = false;
  size_t width = 0;
  // Palette images: the palette's pixel words, 0 beyond its end. Grey images of 1 to 4 bits: the level of
  // each value spread over 0..255.
  std::array<uint32_t, 256> table{};
};

}  // namespace

bool DecodePng(std::span<const uint8_t> data, ImageTarget& target, PngSignature signature) {
  if (!SignatureMatches(data, signature)) return false;
  // The signature was checked here (it may read "GNP"); the reader starts after it.
  PlaneWriter writer(target, data.size());
  const bool ok = platform::ReadPngImage(data, MaxSurfaceSide, writer);
  pixel_rows::FinishStores(writer.Stores());
  return ok;
}

bool DecodePng(std::span<const uint8_t> data, DecodedImage& image, PngSignature signature) {
  image = {};
  DecodedImageTarget target(image);
  if (DecodePng(data, static_cast<ImageTarget&>(target), signature)) return true;
  image = {};
  return false;
}

}  // namespace graphics
