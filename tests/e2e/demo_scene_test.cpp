// The bundled demo opens on its first scene: the background and the character that demo/'s generator drew,
// loaded by the demo's script from its archive and composed as the alpha formula says, with the first lines
// of the story in the message window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "core/fetch_file.h"
#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "support/game_run.h"
#include "support/picture_formulas.h"
#include "support/temp_folder.h"

namespace {

// Where the demo's script puts its character.
constexpr int CharacterX = 220;
constexpr int CharacterY = 140;
// The band of the message window's text at the foot of the picture (the ruby stands above its first line).
constexpr int StoryTop = 370;

struct Box {
  int left, top, right, bottom;
};
// The first glyph of the default message window: the window at (24, 382), its text area from (10, 5),
// 24-pixel cells.
constexpr Box FirstGlyph = {34, 387, 58, 411};
// The ruby over the first line's 18th to 20th characters, five 12-pixel glyphs centred over their three
// cells and standing on the line.
constexpr Box Ruby = {448, 375, 508, 387};

// Light pixels of the box (every channel at least 0x80): the story's white text and its smoothed edges, over
// the darker hills.
int LightPixels(const std::vector<uint32_t>& pixels, const Box& box) {
  int count = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      const uint32_t pixel = pixels[static_cast<size_t>(y * 640 + x)];
      count += (pixel & 0x80) != 0 && (pixel & 0x8000) != 0 && (pixel & 0x800000) != 0;
    }
  return count;
}

// A picture of the demo's archive, as our decoder reads it.
graphics::DecodedImage ArchivedPicture(const testsupport::TempFolder& demo, const char* name) {
  testsupport::WorkingDirectory inside(demo.path());
  core::ResetArchives();
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(core::FetchFile(name, bytes)) << name;
  core::ResetArchives();
  graphics::DecodedImage image;
  EXPECT_TRUE(graphics::DecodePng(bytes, image)) << name;
  return image;
}

TEST(DemoGame, OpensOnItsFirstScene) {
  testsupport::TempFolder demo;
  const std::string build = std::string("python3 ") + MORV_SOURCE_DIR + "/demo/build.py " + demo.path().string() +
                            " > /dev/null";
  ASSERT_EQ(std::system(build.c_str()), 0);
  ASSERT_FALSE(demo.Exists("scene_bg.png")) << "the pictures live in the archive only";
  const graphics::DecodedImage background = ArchivedPicture(demo, "scene_bg.png");
  const graphics::DecodedImage character = ArchivedPicture(demo, "scene_chara.png");
  ASSERT_EQ(background.width, 640);
  ASSERT_EQ(background.height, 480);
  ASSERT_FALSE(character.alpha.empty()) << "the character is cut out by its alpha channel";

  // The scene is out within moments of the start; the picture is taken well after.
  const auto run = testsupport::RunGame(
      demo.path(), {.automation = "wait 2500\nsnapshot " + demo.File("scene.png") + "\nbox OK\nclose\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  graphics::DecodedImage shot;
  ASSERT_TRUE(graphics::DecodePng(demo.Read("scene.png"), shot));
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);

  std::vector<uint32_t> expected = background.pixels;
  for (int y = 0; y < character.height; ++y)
    for (int x = 0; x < character.width; ++x) {
      const size_t from = static_cast<size_t>(y * character.width + x);
      uint32_t& to = expected[static_cast<size_t>((CharacterY + y) * 640 + CharacterX + x)];
      to = testsupport::MixChannels(character.pixels[from], to, character.alpha[from] & 0xFF);
    }
  // The scene is exact above the story's text, and beside the ruby on its row.
  int wrong = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    const int x = static_cast<int>(i % 640), y = static_cast<int>(i / 640);
    if (y >= StoryTop && !(y < FirstGlyph.top && x < Ruby.left - 8)) continue;
    if ((shot.pixels[i] & 0xFFFFFF) != (expected[i] & 0xFFFFFF) && ++wrong <= 5)
      ADD_FAILURE() << "at " << i % 640 << ", " << i / 640 << ": expected " << std::hex << (expected[i] & 0xFFFFFF)
                    << "; got " << (shot.pixels[i] & 0xFFFFFF);
  }
  EXPECT_EQ(wrong, 0);
  for (const auto& [box, least, what] : {std::tuple{FirstGlyph, 40, "the story's first glyph where the text area begins"},
                                         std::tuple{Ruby, 20, "the ruby over its word"}}) {
    EXPECT_EQ(LightPixels(expected, box), 0) << what << ": the scene is dark there";
    EXPECT_GE(LightPixels(shot.pixels, box), least) << what;
  }
  const auto [opaqueX, opaqueY] = std::pair{CharacterX + 100, CharacterY + 185};
  EXPECT_NE(shot.pixels[opaqueY * 640 + opaqueX] & 0xFFFFFF, background.pixels[opaqueY * 640 + opaqueX] & 0xFFFFFF)
      << "the character's coat covers the background";
}

}  // namespace
