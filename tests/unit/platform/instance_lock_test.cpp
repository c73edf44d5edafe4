// The single-instance lock, seen from other processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/instance_lock.h"
#include "support/temp_folder.h"

namespace {

// Each test gets its own XDG_RUNTIME_DIR, pointed at a fresh folder, so the lock files it makes
// can be counted and no lock held elsewhere on the machine can get in the way.
class InstanceLockTest : public testing::Test {
 protected:
  // The old value of the variable is saved before it is overwritten, so TearDown can put back
  // exactly what the process had, including the case where it had none.
  void SetUp() override {
    runtime = root.path() / "runtime";
    std::filesystem::create_directories(runtime);
    const char* old = getenv("XDG_RUNTIME_DIR");
    hadOld = old != nullptr;
    if (hadOld) oldRuntime = old;
    // The last argument 1 overwrites any inherited value, so the lock code can only see this
    // test's folder.
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  // The lock is released first, so a test that fails while it holds the lock does not leave it
  // held for the next test in the same process.
  void TearDown() override {
    platform::ReleaseInstanceLock();
    if (hadOld) {
      setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }

  // Whether a forked child process gets the lock of that name (it exits at once, freeing it).
  static bool ChildAcquires(const std::string& name) {
    const pid_t child = fork();
    // In the forked copy, _exit skips atexit handlers and the copied test framework's state, and
    // reports the result only as the exit code. The child's hold ends when it exits.
    if (child == 0) _exit(platform::AcquireInstanceLock(name) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    // Only a normal exit with code 0 counts as acquired, so a child that crashes or is killed
    // reads as refused.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // root owns the temporary folder, and runtime is the subfolder that XDG_RUNTIME_DIR names during
  // the test.
  testsupport::TempFolder root;
  std::filesystem::path runtime;
  bool hadOld = false;
  std::string oldRuntime;
};

// The name holds a backslash, so it has to be turned into something that can be a file name.
const std::string folderName = "Global\\MorvSystemRunning-_home_player_game";

// The name is taken from other processes, so each check forks a child. Other names stay free while
// it is held, and it becomes free again once released.
TEST_F(InstanceLockTest, HeldLockRefusesOtherProcesses) {
  ASSERT_TRUE(platform::AcquireInstanceLock(folderName));
  EXPECT_FALSE(ChildAcquires(folderName));
  EXPECT_TRUE(ChildAcquires(folderName + "2"));
  platform::ReleaseInstanceLock();
  EXPECT_TRUE(ChildAcquires(folderName));
}

TEST_F(InstanceLockTest, LockOfAKilledProcessIsFreed) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    const char answer = platform::AcquireInstanceLock(folderName) ? 'y' : 'n';
    // If the byte cannot be written, the child exits, and the parent's read then gets 0 bytes and
    // its assertion fails.
    if (write(ready[1], &answer, 1) != 1) _exit(1);
    // The child sleeps while holding the lock and never releases it, so only its death can free
    // the lock.
    for (;;) pause();
  }
  // The parent closes its own write end, so a child that dies before writing makes read return 0
  // instead of blocking forever.
  close(ready[1]);
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  close(ready[0]);
  ASSERT_EQ(answer, 'y');
  EXPECT_FALSE(platform::AcquireInstanceLock(folderName));
  kill(child, SIGKILL);
  // The child is reaped before the second attempt, so its end is complete when the parent tries
  // again.
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(platform::AcquireInstanceLock(folderName));
}

// Names with paths, dot-dots, empty text, 260 bytes or odd bytes must each become exactly one
// regular file directly inside the runtime folder, with a name of at most 255 bytes.
TEST_F(InstanceLockTest, AnyNameMakesOneFileInTheRuntimeFolder) {
  std::string allBytes;
  // The bytes cycle 1..255, and the 0 that would fall at i = 0 and i = 256 becomes 1, so the 260
  // bytes hold no NUL and are longer than a file name may be.
  for (int i = 0; i < 260; ++i) allBytes.push_back(static_cast<char>(i % 256 == 0 ? 1 : i % 256));
  const std::string names[] = {
      "../../escape",  "a/../../b", "..",  "/", "x\\..\\..\\y", allBytes,
      std::string(260, '/'), "\x95\x5C\x81\x5C", "",
  };
  for (const std::string& name : names) {
    ASSERT_TRUE(platform::AcquireInstanceLock(name));
    EXPECT_FALSE(ChildAcquires(name));
    // Releasing does not delete the file: the count below expects one file left behind per name,
    // so the nine names must also map to nine different files.
    platform::ReleaseInstanceLock();
  }
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
    EXPECT_TRUE(entry.is_regular_file()) << entry.path();
    EXPECT_LE(entry.path().filename().string().size(), 255u);
    ++files;
  }
  EXPECT_EQ(files, std::size(names));
  // Nothing appeared beside the runtime folder.
  size_t besides = 0;
  // A name that escaped the runtime folder through ".." would leave an entry here beside it.
  for (const auto& entry : std::filesystem::directory_iterator(root.path())) besides += entry.path() != runtime;
  EXPECT_EQ(besides, 0u);
}

// "game/one", "game_one" and "game\\one" are three different locks, even though the slash and the
// backslash cannot stay as they are in a file name.
TEST_F(InstanceLockTest, NamesDifferingInReplacedBytesAreDifferentLocks) {
  ASSERT_TRUE(platform::AcquireInstanceLock("game/one"));
  EXPECT_TRUE(ChildAcquires("game_one"));
  EXPECT_TRUE(ChildAcquires("game\\one"));
  EXPECT_FALSE(ChildAcquires("game/one"));
}

// With the variable unset, the lock goes to /tmp. The pid in the name keeps runs that happen at
// the same time apart.
TEST_F(InstanceLockTest, WithoutRuntimeFolderTheLockLivesInTmp) {
  unsetenv("XDG_RUNTIME_DIR");
  const std::string name = "morv test lock " + std::to_string(getpid());
  ASSERT_TRUE(platform::AcquireInstanceLock(name));
  EXPECT_FALSE(ChildAcquires(name));
  platform::ReleaseInstanceLock();
  EXPECT_TRUE(ChildAcquires(name));
  // Cleanup looks for the name with its spaces turned into underscores, which is the form the
  // lock's file name takes in /tmp.
  for (const auto& entry : std::filesystem::directory_iterator("/tmp")) {
    const std::string file = entry.path().filename().string();
    if (file.find("morv_test_lock_" + std::to_string(getpid())) != std::string::npos)
      std::filesystem::remove(entry.path());
  }
}

}  // namespace
