#include "platform/png_reader.h"

#include <png.h>

#include <cstring>
#include <new>
#include <vector>

namespace platform {
namespace {

constexpr size_t SignatureBytes = 8;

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

PngColourType ColourTypeOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return PngColourType::Grey;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return PngColourType::GreyAlpha;
    case PNG_COLOR_TYPE_PALETTE: return PngColourType::Palette;
    case PNG_COLOR_TYPE_RGB: return PngColourType::Rgb;
    default: return PngColourType::RgbAlpha;
  }
}

void ReadPalette(png_structp png, png_infop info, PngRowLayout& layout) {
  png_colorp entries = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &entries, &count) == 0) count = 0;
  if (count > 256) count = 256;
  for (int i = 0; i < count; ++i)
    layout.palette[i] = (uint32_t{entries[i].red} << 16) | (uint32_t{entries[i].green} << 8) | entries[i].blue;
}

// Everything between setjmp and the return lives outside this frame, because a libpng error jumps back
// over the frames in between without running destructors. `rows` holds one row, or the whole image
// while the passes of an interlaced one arrive. The receiver is only called between library calls, so
// no jump ever crosses its frames.
bool ReadRows(png_structp png, png_infop info, MemorySource* source, uint32_t maxSide, PngHeader& header,
              PngRowLayout& layout, std::vector<uint8_t>& rows, PngRowReceiver& receiver) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, source, ReadPngFromMemory);
  png_set_sig_bytes(png, SignatureBytes);
  png_set_user_limits(png, maxSide, maxSide);
#ifdef PNG_HANDLE_AS_UNKNOWN_SUPPORTED
  // Text, profile and other metadata chunks carry nothing the picture needs, and libpng would allocate
  // whatever length their headers state before finding the file too short: they are skipped unread.
  static constexpr png_byte IgnoredChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0pCAL\0sCAL";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, IgnoredChunks, 8);
#endif
#ifdef PNG_CHECK_FOR_INVALID_INDEX_SUPPORTED
  // Indices beyond the palette are delivered rather than refused.
  png_set_check_for_invalid_index(png, 0);
#endif
  png_read_info(png, info);
  header.width = png_get_image_width(png, info);
  header.height = png_get_image_height(png, info);
  header.bitDepth = png_get_bit_depth(png, info);
  const int colourType = png_get_color_type(png, info);
  header.colourType = ColourTypeOf(colourType);
  header.channels = png_get_channels(png, info);
  if (!receiver.Accept(header)) return false;
  if (header.bitDepth == 16) png_set_strip_16(png);
  if (header.bitDepth < 8) png_set_packing(png);
  int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (colourType == PNG_COLOR_TYPE_PALETTE) ReadPalette(png, info, layout);
  layout.rowBytes = png_get_rowbytes(png, info);
  size_t channels = png_get_channels(png, info);
  if (layout.rowBytes < header.width * channels) return false;
  rows.resize(passes > 1 ? layout.rowBytes * header.height : layout.rowBytes);
  if (!receiver.Begin(header, layout)) return false;
  if (passes <= 1) {
    for (png_uint_32 y = 0; y < header.height; ++y) {
      png_read_row(png, rows.data(), nullptr);
      receiver.Row(y, rows.data());
    }
    return true;
  }
  // As png_read_image: every pass over every row, each pass adding its pixels to the rows.
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < header.height; ++y) png_read_row(png, rows.data() + layout.rowBytes * y, nullptr);
  for (png_uint_32 y = 0; y < header.height; ++y) receiver.Row(y, rows.data() + layout.rowBytes * y);
  return true;
}

}  // namespace

bool ReadPngImage(std::span<const uint8_t> data, uint32_t maxSide, PngRowReceiver& receiver) {
  if (data.size() < SignatureBytes) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  MemorySource source{data.data(), data.size(), SignatureBytes};
  PngHeader header;
  PngRowLayout layout;
  std::vector<uint8_t> rows;
  bool ok = false;
  try {
    ok = ReadRows(png, info, &source, maxSide, header, layout, rows, receiver);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

}  // namespace platform
