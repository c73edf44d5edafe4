/*
 * Holds the installed renderer in one atomic: the release store pairs with the acquire load,
 * publishing it fully built.
 */
#include "graphics/accelerated_renderer.h"

#include <atomic>

namespace graphics {
namespace {

std::atomic<AcceleratedRenderer*> installed{nullptr};

}  // namespace

AcceleratedRenderer* ActiveAcceleratedRenderer() { return installed.load(std::memory_order_acquire); }

void InstallAcceleratedRenderer(AcceleratedRenderer* renderer) { installed.store(renderer, std::memory_order_release); }

}  // namespace graphics
