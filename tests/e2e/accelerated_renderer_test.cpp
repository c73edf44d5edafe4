// The accelerated renderer chosen in "System.dat", run in the real program: when OpenGL ES cannot start, a
// box says so and the game goes on in software; when it can, the picture it presents is the one a snapshot
// takes, and the window's white start shows as its black.
#include <gtest/gtest.h>

#include <string>

#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/snapshot_checks.h"
#include "support/temp_folder.h"

namespace {

constexpr int Width = 64;
constexpr int Height = 48;

uint32_t Picture(int x, int y) { return static_cast<uint32_t>((x * 4) << 16 | (y * 5) << 8 | 100); }

class AcceleratedRenderer : public testing::Test {
 protected:
  void SetUp() override {
    game.Write("default.ini", "WindowSize = 64, 48\r\n");
    game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));
    game.Write("half.bmp", MakeBmp(Width / 2, Height, Picture));
    ASSERT_TRUE(testsupport::ChooseRenderMode(game, 1));
  }

  // The picture with a half-wide layer loaded, and the run that took it. `boxesBefore` boxes come before
  // the script's own (each is answered by default, and the next wait begins after it).
  testsupport::GameRunResult RunHalfPicture(const std::vector<std::pair<std::string, std::string>>& environment,
                                            int boxesBefore) {
    game.Write("start.mvs", "GraphicLoad(1, \"half.bmp\")\r\nWait(100)\r\nGraphicLoadHide(-100, \"sync.bmp\")\r\nWait(600000)\r\n");
    std::string automation;
    for (int i = 0; i < boxesBefore; ++i) automation += "wait-input 30000\n";
    // A box may come before the frame thread has presented anything on a busy machine: a step of the held
    // clock ends once a picture made after the engine thread's last change has been presented.
    automation += "wait-input 30000\nclock hold\nclock step 0\nsnapshot " + game.File("shot.png") + "\nclock run\nbox OK\nclose\n";
    return testsupport::RunGame(game.path(), {.automation = automation, .environment = environment});
  }

  // The half picture over the ground a renderer starts from.
  static std::vector<uint32_t> Expected(uint32_t ground) {
    std::vector<uint32_t> pixels(Width * Height, ground);
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width / 2; ++x) pixels[static_cast<size_t>(y * Width + x)] = Picture(x, y);
    return pixels;
  }

  testsupport::TempFolder game;
};

TEST_F(AcceleratedRenderer, WithoutOpenGlTheBoxSaysSoAndTheGameGoesOnInSoftware) {
  const auto run = RunHalfPicture({{"MORV_GL_UNAVAILABLE", "1"}}, 1);
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  const auto boxes = run.Boxes();
  ASSERT_GE(boxes.size(), 2u) << run.errorOutput;
  EXPECT_EQ(boxes[0],
            "Direct3D DeviceCreateError | PixelShader Not Found\\n\\nThe graphic mode is made the ordinary mode. | OK");
  EXPECT_EQ(boxes[1].rfind("File Access Error | filename:sync.bmp", 0), 0u) << "the script ran on";
  testsupport::ExpectPicture(testsupport::ReadSnapshot(game, game.File("shot.png"), Width, Height),
                             Expected(0xFFFFFF), Width, "software: the picture starts white");
}

TEST_F(AcceleratedRenderer, WithOpenGlTheSnapshotShowsTheRenderedPicture) {
  const auto run = RunHalfPicture({}, 0);
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_FALSE(run.HasBoxStartingWith("Direct3D DeviceCreateError")) << run.errorOutput;
  testsupport::ExpectPicture(testsupport::ReadSnapshot(game, game.File("shot.png"), Width, Height),
                             Expected(0x000000), Width, "accelerated: the frame is cleared to black");
}

}  // namespace
