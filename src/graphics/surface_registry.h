// The registry of every live surface, in construction order, with its own lock.
//
// Surfaces register themselves when constructed and leave when destroyed, from any thread and also during
// static construction and destruction; the display device walks the registry to drop every surface's
// texture tiles when its device goes away. The registry is constant-initialised and never destroyed, so
// surfaces in static objects of any translation unit may come and go in any order.
#pragma once

#include <cstddef>
#include <mutex>
#include <type_traits>
#include <vector>

namespace graphics {

class Surface;

class SurfaceRegistry {
 public:
  constexpr SurfaceRegistry() = default;

  void Add(Surface* surface);
  void Remove(Surface* surface);
  // Calls visit(Surface&) for every registered surface in construction order, holding the registry's lock.
  // The visitor must not construct or destroy surfaces.
  template <class Visitor>
  void ForEach(Visitor&& visit) {
    std::lock_guard<std::mutex> hold(lock);
    if (surfaces == nullptr) return;
    for (Surface* surface : *surfaces) visit(*surface);
  }
  size_t Count();

 private:
  std::mutex lock;
  // Allocated with the first surface and released when the last one leaves.
  std::vector<Surface*>* surfaces = nullptr;
};

static_assert(std::is_trivially_destructible_v<std::mutex>,
              "the registry relies on a mutex that needs no destruction");

static_assert(std::is_trivially_destructible_v<SurfaceRegistry>, "the registry is never destroyed");

extern constinit SurfaceRegistry surfaceRegistry;

}  // namespace graphics
