// Feeds arbitrary bytes to the archive reader as a ".mvc" file: the index is loaded, the first entries it
// keeps are read back by their names, and a name is looked up as the start-up looks one up. Inputs whose
// records multiply their names (many records over one long name) must load in memory bounded by the file.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/archive.h"

namespace {

// One in-memory file, reused for every input, opened through its /proc path like any archive.
int ArchiveDescriptor() {
  static const int descriptor = memfd_create("archive_index", MFD_CLOEXEC);
  return descriptor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int descriptor = ArchiveDescriptor();
  if (descriptor < 0) return 0;
  if (ftruncate(descriptor, 0) != 0) return 0;
  size_t written = 0;
  while (written < size) {
    const ssize_t done = pwrite(descriptor, data + written, size - written, static_cast<off_t>(written));
    if (done <= 0) return 0;
    written += static_cast<size_t>(done);
  }

  core::DataArchive archive;
  archive.fileName = "/proc/self/fd/" + std::to_string(descriptor);
  (void)archive.LoadIndex();
  archive.indexLoaded = true;
  // One copy of the names at most, and at most one entry per 20 bytes of the file.
  if (archive.nameBytes.size() > size || archive.entries.size() > size / 20) std::abort();
  // The names are views into the loaded index, which stays loaded while they are looked up. Each lookup
  // scans the whole index, so only the first entries are read back.
  std::vector<uint8_t> bytes;
  const size_t readBack = std::min<size_t>(archive.entries.size(), 16);
  for (size_t i = 0; i < readBack; ++i) (void)archive.ReadEntry(archive.entries[i].name, bytes);
  (void)archive.ReadEntry("start.mvs", bytes);
  return 0;
}
