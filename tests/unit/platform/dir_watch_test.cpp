// The directory change notification: what wakes a wait and what does not.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "platform/dir_watch.h"
#include "platform/sync.h"
#include "support/temp_folder.h"

namespace {

using platform::DirectoryWatch;
using WaitResult = platform::DirectoryWatch::WaitResult;

// The watch covers the folder given to Open, and the inner folder is made before Open so that its
// own creation cannot count as a change.
TEST(DirectoryWatch, ChangesInTheFolderEndAWait) {
  testsupport::TempFolder folder;
  folder.MakeFolder("inner");
  DirectoryWatch watch;
  ASSERT_TRUE(watch.Open(folder.path().string()));
  // Before anything changes, a short wait ends with TimedOut. This shows that Open itself leaves
  // no change pending.
  EXPECT_EQ(watch.Wait(50), WaitResult::TimedOut);

  struct Case {
    const char* name;
    std::function<void()> change;
    WaitResult expected;
  };
  // The cases run in order on the same files: the rename needs the a.dat that the first two cases
  // made, and the touch and delete act on the renamed b.dat. The last case expects TimedOut,
  // because a write one level down in inner does not end a wait on the watched folder.
  const Case cases[] = {
      {"created", [&] { folder.Write("a.dat", "1"); }, WaitResult::Changed},
      {"written", [&] { folder.Write("a.dat", "22"); }, WaitResult::Changed},
      {"renamed", [&] { std::filesystem::rename(folder.path() / "a.dat", folder.path() / "b.dat"); },
       WaitResult::Changed},
      {"touched", [&] { std::filesystem::last_write_time(folder.path() / "b.dat", std::filesystem::file_time_type{}); },
       WaitResult::Changed},
      {"deleted", [&] { std::filesystem::remove(folder.path() / "b.dat"); }, WaitResult::Changed},
      {"in a subfolder", [&] { folder.Write("inner/c.dat", "3"); }, WaitResult::TimedOut},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(watch.Wait(1000), c.expected) << c.name;
    // The second, short wait must time out, so that a change still pending cannot be taken by the
    // next case.
    EXPECT_EQ(watch.Wait(20), WaitResult::TimedOut) << c.name << ": every change is taken at once";
  }
}

TEST(DirectoryWatch, WakeEndsAWaitFromAnotherThread) {
  testsupport::TempFolder folder;
  DirectoryWatch watch;
  ASSERT_TRUE(watch.Open(folder.path().string()));
  std::thread waker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The sleep lets the main thread enter its infinite wait first. Only this Wake can end that
    // wait.
    watch.Wake();
  });
  EXPECT_EQ(watch.Wait(platform::Infinite), WaitResult::Woken);
  waker.join();

  // A watch whose Open failed still answers Wait and Wake. With nothing watched, a wait can only
  // time out or be woken.
  DirectoryWatch unopened;
  EXPECT_FALSE(unopened.Open((folder.path() / "missing").string()));
  EXPECT_EQ(unopened.Wait(20), WaitResult::TimedOut);
  unopened.Wake();
  EXPECT_EQ(unopened.Wait(platform::Infinite), WaitResult::Woken) << "a wake given before the wait counts";
}

}  // namespace
