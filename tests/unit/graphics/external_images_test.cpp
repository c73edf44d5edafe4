// File images made by another tool: ImageMagick's convert writes a table of BMP and PNG variants of one
// small synthetic picture, and our decoders (and the surface loader over them) must give, pixel by pixel,
// what ImageMagick itself reads back from the same file.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/bmp_decoder.h"
#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "graphics/surface.h"
#include "support/temp_folder.h"

using graphics::DecodeBmp;
using graphics::DecodedImage;
using graphics::DecodePng;
using graphics::Surface;
using graphics::SurfaceKind;

namespace {

namespace fs = std::filesystem;

// An odd width, so that BMP rows of every depth need padding and sub-byte PNG rows end mid-byte.
constexpr int Width = 13;
constexpr int Height = 7;

enum class Format { Bmp, Png };

// The synthetic picture a variant starts from.
enum class Source {
  Rgba8,   // 8 bits per channel, varied colours and opacities (fully transparent and opaque among them)
  Rgba16,  // 16 bits per channel, with low bytes on both sides of 0x80 so that rounding and cutting differ
};

// What the file holds of transparency, and where our decoder gives it.
enum class Alpha {
  None,        // none: ImageMagick reads it opaque; our pixels' fourth byte is 0 and there is no alpha plane
  FourthByte,  // BMP alpha bits: the opacity comes in the pixels' fourth byte, no alpha plane
  Plane,       // PNG alpha channel: the opacity in the fourth byte and the alpha plane (255 - opacity)
  NotApplied,  // PNG tRNS chunk: our decoder leaves transparency chunks out by design; colours compared only
};

struct ExternalCase {
  const char* name;
  Format format;
  Source source;
  const char* options;  // convert options between the source picture and the output file
  const char* coder;    // the output coder, e.g. "bmp3" or "PNG8"
  // What the file must be, read from its headers, so that a change in the writer cannot silently turn a
  // variant into another one.
  const char* shape;
  Alpha alpha;
  // The decoder refuses this variant: the decode is expected to fail.
  bool knownRefusal = false;
  // Red, green, blue, alpha: the width of the BMP bit fields that ImageMagick reads unspread (0 for the
  // others). ImageMagick spreads 5- and 6-bit fields over 0..255 by repeating their bits, as our decoder
  // does, but reads a 1- or 4-bit field as its value moved to the top of the byte with zeros below: a full
  // 4-bit field reads 0xF0 and a set 1-bit alpha 0x80, neither of them full. Our decoder spreads every
  // width so that the largest value gives 255; for these fields the value is taken back from ImageMagick's
  // reading and spread the same way.
  std::array<int, 4> unspreadBits{};
};

// The bKGD chunk adds the background colour to a PNG palette; without it an N-colour picture fits the
// requested palette depth.
#define NO_BKGD "-define png:exclude-chunk=bKGD "
// ImageMagick writes a 124-byte BMP header when the picture has a rendering intent, a 108-byte one without.
#define V4 "-intent Undefined "

const std::vector<ExternalCase> externalCases = {
    // BMP, core (12-byte) header.
    {"bmp2_rgb24", Format::Bmp, Source::Rgba8, "-alpha off", "bmp2", "bmp header 12, 24 bit, compression 0",
     Alpha::None},
    {"bmp2_palette8", Format::Bmp, Source::Rgba8, "-alpha off -colors 200", "bmp2",
     "bmp header 12, 8 bit, compression 0", Alpha::None},
    {"bmp2_palette4", Format::Bmp, Source::Rgba8, "-alpha off -colors 16", "bmp2",
     "bmp header 12, 4 bit, compression 0", Alpha::None},
    {"bmp2_palette1", Format::Bmp, Source::Rgba8, "-alpha off -colors 2", "bmp2",
     "bmp header 12, 1 bit, compression 0", Alpha::None},
    {"bmp_format_define_bmp2", Format::Bmp, Source::Rgba8, "-alpha off -define bmp:format=bmp2", "bmp",
     "bmp header 12, 24 bit, compression 0", Alpha::None},
    // BMP, 40-byte info header.
    {"bmp3_rgb24", Format::Bmp, Source::Rgba8, "-alpha off", "bmp3", "bmp header 40, 24 bit, compression 0",
     Alpha::None},
    {"bmp3_rgba32", Format::Bmp, Source::Rgba8, "-define bmp3:alpha=true", "bmp3",
     "bmp header 40, 32 bit, compression 0", Alpha::FourthByte},
    {"bmp3_palette8", Format::Bmp, Source::Rgba8, "-alpha off -colors 200 -compress None", "bmp3",
     "bmp header 40, 8 bit, compression 0", Alpha::None},
    {"bmp3_type_palette", Format::Bmp, Source::Rgba8, "-alpha off -type Palette -compress None", "bmp3",
     "bmp header 40, 8 bit, compression 0", Alpha::None},
    {"bmp3_palette4", Format::Bmp, Source::Rgba8, "-alpha off -colors 16 -compress None", "bmp3",
     "bmp header 40, 4 bit, compression 0", Alpha::None},
    {"bmp3_palette1", Format::Bmp, Source::Rgba8, "-alpha off -colors 2", "bmp3",
     "bmp header 40, 1 bit, compression 0", Alpha::None},
    {"bmp3_bilevel", Format::Bmp, Source::Rgba8, "-alpha off -type Bilevel", "bmp3",
     "bmp header 40, 1 bit, compression 0", Alpha::None},
    {"bmp3_rle8", Format::Bmp, Source::Rgba8, "-alpha off -colors 200 -compress RLE", "bmp3",
     "bmp header 40, 8 bit, compression 1", Alpha::None},
    // ImageMagick writes RLE8 even for 16 colours: it has no RLE4 writer (bmp_decoder_test covers RLE4).
    {"bmp3_rle_16_colours", Format::Bmp, Source::Rgba8, "-alpha off -colors 16 -compress RLE", "bmp3",
     "bmp header 40, 8 bit, compression 1", Alpha::None},
    {"bmp_format_define_bmp3", Format::Bmp, Source::Rgba8, "-alpha off -define bmp:format=bmp3", "bmp",
     "bmp header 40, 24 bit, compression 0", Alpha::None},
    // BMP, 108-byte header.
    {"bmp4_rgb24", Format::Bmp, Source::Rgba8, V4 "-alpha off", "bmp", "bmp header 108, 24 bit, compression 0",
     Alpha::None},
    {"bmp4_rgba32", Format::Bmp, Source::Rgba8, V4, "bmp", "bmp header 108, 32 bit, compression 3",
     Alpha::FourthByte},
    {"bmp4_palette8", Format::Bmp, Source::Rgba8, V4 "-alpha off -colors 200 -compress None", "bmp",
     "bmp header 108, 8 bit, compression 0", Alpha::None},
    {"bmp4_palette4", Format::Bmp, Source::Rgba8, V4 "-alpha off -colors 16 -compress None", "bmp",
     "bmp header 108, 4 bit, compression 0", Alpha::None},
    {"bmp4_rle8", Format::Bmp, Source::Rgba8, V4 "-alpha off -colors 200 -compress RLE", "bmp",
     "bmp header 108, 8 bit, compression 1", Alpha::None},
    {"bmp4_rgb565", Format::Bmp, Source::Rgba8, V4 "-alpha off -define bmp:subtype=RGB565", "bmp",
     "bmp header 108, 16 bit, compression 3", Alpha::None},
    {"bmp4_argb1555", Format::Bmp, Source::Rgba8, V4 "-define bmp:subtype=ARGB1555", "bmp",
     "bmp header 108, 16 bit, compression 3", Alpha::FourthByte, false, {0, 0, 0, 1}},
    // BMP, 124-byte header.
    {"bmp5_rgb24", Format::Bmp, Source::Rgba8, "-alpha off", "bmp", "bmp header 124, 24 bit, compression 0",
     Alpha::None},
    {"bmp5_rgba32", Format::Bmp, Source::Rgba8, "", "bmp", "bmp header 124, 32 bit, compression 3",
     Alpha::FourthByte},
    {"bmp5_rgba32_from_16_bit", Format::Bmp, Source::Rgba16, "", "bmp", "bmp header 124, 32 bit, compression 3",
     Alpha::FourthByte},
    {"bmp5_palette8", Format::Bmp, Source::Rgba8, "-alpha off -colors 200 -compress None", "bmp",
     "bmp header 124, 8 bit, compression 0", Alpha::None},
    {"bmp5_palette4", Format::Bmp, Source::Rgba8, "-alpha off -colors 16 -compress None", "bmp",
     "bmp header 124, 4 bit, compression 0", Alpha::None},
    {"bmp5_palette1", Format::Bmp, Source::Rgba8, "-alpha off -colors 2", "bmp",
     "bmp header 124, 1 bit, compression 0", Alpha::None},
    {"bmp5_rle8", Format::Bmp, Source::Rgba8, "-alpha off -colors 200 -compress RLE", "bmp",
     "bmp header 124, 8 bit, compression 1", Alpha::None},
    {"bmp5_rgb565", Format::Bmp, Source::Rgba8, "-alpha off -define bmp:subtype=RGB565", "bmp",
     "bmp header 124, 16 bit, compression 3", Alpha::None},
    {"bmp5_rgb555", Format::Bmp, Source::Rgba8, "-alpha off -define bmp:subtype=RGB555", "bmp",
     "bmp header 124, 16 bit, compression 3", Alpha::None},
    {"bmp5_argb1555", Format::Bmp, Source::Rgba8, "-define bmp:subtype=ARGB1555", "bmp",
     "bmp header 124, 16 bit, compression 3", Alpha::FourthByte, false, {0, 0, 0, 1}},
    {"bmp5_argb4444", Format::Bmp, Source::Rgba8, "-define bmp:subtype=ARGB4444", "bmp",
     "bmp header 124, 16 bit, compression 3", Alpha::FourthByte, false, {4, 4, 4, 4}},

    // PNG palettes.
    {"png_palette8", Format::Png, Source::Rgba8, "-alpha off", "PNG8", "png type 3, 8 bit", Alpha::None},
    {"png_palette4", Format::Png, Source::Rgba8,
     NO_BKGD "-alpha off -colors 16 -define png:bit-depth=4 -define png:color-type=3", "png", "png type 3, 4 bit",
     Alpha::None},
    {"png_palette2", Format::Png, Source::Rgba8,
     NO_BKGD "-alpha off -colors 4 -define png:bit-depth=2 -define png:color-type=3", "png", "png type 3, 2 bit",
     Alpha::None},
    {"png_palette1", Format::Png, Source::Rgba8,
     NO_BKGD "-alpha off -colors 2 -define png:bit-depth=1 -define png:color-type=3", "png", "png type 3, 1 bit",
     Alpha::None},
    // PNG grey levels.
    {"png_grey1", Format::Png, Source::Rgba8,
     "-alpha off -colorspace Gray -define png:bit-depth=1 -define png:color-type=0", "png", "png type 0, 1 bit",
     Alpha::None},
    {"png_grey2", Format::Png, Source::Rgba8,
     "-alpha off -colorspace Gray -define png:bit-depth=2 -define png:color-type=0", "png", "png type 0, 2 bit",
     Alpha::None},
    {"png_grey4", Format::Png, Source::Rgba8,
     "-alpha off -colorspace Gray -define png:bit-depth=4 -define png:color-type=0", "png", "png type 0, 4 bit",
     Alpha::None},
    {"png_grey8", Format::Png, Source::Rgba8, "-alpha off -type Grayscale", "png", "png type 0, 8 bit",
     Alpha::None},
    {"png_grey16", Format::Png, Source::Rgba16,
     "-alpha off -colorspace Gray -depth 16 -define png:bit-depth=16 -define png:color-type=0", "png",
     "png type 0, 16 bit", Alpha::None},
    {"png_grey_alpha8", Format::Png, Source::Rgba8,
     "-colorspace Gray -define png:bit-depth=8 -define png:color-type=4", "png", "png type 4, 8 bit",
     Alpha::Plane},
    {"png_grey_alpha16", Format::Png, Source::Rgba16,
     "-colorspace Gray -depth 16 -define png:bit-depth=16 -define png:color-type=4", "png", "png type 4, 16 bit",
     Alpha::Plane},
    // PNG colour, with and without alpha.
    {"png_rgb8", Format::Png, Source::Rgba8, "-alpha off", "PNG24", "png type 2, 8 bit", Alpha::None},
    {"png_rgb16", Format::Png, Source::Rgba16, "-alpha off -depth 16", "PNG48", "png type 2, 16 bit",
     Alpha::None},
    {"png_rgba8", Format::Png, Source::Rgba8, "", "PNG32", "png type 6, 8 bit", Alpha::Plane},
    {"png_rgba16", Format::Png, Source::Rgba16, "-depth 16", "PNG64", "png type 6, 16 bit", Alpha::Plane},
    // PNG interlaced.
    {"png_interlaced_palette8", Format::Png, Source::Rgba8, "-alpha off -interlace PNG", "PNG8",
     "png type 3, 8 bit, interlaced", Alpha::None},
    {"png_interlaced_palette2", Format::Png, Source::Rgba8,
     NO_BKGD "-alpha off -colors 4 -define png:bit-depth=2 -define png:color-type=3 -interlace PNG", "png",
     "png type 3, 2 bit, interlaced", Alpha::None},
    {"png_interlaced_grey1", Format::Png, Source::Rgba8,
     "-alpha off -colorspace Gray -define png:bit-depth=1 -define png:color-type=0 -interlace PNG", "png",
     "png type 0, 1 bit, interlaced", Alpha::None},
    {"png_interlaced_grey16", Format::Png, Source::Rgba16,
     "-alpha off -colorspace Gray -depth 16 -define png:bit-depth=16 -define png:color-type=0 -interlace PNG",
     "png", "png type 0, 16 bit, interlaced", Alpha::None},
    {"png_interlaced_rgb16", Format::Png, Source::Rgba16, "-alpha off -depth 16 -interlace PNG", "PNG48",
     "png type 2, 16 bit, interlaced", Alpha::None},
    {"png_interlaced_rgba8", Format::Png, Source::Rgba8, "-interlace PNG", "PNG32", "png type 6, 8 bit, interlaced",
     Alpha::Plane},
    {"png_interlaced_grey_alpha8", Format::Png, Source::Rgba8,
     "-colorspace Gray -define png:bit-depth=8 -define png:color-type=4 -interlace PNG", "png",
     "png type 4, 8 bit, interlaced", Alpha::Plane},
    // PNG tRNS transparency: made binary first, so that the writer can express it as a tRNS chunk.
    {"png_trns_palette", Format::Png, Source::Rgba8, "-channel A -threshold 50% +channel", "PNG8",
     "png type 3, 8 bit, tRNS", Alpha::NotApplied},
    {"png_trns_palette4", Format::Png, Source::Rgba8, NO_BKGD "-channel A -threshold 50% +channel -colors 8", "png",
     "png type 3, 4 bit, tRNS", Alpha::NotApplied},
    {"png_trns_grey", Format::Png, Source::Rgba8,
     "-channel A -threshold 50% +channel -colorspace Gray -define png:color-type=0", "png",
     "png type 0, 8 bit, tRNS", Alpha::NotApplied},
    {"png_trns_rgb", Format::Png, Source::Rgba8, "-channel A -threshold 50% +channel", "PNG24",
     "png type 2, 8 bit, tRNS", Alpha::NotApplied},
    {"png_trns_grey16", Format::Png, Source::Rgba16,
     "-channel A -threshold 50% +channel -colorspace Gray -depth 16 -define png:color-type=0 "
     "-define png:bit-depth=16",
     "png", "png type 0, 16 bit, tRNS", Alpha::NotApplied},
    {"png_trns_rgb16", Format::Png, Source::Rgba16, "-channel A -threshold 50% +channel -depth 16", "PNG48",
     "png type 2, 16 bit, tRNS", Alpha::NotApplied},
};

#undef NO_BKGD
#undef V4

// The synthetic sources, as ImageMagick's raw "rgba" data (16-bit samples most significant byte first).
std::vector<uint8_t> SourceBytes(Source source) {
  std::vector<uint8_t> bytes;
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      uint32_t channels[4] = {
          static_cast<uint32_t>(x * 37 + y * 11), static_cast<uint32_t>(x * 5 + y * 53),
          static_cast<uint32_t>(x * x * 3 + y * 29 + 7),
          // Opaque in the first column, fully transparent in the last, partial between.
          x == 0 ? 0xFFFFu : x == Width - 1 ? 0u : static_cast<uint32_t>(x * 19 + y * 41) * 0x0101u};
      for (int c = 0; c < 4; ++c) {
        if (source == Source::Rgba8) {
          bytes.push_back(static_cast<uint8_t>(channels[c]));
        } else {
          uint32_t value = c == 3 ? channels[c] ^ static_cast<uint32_t>((x * 97 + y * 59) & 0xFF)
                                  : channels[c] * 211 + static_cast<uint32_t>(x * 4919 + y * 7411);
          if (c == 3 && (x == 0 || x == Width - 1)) value = channels[c];
          bytes.push_back(static_cast<uint8_t>(value >> 8));
          bytes.push_back(static_cast<uint8_t>(value));
        }
      }
    }
  }
  return bytes;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The first line of `convert -version`, or why there is none.
const std::string& ConvertVersion() {
  static const std::string version = [] {
    FILE* pipe = popen("convert -version 2>&1", "r");
    if (pipe == nullptr) return std::string("(convert could not be started)");
    std::string line;
    char buffer[256];
    if (fgets(buffer, sizeof buffer, pipe) != nullptr) line = buffer;
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
    }
    pclose(pipe);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line.empty() ? std::string("(convert printed nothing: is it installed?)") : line;
  }();
  return version;
}

bool ConvertIsImageMagick() { return ConvertVersion().rfind("Version: ImageMagick", 0) == 0; }

std::string NotImageMagickMessage() {
  return "these tests need ImageMagick's convert on the PATH (scripts/install-deps installs it); "
         "`convert -version` says: " +
         ConvertVersion();
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (uint32_t{d[at + 3]} << 24);
}
uint32_t Le16(const std::vector<uint8_t>& d, size_t at) { return d[at] | (d[at + 1] << 8); }
uint32_t Be32(const std::vector<uint8_t>& d, size_t at) {
  return (uint32_t{d[at]} << 24) | (d[at + 1] << 16) | (d[at + 2] << 8) | d[at + 3];
}

// The file's kind, as the table's `shape` words it.
std::string DescribeFile(const std::vector<uint8_t>& d) {
  if (d.size() >= 30 && d[0] == 'B' && d[1] == 'M') {
    uint32_t header = Le32(d, 14);
    std::ostringstream out;
    if (header == 12) {
      out << "bmp header 12, " << Le16(d, 24) << " bit, compression 0";
    } else if (d.size() >= 34) {
      out << "bmp header " << header << ", " << Le16(d, 28) << " bit, compression " << Le32(d, 30);
    }
    return out.str();
  }
  if (d.size() >= 33 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G') {
    std::ostringstream out;
    out << "png type " << int{d[25]} << ", " << int{d[24]} << " bit";
    if (d[28] != 0) out << ", interlaced";
    for (size_t at = 8; at + 8 <= d.size();) {
      uint32_t length = Be32(d, at);
      if (std::string(d.begin() + at + 4, d.begin() + at + 8) == "tRNS") out << ", tRNS";
      if (length > d.size() - at - 8) break;
      at += 12 + size_t{length};
    }
    return out.str();
  }
  return "(neither BMP nor PNG)";
}

// The alpha-plane pixel of an opacity.
uint32_t AlphaPixel(uint32_t opacity) { return (opacity << 24) | ((255 - opacity) * 0x010101u); }

// A field value of the given width spread over 0..255 by repeating its bits.
uint32_t Spread(uint32_t value, int bits) {
  uint32_t out = 0;
  for (int shift = 8 - bits; shift > -bits; shift -= bits) out |= shift >= 0 ? value << shift : value >> -shift;
  return out & 0xFF;
}

// Up to a few differing pixels, with their places; empty when the planes are equal.
std::string Differences(const char* plane, const std::vector<uint32_t>& actual, const std::vector<uint32_t>& expected) {
  if (actual.size() != expected.size())
    return std::string(plane) + ": " + std::to_string(actual.size()) + " pixels, expected " +
           std::to_string(expected.size()) + "\n";
  std::ostringstream out;
  int shown = 0, count = 0;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    if (++count > 6) continue;
    char line[128];
    std::snprintf(line, sizeof line, "%s (%zu,%zu): 0x%08X, ImageMagick reads 0x%08X\n", plane, i % Width, i / Width,
                  actual[i], expected[i]);
    out << line;
    ++shown;
  }
  if (count > shown) out << plane << ": " << count - shown << " more differing pixels\n";
  return out.str();
}

class ExternalImageFiles : public testing::TestWithParam<ExternalCase> {
 protected:
  static void SetUpTestSuite() {
    try {
      scratch.emplace();
    } catch (const std::exception&) {
      return;  // each case then reports that there is no temporary folder
    }
    folder = scratch->path();
    for (Source source : {Source::Rgba8, Source::Rgba16}) {
      std::vector<uint8_t> bytes = SourceBytes(source);
      std::ofstream out(SourcePath(source), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }
  static void TearDownTestSuite() {
    scratch.reset();
    folder.clear();
  }

  static fs::path SourcePath(Source source) {
    return folder / (source == Source::Rgba8 ? "source8.rgba" : "source16.rgba");
  }
  // The convert options that read a source picture.
  static std::string SourceArguments(Source source) {
    return std::string("-endian MSB -size ") + std::to_string(Width) + "x" + std::to_string(Height) + " -depth " +
           (source == Source::Rgba8 ? "8" : "16") + " rgba:" + Quoted(SourcePath(source));
  }

  static inline std::optional<testsupport::TempFolder> scratch;  // removed with its contents after the suite
  static inline fs::path folder;
};

TEST(ExternalImages, ConvertIsImageMagick) { ASSERT_TRUE(ConvertIsImageMagick()) << NotImageMagickMessage(); }

TEST_P(ExternalImageFiles, DecodeAsImageMagickReadsThem) {
  const ExternalCase& c = GetParam();
  ASSERT_TRUE(ConvertIsImageMagick()) << NotImageMagickMessage();
  ASSERT_FALSE(folder.empty()) << "no temporary folder under " << fs::temp_directory_path();

  fs::path file = folder / (std::string(c.name) + (c.format == Format::Bmp ? ".bmp" : ".png"));
  fs::path reference = folder / (std::string(c.name) + ".rgba");
  fs::path log = folder / (std::string(c.name) + ".log");
  std::string write = "convert " + SourceArguments(c.source) + " " + c.options + " " + c.coder + ":" +
                      Quoted(file) + " 2>" + Quoted(log);
  ASSERT_EQ(std::system(write.c_str()), 0) << write << "\n" << ReadText(log);
  // ImageMagick's own reading of the file, at 16 bits per sample. Our decoders keep the high byte of a
  // 16-bit PNG sample (libpng's strip), and ImageMagick's 16-bit value of an 8-bit (or smaller) sample is
  // that sample spread over 0..65535 by repeating its bits, whose high byte is what our decoders give too.
  // So the high bytes are compared exactly: no tolerance.
  std::string read = std::string("convert ") + (c.format == Format::Bmp ? "bmp:" : "png:") + Quoted(file) +
                     " -endian MSB -depth 16 rgba:" + Quoted(reference) + " 2>" + Quoted(log);
  ASSERT_EQ(std::system(read.c_str()), 0) << read << "\n" << ReadText(log);

  std::vector<uint8_t> bytes = ReadFile(file);
  ASSERT_EQ(DescribeFile(bytes), c.shape) << "ImageMagick wrote another variant than the table names: " << write;
  std::vector<uint8_t> samples = ReadFile(reference);
  ASSERT_EQ(samples.size(), size_t{Width} * Height * 8) << read;

  std::vector<uint32_t> pixels, alpha;
  bool opaque = true;
  for (size_t i = 0; i < size_t{Width} * Height; ++i) {
    uint32_t high[4];
    for (int k = 0; k < 4; ++k) {
      high[k] = samples[i * 8 + k * 2];
      int bits = c.unspreadBits[static_cast<size_t>(k)];
      if (bits == 0) continue;
      ASSERT_EQ(high[k] & ((1u << (8 - bits)) - 1), 0u)
          << "ImageMagick now spreads " << bits << "-bit fields: drop unspreadBits from the table";
      high[k] = Spread(high[k] >> (8 - bits), bits);
    }
    if (samples[i * 8 + 6] != 0xFF || samples[i * 8 + 7] != 0xFF) opaque = false;
    uint32_t fourth = c.alpha == Alpha::FourthByte || c.alpha == Alpha::Plane ? high[3] : 0;
    pixels.push_back((fourth << 24) | (high[0] << 16) | (high[1] << 8) | high[2]);
    if (c.alpha == Alpha::Plane) alpha.push_back(AlphaPixel(high[3]));
  }
  // The table's alpha column must match the file: transparency where it says so, none elsewhere.
  if (c.alpha == Alpha::None)
    ASSERT_TRUE(opaque) << "ImageMagick reads transparency from a file the table calls opaque: " << write;
  else
    ASSERT_FALSE(opaque) << "ImageMagick reads no transparency from the file: " << write;

  DecodedImage image;
  bool decoded = c.format == Format::Bmp ? DecodeBmp(bytes, image) : DecodePng(bytes, image);
  Surface surface;
  bool loaded = surface.LoadFromMemory(bytes);
  if (c.knownRefusal) {
    // The decoder refuses this variant.
    EXPECT_FALSE(decoded) << "the decoder now takes " << write << ": compare its pixels instead";
    EXPECT_FALSE(loaded);
    return;
  }
  ASSERT_TRUE(decoded) << "refused: " << write;
  ASSERT_EQ(image.width, Width);
  ASSERT_EQ(image.height, Height);
  if (c.alpha == Alpha::NotApplied) {
    // Colours only: the decoder gives no opacity for a transparency chunk.
    for (uint32_t& pixel : pixels) pixel &= 0x00FFFFFF;
  }
  EXPECT_EQ(Differences("pixels", image.pixels, pixels), "") << write;
  EXPECT_EQ(Differences("alpha", image.alpha, alpha), "") << write;

  ASSERT_TRUE(loaded) << "the surface refused: " << write;
  EXPECT_EQ(surface.Kind(), c.alpha == Alpha::Plane ? SurfaceKind::Alpha : SurfaceKind::Opaque);
  ASSERT_EQ(surface.Width(), Width);
  ASSERT_EQ(surface.Height(), Height);
  std::vector<uint32_t> colourPlane(surface.ColourPixels().begin(), surface.ColourPixels().end());
  std::vector<uint32_t> alphaPlane(surface.AlphaPixels().begin(), surface.AlphaPixels().end());
  EXPECT_EQ(Differences("colour plane", colourPlane, pixels), "") << write;
  EXPECT_EQ(Differences("alpha plane", alphaPlane, alpha), "") << write;
}

INSTANTIATE_TEST_SUITE_P(External, ExternalImageFiles, testing::ValuesIn(externalCases),
                         [](const testing::TestParamInfo<ExternalCase>& info) { return std::string(info.param.name); });

}  // namespace
