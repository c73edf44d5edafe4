// The snow and petal particles' shared state, as the layer tick and the compositor read it: the mode, the
// spawn clock, the spawn rectangle, the wind, the ten particle layers, the particle graphic and the step
// divider. The particle commands write it on the engine thread under the engine lock; the tick reads it
// under the engine lock. The fields are atomic as well, so the frame's presentation and the transitions may
// look at the mode without the lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

#include "graphics/surface.h"
#include "platform/window.h"

namespace graphics {

class GraphicLayer;

enum class ParticleMode : int32_t { Off = 0, Snow = 1, Petals = 2 };

constexpr int ParticleLayerCount = 10;

struct ParticleState {
  std::atomic<ParticleMode> mode{ParticleMode::Off};
  std::atomic<int32_t> spawnInterval{0};   // ms between spawns; below 1 is taken as 1
  std::atomic<int32_t> spawnCountdown{0};  // ms to the next spawn
  std::atomic<int32_t> spawnLeft{0};       // snow: spawn range (left, right); petals: the picture
  std::atomic<int32_t> spawnTop{0};
  std::atomic<int32_t> spawnRight{0};
  std::atomic<int32_t> spawnBottom{0};     // particles below it are deleted
  std::atomic<int32_t> wind{0};            // petals: sideways push, -5..5
  // Particles move every stepDivider + 1 ticks (the transition mode sets it).
  std::atomic<int32_t> stepDivider{0};
  // The particle layers' numbers; -1 is a free entry. Index i is the character of particleSurface that the
  // layer's particles show.
  std::array<std::atomic<int32_t>, ParticleLayerCount> layers;

  ParticleState() {
    for (auto& layer : layers) layer.store(-1);
  }
  // The first index whose layer number is this one, or -1.
  int IndexOfLayer(int32_t number) const;
  bool IsParticleLayer(int32_t number) const { return IndexOfLayer(number) >= 0; }
};

extern ParticleState particleState;
extern Surface particleSurface;

// Spawns up to `count` particles on the particle layer at index `index` of particleState.layers, showing
// character `index` of particleSurface, while the layer holds fewer than MaxSpritesPerLayer sprites; the
// layer is shown. With the mode off it hides the layer and deletes its sprites instead. Snow spawns
// nothing while the spawn rectangle's right edge is not right of its left edge; a particle graphic
// without that character spawns nothing. Draws from core::Random15 in a fixed order. Called by the tick
// under the engine lock (particle_spawn.cpp).
void SpawnParticles(GraphicLayer& layer, int index, int32_t count);

// particleSurface := the picture of that file (Surface::LoadFile, with its boxes). The file is read into
// a surface aside, without the engine lock, and put in place under it, so the frame thread never draws a
// particle from a graphic half loaded. An empty name leaves particleSurface empty.
void LoadParticleGraphic(std::string_view name);

}  // namespace graphics
