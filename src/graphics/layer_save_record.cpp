// GraphicLayer: its record in a state image, written from the layer and taken back over.
#include "graphics/layer_save_record.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include "graphics/engine_lock.h"
#include "graphics/font_surfaces.h"
#include "graphics/graphic_layer.h"
#include "graphics/layer_manager.h"
#include "graphics/rect_math.h"
#include "graphics/surface_kind.h"
#include "platform/byte_fields.h"
#include "platform/record_image.h"

namespace graphics {
namespace {

// The image's current size is the absolute offset where the next appended block begins; every
// offset in the records is taken this way.
uint32_t Position(const std::vector<uint8_t>& file) { return static_cast<uint32_t>(file.size()); }

// The number of the layer whose graphic the surface is; -1 when it is no layer's graphic (a font surface,
// the system graphic, an owned surface, none).
int32_t LayerNumberOfGraphic(const GraphicLayerManager* manager, const Surface* surface) {
  if (manager == nullptr || surface == nullptr) return -1;
  // Matching is by address, so only a layer's own graphic member counts; a surface that shows the
  // same picture still gives -1.
  for (const auto& layer : manager->Layers())
    if (&layer->graphic == surface) return layer->number;
  return -1;
}

SpriteSaveRecord RecordOfSprite(const Sprite& sprite, const GraphicLayerManager* manager) {
  // Every field is copied except the text and the frame list. WriteSaveRecord fills textOffset,
  // dataOffset and dataLength afterwards.
  SpriteSaveRecord record;
  record.kind = static_cast<int32_t>(sprite.kind);
  record.visible = sprite.visible;
  record.x = sprite.x;
  record.y = sprite.y;
  record.width = sprite.width;
  record.height = sprite.height;
  record.sourceLeft = sprite.sourceRect.left;
  record.sourceTop = sprite.sourceRect.top;
  record.sourceRight = sprite.sourceRect.right;
  record.sourceBottom = sprite.sourceRect.bottom;
  record.countdown = sprite.countdown;
  // The surface pointer is stored as a layer number; MakeSavedSprite turns that number back into
  // the layer's graphic.
  record.layerNumber = LayerNumberOfGraphic(manager, sprite.surface);
  record.animationMode = sprite.animationMode;
  record.character[0] = sprite.character[0];
  record.character[1] = sprite.character[1];
  record.fontSlot = sprite.fontSlot;
  record.colour = static_cast<int32_t>(sprite.colour);
  record.characterNumber = sprite.characterNumber;
  record.frameIndex = sprite.frameIndex;
  record.id = sprite.id;
  record.scriptSpriteNumber = sprite.scriptSpriteNumber;
  record.createdByScript = sprite.createdByScript;
  record.effect = sprite.effect;
  record.shadowColour = sprite.shadowColour;
  record.borderColour = sprite.borderColour;
  return record;
}

bool IsSurfaceKind(int32_t value) {
  // Accepted kinds are the contiguous range from Empty to Sub, plus any filter kind;
  // ReadLayerSaveRecord refuses a header whose kind fails this test.
  return (value >= static_cast<int32_t>(SurfaceKind::Empty) && value <= static_cast<int32_t>(SurfaceKind::Sub)) ||
         IsFilterKind(static_cast<SurfaceKind>(value));
}

// The kind a graphic is drawn with after a load: the saved kind when the graphic has the planes it needs.
// A blend through the alpha plane without one becomes a plain copy, and a pixel kind without pixels draws
// nothing.
SurfaceKind DrawableKind(const Surface& graphic, SurfaceKind wanted) {
  // Empty and filter kinds need no colour plane, so they are kept as saved.
  if (wanted == SurfaceKind::Empty || IsFilterKind(wanted)) return wanted;
  if (!graphic.HasColourPlane()) return SurfaceKind::Empty;
  const bool blendsThroughAlpha = wanted == SurfaceKind::Alpha || wanted == SurfaceKind::Add || wanted == SurfaceKind::Sub;
  // For example, a saved Alpha, Add or Sub kind on a graphic with colour but no alpha plane draws
  // as Opaque.
  if (blendsThroughAlpha && !graphic.HasAlphaPlane()) return SurfaceKind::Opaque;
  return wanted;
}

bool ReadSpriteSaveRecord(platform::RecordImage& image, uint64_t at, SpriteSaveData& out, uint32_t& stored,
                          std::string& error) {
  // `stored` is the record size the header reports, and the caller advances by it. A size below 4
  // cannot even hold recordSize, so the record is refused.
  if (!image.ReadHeader(at, out.record, &stored) || stored < 4) {
    error = "a sprite record lies outside the file";
    return false;
  }
  const SpriteSaveRecord& record = out.record;
  // An empty slot has nothing more to read, but it still counts as one slot of the layer.
  if (record.kind == 0) return true;  // an empty slot
  const bool isText = record.kind == static_cast<int32_t>(SpriteKind::Text);
  // Only a text sprite's text is read; a textOffset on any other kind is left unread.
  if (isText && record.textOffset != 0) {
    if (!image.TextToZero(record.textOffset, out.text)) {
      error = "a sprite's text lies outside the file";
      return false;
    }
    out.hasText = true;
  }
  // The data block of a sprite without frames is its text: a text or newline sprite's block is never
  // taken for frames, nor a block that begins where the sprite's text does.
  const bool framesPossible = !isText && record.kind != static_cast<int32_t>(SpriteKind::NewLineMarker) &&
                              !(record.textOffset != 0 && record.dataOffset == record.textOffset);
  // A zero offset or a zero length means there is no frame list, and hasFrames stays false.
  if (framesPossible && record.dataOffset != 0 && record.dataLength > 0) {
    // The byte length is divided by the frame size, so a trailing part of a frame is dropped; 2.5
    // frames' worth of bytes reads 2 frames. A length below one frame reads an empty list, yet
    // hasFrames is still set.
    if (!image.Array(record.dataOffset, record.dataLength / sizeof(CharacterFrame), out.frames)) {
      error = "a sprite's frame list lies outside the file";
      return false;
    }
    out.hasFrames = true;
    // The index is checked only when at least one whole frame was read; with an empty list any
    // frameIndex passes.
    if (!out.frames.empty() && (record.frameIndex < 0 || record.frameIndex >= static_cast<int32_t>(out.frames.size()))) {
      error = "a sprite's frame index lies outside its frame list";
      return false;
    }
  }
  return true;
}

// A new sprite made from its record, showing what its kind shows; not attached yet.
std::unique_ptr<Sprite> MakeSavedSprite(const SpriteSaveData& saved, GraphicLayerManager* manager) {
  const SpriteSaveRecord& record = saved.record;
  auto sprite = std::make_unique<Sprite>();
  // The saved signed bits are taken as the unsigned colour the setters expect.
  const auto colour = static_cast<uint32_t>(record.colour);
  switch (static_cast<SpriteKind>(record.kind)) {
    case SpriteKind::Image:
      // -1: the sprite showed no layer's graphic; it shows nothing now.
      if (record.layerNumber != -1 && manager != nullptr) {
        GraphicLayer* source = manager->FindLayer(record.layerNumber);
        // When no layer of that number exists yet, an empty one is created so the sprite has a
        // graphic to point at.
        if (source == nullptr) source = manager->CreateLayer(record.layerNumber);
        sprite->surface = &source->graphic;
      }
      break;
    case SpriteKind::Text:
      if (saved.hasText) {
        (void)sprite->SetText(saved.text, record.x, record.y, record.fontSlot, colour, record.effect,
                              record.shadowColour, record.borderColour);
      } else {
        // The stored character may lack a terminator. The length is 0 when the first char is zero,
        // 1 when only the second is, and 2 otherwise.
        const size_t length = record.character[0] == '\0' ? 0 : record.character[1] == '\0' ? 1 : 2;
        (void)sprite->SetCharacter(std::string_view(record.character, length), record.x, record.y, record.fontSlot,
                                   colour, record.effect, record.shadowColour, record.borderColour);
      }
      break;
    case SpriteKind::OriginalFontGlyph:
      (void)sprite->SetOriginalFontGlyph(record.fontSlot, record.x, record.y, colour, record.effect,
                                         record.shadowColour, record.borderColour);
      break;
    case SpriteKind::GraphicFontGlyph:
      (void)sprite->SetGraphicFontGlyph(record.fontSlot, record.x, record.y);
      break;
    default:
      break;  // other kinds come back without a surface
  }
  // These assignments run after the kind's setter, so the saved values replace anything the setter
  // put into these fields.
  sprite->kind = static_cast<SpriteKind>(record.kind);
  sprite->visible = record.visible;
  sprite->x = record.x;
  sprite->y = record.y;
  sprite->width = record.width;
  sprite->height = record.height;
  sprite->sourceRect = {record.sourceLeft, record.sourceTop, record.sourceRight, record.sourceBottom};
  sprite->countdown = record.countdown;
  sprite->animationMode = record.animationMode;
  sprite->character = {record.character[0], record.character[1]};
  sprite->fontSlot = record.fontSlot;
  sprite->colour = colour;
  sprite->effect = record.effect;
  sprite->shadowColour = record.shadowColour;
  sprite->borderColour = record.borderColour;
  sprite->characterNumber = record.characterNumber;
  sprite->frameIndex = record.frameIndex;
  sprite->id = record.id;
  sprite->scriptSpriteNumber = record.scriptSpriteNumber;
  sprite->createdByScript = record.createdByScript;
  // A saved frame list replaces whatever the setter built, but it is kept only when the sprite has
  // a surface; otherwise the sprite ends with no frames.
  if (saved.hasFrames) {
    sprite->frames.clear();
    if (sprite->surface != nullptr) sprite->frames = saved.frames;
  }
  return sprite;
}

}  // namespace

void GraphicLayer::WriteSaveRecord(std::vector<uint8_t>& file) {
  EngineLockHold hold(engineLock);
  // `at` is the header's offset; every later block is appended after the space reserved for it.
  const size_t at = file.size();
  LayerSaveRecord record;
  record.number = number;
  record.surfaceKind = static_cast<int32_t>(graphic.Kind());
  // Positions are truncated toward zero, so x = -1.7 is saved as -1.
  record.x = TruncateToInt(x);
  record.y = TruncateToInt(y);
  record.visible = visible;
  record.fontSlot = fontSlot;
  record.textColour = textColour;
  record.cursorX = cursorX;
  record.cursorY = cursorY;
  record.textLeft = textRect.left;
  record.textTop = textRect.top;
  record.textRight = textRect.right;
  record.textBottom = textRect.bottom;
  record.keyWaitIconOffsetX = keyWaitIconOffsetX;
  record.keyWaitIconOffsetY = keyWaitIconOffsetY;
  record.keyWaitIconPlacement = keyWaitIconPlacement;
  // A running fade is saved at its target. ReadSaveRecord stops the fade, so after a load the
  // layer stands at the fade's end value.
  record.transmittance = TruncateToInt(fadeSpeed != 0 ? fadeTarget : transmittance);
  record.recordedInHistory = recordedInHistory;
  record.fontEffect = fontEffect;
  record.shadowColour = shadowColour;
  record.borderColour = borderColour;
  record.moveMode = static_cast<int32_t>(moveMode);
  record.velocityX = velocityX;
  record.velocityY = velocityY;
  record.scaleActive = scaleActive;
  record.scaleX = scaleX;
  record.scaleY = scaleY;
  record.scaleCentreX = scaleCentreX;
  record.scaleCentreY = scaleCentreY;
  record.scaleScrolling = scaleScrolling;
  record.scaleSpeedX = scaleSpeedX;
  record.scaleSpeedY = scaleSpeedY;
  record.scaleTargetX = scaleTargetX;
  record.scaleTargetY = scaleTargetY;
  record.rotation = rotation;
  record.rotationCentreX = rotationCentreX;
  record.rotationCentreY = rotationCentreY;
  record.rotationMode = static_cast<int32_t>(rotationMode);
  record.rotationSpeed = rotationSpeed;
  record.rotationTarget = rotationTarget;
  // The space is reserved with zero bytes because the name, text, frame and sprite offsets are
  // known only after those blocks are appended.
  file.resize(at + sizeof(record));  // the header's place; written once its offsets are known

  // AppendTextPair fills the local record's offset and length; an absent name leaves them 0, 0.
  if (!graphic.ColourFileName().empty())
    platform::AppendTextPair(file, graphic.ColourFileName(), record.colourNameOffset, record.colourNameLength);
  if (!graphic.AlphaFileName().empty())
    platform::AppendTextPair(file, graphic.AlphaFileName(), record.alphaNameOffset, record.alphaNameLength);

  // Where each slot's text and frame list went. A waiting command's sprite is stored as an empty slot.
  auto stored = [this](size_t i) { return sprites[i] != nullptr && sprites[i]->heldByWait == 0; };
  // There is one entry per slot, indexed like `sprites`, so the record loop below finds each
  // slot's blocks by index.
  std::vector<SaveBlockRef> texts(sprites.size());
  std::vector<SaveBlockRef> frameLists(sprites.size());
  for (size_t i = 0; i < sprites.size(); ++i) {
    // The texts are written in their own loop before any frame list, so all texts precede all
    // frame lists in the image.
    if (!stored(i) || sprites[i]->text.empty()) continue;
    texts[i].present = 1;
    platform::AppendTextPair(file, sprites[i]->text, texts[i].offset, texts[i].length);
  }
  for (size_t i = 0; i < sprites.size(); ++i) {
    if (!stored(i) || sprites[i]->frames.empty()) continue;
    const std::vector<CharacterFrame>& frames = sprites[i]->frames;
    // The frames are copied as raw bytes with length count × sizeof(CharacterFrame), which
    // ReadSpriteSaveRecord divides back into a count.
    frameLists[i] = {1, Position(file), static_cast<uint32_t>(frames.size() * sizeof(CharacterFrame))};
    const auto* bytes = reinterpret_cast<const uint8_t*>(frames.data());
    file.insert(file.end(), bytes, bytes + frames.size() * sizeof(CharacterFrame));
  }

  // The sprite records begin after every block, and ReadLayerSaveRecord walks them from this
  // offset.
  record.firstSpriteOffset = Position(file);
  record.spriteCount = SpriteCount();
  for (size_t i = 0; i < sprites.size(); ++i) {
    SpriteSaveRecord spriteRecord;
    // A slot that is empty or held by a waiting command gets a default record with kind 0.
    if (stored(i)) {
      spriteRecord = RecordOfSprite(*sprites[i], manager);
      spriteRecord.textOffset = texts[i].offset;
      // The data block is the frame list when there is one, else the text. A text-only sprite's
      // dataOffset therefore equals its textOffset, which tells ReadSpriteSaveRecord not to read
      // that block as frames.
      const SaveBlockRef& data = frameLists[i].present != 0 ? frameLists[i] : texts[i];
      spriteRecord.dataOffset = data.offset;
      spriteRecord.dataLength = data.length;
    }
    platform::AppendBytes(file, spriteRecord);
  }
  record.endOffset = Position(file);
  // With every offset now known, the finished header overwrites the zero bytes reserved at `at`.
  platform::OverwriteBytes(file, at, record);
  // The layer keeps a copy of the header it last wrote in saveHeader; ReadSaveRecord stores into
  // the same copy.
  std::memcpy(saveHeader.data(), &record, sizeof(record));
}

void GraphicLayer::ReadSaveRecord(const LayerSaveData& saved) {
  EngineLockHold hold(engineLock);
  const LayerSaveRecord& record = saved.record;
  // The parsed header becomes the layer's saveHeader before any field is applied.
  std::memcpy(saveHeader.data(), &record, sizeof(record));

  // With no saved colour name, the graphic in place is kept, and only its kind is set below.
  if (!saved.colourName.empty()) {
    // The graphic in place is kept when it is the saved one and nothing transforms it, before or after.
    const bool sameNames = graphic.ColourFileName() == saved.colourName &&
                           (saved.alphaName.empty() || graphic.AlphaFileName() == saved.alphaName);
    // A movement, an active scale or a rotation, whether in the current state or in the record,
    // forces a reload even when the names match.
    const bool untransformed = moveMode == MoveMode::Still && record.moveMode == 0 && scaleActive != 1 &&
                               record.scaleActive != 1 && rotation == 0 && record.rotation == 0;
    // The load results are discarded, and the kind and fields below are set either way.
    if (!sameNames || !untransformed) {
      if (!saved.alphaName.empty()) {
        (void)LoadGraphicPair(saved.colourName, saved.alphaName);
      } else {
        (void)LoadGraphic(saved.colourName);
      }
    }
  }
  (void)graphic.SetKind(DrawableKind(graphic, static_cast<SurfaceKind>(record.surfaceKind)));

  // The integer saved positions replace the layer's position, so any fractional part it had is
  // gone.
  x = record.x;
  y = record.y;
  visible = record.visible;
  textColour = record.textColour;
  fontSlot = record.fontSlot;
  fontEffect = record.fontEffect;
  shadowColour = record.shadowColour;
  borderColour = record.borderColour;
  cursorX = record.cursorX;
  cursorY = record.cursorY;
  // Not saved: the cursor stands where no wrap has happened since the last glyph.
  preWrapPosition = {cursorX, cursorY};
  textRect = {record.textLeft, record.textTop, record.textRight, record.textBottom};
  keyWaitIconOffsetX = record.keyWaitIconOffsetX;
  keyWaitIconOffsetY = record.keyWaitIconOffsetY;
  keyWaitIconPlacement = record.keyWaitIconPlacement;
  // Transmittance and transparency both take the saved value, and the fade is stopped, so a fade
  // saved at its target shows that target at once.
  transmittance = record.transmittance;
  transparency = record.transmittance;
  fadeSpeed = 0;
  fadeTarget = 0;
  moveMode = static_cast<MoveMode>(record.moveMode);
  velocityX = record.velocityX;
  velocityY = record.velocityY;
  scaleActive = record.scaleActive;
  scaleX = record.scaleX;
  scaleY = record.scaleY;
  scaleCentreX = record.scaleCentreX;
  scaleCentreY = record.scaleCentreY;
  scaleScrolling = record.scaleScrolling;
  scaleSpeedX = record.scaleSpeedX;
  scaleSpeedY = record.scaleSpeedY;
  scaleTargetX = record.scaleTargetX;
  scaleTargetY = record.scaleTargetY;
  recordedInHistory = record.recordedInHistory;
  rotation = record.rotation;
  rotationCentreX = record.rotationCentreX;
  rotationCentreY = record.rotationCentreY;
  rotationMode = static_cast<RotationMode>(record.rotationMode);
  rotationSpeed = record.rotationSpeed;
  rotationTarget = record.rotationTarget;
  GraphicChanged();

  // Every current sprite is deleted before the saved ones are attached, so the layer ends with
  // only the record's sprites.
  DeleteAllSprites();
  for (const SpriteSaveData& sprite : saved.sprites) {
    // Empty slots attach nothing.
    if (sprite.record.kind == 0) continue;
    (void)AttachSprite(MakeSavedSprite(sprite, manager));
  }
  // The layer is invalidated last, once its graphic, fields and sprites are all in place.
  Invalidate();
}

bool ReadLayerSaveRecord(platform::RecordImage& image, uint64_t at, LayerSaveData& out, std::string& error) {
  // `out` is reset first, so it never carries data from an earlier record; after a failure it
  // holds only what was read before it.
  out = LayerSaveData{};
  if (!image.ReadHeader(at, out.record)) {
    error = "a layer record lies outside the file";
    return false;
  }
  const LayerSaveRecord& record = out.record;
  auto fail = [&](const std::string& reason) {
    // Each reason is prefixed with the layer number, e.g. "layer 3: its graphic has no known
    // kind".
    error = "layer " + std::to_string(record.number) + ": " + reason;
    return false;
  };
  if (!IsSurfaceKind(record.surfaceKind)) return fail("its graphic has no known kind");
  // Each of these doubles must be finite; a single NaN or infinity refuses the whole record.
  for (double value : {record.velocityX, record.velocityY, record.scaleX, record.scaleY, record.scaleSpeedX,
                       record.scaleSpeedY, record.scaleTargetX, record.scaleTargetY, record.rotation,
                       record.rotationSpeed}) {
    if (!std::isfinite(value)) return fail("a movement, scale or rotation that is not a number");
  }
  // The pair 0, 0 means no name; any other pair must lie inside the image.
  if ((record.colourNameOffset != 0 || record.colourNameLength != 0) &&
      !image.Text(record.colourNameOffset, record.colourNameLength, out.colourName))
    return fail("its graphic's file name lies outside the file");
  if ((record.alphaNameOffset != 0 || record.alphaNameLength != 0) &&
      !image.Text(record.alphaNameOffset, record.alphaNameLength, out.alphaName))
    return fail("its alpha file name lies outside the file");
  // The count is bounded before the resize, so a negative or huge count never sizes the vector.
  if (record.spriteCount < 0 || record.spriteCount > MaxSpritesPerLayer) return fail("more sprites than a layer holds");
  out.sprites.resize(static_cast<size_t>(record.spriteCount));
  // The sprite records are walked by each one's stored size, not by 120, so a record with only its
  // size advances by just that size.
  uint64_t spriteAt = record.firstSpriteOffset;
  for (SpriteSaveData& sprite : out.sprites) {
    uint32_t stored = 0;
    std::string reason;
    if (!ReadSpriteSaveRecord(image, spriteAt, sprite, stored, reason)) return fail(reason);
    // The position is 64 bits wide, and the count is bounded by MaxSpritesPerLayer.
    spriteAt += stored;
  }
  return true;
}

}  // namespace graphics
