// The bundled demo: its title screen waits for a click; then its first scene, the background and the
// character that demo/'s generator drew, loaded by the demo's script from its archive and composed as the
// alpha formula says, with the first lines of the story in the message window; every page waits for a
// click or Return, and after the last one the demo ends by itself.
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
// The top of the message window's plate at the foot of the picture (its text and the ruby over its first
// line stand on it).
constexpr int StoryTop = 368;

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

// The demo game built into the folder.
void BuildDemo(const testsupport::TempFolder& demo) {
  const std::string build = std::string("python3 ") + MORV_SOURCE_DIR + "/demo/build.py " + demo.path().string() +
                            " > /dev/null";
  ASSERT_EQ(std::system(build.c_str()), 0);
}

TEST(DemoGame, TheTitleThenTheFirstScene) {
  testsupport::TempFolder demo;
  BuildDemo(demo);
  ASSERT_FALSE(demo.Exists("scene_bg.png")) << "the pictures live in the archive only";
  const graphics::DecodedImage background = ArchivedPicture(demo, "scene_bg.png");
  const graphics::DecodedImage character = ArchivedPicture(demo, "scene_chara.png");
  ASSERT_EQ(background.width, 640);
  ASSERT_EQ(background.height, 480);
  ASSERT_FALSE(character.alpha.empty()) << "the character is cut out by its alpha channel";

  // The title waits for the player; a click shows the scene, whose first page then waits in turn.
  const auto run = testsupport::RunGame(
      demo.path(), {.automation = "wait-input\nwait 300\nsnapshot " + demo.File("title.png") +
                                  "\nclick 320 240\nwait-input\nwait 300\nsnapshot " + demo.File("scene.png") +
                                  "\nbox OK\nclose\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  graphics::DecodedImage title;
  ASSERT_TRUE(graphics::DecodePng(demo.Read("title.png"), title));
  const graphics::DecodedImage titleBackground = ArchivedPicture(demo, "title_bg.png");
  EXPECT_EQ(title.pixels[5 * 640 + 5] & 0xFFFFFF, titleBackground.pixels[5 * 640 + 5] & 0xFFFFFF);
  EXPECT_GE(LightPixels(title.pixels, Box{180, 140, 460, 190}), 200) << "the title's letters";
  EXPECT_GE(LightPixels(title.pixels, FirstGlyph), 40) << "how to begin, in the message window";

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
  // The scene is exact above the message window.
  int wrong = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    if (static_cast<int>(i / 640) >= StoryTop) continue;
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

TEST(DemoGame, PlaysToItsEndOnClicksAndReturn) {
  testsupport::TempFolder demo;
  BuildDemo(demo);
  // The title and three pages, each waiting for the player, the choice (made with the keys), the answer's
  // page and the last page; after the last the demo ends by itself.
  const auto run = testsupport::RunGame(
      demo.path(), {.automation = "wait-input\nkey Return\nwait-input\nclick 100 100\nwait-input\nkey Return\n"
                                  "wait-input\nclick 500 50\nwait-input\nkey Down\nkey Return\n"
                                  "wait-input\nclick 100 100\nwait-input\nkey Return\n",
                    .timeoutMs = 60000});
  EXPECT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(testsupport::GlobalFlagIn(demo.Read("System.dat"), 0), 1) << "one run of the demo";
}

}  // namespace
