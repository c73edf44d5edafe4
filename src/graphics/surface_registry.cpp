/*
 * Keeps the registered pointers in a vector made by the first Add and deleted by the Remove that
 * empties it, so no heap memory outlives the last surface. Every call holds the lock, and Remove
 * erases only the first matching pointer.
 */
#include "graphics/surface_registry.h"

#include <algorithm>

namespace graphics {

constinit SurfaceRegistry surfaceRegistry;

void SurfaceRegistry::Add(Surface* surface) {
  std::lock_guard<std::mutex> hold(lock);
  if (surfaces == nullptr) surfaces = new std::vector<Surface*>();
  surfaces->push_back(surface);
}

void SurfaceRegistry::Remove(Surface* surface) {
  std::lock_guard<std::mutex> hold(lock);
  if (surfaces == nullptr) return;
  auto found = std::find(surfaces->begin(), surfaces->end(), surface);
  if (found != surfaces->end()) surfaces->erase(found);
  if (surfaces->empty()) {
    delete surfaces;
    surfaces = nullptr;
  }
}

size_t SurfaceRegistry::Count() {
  std::lock_guard<std::mutex> hold(lock);
  return surfaces == nullptr ? 0 : surfaces->size();
}

}  // namespace graphics
