// A limit on the size of the files the test process writes (RLIMIT_FSIZE), for tests that need a write to
// fail for real: a write past the limit fails with EFBIG, also for root, while making a file, a second name
// or a rename still works. SIGXFSZ, which such a write also raises, is ignored while the limit holds.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cstddef>

namespace testsupport {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(size_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before{};
  struct sigaction signalBefore {};
};

}  // namespace testsupport
