#include "commands/graphics/particle_commands.h"

#include <algorithm>
#include <cstdint>

#include "commands/graphics/graphic_command_steps.h"
#include "graphics/engine_lock.h"
#include "graphics/graphic_layer.h"
#include "graphics/layer_manager.h"
#include "graphics/particle_state.h"
#include "script/family_binding.h"
#include "script/script_context.h"
#include "window/game_window.h"

namespace graphics {
namespace {

constexpr int32_t SnowArguments = 7;       // file, interval, left, top, right, bottom, first layer
constexpr int32_t SnowFirstLayer = 6;
constexpr int32_t PetalArguments = 3;      // file, interval, first layer
constexpr int32_t PetalFirstLayer = 2;

// The particle layers := the layer arguments from `first` on (at most ParticleLayerCount), each made when
// missing and, for petals, given a work surface of the picture's size; the other entries are free.
// Called under the engine lock.
void SetParticleLayers(GraphicLayerManager& manager, const script::Arguments& arguments, int32_t first,
                       bool withWorkSurface) {
  for (auto& entry : particleState.layers) entry.store(-1);
  const int32_t count = std::min(arguments.Count() - first, ParticleLayerCount);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t number = arguments.Int(first + i);
    particleState.layers[static_cast<size_t>(i)].store(number);
    GraphicLayer* layer = manager.FindLayer(number);
    if (layer == nullptr) layer = manager.CreateLayer(number);
    if (withWorkSurface) layer->EnsureWorkSurface(window::gameWindow.width, window::gameWindow.height);
  }
}

// Spawning starts at the next tick with the interval.
void StartSpawning(ParticleMode mode, int32_t interval) {
  particleState.spawnInterval.store(interval);
  particleState.spawnCountdown.store(0);
  particleState.mode.store(mode);
}

void SetSpawnRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  particleState.spawnLeft.store(left);
  particleState.spawnTop.store(top);
  particleState.spawnRight.store(right);
  particleState.spawnBottom.store(bottom);
}

// What every particle command does first: the context's layer manager (null before the title loop has made
// one), with every layer's work surface released.
GraphicLayerManager* ManagerReleasingWorkSurfaces(script::ScriptContext& context) {
  GraphicLayerManager* manager = LayerManagerOf(context);
  if (manager != nullptr) manager->ReleaseWorkSurfaces();
  return manager;
}

}  // namespace

script::CommandResultPtr SnowEffectCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  GraphicLayerManager* manager = ManagerReleasingWorkSurfaces(context);
  if (manager == nullptr) return nullptr;
  if (arguments.Count() == 0) {
    EngineLockHold hold(engineLock);
    particleState.mode.store(ParticleMode::Off);
    return nullptr;
  }
  if (arguments.Count() < SnowArguments) return nullptr;
  LoadParticleGraphic(arguments.Text(0));
  EngineLockHold hold(engineLock);
  SetSpawnRectangle(arguments.Int(2), arguments.Int(3), arguments.Int(4), arguments.Int(5));
  SetParticleLayers(*manager, arguments, SnowFirstLayer, false);
  StartSpawning(ParticleMode::Snow, arguments.Int(1));
  return nullptr;
}

script::CommandResultPtr SakuraEffectCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  GraphicLayerManager* manager = ManagerReleasingWorkSurfaces(context);
  if (manager == nullptr) return nullptr;
  if (arguments.Count() == 0) {
    EngineLockHold hold(engineLock);
    particleState.mode.store(ParticleMode::Off);
    for (auto& entry : particleState.layers) {
      const int32_t number = entry.exchange(-1);
      if (number < 0) continue;
      if (GraphicLayer* layer = manager->FindLayer(number)) {
        (void)layer->SetVisible(0);
        DeleteLayerOf(context, *manager, number);
      }
    }
    return nullptr;
  }
  if (arguments.Count() < PetalArguments) return nullptr;
  LoadParticleGraphic(arguments.Text(0));
  EngineLockHold hold(engineLock);
  SetSpawnRectangle(0, 0, window::gameWindow.width, window::gameWindow.height);
  SetParticleLayers(*manager, arguments, PetalFirstLayer, true);
  StartSpawning(ParticleMode::Petals, arguments.Int(1));
  return nullptr;
}

void BindParticleCommands() {
  static constexpr script::CommandBinding bindings[] = {
      {"SnowEffect", SnowEffectCommand},
      {"Snow", SnowEffectCommand},
      {"SakuraEffect", SakuraEffectCommand},
  };
  script::BindFamily(bindings);
}

}  // namespace graphics
