// Saving and loading as a player meets it: a scene is saved, the game plays on and the save is loaded back
// in the same run, and a second run of the program loads the same save. Each time the picture (the
// automation's snapshot), what plays (the captured sound) and the variables must be what they were when the
// scene was saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/sound_maker.h"

namespace {

using testsupport::GlobalFlagIn;
using testsupport::TempFolder;

constexpr int Width = 160;
constexpr int Height = 120;

struct Scene {
  const char* what;
  std::vector<std::string> build;   // makes the scene that is saved
  std::vector<std::string> change;  // the game plays on: changes the scene before the save is loaded back
  // Writes what the scene holds into GlobalFlag[10] onwards, once the state is the saved one again.
  std::vector<std::string> record;
  std::vector<int32_t> recorded;    // what GlobalFlag[10] onwards must then hold
  bool plays = false;               // the scene plays a looping sound
  bool writes = false;              // the scene writes text over the background
};

const Scene scenes[] = {
    {"variables",
     {"Flag[1] = 7", "Flag[65535] = -5", "String[3] = \"kept\"", "String[4] = \"\"", "TimerStart(2)", "Wait(300)"},
     {"Flag[1] = 100", "Flag[2] = 9", "String[3] = \"changed\"", "TimerStart(2)"},
     {"GlobalFlag[10] = Flag[1]", "GlobalFlag[11] = Flag[65535]", "GlobalFlag[12] = Flag[2]",
      "GlobalFlag[13] StringLength(String[3])", "GlobalFlag[14] TimerGet(2)", "GlobalFlag[15] TimerGet(5)"},
     {7, -5, 0, 4, -1, 0}},
    {"layers",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicLoad(3, \"square.bmp\", 20, 30)", "GraphicLoadADD(4, \"glow.png\", 90, 10)",
      "GraphicLoadHide(5, \"square.bmp\", 100, 80)", "GraphicFilter(8, 2)", "GraphicLoad(9, \"square.bmp\", 120, 5)"},
     {"GraphicMove(3, 0, 0)", "GraphicDelete(4)", "GraphicShow(5)", "GraphicLoad(6, \"bg.bmp\", 40, 40)",
      "GraphicDelete(8)"},
     {},
     {}},
    {"text in the middle of a page",
     {"GraphicLoad(1, \"bg.bmp\")", "GraphicMove(10, 0, 0)", "TextWindowSet(10, 6, 6, 154, 114)",
      "TextColor(10, 0x20E0E0)", "StrOut(\"First\")", "LF()", "StrOut(10, \"and more\")"},
     {"PF()", "StrOut(\"new\")"},
     {},
     {},
     false,
     true},
    {"modes and choice settings",
     {"SelectFunctionSet(5)", "MouseSelectFunctionSet(3)", "SelectTransitionSet(7, 450)"},
     {"SelectFunctionSet(1)", "MouseSelectFunctionSet(0)", "AutoModeSet()", "AlreadySkipModeSet()"},
     {"GlobalFlag[10] SelectFunctionGet()", "GlobalFlag[11] MouseSelectFunctionGet()", "GlobalFlag[12] AutoModeCheck()",
      "GlobalFlag[13] AlreadySkipModeCheck()"},
     {5, 3, 0, 0}},
    {"sounds",
     {"SoundPlayLoop(1, \"low.wav\")", "SoundVolume(1, 900)", "SoundLoad(2, \"high.wav\")", "Wait(300)"},
     {"SoundStop(1)", "SoundPlayLoop(3, \"high.wav\")", "Wait(300)"},
     {"GlobalFlag[10] SoundPlayCheck(1)", "GlobalFlag[11] SoundLoopGet(1)", "GlobalFlag[12] SoundPlayCheck(2)",
      "GlobalFlag[13] SoundPlayCheck(3)"},
     {4, 1, 0, 0},
     true},
};

// A 40 × 40 picture with an alpha channel: a glow that fades toward its edges.
std::vector<uint8_t> GlowPng() {
  PngPicture png;
  png.width = 40;
  png.height = 40;
  png.colourType = 6;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      png.samples.insert(png.samples.end(), {static_cast<uint16_t>(x * 6), 60, static_cast<uint16_t>(y * 6),
                                             static_cast<uint16_t>(255 - (std::abs(x - 20) + std::abs(y - 20)) * 6)});
  return MakePng(png);
}

uint32_t Background(int x, int y) { return static_cast<uint32_t>((x * 255 / Width) << 16 | (y * 2) << 8 | 0x30); }

std::string SceneName(const testing::TestParamInfo<Scene>& info) {
  std::string name = info.param.what;
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The scene's script. A second run finds the slot and loads it at once. Either way, after a load the saved
// frame goes on at the save command, which saves again, starts timer 7 (GlobalFlag[9] ends up with the time
// since then), and then shows the picture at the sync point (a box
// about a missing file, the wait the automation waits for; the picture stays while the automation takes
// it). The first run, after its first sync point, plays on and loads its save back.
std::string SceneScript(const Scene& scene) {
  return "GlobalFlag[5] SaveDataCheck(1)\r\n"
         "if(GlobalFlag[5] = 1) {\r\n"
         "GlobalFlag[0] = 2\r\n"
         "SaveDataLoad(1)\r\n"
         "}\r\n" +
         Lines(scene.build) +
         "GlobalFlag[7] TimerGet(2)\r\n"
         "SaveDataSave(1)\r\n"
         "TimerStart(7)\r\n"
         "Wait(200)\r\n"
         "GraphicLoadHide(-100, \"sync.bmp\")\r\n"
         "Wait(1500)\r\n"
         "if(GlobalFlag[0] = 0) {\r\n"
         "GlobalFlag[0] = 1\r\n" +
         Lines(scene.change) +
         "GlobalFlag[8] TimerGet(7)\r\n"
         "SaveDataLoad(1)\r\n"
         "}\r\n" +
         Lines(scene.record) + "GlobalFlag[9] TimerGet(7)\r\nWait(500)\r\n";
}

std::vector<uint32_t> Snapshot(const TempFolder& game, const std::string& name) {
  graphics::DecodedImage shot;
  if (!graphics::DecodePng(game.Read(name), shot) || shot.width != Width || shot.height != Height) {
    ADD_FAILURE() << name << " is not a snapshot of the game's picture";
    return {};
  }
  std::vector<uint32_t> pixels;
  for (uint32_t pixel : shot.pixels) pixels.push_back(pixel & 0xFFFFFF);
  return pixels;
}

int DifferentPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  int count = 0;
  for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i] ? 1 : 0;
  return count;
}

// The level of what sounds when the scene is saved (from 100 to 200 ms after the first sound, once the
// scene has set its volumes) and of what sounds last, over 100 ms.
int LevelAtTheSave(const std::vector<int16_t>& samples) {
  const long first = testsupport::FirstFrameAbove(samples, 10);
  if (first < 0) return 0;
  return testsupport::PeakInFrames(samples, static_cast<size_t>(first + 4410), static_cast<size_t>(first + 8820));
}
int LevelAtTheEnd(const std::vector<int16_t>& samples) {
  const long last = testsupport::LastFrameAbove(samples, 10);
  if (last < 4410) return 0;
  return testsupport::PeakInFrames(samples, static_cast<size_t>(last - 4410), static_cast<size_t>(last));
}

class SaveAndLoad : public testing::TestWithParam<Scene> {
 protected:
  void SetUp() override {
    game.Write("default.ini", "WindowSize = 160, 120\r\n");
    game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));
    game.Write("bg.bmp", MakeBmp(Width, Height, Background));
    game.Write("square.bmp", MakeBmp(24, 24, [](int x, int y) { return x < 12 ? 0xE0E020u : static_cast<uint32_t>(y * 10); }));
    game.Write("glow.png", GlowPng());
    game.Write("low.wav", testsupport::MakeWave16(testsupport::ConstantLevel(44100, 2, 8000), 2, 44100));
    game.Write("high.wav", testsupport::MakeWave16(testsupport::ConstantLevel(44100, 2, 12000), 2, 44100));
    game.Write("start.mvs", SceneScript(GetParam()));
  }

  testsupport::GameRunResult Run(const std::string& automation, std::vector<int16_t>& captured) {
    TempFolder capture;
    testsupport::GameRunOptions options;
    options.automation = automation;
    options.environment = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", capture.File("out.raw")}};
    testsupport::GameRunResult run = testsupport::RunGame(game.path(), options);
    captured = testsupport::ReadCapture(capture.File("out.raw"));
    return run;
  }

  std::string Shot(const std::string& name) { return "wait-input 30000\nsnapshot " + game.File(name) + "\n"; }

  TempFolder game;
};

TEST_P(SaveAndLoad, TheSavedSceneComesBackInTheSameRunAndInANewOne) {
  const Scene& scene = GetParam();
  std::vector<int16_t> firstSound, secondSound;
  // The first picture is taken at a box that answers itself. The game clock then jumps 30 s at once, past
  // the script's wait before the load: a timer left running from the save to the load would read that much
  // more, far beyond what a slow load's own transition can add. The second "wait-input" ends at the box
  // after the load.
  const auto first =
      Run(Shot("saved.png") + "clock hold\nclock step 30000\nclock run\n" + Shot("loaded.png"), firstSound);
  ASSERT_EQ(first.exitCode, 0) << first.errorOutput;
  EXPECT_FALSE(first.HasBoxStartingWith("Load Error")) << first.errorOutput;
  const std::vector<uint32_t> saved = Snapshot(game, "saved.png");
  if (scene.writes) {
    int written = 0;
    for (int y = 0; y < Height && !saved.empty(); ++y)
      for (int x = 0; x < Width; ++x) written += saved[static_cast<size_t>(y * Width + x)] != Background(x, y) ? 1 : 0;
    EXPECT_GT(written, 200) << "the text is on the picture";
  }
  EXPECT_EQ(DifferentPixels(saved, Snapshot(game, "loaded.png")), 0) << "loaded back in the same run";
  const std::vector<uint8_t> firstSystem = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(firstSystem, 0), 1) << "the first run played on and loaded once";

  const auto second = Run(Shot("again.png"), secondSound);
  ASSERT_EQ(second.exitCode, 0) << second.errorOutput;
  EXPECT_FALSE(second.HasBoxStartingWith("Load Error")) << second.errorOutput;
  EXPECT_EQ(DifferentPixels(saved, Snapshot(game, "again.png")), 0) << "loaded in a new run";
  const std::vector<uint8_t> secondSystem = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(secondSystem, 0), 2) << "the second run loaded at once";

  for (size_t i = 0; i < scene.recorded.size(); ++i) {
    const int index = 10 + static_cast<int>(i);
    if (scene.recorded[i] == -1) {
      // A timer started at least 300 ms before the save goes on from there after the load: it reads the time
      // since the load and what it had at the save. GlobalFlag[7] is what timer 2 read just before the save
      // and GlobalFlag[8] how long the first run played on from the save to its load (both kept in
      // "System.dat", which a load leaves alone; the clock's jump makes it more than 30 s). Timer 7 starts
      // once the load's dither (16 steps of 50 ms) has shown the loaded picture, so the difference also holds
      // that transition, however long a busy machine makes it. A timer left running from the save to the load
      // reads GlobalFlag[8] more; one started again at the load reads less than at the save.
      constexpr int32_t LoadDitherMs = 16 * 50;
      for (const auto* system : {&firstSystem, &secondSystem}) {
        const int32_t beforeTheSave = GlobalFlagIn(*system, 7);
        const int32_t saveToLoad = GlobalFlagIn(*system, 8);
        const int32_t atTheSave = GlobalFlagIn(*system, index) - GlobalFlagIn(*system, 9);
        EXPECT_GE(beforeTheSave, 299);
        EXPECT_GE(saveToLoad, 30000);
        EXPECT_GE(atTheSave, beforeTheSave + LoadDitherMs - 1) << "GlobalFlag[" << index << "]";
        EXPECT_LT(atTheSave, beforeTheSave + LoadDitherMs + saveToLoad) << "GlobalFlag[" << index << "]";
      }
      continue;
    }
    EXPECT_EQ(GlobalFlagIn(firstSystem, index), scene.recorded[i]) << "GlobalFlag[" << index << "], same run";
    EXPECT_EQ(GlobalFlagIn(secondSystem, index), scene.recorded[i]) << "GlobalFlag[" << index << "], new run";
  }

  // What played when the scene was saved plays again after each load, at its level.
  const int level = LevelAtTheSave(firstSound);
  if (scene.plays) {
    EXPECT_GT(level, 1000);
  } else {
    EXPECT_EQ(level, 0);
  }
  EXPECT_NEAR(LevelAtTheEnd(firstSound), level, level / 50 + 10) << "what plays after the load, same run";
  EXPECT_NEAR(LevelAtTheEnd(secondSound), level, level / 50 + 10) << "what plays after the load, new run";
}

INSTANTIATE_TEST_SUITE_P(Scenes, SaveAndLoad, testing::ValuesIn(scenes), SceneName);

// A scene saved while the picture was frozen loads without a transition: the picture stays as it was until
// the script's DrawStart shows the loaded scene.
TEST(SaveAndLoadFrozen, ThePictureStaysFrozenUntilDrawStart) {
  TempFolder game;
  game.Write("default.ini", "WindowSize = 160, 120\r\n");
  game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));
  game.Write("bg.bmp", MakeBmp(Width, Height, [](int x, int) { return x < 80 ? 0x203040u : 0x405060u; }));
  game.Write("bg2.bmp", MakeBmp(Width, Height, [](int, int) { return 0x102010u; }));
  game.Write("square.bmp", MakeBmp(24, 24, [](int, int) { return 0xE0E020u; }));
  game.Write("start.mvs",
             "GlobalFlag[5] SaveDataCheck(1)\r\n"
             "if(GlobalFlag[5] = 1) {\r\n"
             "GlobalFlag[0] = 2\r\n"
             "SaveDataLoad(1)\r\n"
             "}\r\n"
             "GraphicLoad(1, \"bg.bmp\")\r\n"
             "Wait(100)\r\n"
             "DrawStop()\r\n"
             "GraphicLoad(3, \"square.bmp\", 20, 30)\r\n"
             "SaveDataSave(1)\r\n"
             "KeyWait()\r\n"
             "if(GlobalFlag[0] = 0) {\r\n"
             "GlobalFlag[0] = 1\r\n"
             "DrawStart()\r\n"
             "GraphicLoad(1, \"bg2.bmp\")\r\n"
             "Wait(200)\r\n"
             "SaveDataLoad(1)\r\n"
             "}\r\n"
             "DrawStart()\r\n"
             "Wait(200)\r\n"
             "KeyWait()\r\n");
  // Each picture is taken while the script waits for a key, and the click that follows ends that wait, so
  // the next "wait-input" waits for the next key wait however slowly the machine runs.
  auto shot = [&](const std::string& name) {
    return "wait-input 30000\nsnapshot " + game.File(name) + "\nclick 10 10\n";
  };
  const auto first = testsupport::RunGame(game.path(), {.automation = shot("frozen.png") + shot("loaded.png") + shot("shown.png")});
  ASSERT_EQ(first.exitCode, 0) << first.errorOutput;
  const std::vector<uint32_t> frozen = Snapshot(game, "frozen.png");
  ASSERT_EQ(frozen.size(), static_cast<size_t>(Width * Height));
  EXPECT_EQ(frozen[static_cast<size_t>(35 * Width + 25)], 0x203040u) << "frozen before the square was loaded";
  const std::vector<uint32_t> loaded = Snapshot(game, "loaded.png");
  ASSERT_EQ(loaded.size(), frozen.size());
  EXPECT_EQ(loaded[static_cast<size_t>(35 * Width + 25)], 0xE0E020u) << "still the picture from before the load";
  EXPECT_EQ(loaded[static_cast<size_t>(100 * Width + 100)], 0x102010u) << "still the picture from before the load";
  const std::vector<uint32_t> shown = Snapshot(game, "shown.png");
  ASSERT_EQ(shown.size(), frozen.size());
  EXPECT_EQ(shown[static_cast<size_t>(35 * Width + 25)], 0xE0E020u) << "the loaded scene";
  EXPECT_EQ(shown[static_cast<size_t>(100 * Width + 100)], 0x405060u) << "the loaded scene";

  const auto second = testsupport::RunGame(game.path(), {.automation = shot("loaded2.png") + shot("shown2.png")});
  ASSERT_EQ(second.exitCode, 0) << second.errorOutput;
  EXPECT_EQ(DifferentPixels(shown, Snapshot(game, "shown2.png")), 0) << "the loaded scene in a new run";
}

}  // namespace

// A slot whose state image does not pass its checks (here a frame's script names a record that does not
// exist) is refused with a box, and the game goes on from the command that asked for the load.
TEST(SaveAndLoadRefused, ADamagedStateImageLeavesTheGameGoingOn) {
  TempFolder game;
  game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));
  game.Write("start.mvs",
             "GlobalFlag[5] SaveDataCheck(1)\r\n"
             "if(GlobalFlag[5] = 1) {\r\n"
             "Flag[1] = 9\r\n"
             "SaveDataLoad(1)\r\n"
             "GlobalFlag[2] = Flag[1]\r\n"
             "}\r\n"
             "Flag[1] = 3\r\n"
             "SaveDataSave(1)\r\n"
             "GlobalFlag[3] = Flag[1]\r\n");
  const auto first = testsupport::RunGame(game.path());
  ASSERT_EQ(first.exitCode, 0) << first.errorOutput;

  std::vector<uint8_t> slot = game.Read("savedata.001");
  const uint32_t image = testsupport::ReadU32(slot, 32);
  const uint32_t frame = testsupport::ReadU32(slot, image + 44);
  ASSERT_EQ(testsupport::ReadU32(slot, image + 48), 1u) << "one frame saved";
  const uint32_t code = testsupport::ReadU32(slot, frame + 16);
  ASSERT_LT(code + 4, slot.size());
  PutLe32(slot, code, 0x7FFFFFF0);
  game.Write("savedata.001", slot);

  const auto second = testsupport::RunGame(game.path());
  ASSERT_EQ(second.exitCode, 0) << second.errorOutput;
  EXPECT_TRUE(second.HasBoxStartingWith("Load Error")) << second.errorOutput;
  const std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(system, 2), 9) << "the frame that asked for the load went on as it was";
  EXPECT_EQ(GlobalFlagIn(system, 3), 3);
}
