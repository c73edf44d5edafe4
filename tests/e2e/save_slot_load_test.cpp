// Loading slots from scripts: a saved scene comes back with its variables, picture and next instruction,
// and damaged or hostile slots are refused with a box while the game goes on as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "support/game_run.h"
#include "support/image_maker.h"

namespace {

using testsupport::GlobalFlagIn;
using testsupport::ReadU32;
using testsupport::TempFolder;

constexpr int Width = 64, Height = 48;
uint32_t Stripes(int x, int) { return x < 32 ? 0xC03020u : 0x2040E0u; }

class SaveLoad : public testing::Test {
 protected:
  void SetUp() override {
    game.Write("default.ini", "WindowSize = 64, 48\r\n");
    game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));
    game.Write("stripes.bmp", MakeBmp(Width, Height, Stripes));
    game.Write("black.bmp", MakeBmp(Width, Height, [](int, int) { return 0u; }));
  }
  // Runs a game that saves the stripes with Flag[1] = 42 in slot 1, and gives back that slot's file.
  std::vector<uint8_t> SaveAGoodSlot() {
    game.Write("start.mvs", "Flag[1] = 42\r\nGraphicLoad(1, \"stripes.bmp\")\r\nSaveDataSave(1, \"good\")\r\n");
    EXPECT_EQ(testsupport::RunGame(game.path()).exitCode, 0);
    return game.Read("savedata.001");
  }
  TempFolder game;
};

TEST_F(SaveLoad, ASavedSceneComesBackWithItsVariablesPictureAndNextInstruction) {
  const auto run = testsupport::RunToSnapshot(game,
             "Flag[1] = 42\r\n"
             "String[3] = \"kept\"\r\n"
             "GraphicLoad(1, \"stripes.bmp\")\r\n"
             "Wait(100)\r\n"
             "SaveDataSave(1, \"round trip\")\r\n"
             // Runs once after the save and once after the load, which resumes at the save (the saving
             // instruction runs again) and goes on from there.
             "GlobalFlag[5] = GlobalFlag[5] + 1\r\n"
             "GlobalFlag[6] = Flag[1]\r\n"
             "GlobalFlag[7] StringLength(String[3])\r\n"
             "if(GlobalFlag[5] = 1) {\r\n"
             "  Flag[1] = 7\r\n"
             "  String[3] = \"changed\"\r\n"
             "  GraphicLoad(1, \"black.bmp\")\r\n"
             "  SaveDataLoad(1)\r\n"
             "  GlobalFlag[8] = 99\r\n"
             "}\r\n"
             "Wait(200)\r\n");
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  const std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(system, 5), 2) << "the load resumed at the save";
  EXPECT_EQ(GlobalFlagIn(system, 6), 42);
  EXPECT_EQ(GlobalFlagIn(system, 7), 4) << "String[3] is \"kept\" again";
  EXPECT_EQ(GlobalFlagIn(system, 8), 0) << "nothing after SaveDataLoad ran";
  graphics::DecodedImage shot;
  ASSERT_TRUE(graphics::DecodePng(game.Read("shot.png"), shot));
  int wrong = 0;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      if ((shot.pixels[static_cast<size_t>(y * Width + x)] & 0xFFFFFF) != Stripes(x, y)) ++wrong;
  EXPECT_EQ(wrong, 0) << "the saved picture is back";
}

TEST_F(SaveLoad, DamagedAndHostileSlotsAreRefusedAndTheGameGoesOn) {
  // A sound save to damage.
  const std::vector<uint8_t> good = SaveAGoodSlot();
  ASSERT_GT(good.size(), 1000u);
  const uint32_t image = ReadU32(good, 32);
  const uint32_t imageLength = ReadU32(good, 36);

  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
  };
  auto patched = [&](size_t at, uint32_t value) {
    return [=] {
      std::vector<uint8_t> file = good;
      PutLe32(file, at, value);
      return file;
    };
  };
  const Case cases[] = {
      {"cut in the state image", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + image + imageLength / 2); }},
      {"header only", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 72); }},
      {"not a save file", [] { return std::vector<uint8_t>(5000, 'x'); }},
      {"another signature", patched(0, 0x21212121)},
      {"state image outside the file", patched(36, 0x7FFFFFF0)},
      {"flag table outside the file", patched(image + 20, 0xFFFFFF00)},
      {"a record count beyond the file", patched(image + 40, 0x10000000)},
      {"scene index outside the file", patched(24, 0xFFFFFFF0)},
      {"history outside the file", patched(44, 0x40000000)},
      // A save is made while a script runs: without a frame, or with its frame outside its code, the game
      // would end at once as if the player had quit.
      {"no frame record", patched(image + 44, 0)},
      {"a frame's pc outside its code", patched(ReadU32(good, image + 44) + 40, static_cast<uint32_t>(-5))},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(game.path() / "System.dat");
    game.Write("savedata.001", c.make());
    game.Write("start.mvs",
               "Flag[1] = 5\r\n"
               "SaveDataLoad(1)\r\n"
               "GlobalFlag[1] = Flag[1]\r\n"
               "GlobalFlag[2] = 2\r\n");
    const auto run = testsupport::RunGame(game.path());
    EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.errorOutput;
    EXPECT_TRUE(run.HasBoxStartingWith("Load Error | ")) << c.name << ": " << run.errorOutput;
    const std::vector<uint8_t> system = game.Read("System.dat");
    EXPECT_EQ(GlobalFlagIn(system, 1), 5) << c.name << ": the running state is untouched";
    EXPECT_EQ(GlobalFlagIn(system, 2), 2) << c.name << ": the script goes on";
  }
}

// Whatever became of a load before it (refused, or of a slot that does not exist), the next load of a sound
// slot goes on from the saved position with the saved state and picture.
TEST_F(SaveLoad, ALoadAfterARefusedOneGoesOnFromTheSavedPosition) {
  const std::vector<uint8_t> good = SaveAGoodSlot();
  ASSERT_GT(good.size(), 1000u);
  const uint32_t image = ReadU32(good, 32);

  struct Case {
    const char* name;
    std::vector<uint8_t> slot11;  // empty: there is no slot 11
    bool refused;
  };
  const Case cases[] = {
      {"a slot of 40 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 40), true},
      {"not a save file", std::vector<uint8_t>(5000, 'x'), true},
      {"a state image cut short", std::vector<uint8_t>(good.begin(), good.begin() + image + 100), true},
      {"no slot", {}, false},
  };
  for (const Case& c : cases) {
    for (const char* name : {"System.dat", "savedata.010", "savedata.011", "shot.png"})
      std::filesystem::remove(game.path() / name);
    if (!c.slot11.empty()) game.Write("savedata.011", c.slot11);
    game.Write("start.mvs",
               "GraphicLoad(1, \"stripes.bmp\")\r\n"
               "Flag[1] = 42\r\n"
               "SaveDataSave(10, \"good\")\r\n"
               "GlobalFlag[5] = GlobalFlag[5] + 1\r\n"
               "if(GlobalFlag[5] = 1) {\r\n"
               "  Flag[1] = 7\r\n"
               "  GraphicLoad(1, \"black.bmp\")\r\n"
               "  SaveDataLoad(11)\r\n"
               "  GlobalFlag[7] = Flag[1]\r\n"
               "  SaveDataLoad(10)\r\n"
               "  GlobalFlag[8] = 99\r\n"
               "}\r\n"
               "GlobalFlag[6] = Flag[1]\r\n"
               // The picture is taken at this box about a missing file.
               "Wait(100)\r\n"
               "GraphicLoadHide(-100, \"sync.bmp\")\r\n"
               "Wait(500)\r\n");
    // A refused load says so in a box first, which is a wait of its own.
    const std::string automation = std::string(c.refused ? "wait-input 30000\n" : "") + "wait-input 30000\nsnapshot " +
                                   game.File("shot.png") + "\n";
    const auto run = testsupport::RunGame(game.path(), {.automation = automation});
    ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.errorOutput;
    EXPECT_EQ(run.HasBoxStartingWith("Load Error | "), c.refused) << c.name << ": " << run.errorOutput;
    const std::vector<uint8_t> system = game.Read("System.dat");
    EXPECT_EQ(GlobalFlagIn(system, 7), 7) << c.name << ": the first load left the game as it was";
    EXPECT_EQ(GlobalFlagIn(system, 5), 2) << c.name << ": the second load went on from the saved position";
    EXPECT_EQ(GlobalFlagIn(system, 6), 42) << c.name << ": with the saved state";
    EXPECT_EQ(GlobalFlagIn(system, 8), 0) << c.name << ": nothing after the second load ran";
    graphics::DecodedImage shot;
    ASSERT_TRUE(graphics::DecodePng(game.Read("shot.png"), shot)) << c.name;
    int wrong = 0;
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x)
        if ((shot.pixels[static_cast<size_t>(y * Width + x)] & 0xFFFFFF) != Stripes(x, y)) ++wrong;
    EXPECT_EQ(wrong, 0) << c.name << ": the saved picture is back";
  }
}

TEST_F(SaveLoad, ALoadBringsBackTheSceneIndexAndTheSelectPointSave) {
  game.Write("default.ini", "WindowSize = 64, 48\r\nSaveDataIntoSelectPointData = 1\r\n");
  game.Write("start.mvs",
             "SaveDataSave(0, \"the choice\")\r\n"
             "Index(\"scene two\")\r\n"
             "SaveDataSave(2, \"with the choice inside\")\r\n"
             "GlobalFlag[5] = GlobalFlag[5] + 1\r\n"
             "if(GlobalFlag[5] = 1) {\r\n"
             "  Index()\r\n"
             "  SaveDataDelete(0)\r\n"
             "  SaveDataLoad(2)\r\n"
             "}\r\n"
             // After the load: the scene index is back, and so is slot 0.
             "GlobalFlag[6] SaveDataCheck(0)\r\n"
             "SaveDataCopy(0, 9)\r\n"
             "SaveDataSave(3)\r\n");
  const std::vector<uint8_t> before = [&] {
    auto run = testsupport::RunGame(game.path());
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    return game.Read("savedata.002");
  }();
  const std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(system, 5), 2);
  EXPECT_EQ(GlobalFlagIn(system, 6), 1) << "slot 0 is made again from the copy inside slot 2";
  // The program deletes slot 0 when it ends; the script kept a copy of it in slot 9.
  const uint32_t embedded = ReadU32(before, 56);
  const uint32_t embeddedLength = ReadU32(before, 60);
  ASSERT_GT(embeddedLength, 72u);
  EXPECT_EQ(game.Read("savedata.009"),
            std::vector<uint8_t>(before.begin() + embedded, before.begin() + embedded + embeddedLength));
  const std::vector<uint8_t> third = game.Read("savedata.003");
  const uint32_t scene = ReadU32(third, 24);
  EXPECT_EQ(std::string(third.begin() + scene, third.begin() + scene + ReadU32(third, 28)), std::string("scene two\0", 10));
}

}  // namespace
