// The one writer of "System.dat" and "Already.dat": one thread at a time, a box that gives the writing up
// while it is open, and the forced end that waits (bounded) for a write under way and then keeps the
// writing; once it has begun, a refused write is given up without retries or a box.
#include "core/system_file_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/system_file_io.h"
#include "support/temp_folder.h"

namespace {

using core::SystemFileWriter;

// Another thread takes the writing and gives it back; true when it found `flag` set once it had it.
bool TakeFindsSet(SystemFileWriter& writer, const std::atomic<bool>& flag) {
  bool found = false;
  std::thread other([&] {
    writer.Take();
    found = flag.load();
    writer.Give();
  });
  other.join();
  return found;
}

TEST(SystemFileWriterTest, AnotherThreadWritesOnlyOnceTheHolderHasGivenEveryTakeBack) {
  SystemFileWriter writer;
  std::atomic<bool> given{false};
  writer.Take();
  writer.Take();  // a write inside a write on the same thread
  EXPECT_TRUE(writer.HeldByThisThread());
  std::thread other([&] {
    writer.Take();
    EXPECT_TRUE(given.load()) << "taken while another thread held it";
    EXPECT_TRUE(writer.HeldByThisThread());
    writer.Give();
  });
  writer.Give();
  EXPECT_TRUE(writer.HeldByThisThread()) << "one take is still held";
  given = true;
  writer.Give();
  other.join();
  EXPECT_FALSE(writer.HeldByThisThread());
}

TEST(SystemFileWriterTest, ABoxGivesEveryHoldUpAndTakesThemBackAfterwards) {
  SystemFileWriter writer;
  writer.Take();
  writer.Take();
  const int holds = writer.GiveAllUp();
  EXPECT_EQ(holds, 2);
  EXPECT_FALSE(writer.HeldByThisThread());
  std::atomic<bool> boxOpen{true};
  EXPECT_TRUE(TakeFindsSet(writer, boxOpen)) << "another thread writes while the box is open";
  writer.TakeBack(holds);
  writer.Give();
  EXPECT_TRUE(writer.HeldByThisThread());
  writer.Give();
  EXPECT_FALSE(writer.HeldByThisThread());
  EXPECT_EQ(writer.GiveAllUp(), 0) << "a thread that holds nothing gives nothing up";
}

// Another thread's write under way: it holds the writing from the construction on, until `ends` holds.
class WriteUnderWay {
 public:
  WriteUnderWay(SystemFileWriter& writer, std::function<bool()> ends) {
    std::atomic<bool> holding{false};
    thread = std::thread([&writer, &holding, this, ends = std::move(ends)] {
      writer.Take();
      holding = true;
      while (!ends()) std::this_thread::yield();
      ended = true;
      writer.Give();
    });
    while (!holding) std::this_thread::yield();
  }
  ~WriteUnderWay() { thread.join(); }
  WriteUnderWay(const WriteUnderWay&) = delete;
  WriteUnderWay& operator=(const WriteUnderWay&) = delete;

  std::atomic<bool> ended{false};

 private:
  std::thread thread;
};

TEST(SystemFileWriterTest, TheForcedEndWaitsForTheWriteUnderWayAndThenKeepsTheWriting) {
  SystemFileWriter writer;
  {
    WriteUnderWay write(writer, [&writer] { return writer.ForcedEndBegun(); });
    EXPECT_TRUE(writer.TakeForGood(600000));
    EXPECT_TRUE(write.ended.load()) << "the forced end took the writing in the middle of a write";
  }
  EXPECT_TRUE(writer.HeldByThisThread());
  EXPECT_EQ(writer.GiveAllUp(), 0) << "the forced end keeps the writing";
  writer.Take();  // its own writes take it again
  writer.Give();
  EXPECT_TRUE(writer.HeldByThisThread());
}

TEST(SystemFileWriterTest, TheForcedEndStopsWaitingForAWriteThatDoesNotEnd) {
  SystemFileWriter writer;
  std::atomic<bool> release{false};
  WriteUnderWay write(writer, [&release] { return release.load(); });
  EXPECT_FALSE(writer.TakeForGood(20));
  EXPECT_TRUE(writer.ForcedEndBegun());
  EXPECT_FALSE(writer.HeldByThisThread());
  release = true;
}

// The process's writer: in a child process of its own, since the forced end is for good.
TEST(SystemFileWriterDeathTest, OnceTheForcedEndHasBegunARefusedWriteIsGivenUpWithoutABox) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testsupport::TempFolder scratch;
  const std::string log = scratch.File("stderr.txt");
  EXPECT_EXIT(
      {
        setenv("MORV_HEADLESS_BOXES", "1", 1);
        if (std::freopen(log.c_str(), "w", stderr) == nullptr) std::_Exit(3);
        core::SystemFiles().BeginForcedEnd();
        EXPECT_TRUE(core::GiveUpRefusedWrites());
        const std::vector<uint8_t> bytes(16, 1);
        // No folder to make the temporary in: the write is refused.
        const bool written = core::ReplaceSystemFile(scratch.File("missing/System.dat"), false, bytes);
        std::fflush(stderr);
        std::ifstream text(log);
        const std::string logged((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
        std::_Exit(written ? 1 : logged.find("box:") != std::string::npos ? 2 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
