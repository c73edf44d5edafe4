#include "graphics/png_decoder.h"

#include <png.h>

#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/surface.h"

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

// The memory source behind libpng's read callback.
struct MemorySource {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t position = 0;
};

void ReadPngFromMemory(png_structp png, png_bytep destination, size_t length) {
  auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
  if (length > source->size - source->position) png_error(png, "Read Error");
  std::memcpy(destination, source->data + source->position, length);
  source->position += length;
}

[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// What the rows hold after libpng's transformations: one byte per sample, B, G, R order for colour.
struct RowFormat {
  int colourType = 0;
  int bitDepth = 0;  // as stored in the file, before the transformations
  size_t rowBytes = 0;
  std::array<uint32_t, 256> palette{};
  int paletteCount = 0;
};

void ConvertRows(const std::vector<uint8_t>& rows, const RowFormat& format, DecodedImage& image) {
  size_t width = static_cast<size_t>(image.width);
  bool withAlpha = format.colourType == PNG_COLOR_TYPE_GRAY_ALPHA || format.colourType == PNG_COLOR_TYPE_RGB_ALPHA;
  if (withAlpha) image.alpha.resize(image.pixels.size());
  int greyMax = format.bitDepth < 8 ? (1 << format.bitDepth) - 1 : 255;
  for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
    const uint8_t* in = rows.data() + y * format.rowBytes;
    uint32_t* out = image.pixels.data() + y * width;
    for (size_t x = 0; x < width; ++x) {
      uint32_t pixel = 0, opacity = 255;
      switch (format.colourType) {
        case PNG_COLOR_TYPE_GRAY: {
          uint32_t level = static_cast<uint32_t>(in[x] * 255 / greyMax);
          pixel = level * 0x010101u;
          break;
        }
        case PNG_COLOR_TYPE_GRAY_ALPHA:
          opacity = in[x * 2 + 1];
          pixel = (in[x * 2] * 0x010101u) | (opacity << 24);
          break;
        case PNG_COLOR_TYPE_PALETTE:
          pixel = in[x] < format.paletteCount ? format.palette[in[x]] : 0;
          break;
        case PNG_COLOR_TYPE_RGB:
          pixel = (uint32_t{in[x * 3 + 2]} << 16) | (uint32_t{in[x * 3 + 1]} << 8) | in[x * 3];
          break;
        default:  // RGB with alpha, delivered as B, G, R, A
          opacity = in[x * 4 + 3];
          pixel = (opacity << 24) | (uint32_t{in[x * 4 + 2]} << 16) | (uint32_t{in[x * 4 + 1]} << 8) | in[x * 4];
          break;
      }
      out[x] = pixel;
      if (withAlpha) image.alpha[y * width + x] = (opacity << 24) | ((255 - opacity) * 0x010101u);
    }
  }
}

// Everything between setjmp and the return lives outside this frame, because a libpng error jumps back
// over the frames in between without running destructors.
bool ReadPng(png_structp png, png_infop info, MemorySource* source, RowFormat& format, std::vector<uint8_t>& rows,
             std::vector<png_bytep>& rowPointers, DecodedImage& image) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, source, ReadPngFromMemory);
  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, MaxSurfaceSide, MaxSurfaceSide);
#ifdef PNG_CHECK_FOR_INVALID_INDEX_SUPPORTED
  // Indices beyond the palette are looked up as colour 0 rather than refused.
  png_set_check_for_invalid_index(png, 0);
#endif
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  format.bitDepth = png_get_bit_depth(png, info);
  format.colourType = png_get_color_type(png, info);
  if (!SurfaceSizeAllowed(width, height)) return false;
  if (format.bitDepth == 16) png_set_strip_16(png);
  if (format.bitDepth < 8) png_set_packing(png);
  if (format.colourType == PNG_COLOR_TYPE_RGB || format.colourType == PNG_COLOR_TYPE_RGB_ALPHA) png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (format.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &entries, &count) == 0) count = 0;
    format.paletteCount = count < 256 ? count : 256;
    for (int i = 0; i < format.paletteCount; ++i)
      format.palette[i] = (uint32_t{entries[i].red} << 16) | (uint32_t{entries[i].green} << 8) | entries[i].blue;
  }
  format.rowBytes = png_get_rowbytes(png, info);
  size_t channels = png_get_channels(png, info);
  if (format.rowBytes < width * channels) return false;
  rows.resize(format.rowBytes * height);
  rowPointers.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rowPointers[y] = rows.data() + format.rowBytes * y;
  png_read_image(png, rowPointers.data());
  image.width = static_cast<int32_t>(width);
  image.height = static_cast<int32_t>(height);
  image.pixels.resize(static_cast<size_t>(width) * height);
  return true;
}

}  // namespace

bool DecodePng(std::span<const uint8_t> data, DecodedImage& image, PngSignature signature) {
  image = {};
  if (!SignatureMatches(data, signature)) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // The signature was checked above (it may read "GNP"); libpng starts after it.
  MemorySource source{data.data(), data.size(), 8};
  RowFormat format;
  std::vector<uint8_t> rows;
  std::vector<png_bytep> rowPointers;
  bool ok = false;
  try {
    ok = ReadPng(png, info, &source, format, rows, rowPointers, image);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (ok) ConvertRows(rows, format, image);
  if (!ok) image = {};
  return ok;
}

}  // namespace graphics
