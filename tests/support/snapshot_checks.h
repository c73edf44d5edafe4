// Checks of the pictures that the automation's "snapshot" writes, shared by the end-to-end tests that take
// pictures at exact times of the held clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/decoded_image.h"
#include "support/temp_folder.h"

namespace testsupport {

// A test name made from a description: its words, each capitalised, run together.
std::string TestNameFrom(const char* what);

// Reads and decodes a PNG file (a screenshot, say); false when it cannot.
bool DecodePngFile(const std::string& file, graphics::DecodedImage& image);

// The pixels (0x00RRGGBB, rows top-down) of a snapshot in the game folder, which must be width × height;
// empty (and a failure) when it is missing or not a PNG.
std::vector<uint32_t> ReadSnapshot(const TempFolder& game, const std::string& file, int width, int height);

// Every pixel equal; the first few differences are reported with their place in a picture of that width.
void ExpectPicture(const std::vector<uint32_t>& got, const std::vector<uint32_t>& expected, int width,
                   const std::string& where);
// Every channel of every pixel within `tolerance` of the expected one (GPU blending rounds its own way).
void ExpectPictureWithin(const std::vector<uint32_t>& got, const std::vector<uint32_t>& expected, int width,
                         int tolerance, const std::string& where);

}  // namespace testsupport
