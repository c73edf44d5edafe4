// The row converters of the picture decoders: every sample layout, every row length from 0 to 40 pixels
// (the wide steps, what they leave, and rows shorter than one step), outputs starting anywhere within a
// 32-byte block, cached and streaming stores. Inputs and outputs have exactly the row's size, so that a
// read or write beyond the row is caught by the address sanitizer.
#include "graphics/pixel_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pixel_rows = graphics::pixel_rows;
using pixel_rows::Stores;

namespace {

uint32_t AlphaWord(uint32_t opacity) { return (opacity << 24) | ((255 - opacity) * 0x010101u); }

struct RowCase {
  const char* what;
  size_t bytesPerPixel;
  bool withAlpha;
  // The converter under test and, per pixel, the words it must give from that pixel's bytes.
  std::function<void(const uint8_t*, uint32_t*, uint32_t*, size_t, Stores)> convert;
  std::function<uint32_t(const uint8_t*)> pixel;
};

uint32_t Word(uint32_t fourth, uint32_t red, uint32_t green, uint32_t blue) {
  return (fourth << 24) | (red << 16) | (green << 8) | blue;
}

// A table whose words are unlike one another and unlike any index.
const std::vector<uint32_t> table = [] {
  std::vector<uint32_t> words;
  for (uint32_t i = 0; i < 256; ++i) words.push_back((i * 0x9E3779B1u) ^ 0x5A000000u);
  return words;
}();

const RowCase rowCases[] = {
    {"rgb", 3, false, [](auto in, auto out, auto, auto n, auto s) { pixel_rows::FromRgb(in, out, n, s); },
     [](const uint8_t* p) { return Word(0, p[0], p[1], p[2]); }},
    {"bgr", 3, false, [](auto in, auto out, auto, auto n, auto s) { pixel_rows::FromBgr(in, out, n, s); },
     [](const uint8_t* p) { return Word(0, p[2], p[1], p[0]); }},
    {"rgba", 4, true, [](auto in, auto out, auto alpha, auto n, auto s) { pixel_rows::FromRgba(in, out, alpha, n, s); },
     [](const uint8_t* p) { return Word(p[3], p[0], p[1], p[2]); }},
    {"grey", 1, false, [](auto in, auto out, auto, auto n, auto s) { pixel_rows::FromGrey(in, out, n, s); },
     [](const uint8_t* p) { return Word(0, p[0], p[0], p[0]); }},
    {"grey_alpha", 2, true,
     [](auto in, auto out, auto alpha, auto n, auto s) { pixel_rows::FromGreyAlpha(in, out, alpha, n, s); },
     [](const uint8_t* p) { return Word(p[1], p[0], p[0], p[0]); }},
    {"indices", 1, false,
     [](auto in, auto out, auto, auto n, auto s) { pixel_rows::FromIndices(in, out, n, table.data(), s); },
     [](const uint8_t* p) { return table[p[0]]; }},
};

class PixelRows : public testing::TestWithParam<RowCase> {};

TEST_P(PixelRows, GiveEveryWordOfTheRow) {
  const RowCase& c = GetParam();
  for (Stores stores : {Stores::Cached, Stores::Streaming}) {
    for (size_t count = 0; count <= 40; ++count) {
      // Bytes that run through every value, different in every channel.
      std::vector<uint8_t> in(count * c.bytesPerPixel);
      for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 73 + 11);
      for (size_t shift : {0, 1, 3, 7}) {
        // The output starts `shift` words into a block; the alpha plane at the same place in its block,
        // one word later (the two outputs do not share their alignment), or not given at all.
        for (int alphaPlace : {0, 1, -1}) {
          if (!c.withAlpha && alphaPlace != -1) continue;
          size_t alphaShift = shift + (alphaPlace == 1 ? 1 : 0);
          std::vector<uint32_t> outBlock(count + shift, 0xDEADBEEF);
          std::vector<uint32_t> alphaBlock(count + alphaShift, 0xDEADBEEF);
          uint32_t* out = outBlock.data() + shift;
          uint32_t* alpha = alphaPlace == -1 ? nullptr : alphaBlock.data() + alphaShift;
          c.convert(in.data(), out, alpha, count, stores);
          std::string where = std::string(stores == Stores::Streaming ? "streaming" : "cached") + ", " +
                              std::to_string(count) + " pixels, output at +" + std::to_string(shift) +
                              (alpha == nullptr ? ", no alpha" : ", alpha at +" + std::to_string(alphaShift));
          for (size_t i = 0; i < shift; ++i) ASSERT_EQ(outBlock[i], 0xDEADBEEFu) << where;
          for (size_t i = 0; i < count; ++i) {
            const uint8_t* p = in.data() + i * c.bytesPerPixel;
            ASSERT_EQ(out[i], c.pixel(p)) << "pixel " << i << ", " << where;
            if (alpha != nullptr) ASSERT_EQ(alpha[i], AlphaWord(out[i] >> 24)) << "alpha " << i << ", " << where;
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PixelRows, testing::ValuesIn(rowCases),
                         [](const testing::TestParamInfo<RowCase>& info) { return std::string(info.param.what); });

}  // namespace
