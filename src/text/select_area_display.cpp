// SelectAreaManager: what the areas show and play: their sprites swapped between the normal, focused and
// disabled images, the hover areas lit and put out, the picture redrawn, and the area sounds. Runs on the
// engine thread, which takes the engine lock for the sprites.
#include <vector>

#include "graphics/engine_lock.h"
#include "graphics/sprite.h"
#include "sound/silenced_sounds.h"
#include "sound/sound_manager.h"
#include "text/select_area_manager.h"
#include "window/game_window.h"

namespace text {

namespace {

// Focus sounds that one refresh plays at most.
constexpr size_t MaxQueuedFocusSounds = 10;

struct SpriteChange {
  graphics::Sprite* sprite = nullptr;
  bool show = false;
};

// The area's three images as the state asks: each shown or hidden.
void AskImages(std::vector<SpriteChange>& changes, const SelectArea& area, bool normal, bool focused, bool disabled) {
  changes.push_back({area.normalSprite, normal});
  changes.push_back({area.focusSprite, focused});
  changes.push_back({area.disabledSprite, disabled});
}

// Applies the changes under the engine lock: a sprite coming into view restarts its animation first; every
// sprite whose visibility changes is redrawn where it lies. True when any changed.
bool ApplySpriteChanges(const std::vector<SpriteChange>& changes) {
  bool changed = false;
  graphics::EngineLockHold hold(graphics::engineLock);
  for (const SpriteChange& change : changes) {
    graphics::Sprite* sprite = change.sprite;
    if (sprite == nullptr || (sprite->visible != 0) == change.show) continue;
    if (change.show) (void)sprite->RestartAnimation();
    sprite->visible = change.show ? 1 : 0;
    sprite->Invalidate();
    changed = true;
  }
  return changed;
}

// Plays a copy of the sound through its manager's one-shot ring, unless its number is silenced.
void PlayOneShot(sound::SoundObject* sound) {
  if (sound == nullptr || sound->owner == nullptr || sound::IsSoundSilenced(sound->number)) return;
  sound->owner->PlayOneShot(*sound);
}

}  // namespace

void SelectAreaManager::RefreshAreas() {
  std::vector<SpriteChange> changes;
  std::vector<sound::SoundObject*> focusSounds;
  {
    std::lock_guard guard(lock);
    for (const auto& owned : areas) {
      SelectArea& area = *owned;
      if (area.kind == SelectAreaKind::Hover) continue;
      if (&area == focus) {
        AskImages(changes, area, false, true, false);
        const bool quiet = quietInitialFocus != 0 && preparing != 0;
        if (!quiet && area.focusSound != nullptr) focusSounds.push_back(area.focusSound);
        area.state = AreaFocused;
      } else if (area.disabled != 0) {
        AskImages(changes, area, false, false, true);
        area.state = AreaDisabled;
      } else {
        AskImages(changes, area, true, false, false);
        area.state = AreaNormal;
      }
    }
  }
  (void)ApplySpriteChanges(changes);
  (void)window.RedrawLocked();
  size_t played = 0;
  for (sound::SoundObject* sound : focusSounds) {
    if (played == MaxQueuedFocusSounds) break;
    if (sound::IsSoundSilenced(sound->number)) continue;
    PlayOneShot(sound);
    ++played;
  }
}

void SelectAreaManager::UpdateHoverAreas(int32_t x, int32_t y) {
  const SelectArea* focused = Focus();
  const bool byFocus = focused != nullptr && focused->ignoredByHover == 0;
  const platform::Point centre = byFocus ? focused->Centre() : platform::Point{};
  std::vector<SpriteChange> changes;
  std::vector<sound::SoundObject*> hoverSounds;
  for (const auto& owned : areas) {
    SelectArea& area = *owned;
    if (area.kind != SelectAreaKind::Hover) continue;
    const bool lit = area.Holds(x, y) || (byFocus && area.Holds(centre.x, centre.y));
    if (lit && area.state != AreaFocused) {
      AskImages(changes, area, false, true, false);
      if (area.focusSound != nullptr) hoverSounds.push_back(area.focusSound);
      area.state = AreaFocused;
    } else if (!lit && area.state != AreaNormal) {
      // Put out, the area shows its normal and its third image.
      AskImages(changes, area, true, false, true);
      area.state = AreaNormal;
    }
  }
  if (ApplySpriteChanges(changes)) (void)window.RedrawLocked();
  for (sound::SoundObject* sound : hoverSounds) {
    (void)sound->PlayOnce();
    sound->playRequest = 1;
  }
}

void SelectAreaManager::DoDisplayWork(DisplayWork& todo) {
  if (todo.refresh) RefreshAreas();
  if (todo.hover) UpdateHoverAreas(todo.hoverPoint.x, todo.hoverPoint.y);
  for (sound::SoundObject* sound : todo.sounds) PlayOneShot(sound);
}

}  // namespace text
