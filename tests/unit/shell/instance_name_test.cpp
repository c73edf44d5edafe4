/*
 * Checks the single-instance name built from a directory: the 25-character prefix, then the
 * directory with every slash or backslash turned into an underscore, except a backslash that is
 * the trail byte of a Shift-JIS double-byte character. A directory too long for the limit loses
 * its front, so its end survives.
 */
#include "shell/instance_name.h"

#include <gtest/gtest.h>

namespace {

TEST(InstanceName, SeparatorsBecomeUnderscores) {
  EXPECT_EQ(shell::BuildInstanceName("/home/player/game"), "Global\\MorvSystemRunning-_home_player_game");
  EXPECT_EQ(shell::BuildInstanceName("C:\\Games\\Novel"), "Global\\MorvSystemRunning-C:_Games_Novel");
}

TEST(InstanceName, ADoubleByteTrailByteEqualToBackslashIsKept) {
  // "\x95\x5c" is one Shift-JIS character whose trail byte is a backslash.
  EXPECT_EQ(shell::BuildInstanceName("\\a\x95\x5c\\b"), "Global\\MorvSystemRunning-_a\x95\x5c_b");
}

// The 306-character directory plus the prefix is over the limit, so the name is cut to exactly
// InstanceNameLimit and still ends with "_end".
TEST(InstanceName, ALongDirectoryKeepsItsEndAndTheNameIsExactlyTheLimit) {
  std::string directory = "/" + std::string(300, 'x') + "/end";
  std::string name = shell::BuildInstanceName(directory);
  EXPECT_EQ(name.size(), shell::InstanceNameLimit);
  EXPECT_EQ(name.rfind("Global\\MorvSystemRunning-", 0), 0u);
  EXPECT_EQ(name.substr(name.size() - 4), "_end");
}

TEST(InstanceName, AShortDirectoryIsKeptWhole) {
  std::string directory(200, 'y');
  EXPECT_EQ(shell::BuildInstanceName(directory).size(), 25 + 200u);
}

}  // namespace
