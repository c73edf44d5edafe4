// Whole slot files: names, copies that never leave a half-copied slot, deletion, the slot time, and
// directories named like slots.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "platform/clock.h"
#include "save/save_slot_files.h"
#include "support/folder_names.h"
#include "unit/save/save_fixture.h"

namespace {

class SaveSlotFilesTest : public savetest::SaveTest {};

// Slots are padded to three digits; 1000 takes four digits, and -5 is written as "-005".
TEST_F(SaveSlotFilesTest, SlotNames) {
  struct Case {
    int32_t slot;
    const char* name;
  };
  const Case cases[] = {{0, "savedata.000"}, {7, "savedata.007"}, {12, "savedata.012"},
                        {999, "savedata.999"}, {1000, "savedata.1000"}, {-5, "savedata.-005"}};
  for (const Case& c : cases) {
    EXPECT_EQ(save::SaveSlotFileName(c.slot), c.name);
    char buffer[260];
    save::MakeSaveSlotPath(c.slot, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.name);
  }
  // Six bytes hold five characters and the end, so the name is cut to "saved".
  char small[6];
  save::MakeSaveSlotPath(3, small, sizeof small);
  EXPECT_STREQ(small, "saved") << "cut, and always ended";
}

TEST_F(SaveSlotFilesTest, CopiesReplaceTheTargetOrLeaveItAlone) {
  folder.Write("savedata.001", "first slot");
  folder.Write("savedata.002", "second slot");
  EXPECT_TRUE(save::CopySaveSlot(1, 2));
  EXPECT_EQ(folder.ReadText("savedata.002"), "first slot");

  // A failed copy, whether its source is missing or a directory, leaves the target's content as it
  // was.
  EXPECT_FALSE(save::CopySaveSlot(9, 2)) << "no source";
  EXPECT_EQ(folder.ReadText("savedata.002"), "first slot");
  folder.MakeFolder("savedata.009");
  EXPECT_FALSE(save::CopySaveSlot(9, 2)) << "a directory is no slot";
  EXPECT_EQ(folder.ReadText("savedata.002"), "first slot");

  folder.Write("savedata.---", "checkpoint");
  // A named file, such as the checkpoint, can also be copied onto a slot.
  EXPECT_TRUE(save::CopyFileToSaveSlot("savedata.---", 3));
  EXPECT_EQ(folder.ReadText("savedata.003"), "checkpoint");
  // No temporary files are left beside the slots.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_EQ(entry.path().filename().string().size(), 12u) << entry.path();
}

// A copy onto a slot cut short (the process killed) leaves its temporary beside the slot; the next copy
// onto that slot removes it.
TEST_F(SaveSlotFilesTest, TheNextCopyRemovesWhatACopyCutShortLeft) {
  folder.Write("savedata.001", "first slot");
  folder.Write("savedata.002", "second slot");
  // A stale temporary holding part of slot 1 sits beside the target.
  folder.Write("savedata.002.tmp-Qx7mP2", "first sl");
  EXPECT_TRUE(save::CopySaveSlot(1, 2));
  // Only the two slots remain, and slot 2 holds the whole copy.
  EXPECT_EQ(testsupport::NamesIn(folder.path()), (std::set<std::string>{"savedata.001", "savedata.002"}));
  EXPECT_EQ(folder.ReadText("savedata.002"), "first slot");
}

TEST_F(SaveSlotFilesTest, DeletionTimesAndDirectoriesNamedLikeSlots) {
  folder.Write("savedata.004", "slot");
  folder.MakeFolder("savedata.005");
  DateTheFile("savedata.004");

  // Starting at 1 shows that the failing call below writes 0.
  uint64_t lastWrite = 1;
  EXPECT_TRUE(save::GetSaveSlotTime(4, &lastWrite));
  core::LocalDateTime split;
  // The file time splits back into the local date that DateTheFile set.
  ASSERT_TRUE(core::SplitFileTime(lastWrite, split));
  EXPECT_EQ(split.year, 2026);
  EXPECT_EQ(split.month, 12);
  EXPECT_EQ(split.day, 13);
  EXPECT_EQ(split.hour, 22);
  EXPECT_EQ(split.minute, 30);

  EXPECT_FALSE(save::GetSaveSlotTime(5, &lastWrite)) << "a directory is no slot";
  EXPECT_EQ(lastWrite, 0u);
  // With no place to write to and no slot 6, the call fails.
  EXPECT_FALSE(save::GetSaveSlotTime(6, nullptr));
  // Deleting a directory named like a slot fails and leaves it; a file is deleted once, and the
  // second attempt fails.
  EXPECT_FALSE(save::DeleteSaveSlot(5));
  EXPECT_TRUE(folder.Exists("savedata.005"));
  EXPECT_TRUE(save::DeleteSaveSlot(4));
  EXPECT_FALSE(folder.Exists("savedata.004"));
  EXPECT_FALSE(save::DeleteSaveSlot(4));
}

TEST_F(SaveSlotFilesTest, ReadsAreBoundedAndAMissingFileIsNotWaitedFor) {
  std::vector<uint8_t> bytes;
  const uint32_t start = platform::TimeGetTime();
  // Even patient attempts fail at once on a missing file.
  EXPECT_FALSE(save::ReadSaveFileBytes("savedata.001", bytes, save::OpenAttempts::Patient));
  // Tried again, it would take the thousand pauses of 10 ms of a file that may still come.
  EXPECT_LT(platform::TimeGetTime() - start, 5000u) << "a missing file fails at once";
  folder.MakeFolder("savedata.002");
  // A directory is not read, even with patient attempts.
  EXPECT_FALSE(save::ReadSaveFileBytes("savedata.002", bytes, save::OpenAttempts::Patient));
  folder.Write("savedata.003", "abc");
  // Default attempts read a small file whole.
  ASSERT_TRUE(save::ReadSaveFileBytes("savedata.003", bytes));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{'a', 'b', 'c'}));
  // A file over the limit is refused without being read.
  {
    std::FILE* big = std::fopen(folder.File("savedata.004").c_str(), "wb");
    ASSERT_NE(big, nullptr);
    // The file is sized one byte over the limit by truncation, without any bytes being written.
    ASSERT_EQ(ftruncate(fileno(big), static_cast<off_t>(save::MaxSaveFileBytes + 1)), 0);
    std::fclose(big);
  }
  EXPECT_FALSE(save::ReadSaveFileBytes("savedata.004", bytes));
  // The refusal also empties the vector, which still held "abc" from the read before.
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
