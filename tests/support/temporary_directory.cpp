/*
 * Saves TMPDIR's value and whether it was set, points it at the scope's fresh folder, and on
 * destruction restores the value or unsets it.
 */
#include "support/temporary_directory.h"

#include <stdlib.h>

namespace testsupport {

TemporaryDirectoryScope::TemporaryDirectoryScope() {
  // An unset TMPDIR is told apart from an empty one, so the destructor can unset it rather than
  // leave it empty.
  if (const char* value = getenv("TMPDIR")) {
    wasSet = true;
    previous = value;
  }
  setenv("TMPDIR", folder.path().c_str(), 1);
}

TemporaryDirectoryScope::~TemporaryDirectoryScope() {
  if (wasSet) {
    setenv("TMPDIR", previous.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

}  // namespace testsupport
