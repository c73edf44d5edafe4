/*
 * Shared helpers for the picture tests: reading a PNG into 0x00RRGGBB pixels, making a test name
 * from a description, and comparing two pixel lists. ExpectPicture is ExpectPictureWithin with a
 * tolerance of zero, and both use the width only to report a mismatch as x, y.
 */
#include "support/snapshot_checks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "support/game_run.h"

namespace testsupport {

bool DecodePngFile(const std::string& file, graphics::DecodedImage& image) {
  FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) return false;
  std::vector<uint8_t> bytes;
  // Reads until fgetc returns EOF, which it also does on a read error; DecodePng then gets
  // whatever was read.
  for (int c = std::fgetc(in); c != EOF; c = std::fgetc(in)) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(in);
  return graphics::DecodePng(bytes, image);
}

std::string TestNameFrom(const char* what) {
  std::string name;
  bool upper = true;
  // Any byte that is not a letter or digit is dropped and makes the next kept one upper case, so
  // "draws a fade-in" gives "DrawsAFadeIn"; the other letters keep their case.
  for (const char* c = what; *c != '\0'; ++c) {
    if (!std::isalnum(static_cast<unsigned char>(*c))) {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
    upper = false;
  }
  return name;
}

std::vector<uint32_t> ReadSnapshot(const TempFolder& game, const std::string& file, int width, int height) {
  graphics::DecodedImage shot;
  if (!game.Exists(std::filesystem::path(file).filename().string()) || !graphics::DecodePng(game.Read(file), shot)) {
    ADD_FAILURE() << "no picture " << file;
    return {};
  }
  EXPECT_EQ(shot.width, width);
  EXPECT_EQ(shot.height, height);
  std::vector<uint32_t> pixels;
  // Drops the top byte so the pixels compare with colours written as 0x00RRGGBB.
  for (uint32_t pixel : shot.pixels) pixels.push_back(pixel & 0xFFFFFF);
  return pixels;
}

void ExpectPicture(const std::vector<uint32_t>& got, const std::vector<uint32_t>& expected, int width,
                   const std::string& where) {
  ExpectPictureWithin(got, expected, width, 0, where);
}

void ExpectPictureWithin(const std::vector<uint32_t>& got, const std::vector<uint32_t>& expected, int width,
                         int tolerance, const std::string& where) {
  ASSERT_EQ(got.size(), expected.size()) << where;
  const auto near = [tolerance](uint32_t a, uint32_t b) {
    // Only the three low bytes are compared (shifts 0, 8 and 16).
    for (int shift = 0; shift < 24; shift += 8) {
      const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
      if (difference > tolerance || difference < -tolerance) return false;
    }
    return true;
  };
  int wrong = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    // Every mismatch is counted, but once wrong passes 5 the || skips the message. Pixel i is at x
    // = i % width, y = i / width; for example, i 130 in a 64-wide picture is 2, 2.
    if (near(got[i], expected[i]) || ++wrong > 5) continue;
    ADD_FAILURE() << where << ": at " << i % static_cast<size_t>(width) << ", " << i / static_cast<size_t>(width)
                  << " expected " << std::hex << expected[i] << "; got " << got[i];
  }
  EXPECT_EQ(wrong, 0) << where;
}

}  // namespace testsupport
