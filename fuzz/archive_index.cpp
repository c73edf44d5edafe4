// Feeds arbitrary bytes to the archive reader as a ".mvc" file: the index is loaded and every entry it
// keeps is read back, plus a name that is looked up in every archive.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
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
  std::vector<std::string> names;
  for (const core::ArchiveEntry& entry : archive.entries) names.push_back(entry.name);
  std::vector<uint8_t> bytes;
  for (const std::string& name : names) (void)archive.ReadEntry(name, bytes);
  (void)archive.ReadEntry("start.mvs", bytes);
  return 0;
}
