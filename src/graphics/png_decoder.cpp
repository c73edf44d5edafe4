#include "graphics/png_decoder.h"

#include <png.h>

#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/pixel_rows.h"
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

// Deflate makes at most 1032 bytes of one compressed byte (a 258-byte match coded in two bits), so a file
// holds the pixels of a picture only when their bytes, row filters not counted, come to at most 1032 times
// its size. A header that promises more is refused before its planes and rows are allocated: they could
// never arrive, and a few bytes must not make the decoder take hundreds of megabytes.
constexpr uint64_t MaxInflateRatio = 1032;

bool PixelsCanFit(uint64_t width, uint64_t height, uint64_t bitsPerPixel, uint64_t fileSize) {
  return (width * height * bitsPerPixel + 7) / 8 <= MaxInflateRatio * fileSize;
}

[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// What the rows hold after libpng's transformations: one byte per sample (16-bit samples cut to their
// high byte, samples of 1 to 4 bits one to a byte), colour samples in R, G, B order.
struct RowFormat {
  int colourType = 0;
  int bitDepth = 0;  // as stored in the file, before the transformations
  size_t rowBytes = 0;
  pixel_rows::Stores stores = pixel_rows::Stores::Cached;
  // Palette images: the palette's pixel words, 0 beyond its end. Grey images of 1 to 4 bits: the level
  // of each value spread over 0..255.
  std::array<uint32_t, 256> table{};
};

void ConvertRow(const uint8_t* in, const RowFormat& format, uint32_t* pixels, uint32_t* alpha, size_t width) {
  switch (format.colourType) {
    case PNG_COLOR_TYPE_GRAY:
      if (format.bitDepth < 8)
        pixel_rows::FromIndices(in, pixels, width, format.table.data(), format.stores);
      else
        pixel_rows::FromGrey(in, pixels, width, format.stores);
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      pixel_rows::FromGreyAlpha(in, pixels, alpha, width, format.stores);
      break;
    case PNG_COLOR_TYPE_PALETTE:
      pixel_rows::FromIndices(in, pixels, width, format.table.data(), format.stores);
      break;
    case PNG_COLOR_TYPE_RGB:
      pixel_rows::FromRgb(in, pixels, width, format.stores);
      break;
    default:  // RGB with alpha
      pixel_rows::FromRgba(in, pixels, alpha, width, format.stores);
      break;
  }
}

void FillTable(png_structp png, png_infop info, RowFormat& format) {
  if (format.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &entries, &count) == 0) count = 0;
    if (count > 256) count = 256;
    for (int i = 0; i < count; ++i)
      format.table[i] = (uint32_t{entries[i].red} << 16) | (uint32_t{entries[i].green} << 8) | entries[i].blue;
  } else if (format.colourType == PNG_COLOR_TYPE_GRAY && format.bitDepth < 8) {
    uint32_t greyMax = (1u << format.bitDepth) - 1;
    for (uint32_t level = 0; level <= greyMax; ++level) format.table[level] = (level * 255 / greyMax) * 0x010101u;
  }
}

// Everything between setjmp and the return lives outside this frame, because a libpng error jumps back
// over the frames in between without running destructors. `rows` holds one row, or the whole image
// while the passes of an interlaced one arrive.
bool ReadPng(png_structp png, png_infop info, MemorySource* source, RowFormat& format, std::vector<uint8_t>& rows,
             ImageTarget& target) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, source, ReadPngFromMemory);
  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, MaxSurfaceSide, MaxSurfaceSide);
#ifdef PNG_HANDLE_AS_UNKNOWN_SUPPORTED
  // Text, profile and other metadata chunks carry nothing the picture needs, and libpng would allocate
  // whatever length their headers state before finding the file too short: they are skipped unread.
  static constexpr png_byte IgnoredChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0pCAL\0sCAL";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, IgnoredChunks, 8);
#endif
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
  const uint64_t bitsPerPixel = static_cast<uint64_t>(format.bitDepth) * png_get_channels(png, info);
  if (!PixelsCanFit(width, height, bitsPerPixel, source->size)) return false;
  format.stores = pixel_rows::StoresFor(width, height);
  if (format.bitDepth == 16) png_set_strip_16(png);
  if (format.bitDepth < 8) png_set_packing(png);
  int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  FillTable(png, info, format);
  format.rowBytes = png_get_rowbytes(png, info);
  size_t channels = png_get_channels(png, info);
  if (format.rowBytes < width * channels) return false;
  bool withAlpha = (format.colourType & PNG_COLOR_MASK_ALPHA) != 0;
  rows.resize(passes > 1 ? format.rowBytes * height : format.rowBytes);
  if (!target.Allocate(static_cast<int32_t>(width), static_cast<int32_t>(height), withAlpha)) return false;
  if (passes <= 1) {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, rows.data(), nullptr);
      auto row = static_cast<int32_t>(y);
      ConvertRow(rows.data(), format, target.PixelRow(row), target.AlphaRow(row), width);
    }
    return true;
  }
  // As png_read_image: every pass over every row, each pass adding its pixels to the rows.
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, rows.data() + format.rowBytes * y, nullptr);
  for (png_uint_32 y = 0; y < height; ++y) {
    auto row = static_cast<int32_t>(y);
    ConvertRow(rows.data() + format.rowBytes * y, format, target.PixelRow(row), target.AlphaRow(row), width);
  }
  return true;
}

}  // namespace

bool DecodePng(std::span<const uint8_t> data, ImageTarget& target, PngSignature signature) {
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
  bool ok = false;
  try {
    ok = ReadPng(png, info, &source, format, rows, target);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  pixel_rows::FinishStores(format.stores);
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
