// The slot menus' labels: their text, and the watcher that writes them again when slot files change.
#include <gtest/gtest.h>
#include <utime.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "save/save_menu_watcher.h"
#include "support/time_scale.h"
#include "unit/save/save_file_image.h"
#include "unit/save/save_fixture.h"

namespace {

// The labels the watcher wrote, by slot, and how many it wrote.
struct Labels {
  std::mutex mutex;
  std::map<int32_t, std::pair<std::string, bool>> bySlot;
  int written = 0;
};
Labels labels;

void Record(int32_t slot, std::string_view label, bool fileExists) {
  std::lock_guard lock(labels.mutex);
  labels.bySlot[slot] = {std::string(label), fileExists};
  ++labels.written;
}

class SaveMenuWatcherTest : public savetest::SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    std::lock_guard lock(labels.mutex);
    labels.bySlot.clear();
    labels.written = 0;
  }
  // Puts a slot file with a comment in place at once, last written at 13 December 2026 22:30 local time.
  void WriteSlot(int32_t slot, const std::string& comment) {
    char name[32];
    std::snprintf(name, sizeof name, "savedata.%03d", slot);
    folder.Write("incoming", savetest::BuildSaveFileImage({.comment = comment}));
    DateTheFile("incoming");
    std::filesystem::rename(folder.path() / "incoming", folder.path() / name);
  }
  // Waits up to a minute for the label of the slot to be the expected one.
  bool WaitForLabel(int32_t slot, const std::string& expected, bool exists) {
    const auto limit = std::chrono::steady_clock::now() + testsupport::Scaled(std::chrono::seconds(60));
    while (std::chrono::steady_clock::now() < limit) {
      {
        std::lock_guard lock(labels.mutex);
        auto found = labels.bySlot.find(slot);
        if (found != labels.bySlot.end() && found->second == std::make_pair(expected, exists)) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

TEST_F(SaveMenuWatcherTest, LabelsShowTheDateOrDashes) {
  WriteSlot(2, "at the gate");
  bool exists = false;
  EXPECT_EQ(save::SaveSlotMenuLabel(2, exists), "02:[ 2026/12/13 22:30 ]    ");
  EXPECT_TRUE(exists);
  EXPECT_EQ(save::SaveSlotMenuLabel(3, exists), "03: ---------------------------------------- ");
  EXPECT_FALSE(exists);
  folder.MakeFolder("savedata.004");
  EXPECT_EQ(save::SaveSlotMenuLabel(4, exists), "04: ---------------------------------------- ");
  EXPECT_FALSE(exists) << "a directory is no slot";
  WriteSlot(5, "old");
  struct utimbuf old = {0, 315532800 - 86400 * 2};  // 1979: no DOS date
  ASSERT_EQ(utime(folder.File("savedata.005").c_str(), &old), 0);
  EXPECT_EQ(save::SaveSlotMenuLabel(5, exists), "05: ");
  EXPECT_TRUE(exists);
}

TEST_F(SaveMenuWatcherTest, TheWatcherRelabelsWhatChanged) {
  WriteSlot(1, "first");
  save::SaveMenuWatcher watcher(Record);
  ASSERT_TRUE(watcher.StartWatching());
  EXPECT_TRUE(WaitForLabel(1, "01:[ 2026/12/13 22:30 ]    first", true));
  EXPECT_TRUE(WaitForLabel(10, "10: ---------------------------------------- ", false));
  {
    std::lock_guard lock(labels.mutex);
    EXPECT_EQ(labels.written, 10) << "the first pass writes every label";
  }

  WriteSlot(3, "third");
  EXPECT_TRUE(WaitForLabel(3, "03:[ 2026/12/13 22:30 ]    third", true));
  std::filesystem::remove(folder.path() / "savedata.001");
  EXPECT_TRUE(WaitForLabel(1, "01: ---------------------------------------- ", false));
  {
    std::lock_guard lock(labels.mutex);
    EXPECT_EQ(labels.written, 12) << "only the labels that changed";
  }
  // A file that is no slot changes no label: the change of a slot made after it is the only one written
  // (the watcher sees the changes in the order they were made).
  folder.Write("unrelated.txt", "x");
  WriteSlot(5, "fifth");
  EXPECT_TRUE(WaitForLabel(5, "05:[ 2026/12/13 22:30 ]    fifth", true));
  {
    std::lock_guard lock(labels.mutex);
    EXPECT_EQ(labels.written, 13);
  }
  watcher.StopWatching();
  // The thread waits on the folder without end: only the stop's wake ends it (StopWatching gives it a
  // second, which a busy machine may not).
  EXPECT_TRUE(watcher.WaitForEnd(static_cast<uint32_t>(testsupport::ScaledMs(60000)))) << "the stop woke the thread";
  EXPECT_FALSE(watcher.IsRunning());
}

TEST_F(SaveMenuWatcherTest, TheFirstLabelsAreThereWhenTheWatcherHasStarted) {
  WriteSlot(4, "ready");
  save::SaveMenuWatcher watcher(Record);
  ASSERT_TRUE(watcher.StartWatching());
  {
    std::lock_guard lock(labels.mutex);
    EXPECT_EQ(labels.bySlot[4], std::make_pair(std::string("04:[ 2026/12/13 22:30 ]    ready"), true));
    EXPECT_EQ(labels.bySlot[5].second, false);
  }
  watcher.StopWatching();
}

// An overwrite within the same minute changes only the comment, which the label shows all the same; a
// comment too long for the label is cut before a character that would not fit whole.
TEST_F(SaveMenuWatcherTest, TheWholeLabelCountsAndIsBounded) {
  WriteSlot(2, "chapter one: the bridge");
  save::SaveMenuWatcher watcher(Record);
  ASSERT_TRUE(watcher.StartWatching());
  EXPECT_TRUE(WaitForLabel(2, "02:[ 2026/12/13 22:30 ]    chapter one: the bridge", true));
  WriteSlot(2, "chapter one: the river");
  EXPECT_TRUE(WaitForLabel(2, "02:[ 2026/12/13 22:30 ]    chapter one: the river", true));

  // 27 bytes of date part, then double-byte characters: 255 bytes would end inside one.
  std::string longComment;
  for (int i = 0; i < 120; ++i) longComment += "\x82\xa0";  // あ in Shift-JIS
  WriteSlot(2, longComment);
  const std::string head = "02:[ 2026/12/13 22:30 ]    ";
  std::string expected = head;
  while (expected.size() + 2 <= 255) expected += "\x82\xa0";
  EXPECT_TRUE(WaitForLabel(2, expected, true)) << "cut to " << expected.size() << " bytes";

  std::filesystem::remove(folder.path() / "savedata.002");
  EXPECT_TRUE(WaitForLabel(2, "02: ---------------------------------------- ", false));
  watcher.StopWatching();
}

TEST_F(SaveMenuWatcherTest, TheSaveFolderOfDefaultIniIsWatched) {
  folder.MakeFolder("saves");
  core::systemRecord.saveDataDirectory = "saves\\";
  save::SaveMenuWatcher watcher(Record);
  ASSERT_TRUE(watcher.StartWatching());
  EXPECT_TRUE(WaitForLabel(6, "06: ---------------------------------------- ", false));

  WriteSlot(6, "in the working folder");  // not where the slots are
  folder.Write("saves/incoming", savetest::BuildSaveFileImage({.comment = "in the save folder"}));
  DateTheFile("saves/incoming");
  std::filesystem::rename(folder.path() / "saves/incoming", folder.path() / "saves/savedata.007");
  EXPECT_TRUE(WaitForLabel(7, "07:[ 2026/12/13 22:30 ]    in the save folder", true));
  {
    std::lock_guard lock(labels.mutex);
    EXPECT_FALSE(labels.bySlot[6].second) << "slot 6 of the working folder is not a slot";
  }
  std::filesystem::remove(folder.path() / "saves/savedata.007");
  EXPECT_TRUE(WaitForLabel(7, "07: ---------------------------------------- ", false));
  watcher.StopWatching();
}

}  // namespace
