// GraphicLayerManager: the list of layers, the dirty rectangle, work surfaces, sprite deletion and the cache.
#include "graphics/layer_manager.h"

#include <algorithm>

#include "graphics/engine_lock.h"
#include "graphics/rect_math.h"
#include "graphics/surface.h"

namespace graphics {

GraphicLayerManager::~GraphicLayerManager() { DeleteAllLayers(); }

GraphicLayer* GraphicLayerManager::CreateLayer(int32_t number) {
  EngineLockHold hold(engineLock);
  // upper_bound with "n < layer->number" finds the first layer whose number is greater. For
  // example, with numbers 1, 3, 3, 5 a new 3 goes before the 5 and after both existing 3s, so the
  // list stays sorted and equal numbers keep their creation order.
  auto place = std::upper_bound(layers.begin(), layers.end(), number,
                                [](int32_t n, const std::unique_ptr<GraphicLayer>& layer) { return n < layer->number; });
  auto created = layers.insert(place, std::make_unique<GraphicLayer>(number, this));
  return created->get();
}

GraphicLayer* GraphicLayerManager::FindLayer(int32_t number) const {
  // The scan runs in list order, so with duplicate numbers the layer created earliest is returned.
  for (const auto& layer : layers)
    if (layer->number == number) return layer.get();
  return nullptr;
}

void GraphicLayerManager::DeleteLayer(int32_t number) {
  auto found = std::find_if(layers.begin(), layers.end(), [&](const auto& layer) { return layer->number == number; });
  if (found == layers.end()) return;
  EngineLockHold hold(engineLock);
  // Every sprite of every layer, the deleted one included, that points at this graphic is cleared.
  // That way no sprite keeps a pointer into the layer once it is freed.
  const Surface* shown = &(*found)->graphic;
  for (const auto& layer : layers)
    for (const auto& sprite : layer->sprites)
      if (sprite != nullptr && sprite->surface == shown) sprite->surface = nullptr;
  // The layer is moved out and erased from the list before it is destroyed, so its destructor runs
  // while the list no longer holds it and the lock is still held.
  std::unique_ptr<GraphicLayer> removed = std::move(*found);
  layers.erase(found);
  removed.reset();
}

void GraphicLayerManager::DeleteAllLayers() {
  EngineLockHold hold(engineLock);
  std::vector<std::unique_ptr<GraphicLayer>> old;
  // Swapping the list out first leaves `layers` empty while the old layers are destroyed, and the
  // lock is held for the whole destruction.
  old.swap(layers);
  old.clear();
}

bool GraphicLayerManager::SwapLayers(GraphicLayer* a, GraphicLayer* b) {
  EngineLockHold hold(engineLock);
  auto first = std::find_if(layers.begin(), layers.end(), [&](const auto& layer) { return layer.get() == a; });
  auto second = std::find_if(layers.begin(), layers.end(), [&](const auto& layer) { return layer.get() == b; });
  if (first == layers.end() || second == layers.end()) return false;
  // Numbers and places are both exchanged so the list stays sorted by number. The layer now in a's
  // old slot carries a's old number.
  std::swap(a->number, b->number);
  std::iter_swap(first, second);
  return true;
}

void GraphicLayerManager::AddDirtyRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  EngineLockHold hold(engineLock);
  // An empty rectangle is replaced rather than united with the new one, so its coordinates never
  // widen the union.
  if (IsEmptyRect(dirtyRect)) {
    dirtyRect = {left, top, right, bottom};
    return;
  }
  // The union is the bounding box. For example, (0,0,10,10) plus (5,5,30,20) gives (0,0,30,20).
  dirtyRect = {std::min(dirtyRect.left, left), std::min(dirtyRect.top, top), std::max(dirtyRect.right, right),
               std::max(dirtyRect.bottom, bottom)};
}

void GraphicLayerManager::DirtyAll() {
  AddDirtyRect(WholePicture.left, WholePicture.top, WholePicture.right, WholePicture.bottom);
}

platform::Rect GraphicLayerManager::DirtyRect() const {
  EngineLockHold hold(engineLock);
  return dirtyRect;
}

platform::Rect GraphicLayerManager::TakeDirtyRect() {
  EngineLockHold hold(engineLock);
  platform::Rect taken = dirtyRect;
  dirtyRect = {};
  return taken;
}

bool GraphicLayerManager::HasWorkSurfaceInUse() const {
  EngineLockHold hold(engineLock);
  // Only a workSurfaceInUse value of exactly 1 counts as in use.
  return std::any_of(layers.begin(), layers.end(), [](const auto& layer) { return layer->workSurfaceInUse == 1; });
}

void GraphicLayerManager::ReleaseWorkSurfaces() {
  EngineLockHold hold(engineLock);
  for (const auto& layer : layers) {
    // The flag is cleared as well as the surface freed, so HasWorkSurfaceInUse is false
    // afterwards.
    layer->workSurfaceInUse = 0;
    layer->workSurface.Free();
  }
}

void GraphicLayerManager::DeleteSpritesFrom(int32_t id) {
  EngineLockHold hold(engineLock);
  for (const auto& layer : layers)
    for (auto& sprite : layer->sprites)
      if (sprite != nullptr && sprite->id >= id) {
        // The sprite is dirtied while it still exists. Its slot then stays in the vector as a null
        // entry, so the other sprites keep their slot indices.
        sprite->Invalidate();
        sprite.reset();
      }
}

void GraphicLayerManager::DropCache() {
  EngineLockHold hold(engineLock);
  cacheSurface.reset();
  // The surface and its layer number are reset together.
  cacheLayerNumber = 0;
}

}  // namespace graphics
