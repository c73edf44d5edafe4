// The record a state image holds for a layer (`LayerSaveRecord`) and for each of its sprite slots
// (`SpriteSaveRecord`), and reading them back out of the image.
//
// A layer record is a 280-byte header, then the graphic's colour and alpha file names, the sprites' texts,
// the sprites' frame lists, and one 120-byte sprite record per slot (an empty slot gives a record with only
// its size). Offsets are absolute positions in the file image. GraphicLayer::WriteSaveRecord writes it and
// GraphicLayer::ReadSaveRecord takes a parsed one over (graphic_layer.h).
//
// Reading is split from taking over so that a state image is checked whole before anything changes:
// ReadLayerSaveRecord bounds every offset, size, count and text by the image, and a record it accepts can
// always be taken over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/character_frame_table.h"

namespace platform {
class RecordImage;
}  // namespace platform

namespace graphics {

struct LayerSaveRecord {
  uint32_t headerSize = 280;
  uint32_t endOffset = 0;  // the position after the record, where the next one begins
  int32_t number = 0;
  int32_t surfaceKind = 0;  // the graphic's SurfaceKind
  int32_t unused16[4] = {};
  int32_t x = 0;  // the position truncated toward zero
  int32_t y = 0;
  uint8_t visible = 0;
  uint8_t unused41[3] = {};
  int32_t fontSlot = 0;
  int32_t textColour = 0;
  int32_t cursorX = 0;
  int32_t cursorY = 0;
  int32_t textLeft = 0;
  int32_t textTop = 0;
  int32_t textRight = 0;
  int32_t textBottom = 0;
  int32_t keyWaitIconOffsetX = 0;
  int32_t keyWaitIconOffsetY = 0;
  int32_t keyWaitIconPlacement = 0;
  int32_t unused88 = 0;
  uint32_t colourNameOffset = 0;  // 0, 0 when the graphic has no colour file name
  uint32_t colourNameLength = 0;
  uint32_t alphaNameOffset = 0;   // 0, 0 when none
  uint32_t alphaNameLength = 0;
  uint32_t firstSpriteOffset = 0;
  int32_t spriteCount = 0;
  int32_t transmittance = 0;  // a running fade's target, else the truncated transmittance
  uint8_t recordedInHistory = 0;
  uint8_t unused121[3] = {};
  int32_t fontEffect = 0;
  int32_t shadowColour = 0;
  int32_t borderColour = 0;
  int32_t moveMode = 0;
  int32_t unused140 = 0;
  double velocityX = 0;
  double velocityY = 0;
  uint8_t scaleActive = 0;
  uint8_t unused161[7] = {};
  double scaleX = 0;
  double scaleY = 0;
  int32_t scaleCentreX = 0;
  int32_t scaleCentreY = 0;
  uint8_t scaleScrolling = 0;
  uint8_t unused193[7] = {};
  double scaleSpeedX = 0;
  double scaleSpeedY = 0;
  double scaleTargetX = 0;
  double scaleTargetY = 0;
  double rotation = 0;
  int32_t rotationCentreX = 0;
  int32_t rotationCentreY = 0;
  int32_t rotationMode = 0;
  int32_t unused252 = 0;
  double rotationSpeed = 0;
  int32_t rotationTarget = 0;
  int32_t unused268[3] = {};
};
static_assert(sizeof(LayerSaveRecord) == 280);
static_assert(offsetof(LayerSaveRecord, colourNameOffset) == 92);
static_assert(offsetof(LayerSaveRecord, recordedInHistory) == 120);
static_assert(offsetof(LayerSaveRecord, velocityX) == 144);
static_assert(offsetof(LayerSaveRecord, scaleSpeedX) == 200);
static_assert(offsetof(LayerSaveRecord, rotationSpeed) == 256);

struct SpriteSaveRecord {
  uint32_t recordSize = 120;
  int32_t unused4 = 0;
  int32_t kind = 0;  // SpriteKind; 0 for an empty slot
  uint8_t visible = 0;
  uint8_t unused13[3] = {};
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t sourceLeft = 0;
  int32_t sourceTop = 0;
  int32_t sourceRight = 0;
  int32_t sourceBottom = 0;
  int32_t countdown = 0;
  int32_t layerNumber = 0;  // the layer whose graphic the sprite shows; -1 when it is no layer's graphic
  int32_t animationMode = 0;
  char character[2] = {};
  uint8_t unused62[2] = {};
  int32_t fontSlot = 0;  // the glyph code for the glyph kinds
  int32_t colour = 0;
  int32_t characterNumber = 0;
  int32_t frameIndex = 0;
  int32_t id = 0;
  uint32_t textOffset = 0;  // the sprite's text, zero-terminated; 0 when it has none
  int32_t unused88 = 0;
  int32_t scriptSpriteNumber = 0;
  uint8_t createdByScript = 0;
  uint8_t unused97[3] = {};
  int32_t effect = 0;
  int32_t shadowColour = 0;
  int32_t borderColour = 0;
  uint32_t dataOffset = 0;  // the frame list when the sprite has one, else its text, else 0, 0
  uint32_t dataLength = 0;
};
static_assert(sizeof(SpriteSaveRecord) == 120);
static_assert(offsetof(SpriteSaveRecord, character) == 60);
static_assert(offsetof(SpriteSaveRecord, textOffset) == 84);
static_assert(offsetof(SpriteSaveRecord, dataOffset) == 112);

// Where a sprite's text or frame list went while its layer's record is written: nothing (present 0), or
// the offset and length of the block in the file image.
struct SaveBlockRef {
  uint8_t present = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
};

// One sprite slot as read back. A text sprite's data never stands for frames, whatever its data block.
struct SpriteSaveData {
  SpriteSaveRecord record;
  bool hasText = false;
  std::string text;
  bool hasFrames = false;  // the record names a frame list (it may hold no whole frame)
  std::vector<CharacterFrame> frames;
};

// One layer as read back.
struct LayerSaveData {
  LayerSaveRecord record;
  std::string colourName;  // empty when none was stored
  std::string alphaName;
  std::vector<SpriteSaveData> sprites;  // one per slot, empty slots included
};

// Reads the layer record at `at`. False, with the reason in `error`, when the header, a name, a text, a
// frame list or a sprite record lies outside the image, the record holds more sprite slots than a layer
// can, a sprite's frame index lies outside its frame list, or the graphic's kind is not a kind at all.
[[nodiscard]] bool ReadLayerSaveRecord(platform::RecordImage& image, uint64_t at, LayerSaveData& out,
                                       std::string& error);

}  // namespace graphics
