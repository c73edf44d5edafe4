// How the process's heap hands memory back and forth, and how fresh memory is made ready for writing.
#pragma once

#include <cstddef>

namespace platform {

// Keeps large blocks (scripts' tables, pictures, sound buffers) in the heap when they are freed, so that the
// next large block reuses memory the process already touched instead of mapping fresh pages, each of which
// costs a kernel fault when first written. Blocks of 32 MiB and more are still mapped on their own, and up
// to 64 MiB free at the top of a heap is kept rather than given back. Call once, before any thread starts.
void KeepFreedBlocksForReuse();

// Makes the pages that lie wholly inside [start, start + bytes) ready for writing in one call, which costs the
// kernel less than faulting them in one by one as they are first written. What the memory holds does not
// change. True when the pages are ready; false when the range holds no whole page or the system cannot do it
// (before Linux 5.14), in which case the pages are faulted in as they are written, as always.
[[nodiscard]] bool PrepareForWriting(void* start, size_t bytes);
// PrepareForWriting for a buffer of 64 KiB or more; a smaller one is left alone, since a few pages are
// faulted in as cheaply one by one.
void PrepareLargeForWriting(void* start, size_t bytes);

}  // namespace platform
