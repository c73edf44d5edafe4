// How the process's heap hands memory back and forth.
#pragma once

namespace platform {

// Keeps large blocks (scripts' tables, pictures, sound buffers) in the heap when they are freed, so that the
// next large block reuses memory the process already touched instead of mapping fresh pages, each of which
// costs a kernel fault when first written. Blocks of 32 MiB and more are still mapped on their own, and up
// to 64 MiB free at the top of a heap is kept rather than given back. Call once, before any thread starts.
void KeepFreedBlocksForReuse();

}  // namespace platform
