#include "commands/graphics/sprite_commands.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "commands/graphics/animation_wait.h"
#include "commands/graphics/graphic_command_steps.h"
#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "graphics/sprite.h"
#include "script/script_context.h"

namespace graphics {
namespace {

// Animation modes of a script sprite.
constexpr int32_t LoopForwards = 2;
constexpr int32_t FirstFrameOnly = 0;

GraphicLayer* FoundLayer(script::ScriptContext& context, const script::Arguments& arguments, int32_t needed) {
  GraphicLayerManager* manager = LayerManagerOf(context);
  if (manager == nullptr || arguments.Count() < needed) return nullptr;
  return manager->FindLayer(arguments.Int(0));
}

bool PlaysForwardsOnce(int32_t mode) { return mode == 4 || mode == 104; }
bool PlaysBackwardsOnce(int32_t mode) { return mode == 5 || mode == 105; }

// True when the sprite's frames can still bring it into a play-once mode: a frame sets one, or switches
// to another character whose frames might.
bool MayTurnPlayOnce(const Sprite& sprite) {
  return std::any_of(sprite.frames.begin(), sprite.frames.end(), [](const CharacterFrame& frame) {
    return frame.control == 2 ||
           (frame.control == 0 && (PlaysForwardsOnce(frame.animationMode) || PlaysBackwardsOnce(frame.animationMode)));
  });
}

// True while the sprite has not shown the end frame of a play-once animation it plays or may come to play.
bool StillPlaying(const Sprite& sprite) {
  if (sprite.surface == nullptr || sprite.frames.empty()) return false;
  if (PlaysForwardsOnce(sprite.animationMode)) return sprite.frameIndex < sprite.FrameCount() - 1;
  if (PlaysBackwardsOnce(sprite.animationMode)) return sprite.frameIndex > 0;
  return MayTurnPlayOnce(sprite);
}

// The script sprite of the command's layer and number, under the engine lock, changed by `change` and the
// layer dirtied.
template <typename Change>
void ChangeScriptSprite(script::ScriptContext& context, const script::Arguments& arguments, int32_t needed,
                        Change change) {
  GraphicLayer* layer = FoundLayer(context, arguments, needed);
  if (layer == nullptr) return;
  EngineLockHold hold(engineLock);
  Sprite* sprite = layer->FindScriptSprite(arguments.Int(1));
  if (sprite == nullptr) return;
  change(*layer, *sprite);
  layer->Invalidate();
}

void CreateScriptSprite(script::ScriptContext& context, const script::Arguments& arguments, bool shown) {
  GraphicLayer* layer = FoundLayer(context, arguments, 6);
  if (layer == nullptr) return;
  const int32_t number = arguments.Int(1);
  EngineLockHold hold(engineLock);
  if (Sprite* old = layer->FindScriptSprite(number)) {
    old->visible = 0;
    (void)layer->DeleteSprite(old);
    layer->Invalidate();
  }
  GraphicLayer* source = context.layerManager->FindLayer(arguments.Int(4));
  if (source == nullptr) return;
  auto sprite = std::make_unique<Sprite>();
  if (!sprite->SetFromCharacter(source, arguments.Int(5), arguments.Int(2), arguments.Int(3),
                                shown ? LoopForwards : FirstFrameOnly, shown ? 1 : 0))
    return;
  sprite->scriptSpriteNumber = number;
  sprite->kind = SpriteKind::Image;
  sprite->createdByScript = 1;
  Sprite* added = sprite.get();
  if (!layer->AttachSprite(std::move(sprite))) return;  // a full table refuses it and frees it
  layer->Invalidate();
  if (shown) added->visible = 1;
}

}  // namespace

script::CommandResultPtr SpriteCreateCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  CreateScriptSprite(context, arguments, true);
  return nullptr;
}

script::CommandResultPtr SpriteCreateHideCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  CreateScriptSprite(context, arguments, false);
  return nullptr;
}

script::CommandResultPtr SpriteShowCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  ChangeScriptSprite(context, arguments, 2, [](GraphicLayer&, Sprite& sprite) { sprite.visible = 1; });
  return nullptr;
}

script::CommandResultPtr SpriteHideCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  // Dirtied while still shown, so that the place it leaves is drawn again.
  ChangeScriptSprite(context, arguments, 2, [](GraphicLayer&, Sprite& sprite) {
    sprite.Invalidate();
    sprite.visible = 0;
  });
  return nullptr;
}

script::CommandResultPtr SpriteMoveCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  ChangeScriptSprite(context, arguments, 4, [&](GraphicLayer&, Sprite& sprite) {
    sprite.Invalidate();
    sprite.x = arguments.Int(2);
    sprite.y = arguments.Int(3);
  });
  return nullptr;
}

script::CommandResultPtr SpriteDeleteCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  GraphicLayer* layer = FoundLayer(context, arguments, 2);
  if (layer == nullptr) return nullptr;
  EngineLockHold hold(engineLock);
  Sprite* sprite = layer->FindScriptSprite(arguments.Int(1));
  if (sprite == nullptr) return nullptr;
  sprite->Invalidate();
  sprite->visible = 0;
  (void)layer->DeleteSprite(sprite);
  layer->Invalidate();
  return nullptr;
}

script::CommandResultPtr SpriteMotionWaitCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  GraphicLayer* layer = FoundLayer(context, arguments, 2);
  if (layer == nullptr) return nullptr;
  uint64_t serial = 0;
  {
    EngineLockHold hold(engineLock);
    const Sprite* sprite = layer->FindScriptSprite(arguments.Int(1));
    if (sprite == nullptr) return nullptr;
    serial = sprite->serial.Value();
  }
  // The sprite is found again at every look by its serial: it may be deleted with its layer meanwhile.
  const int32_t layerNumber = arguments.Int(0);
  const auto playing = [&] {
    const GraphicLayer* current = context.layerManager->FindLayer(layerNumber);
    if (current == nullptr) return false;
    for (const auto& sprite : current->sprites)
      if (sprite != nullptr && sprite->serial.Value() == serial) return StillPlaying(*sprite);
    return false;
  };
  (void)WaitForAnimation(playing, [] { return false; });
  return nullptr;
}

}  // namespace graphics
