// Save slot files as scripts make and change them, read back from the game folder: the commands on slots,
// thumbnails and previews (dates, texts, wrapped comments), and a program killed while it saves, which
// must leave the slot whole.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/decoded_image.h"
#include "graphics/png_decoder.h"
#include "platform/codepage.h"
#include "support/game_run.h"
#include "support/image_maker.h"

namespace {

using testsupport::GlobalFlagIn;
using testsupport::ReadU32;
using testsupport::TempFolder;

constexpr size_t Comment = 16, Scene = 24, Image = 32, History = 40, Thumbnail = 48, SelectPoint = 56, Title = 64;

std::string TextSection(const std::vector<uint8_t>& file, size_t pair) {
  const uint32_t offset = ReadU32(file, pair);
  const uint32_t length = ReadU32(file, pair + 4);
  if (length == 0 || offset > file.size() || length > file.size() - offset) return "<none>";
  return std::string(reinterpret_cast<const char*>(file.data() + offset), length);
}

// A file as this program writes it: the signature, every section inside the file one after the other in
// the order of writing, and nothing after the last one. Empty when it is, else what is wrong.
std::string Malformation(const std::vector<uint8_t>& file) {
  if (file.size() <= 72) return "too short";
  if (std::string(file.begin(), file.begin() + 8) != std::string("Morv  \0\0", 8) || ReadU32(file, 8) != 72)
    return "header";
  uint32_t end = 72;
  for (size_t pair : {Comment, Scene, Title, Thumbnail, Image, History, SelectPoint}) {
    const uint32_t offset = ReadU32(file, pair);
    const uint32_t length = ReadU32(file, pair + 4);
    if (offset == 0 && length == 0) continue;
    if (offset != end) return "section at " + std::to_string(pair) + " does not follow the one before";
    end = offset + length;
  }
  if (end != file.size()) return "the file does not end with its last section";
  const uint32_t thumbnail = ReadU32(file, Thumbnail);
  if (file[thumbnail] != 'B' || file[thumbnail + 1] != 'M' || ReadU32(file, thumbnail + 2) != ReadU32(file, Thumbnail + 4))
    return "thumbnail";
  return {};
}

TEST(SaveSlots, CommandsWriteAndChangeSlotFiles) {
  TempFolder game;
  game.Write("red.bmp", MakeBmp(32, 24, [](int, int) { return 0xFF0000u; }));
  const std::string chapter = platform::FromUtf8(platform::CodePage::ShiftJis, "第一章");
  game.Write("start.mvs",
             "Index(\"" + chapter + "\")\r\n"
             "SaveDataSave(1, \"first save\")\r\n"
             "GlobalFlag[1] SaveDataCheck(1)\r\n"
             "SaveDataCommentChange(1, \"changed\")\r\n"
             "SaveDataCopy(1, 2)\r\n"
             "GlobalFlag[2] SaveDataCheck(2)\r\n"
             "SaveDataDelete(1)\r\n"
             "GlobalFlag[3] SaveDataCheck(1)\r\n"
             "SaveDataCopy(5, 3)\r\n"
             "GlobalFlag[4] SaveDataCheck(3)\r\n"
             "Index()\r\n"
             "SaveDataSave(4)\r\n"
             "SaveDataThumbnailChange(4, \"red.bmp\")\r\n"
             "SaveDataDisplaySetToGraphic(0, 0, 40, 30)\r\n"
             "SaveDataSave(5, \"small thumbnail\")\r\n");
  const testsupport::GameRunResult run = testsupport::RunGame(game.path());
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  const std::vector<uint8_t> system = game.Read("System.dat");
  EXPECT_EQ(GlobalFlagIn(system, 1), 1);
  EXPECT_EQ(GlobalFlagIn(system, 2), 1);
  EXPECT_EQ(GlobalFlagIn(system, 3), 0) << "deleted";
  EXPECT_EQ(GlobalFlagIn(system, 4), 0) << "nothing to copy";
  EXPECT_FALSE(game.Exists("savedata.001"));

  const std::vector<uint8_t> copied = game.Read("savedata.002");
  EXPECT_EQ(TextSection(copied, Comment), std::string("changed\0", 8));
  EXPECT_EQ(TextSection(copied, Scene), chapter + '\0');
  EXPECT_EQ(copied.size(), ReadU32(copied, Comment) + 8) << "the new comment is at the end";

  const std::vector<uint8_t> plain = game.Read("savedata.004");
  EXPECT_EQ(TextSection(plain, Comment), std::string("\0", 1));
  EXPECT_EQ(ReadU32(plain, Scene), 0u);
  EXPECT_EQ(ReadU32(plain, Scene + 4), 0u);
  const uint32_t thumbnail = ReadU32(plain, Thumbnail);
  EXPECT_EQ(ReadU32(plain, Thumbnail + 4), 54u + 60 * 240);
  EXPECT_EQ(thumbnail + 54 + 60 * 240, plain.size());
  EXPECT_EQ(ReadU32(plain, thumbnail + 18), 80u);
  EXPECT_EQ(plain[thumbnail + 54 + 2], 0xFF) << "the red picture, stretched";

  const std::vector<uint8_t> small = game.Read("savedata.005");
  EXPECT_EQ(Malformation(small), "");
  EXPECT_EQ(ReadU32(small, ReadU32(small, Thumbnail) + 18), 40u);
  EXPECT_EQ(ReadU32(small, ReadU32(small, Thumbnail) + 22), 30u);

  for (const auto& entry : std::filesystem::directory_iterator(game.path()))
    EXPECT_NE(entry.path().extension(), ".tmp") << "no temporary file is left";
}

// A 160 × 120 picture in four quadrants: red, green, blue and white.
uint32_t Quadrant(int x, int y) {
  const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  return colours[(y < 60 ? 0 : 2) + (x < 80 ? 0 : 1)];
}

TEST(SaveSlots, TheThumbnailShowsTheGamePictureAndThePreviewShowsTheThumbnail) {
  TempFolder game;
  game.Write("default.ini", "WindowSize = 160, 120\r\n");
  game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));
  game.Write("bg.bmp", MakeBmp(160, 120, Quadrant));
  game.Write("black.bmp", MakeBmp(160, 120, [](int, int) { return 0u; }));
  const auto run = testsupport::RunToSnapshot(game,
             "GraphicLoad(1, \"bg.bmp\")\r\n"
             "Wait(300)\r\n"
             "SaveDataSave(1, \"the quadrants\")\r\n"
             "GraphicLoad(1, \"black.bmp\")\r\n"
             "SaveDataDisplaySetToDate()\r\n"
             "SaveDataDisplaySetToComment1()\r\n"
             "SaveDataDisplaySetToComment2()\r\n"
             "GlobalFlag[1] GraphicCreateSaveData(30, 1, 40, 30)\r\n");
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 1), 1);

  // The stored thumbnail: the picture at half size, bottom row first.
  const std::vector<uint8_t> slot = game.Read("savedata.001");
  const uint32_t bmp = ReadU32(slot, Thumbnail);
  auto stored = [&](int x, int y) {
    const size_t at = bmp + 54 + static_cast<size_t>(59 - y) * 240 + static_cast<size_t>(x) * 3;
    return static_cast<uint32_t>(slot[at] | slot[at + 1] << 8 | slot[at + 2] << 16);
  };
  for (int y = 0; y < 60; y += 7)
    for (int x = 0; x < 80; x += 9) EXPECT_EQ(stored(x, y), Quadrant(x * 2, y * 2)) << x << ", " << y;

  // The preview: the thumbnail at (5, 5) in a layer moved to (40, 30), on the black picture.
  graphics::DecodedImage shot;
  ASSERT_TRUE(graphics::DecodePng(game.Read("shot.png"), shot));
  ASSERT_EQ(shot.width, 160);
  int wrong = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) {
      const bool inside = x >= 45 && x < 125 && y >= 35 && y < 95;
      const uint32_t expected = inside ? Quadrant((x - 45) * 2, (y - 35) * 2) : 0;
      const uint32_t got = shot.pixels[static_cast<size_t>(y * 160 + x)] & 0xFFFFFF;
      if (got != expected && ++wrong <= 5)
        ADD_FAILURE() << "at " << x << ", " << y << ": expected " << std::hex << expected << "; got " << got;
    }
  EXPECT_EQ(wrong, 0);
}

// A slot file as the writer lays it out: comment, scene index (when given), title, thumbnail and a stand-in
// state image; enough for a preview.
std::vector<uint8_t> PreviewSlot(const std::string& comment, const std::string& title) {
  std::vector<uint8_t> file(72, 0);
  std::memcpy(file.data(), "Morv  \0\0", 8);
  PutLe32(file, 8, 72);
  auto add = [&](size_t pair, std::vector<uint8_t> bytes) {
    PutLe32(file, pair, static_cast<uint32_t>(file.size()));
    PutLe32(file, pair + 4, static_cast<uint32_t>(bytes.size()));
    file.insert(file.end(), bytes.begin(), bytes.end());
  };
  auto text = [](const std::string& s) {
    std::vector<uint8_t> bytes(s.begin(), s.end());
    bytes.push_back(0);
    return bytes;
  };
  add(Comment, text(comment));
  add(Title, text(title));
  add(Thumbnail, MakeBmp(80, 60, [](int, int) { return 0x808080u; }));
  add(Image, std::vector<uint8_t>(332, 0));
  return file;
}

// Sets the file's last-write time to 13 December 2026 at 22:30 local time.
void DateTheFile(const std::string& path) {
  struct tm local = {};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 13;
  local.tm_hour = 22;
  local.tm_min = 30;
  local.tm_isdst = -1;
  const time_t when = mktime(&local);
  struct utimbuf times = {when, when};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
}

TEST(SaveSlots, PreviewsShowTheDateAndTheTextsOfTheSlot) {
  // Each preview text is drawn twice, in the same style: once by the part under test, once as a comment
  // holding the text the part should show. The two bands of the picture must be the same, and not empty.
  constexpr int Width = 320, Band = 40;
  TempFolder game;
  game.Write("default.ini", "WindowSize = 320, 300\r\n");
  game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));
  game.Write("white.bmp", MakeBmp(Width, 300, [](int, int) { return 0xFFFFFFu; }));
  game.Write("savedata.001", PreviewSlot("the comment", "Second line"));
  game.Write("savedata.002", PreviewSlot("2026/12/13 22:30", "x"));
  game.Write("savedata.003", PreviewSlot("Second line", "x"));
  game.Write("savedata.004", PreviewSlot("13.12.2026", "x"));
  game.Write("savedata.005", PreviewSlot(std::string(200, 'w'), "x"));
  for (const char* slot : {"savedata.001", "savedata.002", "savedata.003", "savedata.004"}) DateTheFile(game.File(slot));
  const auto run = testsupport::RunToSnapshot(game,
             "GraphicLoad(1, \"white.bmp\")\r\n"
             "SaveDataDisplaySetToGraphic()\r\n"
             "SaveDataDisplaySetToComment1()\r\n"
             "SaveDataDisplaySetToComment2()\r\n"
             // The date with the start format, and the same text as a comment.
             "SaveDataDisplaySetToDate(5, 5)\r\n"
             "GraphicCreateSaveData(30, 1, 0, 0)\r\n"
             "SaveDataDisplaySetToDate()\r\n"
             "SaveDataDisplaySetToComment2(5, 5)\r\n"
             "GraphicCreateSaveData(31, 2, 0, 40)\r\n"
             // The second line (the title) in its line's style, and the same text as a comment.
             "SaveDataDisplaySetToComment2()\r\n"
             "SaveDataDisplaySetToComment1(5, 5)\r\n"
             "SaveDataDisplaySetToComment1Font(0, 1, 255)\r\n"
             "SaveDataDisplaySetToComment2Font(0, 1, 255)\r\n"
             "GraphicCreateSaveData(32, 1, 0, 80)\r\n"
             "SaveDataDisplaySetToComment1()\r\n"
             "SaveDataDisplaySetToComment2(5, 5)\r\n"
             "GraphicCreateSaveData(33, 3, 0, 120)\r\n"
             // A format and codes of the script's own.
             "SaveDataDisplaySetToComment2()\r\n"
             "SaveDataDisplaySetToDate(5, 5, \"%d.%d.%d\", 4, 3, 1)\r\n"
             "GraphicCreateSaveData(34, 1, 0, 160)\r\n"
             "SaveDataDisplaySetToDate()\r\n"
             "SaveDataDisplaySetToComment2(5, 5)\r\n"
             "SaveDataDisplaySetToComment2Font(-1, -1, -1)\r\n"
             "GraphicCreateSaveData(35, 4, 0, 200)\r\n"
             // A comment longer than its wrap area of 160 × 50.
             "SaveDataDisplaySetToComment2(5, 5, 165, 55)\r\n"
             "GraphicCreateSaveData(36, 5, 0, 240)\r\n");
  ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
  graphics::DecodedImage shot;
  ASSERT_TRUE(graphics::DecodePng(game.Read("shot.png"), shot));
  ASSERT_EQ(shot.width, Width);
  auto pixel = [&](int x, int y) { return shot.pixels[static_cast<size_t>(y * Width + x)] & 0xFFFFFF; };
  for (int pair : {0, 2, 4}) {
    const int top = pair * Band;
    int inked = 0, wrong = 0;
    for (int y = 0; y < Band; ++y)
      for (int x = 0; x < Width; ++x) {
        if (pixel(x, top + y) != 0xFFFFFF) ++inked;
        if (pixel(x, top + y) != pixel(x, top + Band + y) && ++wrong <= 3)
          ADD_FAILURE() << "band " << pair << " at " << x << ", " << y;
      }
    EXPECT_GT(inked, 50) << "band " << pair << " shows its text";
    EXPECT_EQ(wrong, 0) << "band " << pair;
  }
  // The wrapped comment fills its area line by line and nothing shows below it.
  int lastLine = -1, below = 0;
  for (int y = 240; y < 300; ++y)
    for (int x = 0; x < Width; ++x)
      if (pixel(x, y) != 0xFFFFFF) {
        if (y >= 240 + 55) ++below;
        lastLine = std::max(lastLine, y);
      }
  EXPECT_GT(lastLine, 240 + 30) << "more than one line";
  EXPECT_EQ(below, 0);
}

// Which version of a file is there: its inode and modification time, so that a file replaced by another
// of the same size reads differently; empty while it is missing.
std::string FileVersion(const std::string& path) {
  struct stat status{};
  if (stat(path.c_str(), &status) != 0) return {};
  return std::to_string(status.st_ino) + ":" + std::to_string(status.st_mtim.tv_sec) + "." +
         std::to_string(status.st_mtim.tv_nsec);
}

TEST(SaveSlots, AProcessKilledWhileSavingKeepsTheSlotWhole) {
  // The script saves into the same slot without end, each save carrying a scene index text of 2 MiB so that
  // writing takes most of the time. The slot file tells when each save ends: once the first two are there,
  // their distance is how long a save takes on this machine now, and the process is killed a quarter, a
  // half and three quarters of it after the second, inside a later save however fast or busy the machine
  // is. The slot must always be one whole save, the first or a later one.
  using Clock = std::chrono::steady_clock;
  for (int quarters : {1, 2, 3}) {
    TempFolder game;
    game.Write("start.mvs",
               "String[1] = \"x\"\r\n"
               "grow:\r\n"
               "String[1] = String[1] + String[1]\r\n"
               "Flag[2] = Flag[2] + 1\r\n"
               "if(Flag[2] < 21) { ScriptJump(grow) }\r\n"
               "Index(String[1])\r\n"
               "SaveDataSave(1, \"first\")\r\n"
               "again:\r\n"
               "Flag[1] = Flag[1] + 1\r\n"
               "SaveDataSave(1, \"again\")\r\n"
               "ScriptJump(again)\r\n");
    const std::string slotPath = game.File("savedata.001");
    std::string version;
    int saves = 0;
    Clock::time_point firstEnd, secondEnd;
    testsupport::GameRunOptions options;
    options.timeoutMs = 120000;
    options.killWhen = [&] {
      const Clock::time_point now = Clock::now();
      const std::string seen = FileVersion(slotPath);
      if (!seen.empty() && seen != version && saves < 2) {
        version = seen;
        (++saves == 1 ? firstEnd : secondEnd) = now;
      }
      return saves == 2 && now >= secondEnd + (secondEnd - firstEnd) * quarters / 4;
    };
    const testsupport::GameRunResult run = testsupport::RunGame(game.path(), options);
    ASSERT_TRUE(run.killed) << "two saves within the time limit: " << run.errorOutput;
    ASSERT_TRUE(game.Exists("savedata.001"));
    const std::vector<uint8_t> slot = game.Read("savedata.001");
    EXPECT_EQ(Malformation(slot), "") << "killed " << quarters << " quarters of a save after one ended";
    EXPECT_EQ(ReadU32(slot, Scene + 4), (1u << 21) + 1);
    const std::string comment = TextSection(slot, Comment);
    EXPECT_TRUE(comment == std::string("first\0", 6) || comment == std::string("again\0", 6)) << comment;
  }
}

}  // namespace
