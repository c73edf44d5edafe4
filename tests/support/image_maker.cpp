/*
 * Writes test picture files byte by byte. MakeBmp lays out the file header, the core or longer
 * info header, optional bit-field masks and the colour table, then rows that PackRow packs or
 * EncodeRleRow run-length encodes. MakePng packs sample rows itself and hands them to libpng's
 * writer, which collects its output in a vector. MakeMvg places up to three blocks after a fixed
 * 64-byte header. BMP and MVG fields are little-endian through PutLe16 and PutLe32, while 16-bit
 * PNG samples are big-endian.
 */
#include "image_maker.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace {

// Stores the low 16 bits of value at offset, low byte first; higher bits are dropped, which
// PutLe32 relies on when it calls this twice.
void PutLe16(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Packs one row of indices MSB first at the given depth, padded to 32 bits.
std::vector<uint8_t> PackRow(const uint32_t* values, int32_t width, uint16_t bitCount) {
  // Each row is padded to a multiple of 4 bytes: width 3 at 4 bits is 12 bits, (12 + 31) / 32 = 1
  // word, so 4 bytes with the unused bits left 0.
  size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
  std::vector<uint8_t> row(stride, 0);
  for (int32_t x = 0; x < width; ++x) {
    uint32_t v = values[x];
    switch (bitCount) {
      case 1:
      case 4:
      case 8: {
        size_t bit = static_cast<size_t>(x) * bitCount;
        // Masks the index to the depth and shifts it into its slot from the high end of the byte;
        // at depth 4, x = 1 gives bit 4 and shift 8 - 4 - 4 = 0, the low nibble.
        row[bit / 8] |= static_cast<uint8_t>((v & ((1u << bitCount) - 1)) << (8 - bitCount - bit % 8));
        break;
      }
      case 16:
        PutLe16(row, static_cast<size_t>(x) * 2, v);
        break;
      case 24:
        row[x * 3] = static_cast<uint8_t>(v);
        row[x * 3 + 1] = static_cast<uint8_t>(v >> 8);
        row[x * 3 + 2] = static_cast<uint8_t>(v >> 16);
        break;
      // Any other depth, normally 32, stores one whole little-endian word per pixel.
      default:
        PutLe32(row, static_cast<size_t>(x) * 4, v);
        break;
    }
  }
  return row;
}

// RLE8 or RLE4 of one row: runs of one index for repeats, absolute runs for at least three differing
// indices, single runs otherwise; the row ends with an end-of-line code.
void EncodeRleRow(const uint32_t* values, int32_t width, bool four, std::vector<uint8_t>& out) {
  int32_t x = 0;
  while (x < width) {
    int32_t run = 1;
    while (x + run < width && run < 255 && values[x + run] == values[x]) ++run;
    if (run >= 2) {
      // In RLE4 the run byte carries the index in both nibbles, so the decoder's alternating
      // nibbles all give the same index.
      uint8_t v = static_cast<uint8_t>(four ? (values[x] << 4) | values[x] : values[x]);
      out.push_back(static_cast<uint8_t>(run));
      out.push_back(v);
      x += run;
      continue;
    }
    int32_t literal = 1;
    // Extends the literal while the next pair differs, so it stops before a pair that can begin a
    // repeat run; it is capped at 254.
    while (x + literal < width && literal < 254 &&
           (x + literal + 1 >= width || values[x + literal] != values[x + literal + 1]))
      ++literal;
    // Counts 0, 1 and 2 after a 0 byte are the format's end-of-line, end-of-picture and delta
    // escapes, so an absolute run needs at least 3 values.
    if (literal < 3) {
      uint8_t v = static_cast<uint8_t>(four ? (values[x] << 4) : values[x]);
      out.push_back(1);
      out.push_back(v);
      x += 1;
      continue;
    }
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(literal));
    size_t bytes = four ? (static_cast<size_t>(literal) + 1) / 2 : static_cast<size_t>(literal);
    size_t start = out.size();
    // Absolute data is padded to an even byte count; an RLE4 literal of 5 takes 3 bytes plus 1 pad
    // byte.
    out.resize(start + bytes + (bytes & 1), 0);
    for (int32_t i = 0; i < literal; ++i) {
      if (four)
        out[start + i / 2] |= static_cast<uint8_t>((values[x + i] & 0xF) << ((i & 1) ? 0 : 4));
      else
        out[start + i] = static_cast<uint8_t>(values[x + i]);
    }
    x += literal;
  }
  // 0, 0 ends the row.
  out.push_back(0);
  out.push_back(0);
}

}  // namespace

void PutLe32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  PutLe16(bytes, offset, value);
  PutLe16(bytes, offset + 2, value >> 16);
}

std::vector<uint8_t> MakeBmp(const BmpPicture& picture) {
  bool core = picture.headerSize == 12;
  size_t entrySize = core ? 3 : 4;
  // With a 40-byte header, bit-field compression stores the three masks right after it, moving the
  // colour table 12 bytes on. The longer headers hold the masks inside themselves.
  size_t masksAfterHeader = picture.compression == 3 && picture.headerSize == 40 ? 12 : 0;
  size_t paletteOffset = 14 + picture.headerSize + masksAfterHeader;
  // A core header has no colour count: its table always has 2^depth entries.
  std::vector<uint32_t> palette = picture.palette;
  if (core && picture.bitCount <= 8) palette.resize(size_t{1} << picture.bitCount, 0);
  size_t pixelOffset = paletteOffset + palette.size() * entrySize;

  std::vector<uint8_t> pixels = picture.pixelData;
  if (pixels.empty()) {
    // Stored rows run from the bottom of the picture unless the file is top-down.
    for (int32_t row = 0; row < picture.height; ++row) {
      int32_t y = picture.topDown ? row : picture.height - 1 - row;
      const uint32_t* values = picture.values.data() + static_cast<size_t>(y) * picture.width;
      if (picture.compression == 1 || picture.compression == 2) {
        EncodeRleRow(values, picture.width, picture.compression == 2, pixels);
      } else {
        std::vector<uint8_t> packed = PackRow(values, picture.width, picture.bitCount);
        pixels.insert(pixels.end(), packed.begin(), packed.end());
      }
    }
    // 0, 1 after the last row marks the end of the picture.
    if (picture.compression == 1 || picture.compression == 2) {
      pixels.push_back(0);
      pixels.push_back(1);
    }
  }

  // The file is sized up front and zero-filled, so fields not written below, such as the
  // resolutions, stay 0.
  std::vector<uint8_t> file(pixelOffset + pixels.size(), 0);
  file[0] = 'B';
  file[1] = 'M';
  PutLe32(file, 2, static_cast<uint32_t>(file.size()));
  PutLe32(file, 10, static_cast<uint32_t>(pixelOffset));
  PutLe32(file, 14, picture.headerSize);
  // Top-down files store a negative height; in a core header the 16-bit store keeps its low half,
  // the 16-bit two's complement.
  int32_t storedHeight = picture.topDown ? -picture.height : picture.height;
  if (core) {
    PutLe16(file, 18, static_cast<uint32_t>(picture.width));
    PutLe16(file, 20, static_cast<uint32_t>(storedHeight));
    PutLe16(file, 22, 1);
    PutLe16(file, 24, picture.bitCount);
  } else {
    PutLe32(file, 18, static_cast<uint32_t>(picture.width));
    PutLe32(file, 22, static_cast<uint32_t>(storedHeight));
    PutLe16(file, 26, 1);
    PutLe16(file, 28, picture.bitCount);
    PutLe32(file, 30, picture.compression);
    PutLe32(file, 34, static_cast<uint32_t>(pixels.size()));
    // Colours used is the table's length, so an empty table leaves it 0.
    PutLe32(file, 46, static_cast<uint32_t>(palette.size()));
    // Masks go at 54, directly after a 40-byte header or in the matching slots of a 52-byte or
    // longer header; the alpha mask at 66 is written only from 56 bytes on.
    if (picture.compression == 3 || picture.headerSize >= 52) {
      for (int i = 0; i < 3; ++i) PutLe32(file, 54 + 4 * i, picture.masks[i]);
      if (picture.headerSize >= 56) PutLe32(file, 66, picture.masks[3]);
    }
  }
  for (size_t i = 0; i < palette.size(); ++i) {
    uint32_t c = palette[i];
    // Entries are stored blue, green, red from 0x00RRGGBB; the fourth byte of a 4-byte entry stays
    // 0.
    file[paletteOffset + i * entrySize] = static_cast<uint8_t>(c);
    file[paletteOffset + i * entrySize + 1] = static_cast<uint8_t>(c >> 8);
    file[paletteOffset + i * entrySize + 2] = static_cast<uint8_t>(c >> 16);
  }
  std::memcpy(file.data() + pixelOffset, pixels.data(), pixels.size());
  return file;
}

// Values are gathered top-down; MakeBmp's defaults then give a 24-bit, uncompressed, bottom-up
// file with a 40-byte header.
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, const std::function<uint32_t(int, int)>& pixel) {
  BmpPicture picture;
  picture.width = width;
  picture.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.values.push_back(pixel(x, y));
  return MakeBmp(picture);
}

namespace {

// libpng's write callback appends each piece of output to the vector given as the io pointer.
void WriteToVector(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// Samples per pixel for each colour type; grey and palette fall to the default of 1.
int ChannelsOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

}  // namespace

std::vector<uint8_t> MakePng(const PngPicture& picture) {
  int channels = ChannelsOf(picture.colourType);
  // Packed row length in bytes, rounded up: width 3 of grey at 2 bits is 6 bits, which gives 1
  // byte.
  size_t rowBytes = (static_cast<size_t>(picture.width) * channels * picture.bitDepth + 7) / 8;
  std::vector<std::vector<uint8_t>> rows(picture.height, std::vector<uint8_t>(rowBytes, 0));
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (size_t i = 0; i < static_cast<size_t>(picture.width) * channels; ++i) {
      // Samples are read with a row stride of width × channels.
      uint32_t v = picture.samples[y * picture.width * channels + i];
      // 16-bit samples are stored high byte first as PNG requires. Depths below 8 are packed from
      // the high bits as in PackRow, without masking v.
      if (picture.bitDepth == 16) {
        rows[y][i * 2] = static_cast<uint8_t>(v >> 8);
        rows[y][i * 2 + 1] = static_cast<uint8_t>(v);
      } else if (picture.bitDepth == 8) {
        rows[y][i] = static_cast<uint8_t>(v);
      } else {
        size_t bit = i * picture.bitDepth;
        rows[y][bit / 8] |= static_cast<uint8_t>(v << (8 - picture.bitDepth - bit % 8));
      }
    }
  }

  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here; the structs are freed and the failure becomes an
  // exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("MakePng: libpng refused the picture");
  }
  png_set_write_fn(png, &out, WriteToVector, FlushNothing);
#ifdef PNG_CHECK_FOR_INVALID_INDEX_SUPPORTED
  png_set_check_for_invalid_index(png, 0);  // tests write indices beyond the palette on purpose
#endif
  png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colourType,
               picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // Converts each 0x00RRGGBB entry to libpng's red, green, blue triple.
  for (uint32_t c : picture.palette)
    palette.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8), static_cast<png_byte>(c)});
  // A PLTE chunk is written whenever a palette is given, whatever the colour type.
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(png, info);
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  // png_write_image runs the Adam7 passes itself when interlacing is set.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> FrameTableBytes(const std::vector<FrameRecord>& records) {
  // Each record is 8 fields of 4 bytes, 32 bytes in all, stored in order with no header or count.
  std::vector<uint8_t> bytes(records.size() * 32, 0);
  for (size_t r = 0; r < records.size(); ++r)
    for (size_t i = 0; i < 8; ++i) PutLe32(bytes, r * 32 + i * 4, static_cast<uint32_t>(records[r][i]));
  return bytes;
}

std::vector<uint8_t> MakeMvg(const MvgPicture& picture) {
  // The tag goes at 0, the version at 6 and the header size field at 8; the rest of the 64 bytes
  // stays 0 unless a block is placed.
  std::vector<uint8_t> file(64, 0);
  std::memcpy(file.data(), "MVG", 3);
  PutLe16(file, 6, picture.version);
  PutLe32(file, 8, picture.headerSize);
  const std::vector<uint8_t>* blocks[] = {&picture.colour, &picture.alpha, &picture.frameTable};
  for (size_t i = 0; i < 3; ++i) {
    if (blocks[i]->empty()) continue;
    // A present block's offset is the current file length, so blocks follow the header back to
    // back. Block i's offset and size fields sit at 0x28 + 8i and 0x2C + 8i, matching the header's
    // named constants.
    PutLe32(file, 0x28 + i * 8, static_cast<uint32_t>(file.size()));
    PutLe32(file, 0x2C + i * 8, static_cast<uint32_t>(blocks[i]->size()));
    file.insert(file.end(), blocks[i]->begin(), blocks[i]->end());
  }
  return file;
}
