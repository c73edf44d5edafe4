/*
 * Builds one automation script, runs the game with it and decodes each numbered snapshot into
 * pixels. The script's order makes every picture land at an exact clock time: hold the clock, run
 * the extra lines, click, step 0, then one step and one snapshot per entry, then dismiss the box
 * and close.
 */
#include "support/held_clock_run.h"

#include <gtest/gtest.h>

#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "support/game_run.h"

namespace testsupport {

std::vector<std::vector<uint32_t>> RunHeldClockSteps(const TempFolder& game, const std::vector<uint32_t>& steps,
                                                     const std::string& beforeClick) {
  auto shot = [&](size_t i) { return "shot" + std::to_string(i) + ".png"; };
  std::string automation = "wait-input 30000\nclock hold\n" + beforeClick + "click 1 1\nclock step 0\n";
  for (size_t i = 0; i < steps.size(); ++i)
    automation += "clock step " + std::to_string(steps[i]) + "\nsnapshot " + game.File(shot(i)) + "\n";
  automation += "box OK\nclose\n";
  const auto run = RunGame(game.path(), {.automation = automation});
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  std::vector<std::vector<uint32_t>> shots;
  for (size_t i = 0; i < steps.size(); ++i) {
    graphics::DecodedImage picture;
    std::vector<uint32_t> pixels;
    if (!game.Exists(shot(i)) || !graphics::DecodePng(game.Read(shot(i)), picture))
      ADD_FAILURE() << "no picture " << shot(i);
    // Alpha is masked off so tests compare 0xRRGGBB. An entry is pushed even after a failure, so
    // shots keeps one entry per step.
    for (uint32_t pixel : picture.pixels) pixels.push_back(pixel & 0xFFFFFF);
    shots.push_back(std::move(pixels));
  }
  return shots;
}

}  // namespace testsupport
