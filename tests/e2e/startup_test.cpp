// Start-up and shutdown of the real program, headless, in fixture game folders.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>

#include "platform/codepage.h"
#include "platform/instance_lock.h"
#include "shell/instance_name.h"
#include "support/game_run.h"
#include "support/image_maker.h"
#include "support/poll_until.h"

namespace {

using testsupport::GlobalFlagIn;
using testsupport::ReadU32;
using testsupport::RunGame;
using testsupport::TempFolder;

// Byte length of the "System.dat" a run writes into an empty folder; the tests below treat a file
// of exactly this length as complete and readable, and any other length as damaged or
// half-written.
constexpr size_t DefaultSystemDataSize = 120869;

// Thin wrapper, so each check names the whole box line: caption, text and answer joined by " | ".
bool HasBox(const testsupport::GameRunResult& run, std::string_view box) { return run.HasBox(box); }

// Matches a box by its caption alone, whatever its text and answer, by asking for the prefix
// "caption | ". Because the separator is included, a caption that only begins with the given words
// does not match.
bool HasBoxWithCaption(const testsupport::GameRunResult& run, std::string_view caption) {
  return run.HasBoxStartingWith(std::string(caption) + " | ");
}

TEST(Startup, EmptyFolderWritesDefaultSystemData) {
  TempFolder game;
  // The clock starts before the run, so runSeconds is an upper bound on the play time the program
  // can have counted.
  const auto started = std::chrono::steady_clock::now();
  auto run = RunGame(game.path());
  const auto runSeconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
  // A timed-out run leaves no file worth reading, so the test stops here instead of reporting
  // every field.
  ASSERT_FALSE(run.timedOut) << run.errorOutput;
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;

  std::vector<uint8_t> data = game.Read("System.dat");
  ASSERT_EQ(data.size(), DefaultSystemDataSize);
  // A first run has no earlier file to keep, so no backup may appear.
  EXPECT_FALSE(game.Exists("System.dat.bak"));
  struct Field {
    size_t offset;
    uint32_t value;
  };
  // Expected little-endian 32-bit values at fixed header offsets. Offset 88 is left out because it
  // holds the play time, which is checked on its own below.
  const Field fields[] = {
      {0, 0},       {4, 0},          {8, 0},        {12, 0},      {16, 104},    {20, 0},      {24, 104},
      {28, 40000},  {32, 120104},    {36, 764},     {40, 0},      {44, 30},     {48, 2},      {52, 0},
      {56, 0},      {60, 0},         {64, 0},       {68, 120868}, {72, 1},      {76, 0},      {80, 40104},
      {84, 80000},  {92, 0},         {96, 0},       {100, 0},
  };
  // The streamed offset names the field when a value differs.
  for (const Field& field : fields) EXPECT_EQ(ReadU32(data, field.offset), field.value) << "offset " << field.offset;
  // duration_cast truncates, so a run measured at 1.9 s allows a stored play time of 0 or 1 but
  // not 2.
  EXPECT_LE(ReadU32(data, 88), static_cast<uint32_t>(runSeconds)) << "play time: the whole seconds the run took";
  EXPECT_EQ(data.back(), 0) << "empty protagonist name";
}

TEST(Startup, EachEditionStoresTheCharacterSetOfItsFonts) {
  // The character set byte of font slot 0: font table, record size, then 23 bytes into the LOGFONT.
  constexpr size_t CharSetOffset = 120104 + 4 + 23;
  // Each edition runs in a fresh folder, so neither file can affect the other.
  for (bool chinese : {false, true}) {
    TempFolder game;
    auto run = RunGame(game.path(), {.chineseEdition = chinese});
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    std::vector<uint8_t> data = game.Read("System.dat");
    ASSERT_EQ(data.size(), DefaultSystemDataSize);
    // 128 and 134 are the Windows charset values SHIFTJIS_CHARSET and GB2312_CHARSET.
    EXPECT_EQ(data[CharSetOffset], chinese ? 134 : 128);
    // The height is the first LOGFONT field, right after the 4-byte record size, so it is read at
    // 120104 + 4.
    EXPECT_EQ(ReadU32(data, 120104 + 4), 24u) << "height of the default font";
  }
}

TEST(Startup, SecondInstanceInTheSameFolderIsRefused) {
  TempFolder game;
  TempFolder other;
  // The test process takes the lock named after this folder itself, so every run in the folder
  // finds it held. The canonical path makes the name depend on the folder, not on how its path is
  // written.
  std::string directory = std::filesystem::canonical(game.path()).string();
  ASSERT_TRUE(platform::AcquireInstanceLock(shell::BuildInstanceName(platform::FromUtf8(directory))));

  // All three runs happen while the lock is held. It is released only afterwards, so the Chinese
  // run is refused as well.
  auto refused = RunGame(game.path());
  auto elsewhere = RunGame(other.path());
  auto refusedChinese = RunGame(game.path(), {.chineseEdition = true});
  // Released once the three runs are done, before any check.
  platform::ReleaseInstanceLock();

  EXPECT_EQ(refused.exitCode, 0);
  EXPECT_TRUE(HasBox(refused, "２重起動 Error | 同一アプリケーションが既に起動されています | OK")) << refused.errorOutput;
  // A refused copy stops before writing any file.
  EXPECT_FALSE(game.Exists("System.dat"));
  EXPECT_TRUE(HasBox(refusedChinese, "多次启动 Error | Quennasel已经正在运行，请勿尝试多开。 | OK"))
      << refusedChinese.errorOutput;

  // Another folder gives another lock name, so that copy starts normally and writes its file.
  EXPECT_EQ(elsewhere.exitCode, 0);
  EXPECT_FALSE(HasBoxWithCaption(elsewhere, "２重起動 Error")) << elsewhere.errorOutput;
  EXPECT_TRUE(other.Exists("System.dat"));
}

TEST(Startup, UnwritableSystemDataStopsUnlessTheIniSaysContinue) {
  // "System.dat" as a folder cannot be replaced by a file, even for root.
  TempFolder blocked;
  std::filesystem::create_directory(blocked.path() / "System.dat");
  // Without default.ini the write failure is reported in a box, and the run still exits with 0.
  auto run = RunGame(blocked.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(HasBox(run,
                     "SystemFile Write Error | フォルダが存在しないか権限が足りない為書き込み出来ませんでした。\\n"
                     "書き込み権限を持ったユーザーにて実行してください。 | OK"))
      << run.errorOutput;

  TempFolder tolerant;
  std::filesystem::create_directory(tolerant.path() / "System.dat");
  // With this setting the same failure is passed over: neither the caption nor any box naming the
  // file may appear.
  tolerant.Write("default.ini", "FileWriteFalseContinue=1\r\n");
  auto tolerated = RunGame(tolerant.path());
  EXPECT_EQ(tolerated.exitCode, 0);
  EXPECT_FALSE(HasBoxWithCaption(tolerated, "SystemFile Write Error")) << tolerated.errorOutput;
  // Every box is searched, so an error under a different caption that still mentions the file is
  // caught too.
  for (const std::string& box : tolerated.Boxes())
    EXPECT_EQ(box.find("filename:System.dat"), std::string::npos) << box;
}

TEST(Startup, WindowLargerThanEveryDisplayModeIsRefused) {
  TempFolder game;
  // No display mode is this large. The program stops with the colour-depth box and still exits
  // with 0.
  game.Write("default.ini", "WindowSize = 20000, 15000\r\n");
  auto run = RunGame(game.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(HasBox(run, "Display Error | 16bit色以上に設定出来ませんでしたので起動を中止します | OK"))
      << run.errorOutput;
}

TEST(Startup, AGameWindowThatCannotBeMadeEndsStartUpWithItsBox) {
  // A window of no size has no picture: the game window is not made and start-up ends.
  TempFolder game;
  game.Write("default.ini", "WindowSize = 0, 0\r\n");
  auto run = RunGame(game.path());
  EXPECT_EQ(run.exitCode, 0);
  // Start-up must end, not hang, once the window cannot be made.
  EXPECT_FALSE(run.timedOut);
  EXPECT_TRUE(HasBox(run, "Window Error | ゲームウィンドウを作成出来ませんでしたので起動を中止します | OK"))
      << run.errorOutput;
}

TEST(Startup, HostileSystemFilesNeverCrashTheProgram) {
  // Byte strings of different lengths that are not valid files. Each one is written as both
  // System.dat and Already.dat in its own folder.
  const std::vector<std::string> hostile = {
      std::string(3, '\xff'),
      std::string(104, '\xff'),
      std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x68\0\0\0\0\0\0\0\xf0\xff\xff\x7f\xff\xff\xff\xff", 32) +
          std::string(72, '\x7f'),
      "MVALREADY01" + std::string(64, '\xee'),
  };
  for (const std::string& bytes : hostile) {
    TempFolder game;
    game.Write("System.dat", bytes);
    game.Write("Already.dat", bytes);
    auto run = RunGame(game.path());
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
    // A damaged file holds nothing to keep: the game starts with defaults and writes a good file.
    EXPECT_FALSE(HasBoxWithCaption(run, "SystemFile Write Error")) << run.errorOutput;
    // The default length shows the damaged file was replaced by a complete one.
    EXPECT_EQ(game.Read("System.dat").size(), DefaultSystemDataSize);
  }
}

TEST(Startup, GoodBackupSurvivesAHostileSystemData) {
  TempFolder first;
  // A first run in another folder gives a valid file to modify.
  ASSERT_EQ(RunGame(first.path()).exitCode, 0);
  std::vector<uint8_t> good = first.Read("System.dat");
  ASSERT_EQ(good.size(), DefaultSystemDataSize);
  // GlobalFlag[i] is stored little-endian at 104 + 4*i, so writing 0xD2 and then 0x04 gives 0xD2 +
  // 0x04*256 = 1234.
  good[104 + 4 * 5] = 0xD2;  // GlobalFlag 5 := 1234
  good[104 + 4 * 5 + 1] = 0x04;

  TempFolder game;
  // The flag exists only in the backup, and System.dat holds 50 junk bytes. A value of 1234
  // afterwards can therefore only have come from the backup.
  game.Write("System.dat.bak", good);
  game.Write("System.dat", std::string(50, '\xee'));
  auto run = RunGame(game.path());
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  std::vector<uint8_t> after = game.Read("System.dat");
  ASSERT_EQ(after.size(), DefaultSystemDataSize);
  EXPECT_EQ(GlobalFlagIn(after, 5), 1234);
}

}  // namespace

namespace {

TEST(Startup, ASecondRunningCopyInTheSameFolderIsRefusedWhileOneElsewhereStarts) {
  TempFolder game;
  TempFolder other;
  // The first copy stays in its script until the other two have run; then it is killed.
  game.Write("start.mvs", "Wait(600000)\r\n");
  // Set by the test thread once the other two runs are over. The kill condition polled for the
  // first copy reads it.
  std::atomic<bool> othersDone = false;
  // RunGame waits for the program to end, so the first copy runs on its own thread. Its long
  // timeout leaves room for the other two runs.
  auto first = std::async(std::launch::async, [&] {
    return RunGame(game.path(), {.timeoutMs = 180000, .killWhen = [&] { return othersDone.load(); }});
  });
  // The first copy writes its start-up "System.dat" once it holds the lock.
  (void)testsupport::PollUntil([&] { return game.Exists("System.dat"); }, std::chrono::seconds(60),
                                std::chrono::milliseconds(5));
  // Started only after System.dat exists, so the first copy already holds the lock. If polling
  // gave up after 60 s, the checks below report the result.
  auto second = RunGame(game.path());
  auto elsewhere = RunGame(other.path());
  // Lets the kill condition end the first copy; get() then waits for it.
  othersDone = true;
  auto firstResult = first.get();

  // A kill, rather than a normal end, shows the first copy was still running, and so holding the
  // lock, through both other runs.
  EXPECT_TRUE(firstResult.killed) << "the first copy ran all along: " << firstResult.errorOutput;
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_TRUE(HasBox(second, "２重起動 Error | 同一アプリケーションが既に起動されています | OK")) << second.errorOutput;
  EXPECT_FALSE(HasBoxWithCaption(elsewhere, "２重起動 Error")) << elsewhere.errorOutput;
  EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.errorOutput;
  EXPECT_FALSE(HasBoxWithCaption(firstResult, "２重起動 Error"));
}

TEST(Startup, KillingTheProgramNeverLeavesAnUnreadableSystemData) {
  // The program writes "System.dat" as it starts and again as it ends, 200 ms later: it is killed at moments
  // measured from the first write, which fall before, into and after the second.
  using Clock = std::chrono::steady_clock;
  // Each delay gets a fresh folder, so a file from an earlier delay cannot satisfy the check.
  for (int delayMs : {0, 2, 10, 50, 150, 200, 220, 260, 320}) {
    TempFolder game;
    game.Write("start.mvs", "Wait(200)\r\n");
    // The kill condition is polled again and again, so the moment of the first write has to be
    // kept between calls.
    std::optional<Clock::time_point> written;
    auto run = RunGame(game.path(), {.killWhen = [&] {
                                       // The first poll that sees the file fixes the time; later
                                       // polls only compare against it.
                                       if (!written && game.Exists("System.dat")) written = Clock::now();
                                       return written && Clock::now() >= *written + std::chrono::milliseconds(delayMs);
                                     }});
    // If the kill never came, the run would time out and the length check below would mean
    // nothing.
    ASSERT_FALSE(run.timedOut) << run.errorOutput;
    // Whatever the kill moment, the file has the full default length, never a partial one.
    EXPECT_EQ(game.Read("System.dat").size(), DefaultSystemDataSize) << "killed " << delayMs << " ms after it was written";
  }
}

}  // namespace

namespace {

TEST(Startup, ClosingTheWindowWritesTheFilesAndRemovesTheTemporarySaves) {
  TempFolder game;
  // The window is closed while the script waits for a long time: the wait ends at once.
  game.Write("start.mvs", "GlobalFlag[9] = 99\r\nKeyWait()\r\nWait(600000)\r\n");
  // MakeBmp's lambda gives 0 for every pixel of the 4×4 picture.
  game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));  // no box before the key wait
  game.Write("savedata.000", "select point");
  game.Write("savedata.---", "checkpoint");
  // The click ends KeyWait, so the script is inside Wait(600000) when the window is closed. "box
  // OK" is queued before "close" and answers the close question.
  auto run = RunGame(game.path(), {.automation = "wait-input\nclick 10 10\nbox OK\nclose\n"});

  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_TRUE(HasBox(run, "確認 | 終了します。よろしいですか？ | OK")) << run.errorOutput;
  // Both saves were present before the run, so their absence shows the close removed them.
  EXPECT_FALSE(game.Exists("savedata.000"));
  EXPECT_FALSE(game.Exists("savedata.---"));
  // The flag was set before the key wait; finding it in System.dat shows the files were written on
  // close.
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 9), 99);
  EXPECT_TRUE(game.Exists("Already.dat"));
}

TEST(Startup, CancellingTheCloseQuestionKeepsTheGameRunning) {
  TempFolder game;
  game.Write("start.mvs", "KeyWait()\r\nGlobalFlag[4] = 5\r\n");
  game.Write("system.mvg", MakeBmp(4, 4, [](int, int) { return 0u; }));  // no box before the key wait
  // Here "close" comes first with no answer queued, and the box ends with Cancel. The later click
  // then ends KeyWait, and the script runs to its end.
  auto run = RunGame(game.path(), {.automation = "wait-input\nclose\nclick 10 10\n"});
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  EXPECT_TRUE(HasBox(run, "確認 | 終了します。よろしいですか？ | Cancel")) << run.errorOutput;
  EXPECT_EQ(GlobalFlagIn(game.Read("System.dat"), 4), 5) << "the script went on to its end";
}

}  // namespace
