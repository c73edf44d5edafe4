#include "platform/memory_reuse.h"

#include <malloc.h>

namespace platform {

void KeepFreedBlocksForReuse() {
  // Setting the threshold also stops the allocator from moving it by itself.
  (void)mallopt(M_MMAP_THRESHOLD, 32 << 20);
  (void)mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace platform
