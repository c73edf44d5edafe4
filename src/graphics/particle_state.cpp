/*
 * Holds the shared particle state and graphic, maps a layer number to its particle index, and
 * installs a newly loaded particle graphic.
 */
#include "graphics/particle_state.h"

#include "graphics/engine_lock.h"

namespace graphics {

ParticleState particleState;
Surface particleSurface;

int ParticleState::IndexOfLayer(int32_t number) const {
  // Negative numbers never match, so looking up -1 does not find free entries.
  for (int i = 0; i < ParticleLayerCount; ++i)
    if (layers[static_cast<size_t>(i)].load(std::memory_order_relaxed) == number && number >= 0) return i;
  return -1;
}

void LoadParticleGraphic(std::string_view name) {
  Surface loaded;
  if (!name.empty()) (void)loaded.LoadFile(name);  // a failed load leaves it empty, its boxes shown
  EngineLockHold hold(engineLock);
  particleSurface.Exchange(loaded);
}

}  // namespace graphics
