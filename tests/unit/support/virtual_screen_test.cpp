// The tests' own X servers: a display whose server a test ended stays empty while other tests start
// servers of their own, so that a program still on its way to it finds no server rather than another
// test's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/virtual_screen.h"

namespace testsupport {
namespace {

bool Answers(const std::string& display) {
  return std::system(("xdpyinfo -display " + display + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(VirtualScreen, AnEndedServersDisplayIsNotHandedOutAgain) {
  VirtualScreen ended(64, 64);
  ASSERT_FALSE(ended.display.empty()) << "Xvfb did not start or did not answer (scripts/install-deps installs it)";
  const std::string left = ended.display;
  ended.Stop();

  std::vector<std::unique_ptr<VirtualScreen>> later;
  for (int i = 0; i < 3; ++i) {
    later.push_back(std::make_unique<VirtualScreen>(64, 64));
    ASSERT_FALSE(later.back()->display.empty());
    EXPECT_NE(later.back()->display, left);
    EXPECT_TRUE(Answers(later.back()->display));
  }
  EXPECT_FALSE(Answers(left)) << "a program pointed at the ended server's display reaches a server";
}

}  // namespace
}  // namespace testsupport
