#include "text/click_area.h"

#include <cmath>
#include <memory>

#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "graphics/rect_math.h"
#include "graphics/sprite.h"
#include "sound/sound_manager.h"
#include "text/select_area_manager.h"

namespace text {

namespace {

// The images show one still frame: no animation.
constexpr int32_t StillImage = 0;

// A layer position in whole pixels, truncated toward zero; positions beyond the 32-bit range stop at its
// ends (a script may move a layer anywhere, and a double past the range has no integer value).
int32_t WholePixels(double position) {
  if (std::isnan(position)) return 0;
  if (position <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  if (position >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(position);
}

// A hidden sprite of the source layer's character, attached to the display layer; null when the character
// is none (below 0), the source has no such character, or the display layer takes no more sprites.
graphics::Sprite* AddImage(graphics::GraphicLayer& display, graphics::GraphicLayer& source, int32_t character,
                           const AreaSetRecord& record, std::vector<graphics::Sprite*>& sprites) {
  if (character < 0) return nullptr;
  auto image = std::make_unique<graphics::Sprite>();
  if (!image->SetFromCharacter(&source, character, record.imageX, record.imageY, StillImage, 0)) return nullptr;
  image->kind = graphics::SpriteKind::Image;
  image->heldByWait = 1;
  graphics::Sprite* added = image.get();
  graphics::EngineLockHold hold(graphics::engineLock);
  if (!display.AttachSprite(std::move(image))) return nullptr;
  sprites.push_back(added);
  return added;
}

sound::SoundObject* LoadedSound(sound::SoundManager& sounds, int32_t number) {
  if (number < 0) return nullptr;
  sound::SoundObject* sound = sounds.FindSound(number);
  if (sound == nullptr || !sound->fileName.has_value()) return nullptr;
  return sound;
}

}  // namespace

SelectArea* CreateClickArea(const AreaSetRecord& record, int32_t number, const ClickAreaOptions& options,
                            graphics::GraphicLayerManager* layers, sound::SoundManager& sounds,
                            SelectAreaManager& manager, std::vector<graphics::Sprite*>& sprites) {
  if (record.defined == 0 || layers == nullptr) return nullptr;
  graphics::GraphicLayer* display = layers->FindLayer(record.layer);
  if (display == nullptr || display->visible == 0) return nullptr;

  SelectArea* area = manager.AddArea(number);
  const int32_t x = WholePixels(display->x);
  const int32_t y = WholePixels(display->y);
  using graphics::AddSaturated;
  area->SetRect(AddSaturated(record.left, x), AddSaturated(record.top, y), AddSaturated(record.right, x),
                AddSaturated(record.bottom, y));
  if (options.use == ClickAreaUse::HoverOnly) area->kind = SelectAreaKind::Hover;
  area->hiddenFromKeys = options.keys == ClickAreaKeys::HiddenFromKeys ? 1 : 0;
  area->disabled = options.disabled ? 1 : 0;
  area->selectCursor = 1;

  if (record.sourceLayer >= 0) {
    if (graphics::GraphicLayer* source = layers->FindLayer(record.sourceLayer)) {
      area->normalSprite = AddImage(*display, *source, record.normalChar, record, sprites);
      area->focusSprite = AddImage(*display, *source, record.focusChar, record, sprites);
      area->disabledSprite = AddImage(*display, *source, record.disabledChar, record, sprites);
    }
  }
  area->focusSound = LoadedSound(sounds, record.focusSound);
  area->decideSound = LoadedSound(sounds, record.decideSound);
  area->disabledSound = LoadedSound(sounds, record.disabledSound);
  return area;
}

}  // namespace text
