/*
 * The constructor sets SIGXFSZ to be ignored and lowers the soft RLIMIT_FSIZE to the given bytes,
 * keeping the hard limit. It saves both earlier settings, and the destructor restores them, the
 * limit first.
 */
#include "support/file_size_limit.h"

#include <gtest/gtest.h>

namespace testsupport {

FileSizeLimit::FileSizeLimit(size_t bytes) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  EXPECT_EQ(sigaction(SIGXFSZ, &ignore, &signalBefore), 0);
  EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const rlimit limit{static_cast<rlim_t>(bytes), before.rlim_max};
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FileSizeLimit::~FileSizeLimit() {
  (void)setrlimit(RLIMIT_FSIZE, &before);
  (void)sigaction(SIGXFSZ, &signalBefore, nullptr);
}

}  // namespace testsupport
