// The storage of a surface's colour and alpha planes: one 32-bit word per pixel, rows top-down.
//
// A plane grows without clearing its new words (resize), because the loaders write every pixel of a
// picture straight into the plane and clearing it first would cost as much as a copy of the picture.
// Whoever resizes a plane writes every word of it before anything reads it; assign(n, value) and the
// other operations that are given a value still store that value.
//
// A plane that must start all zero is made by ZeroedPixelPlane, whose memory comes from calloc: a large
// block comes straight from the kernel as untouched zero pages, so nothing is written to clear it and a
// page costs nothing until it is first written (the picture surfaces of a window are mostly written
// over at once, and some never).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace graphics {

// What a fresh block of an allocator holds.
enum class PlaneMemory {
  Uninitialised,  // whatever was there
  Zeroed          // zero bytes (calloc)
};

// Allocator that default-initialises (for integers: leaves as they are) the elements a container makes
// without a value, and aligns its blocks to 64 bytes. Any instance frees the blocks of any other, so
// containers exchange blocks freely whatever PlaneMemory their allocators were made with.
template <typename T>
struct UninitialisedAllocator {
  using value_type = T;
  using is_always_equal = std::true_type;

  UninitialisedAllocator() = default;
  explicit UninitialisedAllocator(PlaneMemory memory) noexcept : memory(memory) {}
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>& other) noexcept : memory(other.memory) {}

  // Whole cache lines: rows of planes whose width is a multiple of 16 start on a line, and the row
  // converters can write the others past the caches from their first whole line on.
  static constexpr size_t Alignment = 64;

  // malloc or calloc gives 16-byte alignment; the block is taken Alignment bytes larger and the address
  // handed out is the next 64-byte boundary at least 8 bytes in, with the block's own address stored in
  // the 8 bytes just below it for deallocate.
  T* allocate(size_t count) {
    if (count > (SIZE_MAX - Alignment) / sizeof(T)) throw std::bad_array_new_length();
    const size_t bytes = count * sizeof(T) + Alignment;
    void* block = memory == PlaneMemory::Zeroed ? std::calloc(1, bytes) : std::malloc(bytes);
    if (block == nullptr) throw std::bad_alloc();
    const uintptr_t address = (reinterpret_cast<uintptr_t>(block) + Alignment) & ~uintptr_t{Alignment - 1};
    reinterpret_cast<void**>(address)[-1] = block;
    return reinterpret_cast<T*>(address);
  }
  void deallocate(T* pointer, size_t) noexcept {
    if (pointer != nullptr) std::free(reinterpret_cast<void**>(pointer)[-1]);
  }

  template <typename U>
  void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }

  template <typename U>
  bool operator==(const UninitialisedAllocator<U>&) const noexcept {
    return true;
  }

  PlaneMemory memory = PlaneMemory::Uninitialised;
};

using PixelPlane = std::vector<uint32_t, UninitialisedAllocator<uint32_t>>;

// A plane of `count` words, all 0, without writing them (see above). Throws std::bad_alloc as a vector
// does when the memory cannot be had.
inline PixelPlane ZeroedPixelPlane(size_t count) {
  PixelPlane plane{UninitialisedAllocator<uint32_t>(PlaneMemory::Zeroed)};
  plane.resize(count);
  // Later growth of the plane needs no zeroing: the plane goes on with an ordinary allocator.
  PixelPlane ordinary;
  ordinary.swap(plane);
  return ordinary;
}

}  // namespace graphics
