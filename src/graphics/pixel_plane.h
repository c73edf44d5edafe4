// The storage of a surface's colour and alpha planes: one 32-bit word per pixel, rows top-down.
//
// A plane grows without clearing its new words (resize), because the loaders write every pixel of a
// picture straight into the plane and clearing it first would cost as much as a copy of the picture.
// Whoever resizes a plane writes every word of it before anything reads it; assign(n, value) and the
// other operations that are given a value still store that value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace graphics {

// std::allocator that default-initialises (for integers: leaves as they are) the elements a container
// makes without a value, and aligns its blocks to 64 bytes.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

  // Whole cache lines: rows of planes whose width is a multiple of 16 start on a line, and the row
  // converters can write the others past the caches from their first whole line on.
  static constexpr std::align_val_t Alignment{64};
  T* allocate(size_t count) {
    if (count > std::allocator_traits<std::allocator<T>>::max_size(*this)) throw std::bad_array_new_length();
    return static_cast<T*>(::operator new(count * sizeof(T), Alignment));
  }
  void deallocate(T* pointer, size_t) noexcept { ::operator delete(pointer, Alignment); }

  template <typename U>
  void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};

using PixelPlane = std::vector<uint32_t, UninitialisedAllocator<uint32_t>>;

}  // namespace graphics
