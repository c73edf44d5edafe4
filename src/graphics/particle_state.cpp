#include "graphics/particle_state.h"

namespace graphics {

ParticleState particleState;
Surface particleSurface;

int ParticleState::IndexOfLayer(int32_t number) const {
  for (int i = 0; i < ParticleLayerCount; ++i)
    if (layers[static_cast<size_t>(i)].load(std::memory_order_relaxed) == number && number >= 0) return i;
  return -1;
}

// Filled by the snow and petal particles.
void SpawnParticles(GraphicLayer&, int, int32_t) {}

}  // namespace graphics
