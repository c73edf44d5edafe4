// GraphicLayerManager: the display list. The layers sorted by number (the lowest drawn first), the dirty
// rectangle that tells the software compositor what to compose again, the cache surface of GraphicCache,
// the accelerated renderer's view offset and its frame-capture request. Its Tick is the animation clock of
// the whole picture, and its Compose draws the layer stack (compositor.cpp).
//
// Threads: the engine lock guards the list, every layer and sprite, the dirty rectangle and the cache.
// Tick and composition run under it (the frame thread holds it for a whole frame). Only the engine thread
// adds or removes layers, so FindLayer on the engine thread needs no lock. The dirty rectangle is changed
// only under the lock: AddDirtyRect and DirtyAll take it themselves.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/graphic_layer.h"
#include "platform/window.h"

namespace graphics {

class Surface;

// The rectangle that stands for the whole picture.
constexpr platform::Rect WholePicture{0, 0, 9999, 9999};
// A clip rectangle that cuts nothing.
constexpr platform::Rect Unclipped{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

// Flags of GraphicLayerManager::Compose (bit values).
enum ComposeFlags : int32_t {
  ComposeCoverage = 1,        // software draws darken by coverage: a black-on-white picture of what layers cover
  ComposeSkipParticles = 2,   // the particle layers are left out
  ComposeAccelerated = 4,     // the accelerated renderer's pass
  ComposeSoftwareAlways = 8,  // a software pass although the accelerated renderer is active (thumbnails)
};

class GraphicLayerManager {
 public:
  GraphicLayerManager() = default;
  // Deletes every layer.
  ~GraphicLayerManager();
  GraphicLayerManager(const GraphicLayerManager&) = delete;
  GraphicLayerManager& operator=(const GraphicLayerManager&) = delete;

  // --- the list ---
  // A new layer with that number, after every layer whose number is not greater. It does not look for an
  // existing layer of that number (callers find and delete it first).
  GraphicLayer* CreateLayer(int32_t number);
  // The first layer of that number, or null.
  GraphicLayer* FindLayer(int32_t number) const;
  // Deletes the first layer of that number; every sprite of any layer that shows its graphic loses its
  // surface first. Nothing when there is no such layer.
  void DeleteLayer(int32_t number);
  void DeleteAllLayers();
  // The layers exchange their places in the list and their numbers: the layer that had number a now has
  // number b and is drawn where b was, and the other way round. False when either is not in the list.
  bool SwapLayers(GraphicLayer* a, GraphicLayer* b);
  // The layers from the lowest number to the highest. Valid until the list changes.
  const std::vector<std::unique_ptr<GraphicLayer>>& Layers() const { return layers; }

  // --- the dirty rectangle ---
  void AddDirtyRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void DirtyAll();
  // The dirty rectangle, and emptying it (taking a copy first).
  platform::Rect DirtyRect() const;
  platform::Rect TakeDirtyRect();

  // --- work surfaces, sprites, cache ---
  bool HasWorkSurfaceInUse() const;
  void ReleaseWorkSurfaces();
  // In every layer, every sprite whose id is at least `id` is dirtied and freed, its slot left empty.
  void DeleteSpritesFrom(int32_t id);
  // Frees the cache surface; cacheLayerNumber := 0.
  void DropCache();

  // Advances every layer's movement, fade, scale scroll and rotation, the particles and the sprite
  // animations by the elapsed milliseconds; true when something moved or changed its frame. Called under
  // the engine lock.
  bool Tick(uint32_t elapsed);

  // --- composition (compositor.cpp) ---
  // Draws the layers numbered first..last into the target within the clip rectangle; see ComposeFlags.
  // False when the accelerated renderer is active and neither ComposeAccelerated nor
  // ComposeSoftwareAlways is given, or when a software clip is empty.
  bool Compose(Surface* target, const platform::Rect& clip, int32_t last, int32_t first, int32_t flags);
  // Every layer, flags 0; the caller holds the engine lock. ComposeAllLocked takes it.
  bool ComposeAll(Surface* target, const platform::Rect& clip);
  bool ComposeAllLocked(Surface* target, const platform::Rect& clip);
  // Each visible particle layer alone, from the highest number to the lowest, with its work surface in use.
  void ComposeParticleLayers(Surface* target, const platform::Rect& clip);
  // The preparation of a crossfade over running particles: each particle layer's work surface becomes a
  // coverage mask, white where no layer above it covers the picture and darker where one does (for a
  // visible layer; an invisible one stays all white), and the whole picture without the particle layers is
  // composed into the target. Takes the engine lock.
  void ComposeParticleFreePicture(Surface* target);
  // The accelerated renderer copies its next frame into its capture image; clears captureRequested.
  bool CaptureFrame(Surface* target);
  // GraphicCache: the layers up to `last` composed once into a new cache surface of that size, which later
  // compositions start from. Nothing with the accelerated renderer.
  bool CreateCache(int32_t last, int32_t width, int32_t height);

  // --- fields ---
  float viewOffsetX = 0;  // the accelerated renderer's view offset (the shake effects move it)
  float viewOffsetY = 0;
  float viewOffsetZ = 0;
  uint8_t captureRequested = 0;
  uint32_t particleElapsed = 0;        // ms held back while particles wait for their next step
  int32_t particleStepCountdown = 0;   // ticks before particles move again
  std::unique_ptr<Surface> cacheSurface;
  int32_t cacheLayerNumber = 0;

 private:
  // Advances one layer's movement, fade, scale scroll and rotation; true when its movement changed
  // where it is drawn.
  bool TickLayerAnimations(GraphicLayer& layer, uint32_t elapsed);
  // Moves the particles of one visible layer and advances its sprite animations.
  bool TickSprites(GraphicLayer& layer, uint32_t elapsed);
  // The software draws of the compositor.
  void DrawLayerSoftware(GraphicLayer& layer, Surface* target, const platform::Rect& clip, int32_t flags);
  void DrawSpriteSoftware(GraphicLayer& layer, Sprite& sprite, Surface* target, const platform::Rect& clip,
                          int32_t flags);

  std::vector<std::unique_ptr<GraphicLayer>> layers;
  platform::Rect dirtyRect;
};

}  // namespace graphics
