// The bundled demo's name page offers "ハルト" in a text box on the message window's second line; a load of
// slot 1 (the story saved there before the choice) from the popup menu at that page shows the loaded choice
// without the box: the line under it holds the second answer, as the choice showed it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/demo_game.h"
#include "support/game_run.h"
#include "support/snapshot_checks.h"
#include "support/temp_folder.h"

namespace {

// Where the name page puts its box.
constexpr int BoxLeft = 106, BoxTop = 411, BoxWidth = 288, BoxHeight = 24;

std::vector<uint32_t> BoxArea(const std::vector<uint32_t>& shot) {
  std::vector<uint32_t> area;
  if (shot.size() != 640u * 480u) return area;
  for (int y = BoxTop; y < BoxTop + BoxHeight; ++y)
    for (int x = BoxLeft; x < BoxLeft + BoxWidth; ++x) area.push_back(shot[static_cast<size_t>(y * 640 + x)]);
  return area;
}

TEST(DemoGame, ALoadFromTheNamePageLeavesTheNameBoxBehind) {
  testsupport::TempFolder demo;
  ASSERT_TRUE(testsupport::BuildDemoGame(demo));
  const std::string pass = "wait-input\nclick 300 100\n";
  const std::string title = testsupport::ReachTitle + std::string("click 300 100\n");

  // Each run plays a good part of the demo in real time (its text, transitions and music): in a sanitizer
  // build on a busy machine that takes a while.
  constexpr int RunLimitMs = 120000;

  // First run: the story's three pages and the choice, which the story saved into slot 1 just before.
  auto run = testsupport::RunGame(demo.path(), {.automation = title + pass + pass + pass + "wait-input\nsnapshot " +
                                                              demo.File("choice.png") + "\nbox OK\nclose\n",
                                                .timeoutMs = RunLimitMs});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  ASSERT_TRUE(demo.Exists("savedata.001"));

  // Second run, so that the load menu offers slot 1 from the start: the pages read before pass by
  // themselves, the first answer and its page lead to the name page, and there slot 1 is loaded from the
  // menu. On the held clock the steps take the load's transition and the choice's own to their ends and
  // the choice to its wait.
  std::string toTheChoice;
  for (int step = 0; step < 80; ++step) toTheChoice += "clock step 50\n";
  run = testsupport::RunGame(
      demo.path(), {.automation = title + "wait-input\nclick 300 395\n" + pass + "wait-input\nsnapshot " +
                                  demo.File("name.png") + "\nclock hold\nbox OK\nmenu 49001\nclick 300 100 right\n" +
                                  toTheChoice + "snapshot " + demo.File("loaded.png") + "\nclock run\nbox OK\nclose\n",
                    .timeoutMs = RunLimitMs});
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_TRUE(run.HasBox("確認 | ロードします。よろしいですか？ | OK")) << run.errorOutput;
  EXPECT_FALSE(run.HasBoxStartingWith("Load Error")) << run.errorOutput;

  const std::vector<uint32_t> choice = BoxArea(testsupport::ReadSnapshot(demo, "choice.png", 640, 480));
  const std::vector<uint32_t> name = BoxArea(testsupport::ReadSnapshot(demo, "name.png", 640, 480));
  const std::vector<uint32_t> loaded = BoxArea(testsupport::ReadSnapshot(demo, "loaded.png", 640, 480));
  ASSERT_FALSE(choice.empty());
  EXPECT_NE(name, choice) << "the name page showed its box there";
  testsupport::ExpectPicture(loaded, choice, BoxWidth, "the loaded choice where the box stood");
}

}  // namespace
