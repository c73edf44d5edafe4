// Surface loading from file images in memory: BMP, PNG and ".mvg", as colour or as alpha.
#include <cstring>
#include <new>
#include <utility>

#include "graphics/bmp_decoder.h"
#include "graphics/decoded_image.h"
#include "graphics/mvg_container.h"
#include "graphics/png_decoder.h"
#include "graphics/surface.h"

namespace graphics {
namespace {

// Decodes BMP, PNG and ".mvg" container images held in memory into a surface, either as its colour
// picture or as its alpha plane. Each loader picks a decoder function and passes it to
// DecodeColourImage or DecodeAlphaImage. These hand the decoder an ImageTarget that allocates
// storage and returns row pointers to write into. Colour decoding writes straight into the
// surface's planes. Alpha decoding fills a separate plane and then adopts or copies it, so it
// needs a colour plane first, which is why LoadMvg loads the colour block before the alpha block.
bool StartsWith(std::span<const uint8_t> data, size_t offset, const char* text) {
  size_t length = std::strlen(text);
  return data.size() >= offset + length && std::memcmp(data.data() + offset, text, length) == 0;
}

bool DecodeBmpFile(std::span<const uint8_t> data, ImageTarget& target) { return DecodeBmp(data, target); }
bool DecodePngFile(std::span<const uint8_t> data, ImageTarget& target) { return DecodePng(data, target); }
// A PNG block of a container, whose signature may read "GNP".
bool DecodePngBlock(std::span<const uint8_t> data, ImageTarget& target) {
  return DecodePng(data, target, PngSignature::AnyOrder);
}

}  // namespace

bool Surface::DecodeColourImage(std::span<const uint8_t> data, ImageDecoder decode) {
  // The planes are made in the surface and filled in place; their words are not cleared first, because
  // the decoder writes every one of them.
  class PlanesTarget final : public ImageTarget {
   public:
    explicit PlanesTarget(Surface& surface) : surface(surface) {}
    // The decoder calls this once it knows the size; 640 × 480 gives 307200 words per plane. An
    // allocation failure returns false, which fails the decode. Width and height are set only
    // after every resize has succeeded.
    bool Allocate(int32_t newWidth, int32_t newHeight, bool withAlpha) override {
      size_t count = static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight);
      try {
        surface.colourPlane.resize(count);
        if (withAlpha) surface.alphaPlane.resize(count);
      } catch (const std::bad_alloc&) {
        return false;
      }
      surface.width = newWidth;
      surface.height = newHeight;
      surface.bitsPerPixel = 32;
      return true;
    }
    uint32_t* PixelRow(int32_t y) override { return surface.Row(y); }
    uint32_t* AlphaRow(int32_t y) override { return surface.AlphaRow(y); }

   private:
    Surface& surface;
  };

  // On failure, Free is called again and the size fields saved just after this first Free are put
  // back.
  Free();
  int32_t oldWidth = width, oldHeight = height, oldBitsPerPixel = bitsPerPixel;
  PlanesTarget target(*this);
  if (!decode(data, target)) {
    Free();
    width = oldWidth;
    height = oldHeight;
    bitsPerPixel = oldBitsPerPixel;
    return false;
  }
  kind = alphaPlane.empty() ? SurfaceKind::Opaque : SurfaceKind::Alpha;
  return true;
}

bool Surface::DecodeAlphaImage(std::span<const uint8_t> data, ImageDecoder decode) {
  // The picture is decoded into a plane of its own, which becomes the alpha plane when it has the colour
  // plane's size; the picture's own alpha channel is not used.
  class PictureTarget final : public ImageTarget {
   public:
    bool Allocate(int32_t newWidth, int32_t newHeight, bool) override {
      try {
        pixels.resize(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight));
      } catch (const std::bad_alloc&) {
        return false;
      }
      width = newWidth;
      height = newHeight;
      return true;
    }
    uint32_t* PixelRow(int32_t y) override {
      return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    }
    uint32_t* AlphaRow(int32_t) override { return nullptr; }

    PixelPlane pixels;
    int32_t width = 0;
    int32_t height = 0;
  };

  // The decoded picture's size is compared with the colour plane's width and height, so a colour
  // plane must exist.
  if (!HasColourPlane()) return false;
  PictureTarget picture;
  if (!decode(data, picture)) return false;
  // Equal sizes move the decoded words in as they are; otherwise only the overlap is copied. A 120
  // × 40 picture over a 100 × 50 surface copies 40 rows of 100 words.
  if (picture.width == width && picture.height == height) {
    alphaPlane = std::move(picture.pixels);
  } else {
    if (!CreateAlphaPlane()) return false;
    int rows = picture.height < height ? picture.height : height;
    int columns = picture.width < width ? picture.width : width;
    for (int y = 0; y < rows; ++y)
      std::memcpy(AlphaRow(y), picture.PixelRow(y), static_cast<size_t>(columns) * 4);
  }
  kind = SurfaceKind::Alpha;
  return true;
}

// Free comes first, so data with no known signature leaves the surface freed and returns false.
// The PNG check starts at offset 1 because a PNG signature's first byte is not a letter.
bool Surface::LoadFromMemory(std::span<const uint8_t> data) {
  Free();
  if (StartsWith(data, 0, "BM")) return LoadBmp(data);
  if (StartsWith(data, 0, "MVG")) return LoadMvg(data);
  if (StartsWith(data, 1, "PNG")) return LoadPng(data);
  return false;
}

bool Surface::LoadBmp(std::span<const uint8_t> data) { return DecodeColourImage(data, DecodeBmpFile); }

bool Surface::LoadPng(std::span<const uint8_t> data) { return DecodeColourImage(data, DecodePngFile); }

bool Surface::LoadAlphaBmp(std::span<const uint8_t> data) { return DecodeAlphaImage(data, DecodeBmpFile); }

bool Surface::LoadAlphaPng(std::span<const uint8_t> data) { return DecodeAlphaImage(data, DecodePngFile); }

// Returning true for an unknown block lets LoadMvg carry on with the container's other blocks.
// "GNP" blocks go to the decoder that accepts either signature order.
bool Surface::LoadMvgImage(std::span<const uint8_t> block, bool asAlpha) {
  ImageDecoder decode = nullptr;
  if (StartsWith(block, 0, "BM"))
    decode = DecodeBmpFile;
  else if (StartsWith(block, 1, "PNG") || StartsWith(block, 1, "GNP"))
    decode = DecodePngBlock;
  else
    return true;  // neither image format: nothing is loaded and the container goes on
  return asAlpha ? DecodeAlphaImage(block, decode) : DecodeColourImage(block, decode);
}

// Any failed block frees the whole surface. Version 2 then replaces the kind that decoding set
// with ColourKey.
bool Surface::LoadMvg(std::span<const uint8_t> data) {
  MvgHeader header;
  bool ok = ReadMvgHeader(data, header);
  if (ok && header.colour.size != 0) ok = LoadMvgImage(MvgBlockBytes(data, header.colour), false);
  if (ok && header.alpha.size != 0)
    ok = HasColourPlane() && LoadMvgImage(MvgBlockBytes(data, header.alpha), true);
  if (!ok) {
    Free();
    return false;
  }
  if (header.frameTable.size != 0) frameTable.Load(MvgBlockBytes(data, header.frameTable));
  if (header.version == 2 && HasColourPlane()) kind = SurfaceKind::ColourKey;
  return true;
}

}  // namespace graphics
