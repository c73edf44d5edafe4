// The bundled demo: its opening movie, which a click skips; its title screen, with its MIDI music, waits for
// a click; then its first scene, the background and the
// character that demo/'s generator drew, loaded by the demo's script from its archive and composed as the
// alpha formula says, with the first lines of the story in the message window; every page waits for a
// click or Return, and after the last one the demo ends by itself.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/fetch_file.h"
#include "core/system_data.h"
#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "platform/codepage.h"
#include "support/demo_game.h"
#include "support/game_run.h"
#include "support/media_maker.h"
#include "support/picture_formulas.h"
#include "support/sound_maker.h"
#include "support/temp_folder.h"

namespace {

using testsupport::ArchivedPicture;
using testsupport::BuildDemo;

// Where the demo's script puts its character.
constexpr int CharacterX = 220;
constexpr int CharacterY = 140;
// The top of the message window at the foot of the picture: the tab of its buttons over the plate (the
// text and the ruby over its first line stand on the plate).
constexpr int StoryTop = 346;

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


TEST(DemoGame, TheTitleThenTheFirstScene) {
  testsupport::TempFolder demo;
  ASSERT_TRUE(testsupport::BuildDemoGame(demo));
  ASSERT_FALSE(demo.Exists("scene_bg.png")) << "the pictures live in the archive only";
  const graphics::DecodedImage background = ArchivedPicture(demo, "scene_bg.png");
  const graphics::DecodedImage character = ArchivedPicture(demo, "scene_chara.png");
  ASSERT_EQ(background.width, 640);
  ASSERT_EQ(background.height, 480);
  ASSERT_FALSE(character.alpha.empty()) << "the character is cut out by its alpha channel";

  // The title waits for the player; a click shows the scene, whose first page then waits in turn.
  const auto run = testsupport::RunGame(
      demo.path(), {.automation = testsupport::ReachTitle + std::string("wait-frames 2\nsnapshot ") +
                                  demo.File("title.png") +
                                  "\nclick 320 240\nwait-input\nwait-frames 2\nsnapshot " + demo.File("scene.png") +
                                  "\nbox OK\nclose\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  graphics::DecodedImage title;
  ASSERT_TRUE(graphics::DecodePng(demo.Read("title.png"), title));
  const graphics::DecodedImage titleBackground = ArchivedPicture(demo, "title_bg.png");
  // The sky, where a few petals may be falling: most of its top-left corner shows the background as it is.
  int sky = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if ((title.pixels[y * 640 + x] & 0xFFFFFF) == (titleBackground.pixels[y * 640 + x] & 0xFFFFFF)) ++sky;
  EXPECT_GE(sky, 300) << "the title's background";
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

TEST(DemoGame, TheWheelPagesBackThroughWhatWasRead) {
  testsupport::TempFolder demo;
  ASSERT_TRUE(testsupport::BuildDemoGame(demo));
  // The title, the first page, the second page; there the wheel opens the history on the first page, and
  // a click leaves it again.
  const auto run = testsupport::RunGame(
      demo.path(), {.automation = testsupport::ReachTitle + std::string("click 320 240\nwait-input\nclick 320 240\nwait-input\nsnapshot ") +
                                  demo.File("page2.png") + "\nwheel 1\nwait-input\nsnapshot " + demo.File("history.png") +
                                  "\nclick 320 240\nwait-input\nsnapshot " + demo.File("back.png") + "\nbox OK\nclose\n"});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  graphics::DecodedImage page2, history, back;
  ASSERT_TRUE(graphics::DecodePng(demo.Read("page2.png"), page2));
  ASSERT_TRUE(graphics::DecodePng(demo.Read("history.png"), history));
  ASSERT_TRUE(graphics::DecodePng(demo.Read("back.png"), back));
  // The first page's first line is longer than the second page's: its end shows only in the history.
  const Box lineEnd = {34 + 24 * 22, 387, 34 + 24 * 23, 411};
  EXPECT_EQ(LightPixels(page2.pixels, lineEnd), 0) << "the second page's first line ends earlier";
  EXPECT_GE(LightPixels(history.pixels, lineEnd), 20) << "the first page, in the history";
  EXPECT_GE(LightPixels(history.pixels, FirstGlyph), 40);
  // Back on the second page, the message window is as it was (the key-wait icon at its right end aside).
  int changed = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 560; ++x)
      changed += (page2.pixels[static_cast<size_t>(y * 640 + x)] & 0xFFFFFF) !=
                 (back.pixels[static_cast<size_t>(y * 640 + x)] & 0xFFFFFF);
  EXPECT_EQ(changed, 0) << "the page read last comes back";
}

TEST(DemoGame, OpensWithAMovieThatAClickSkipsAndPlaysMidiMusicOnTheTitle) {
  testsupport::TempFolder demo;
  ASSERT_TRUE(testsupport::BuildDemoGame(demo));
  ASSERT_TRUE(demo.Exists("opening.mpg")) << "the movie lies in the game folder";
  testsupport::TempFolder capture;
  // 30 pictures into the movie its fade-in is over; the click skips it; the title's wait for the player
  // shows the title; on the title only the MIDI piece plays (the story's music begins after the title).
  // The piece begins once the synthesizer is ready, at its own pace: the run ends (as a logout ends it)
  // when the capture holds two seconds from the first sound after the title was shown.
  testsupport::GameRunOptions options{
      .automation = "wait-input 60000\nwait-frames 30 60000\nsnapshot " + demo.File("movie.png") +
                    "\nclick 320 240\nwait-input 60000\nsnapshot " + demo.File("title.png") + "\n",
      .environment = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture.File("out.raw")}}};
  testsupport::GrowingCapture heard(capture.File("out.raw"));
  long titleAt = -1;
  long musicAt = -1;
  options.killSignal = SIGTERM;
  options.killWhen = [&] {
    if (titleAt < 0 && !demo.Exists("title.png")) return false;
    const long frames = static_cast<long>(heard.Update().size() / 2);
    if (titleAt < 0) titleAt = frames;
    if (musicAt < 0) musicAt = heard.FirstFrameAbove(300, static_cast<size_t>(titleAt));
    return musicAt >= 0 && frames >= musicAt + 2 * 44100L;
  };
  const auto run = testsupport::RunGame(demo.path(), options);
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_FALSE(run.HasBox("Error | DirectShow VideoDecoderError | OK")) << run.errorOutput;

  graphics::DecodedImage movie, title;
  ASSERT_TRUE(graphics::DecodePng(demo.Read("movie.png"), movie));
  ASSERT_TRUE(graphics::DecodePng(demo.Read("title.png"), title));
  ASSERT_EQ(movie.width, 640);
  // The movie's evening sky: a gradient from deep blue to evening orange whose orange spreads as the movie
  // plays (by its last second only the top's middle is still blue), so where each colour lies depends on
  // the moment of the snapshot, which a busy machine moves. Both are seen somewhere at every moment but the
  // darkest of the fades: the colours are told apart by their proportions, which a fade keeps, not by
  // differences, which a fade shrinks (a snapshot early in the fade-in showed the blue alone so).
  bool blue = false, orange = false;
  for (uint32_t pixel : movie.pixels) {
    const int r = static_cast<int>((pixel >> 16) & 0xFF), b = static_cast<int>(pixel & 0xFF);
    blue = blue || (b >= 0x10 && 2 * b > 3 * r);
    orange = orange || (r >= 0x30 && r > 2 * b);
  }
  EXPECT_TRUE(blue) << "the deep blue of the sky";
  EXPECT_TRUE(orange) << "the orange of the horizon";
  const graphics::DecodedImage titleBackground = ArchivedPicture(demo, "title_bg.png");
  EXPECT_EQ(title.pixels[5 * 640 + 5] & 0xFFFFFF, titleBackground.pixels[5 * 640 + 5] & 0xFFFFFF)
      << "the title follows the skipped movie";

  // The movie's chime sounds first; the title's MIDI piece sounds after the title is shown.
  const std::vector<int16_t> samples = testsupport::ReadCapture(capture.File("out.raw"));
  EXPECT_GE(testsupport::FirstFrameAbove(samples, 2000), 0) << "the movie's sound";
  ASSERT_GE(musicAt, 0) << "the title's music";
  EXPECT_GT(testsupport::RmsLevel(samples, static_cast<size_t>(musicAt), static_cast<size_t>(musicAt + 44100)), 100.0)
      << "the title's music";
}

TEST(DemoGame, PlaysToItsEndOnClicksAndReturn) {
  testsupport::TempFolder demo;
  ASSERT_TRUE(testsupport::BuildDemoGame(demo));
  // The title and three pages, each waiting for the player, the choice (made with the keys), the answer's
  // page, the hero's name (the end of the offered one taken back with Backspace and a character typed),
  // and the last page; after the last the demo ends by itself.
  const auto run = testsupport::RunGame(
      demo.path(), {.automation = testsupport::ReachTitle +
                                  std::string("key Return\nwait-input\nclick 100 100\nwait-input\nkey Return\n"
                                              "wait-input\nclick 500 50\nwait-input\nkey Down\nkey Return\n"
                                              "wait-input\nclick 100 100\n"
                                              "wait-input\nkey End\nkey Back\nkey Back\ntype 蒼\nclick 100 100\n"
                                              "wait-input\nkey Return\n"),
                    .timeoutMs = 60000});
  EXPECT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  core::SystemDataContents contents;
  ASSERT_TRUE(core::ParseSystemData(demo.Read("System.dat"), contents));
  EXPECT_EQ(contents.globalFlags[0], 1) << "one run of the demo";
  std::string name;
  for (const auto& [at, bytes] : contents.globalStrings)
    if (at == 1) name = platform::ToUtf8(platform::CodePage::ShiftJis, bytes);
  EXPECT_EQ(name, "ハ蒼") << "the hero's name as the player left it in the box";
}

}  // namespace
