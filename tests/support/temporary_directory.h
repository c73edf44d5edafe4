// TMPDIR pointed at a fresh folder for a test's lifetime, so that any temporary file written meanwhile (by
// the test or by a program it starts, which inherits TMPDIR) shows up there.
#pragma once

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace testsupport {

class TemporaryDirectoryScope {
 public:
  TemporaryDirectoryScope();
  ~TemporaryDirectoryScope();  // TMPDIR as it was before
  TemporaryDirectoryScope(const TemporaryDirectoryScope&) = delete;
  TemporaryDirectoryScope& operator=(const TemporaryDirectoryScope&) = delete;

  const std::filesystem::path& path() const { return folder.path(); }
  bool Empty() const { return std::filesystem::is_empty(folder.path()); }

 private:
  TempFolder folder;  // made before TMPDIR points at it
  bool wasSet = false;
  std::string previous;
};

}  // namespace testsupport
