/*
 * Builds the bundled demo game by running demo/build.py through the shell with its output
 * discarded, and reads a picture back out of the built archive. The picture is fetched from inside
 * the demo folder and decoded by the program's own PNG decoder. Failures are reported as test
 * failures, not thrown.
 */
#include "support/demo_game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/fetch_file.h"
#include "graphics/png_decoder.h"

namespace testsupport {

bool BuildDemoGame(const TempFolder& folder) {
  // The command is built from MORV_SOURCE_DIR and the folder path without quoting, and success
  // means the shell returned status 0.
  const std::string build = std::string("python3 ") + MORV_SOURCE_DIR + "/demo/build.py " + folder.path().string() +
                            " > /dev/null";
  return std::system(build.c_str()) == 0;
}

void BuildDemo(const TempFolder& demo) { EXPECT_TRUE(BuildDemoGame(demo)) << "building the demo"; }

graphics::DecodedImage ArchivedPicture(const TempFolder& demo, const char* name) {
  WorkingDirectory inside(demo.path());
  // ResetArchives is called on both sides of the fetch while the demo folder is the working
  // directory.
  core::ResetArchives();
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(core::FetchFile(name, bytes)) << name;
  core::ResetArchives();
  graphics::DecodedImage image;
  EXPECT_TRUE(graphics::DecodePng(bytes, image)) << name;
  return image;
}

}  // namespace testsupport
