// Surface loading from file images in memory: BMP, PNG and ".mvg", as colour or as alpha.
#include <cstring>
#include <new>

#include "graphics/bmp_decoder.h"
#include "graphics/mvg_container.h"
#include "graphics/png_decoder.h"
#include "graphics/surface.h"

namespace graphics {
namespace {

bool StartsWith(std::span<const uint8_t> data, size_t offset, const char* text) {
  size_t length = std::strlen(text);
  return data.size() >= offset + length && std::memcmp(data.data() + offset, text, length) == 0;
}

}  // namespace

void Surface::AdoptImage(DecodedImage&& image) {
  Free();
  width = image.width;
  height = image.height;
  bitsPerPixel = 32;
  colourPlane = std::move(image.pixels);
  alphaPlane = std::move(image.alpha);
  kind = alphaPlane.empty() ? SurfaceKind::Opaque : SurfaceKind::Alpha;
}

bool Surface::TakeAlphaImage(const DecodedImage& image) {
  if (!CreateAlphaPlane()) return false;
  int rows = image.height < height ? image.height : height;
  int columns = image.width < width ? image.width : width;
  for (int y = 0; y < rows; ++y)
    std::memcpy(AlphaRow(y), image.pixels.data() + static_cast<size_t>(y) * image.width,
                static_cast<size_t>(columns) * 4);
  kind = SurfaceKind::Alpha;
  return true;
}

bool Surface::LoadFromMemory(std::span<const uint8_t> data) {
  Free();
  if (StartsWith(data, 0, "BM")) return LoadBmp(data);
  if (StartsWith(data, 0, "MVG")) return LoadMvg(data);
  if (StartsWith(data, 1, "PNG")) return LoadPng(data);
  return false;
}

bool Surface::LoadBmp(std::span<const uint8_t> data) {
  DecodedImage image;
  if (!DecodeBmp(data, image)) {
    Free();
    return false;
  }
  AdoptImage(std::move(image));
  return true;
}

bool Surface::LoadPng(std::span<const uint8_t> data) {
  DecodedImage image;
  if (!DecodePng(data, image)) {
    Free();
    return false;
  }
  AdoptImage(std::move(image));
  return true;
}

bool Surface::LoadAlphaBmp(std::span<const uint8_t> data) {
  DecodedImage image;
  if (!HasColourPlane() || !DecodeBmp(data, image)) return false;
  return TakeAlphaImage(image);
}

bool Surface::LoadAlphaPng(std::span<const uint8_t> data) {
  DecodedImage image;
  if (!HasColourPlane() || !DecodePng(data, image)) return false;
  return TakeAlphaImage(image);
}

bool Surface::LoadMvgImage(std::span<const uint8_t> block, bool asAlpha) {
  DecodedImage image;
  if (StartsWith(block, 0, "BM")) {
    if (!DecodeBmp(block, image)) return false;
  } else if (StartsWith(block, 1, "PNG") || StartsWith(block, 1, "GNP")) {
    if (!DecodePng(block, image, PngSignature::AnyOrder)) return false;
  } else {
    return true;  // neither image format: nothing is loaded and the container goes on
  }
  if (asAlpha) return TakeAlphaImage(image);
  AdoptImage(std::move(image));
  return true;
}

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
