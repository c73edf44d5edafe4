// GraphicLayer: construction, the sprite table, invalidation, visibility, position and the graphic.
#include "graphics/graphic_layer.h"

#include <algorithm>

#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "graphics/rect_math.h"
#include "graphics/sprite_limit_box.h"

namespace graphics {

GraphicLayer::GraphicLayer(int32_t layerNumber, GraphicLayerManager* owner) : number(layerNumber), manager(owner) {}

GraphicLayer::~GraphicLayer() {
  DeleteAllSprites();
  rotationSurface.Free();
  scaleSurface.Free();
  workSurface.Free();
  graphic.Free();
}

// Only the manager records dirty rectangles, so a layer without a manager dirties nothing; the
// rectangle is passed on as its four edges.
void GraphicLayer::Dirty(const platform::Rect& rect) {
  if (manager != nullptr) manager->AddDirtyRect(rect.left, rect.top, rect.right, rect.bottom);
}

// A null sprite is refused before the lock is taken.
bool GraphicLayer::AttachSprite(std::unique_ptr<Sprite> sprite) {
  if (sprite == nullptr) return false;
  EngineLockHold hold(engineLock);
  // The raw pointer is kept because the sprite is moved into the table before its owner is set.
  Sprite* added = sprite.get();
  // Empty slots are filled first. The limit check below therefore only runs when no slot is empty,
  // so the table's size then equals the sprites in use.
  auto empty = std::find(sprites.begin(), sprites.end(), nullptr);
  if (empty != sprites.end()) {
    *empty = std::move(sprite);
  } else if (SpriteCount() < MaxSpritesPerLayer) {
    sprites.push_back(std::move(sprite));
  } else {
    ReportSpriteLimit(number);  // shown once the lock is released; the sprite is freed here
    return false;
  }
  added->layer = this;
  // Only a visible value of exactly 1 dirties the sprite; other values attach it without dirtying.
  if (added->visible == 1) added->Invalidate();
  return true;
}

void GraphicLayer::CompactSprites() {
  sprites.erase(std::remove(sprites.begin(), sprites.end(), nullptr), sprites.end());
}

std::unique_ptr<Sprite> GraphicLayer::DetachSprite(const Sprite* sprite) {
  EngineLockHold hold(engineLock);
  std::unique_ptr<Sprite> taken;
  if (sprite != nullptr) {
    // The search runs from the back, so if a sprite sits in two slots, the later one is taken. It
    // is dirtied after being moved out of its slot.
    auto found = std::find_if(sprites.rbegin(), sprites.rend(), [&](const auto& slot) { return slot.get() == sprite; });
    if (found != sprites.rend()) {
      taken = std::move(*found);
      taken->Invalidate();
    }
  }
  // Compaction runs even when nothing was found. Any call here therefore also removes the empty
  // slots that ClearText leaves and shifts the later sprites down.
  CompactSprites();
  return taken;
}

bool GraphicLayer::HasSprite(const Sprite* sprite) const {
  EngineLockHold hold(engineLock);
  if (sprite == nullptr) return false;
  return std::any_of(sprites.begin(), sprites.end(), [&](const auto& slot) { return slot.get() == sprite; });
}

bool GraphicLayer::DeleteSprite(const Sprite* sprite) { return DetachSprite(sprite) != nullptr; }

void GraphicLayer::DeleteAllSprites() {
  EngineLockHold hold(engineLock);
  std::vector<std::unique_ptr<Sprite>> old;
  // The table is emptied first. The sprites are freed when old goes out of scope, which happens
  // before hold is released, so it is still under the lock.
  old.swap(sprites);
  for (const auto& sprite : old)
    if (sprite != nullptr) sprite->Invalidate();
}

// A linear scan in slot order; createdByScript must be exactly 1.
Sprite* GraphicLayer::FindScriptSprite(int32_t scriptNumber) const {
  EngineLockHold hold(engineLock);
  for (const auto& sprite : sprites)
    if (sprite != nullptr && sprite->createdByScript == 1 && sprite->scriptSpriteNumber == scriptNumber)
      return sprite.get();
  return nullptr;
}

void GraphicLayer::Invalidate() {
  EngineLockHold hold(engineLock);
  // A transformed layer dirties only the rectangle its picture covers; an untransformed one
  // dirties the whole picture. Without a manager, neither branch records anything.
  if (IsTransformed()) {
    Dirty(DrawnRect());
  } else if (manager != nullptr) {
    manager->DirtyAll();
  }
  // Sprites without a surface or with visible 0 are not dirtied.
  for (const auto& sprite : sprites)
    if (sprite != nullptr && sprite->surface != nullptr && sprite->visible != 0) sprite->Invalidate();
}

uint8_t GraphicLayer::SetVisible(uint8_t show) {
  EngineLockHold hold(engineLock);
  // Invalidate ignores the layer's own visibility, so both showing and hiding repaint the layer's
  // area.
  visible = show;
  Invalidate();
  return visible;
}

void GraphicLayer::MoveTo(int32_t toX, int32_t toY) {
  EngineLockHold hold(engineLock);
  // Dirtying before and after the move repaints both the old and the new area.
  Invalidate();
  x = toX;
  y = toY;
  Invalidate();
}

bool GraphicLayer::LoadGraphic(std::string_view name) {
  EngineLockHold hold(engineLock);
  // The version is bumped before loading, so the transformed copies are rebuilt even when the load
  // fails.
  GraphicChanged();
  return graphic.LoadFile(name);
}

bool GraphicLayer::LoadGraphicPair(std::string_view colourName, std::string_view alphaName) {
  EngineLockHold hold(engineLock);
  GraphicChanged();
  return graphic.LoadFilePair(colourName, alphaName);
}

void GraphicLayer::GraphicChanged() {
  EngineLockHold hold(engineLock);
  ++graphicVersion;
}

void GraphicLayer::EnsureWorkSurface(int width, int height) {
  EngineLockHold hold(engineLock);
  workSurfaceInUse = 0;
  // An existing surface is kept when its size matches and freed otherwise. For example, a 640 ×
  // 480 surface asked for as 800 × 600 is freed and created again.
  if (workSurface.HasColourPlane() && (workSurface.Width() != width || workSurface.Height() != height))
    workSurface.Free();
  // A failed Create leaves no colour plane, so the next call tries again.
  if (!workSurface.HasColourPlane()) (void)workSurface.Create(width, height, 32);
}

}  // namespace graphics
