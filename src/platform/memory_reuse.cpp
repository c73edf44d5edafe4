#include "platform/memory_reuse.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

void KeepFreedBlocksForReuse() {
  // Setting the threshold also stops the allocator from moving it by itself.
  (void)mallopt(M_MMAP_THRESHOLD, 32 << 20);
  (void)mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

void PrepareLargeForWriting(void* start, size_t bytes) {
  constexpr size_t WorthItFrom = 64 << 10;
  if (bytes >= WorthItFrom) (void)PrepareForWriting(start, bytes);
}

bool PrepareForWriting(void* start, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  const auto pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t from = (reinterpret_cast<uintptr_t>(start) + pageSize - 1) & ~(pageSize - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(pageSize - 1);
  if (bytes == 0 || to <= from) return false;
  // The pages are faulted in as if written, without writing them: their contents stay as they are.
  return madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0;
#else
  (void)start;
  (void)bytes;
  return false;
#endif
}

}  // namespace platform
