// GraphicLayer: one numbered level of the picture: a graphic, a position, visibility, a transmittance with
// an optional fade, a movement with bounds, a scale and a rotation each about its own centre, up to 1000
// sprites drawn on top of the graphic, and the text state that text output writes glyph sprites with.
//
// Layers live only inside a GraphicLayerManager, which creates, orders, animates, draws and deletes them.
// Units: positions in pixels (doubles, drawn truncated toward zero); transmittance 0 (opaque) to 1000
// (invisible); scale factors 1.0 = unscaled; angles in units of pi/1000, positive turning clockwise on the
// screen; speeds per millisecond; colours 0x00BBGGRR, -1 for the default.
//
// Threads: every change of the sprites, the position, the surfaces and the animation state is made under
// the engine lock (the operations below take it themselves; it is recursive). The text cursor and its
// placement are the engine thread's. The fields are public for the compositor, the tick and the save
// records, which all run under the lock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "graphics/sprite.h"
#include "graphics/surface.h"
#include "platform/window.h"

namespace graphics {

class GraphicLayerManager;
struct LayerSaveData;

// Sprites one layer holds at most.
constexpr int32_t MaxSpritesPerLayer = 1000;
// Bytes of the layer's save-record header.
constexpr size_t LayerSaveHeaderSize = 280;

// Inclusive bounds of a layer's movement.
struct MoveBounds {
  int32_t minX = 0;
  int32_t minY = 0;
  int32_t maxX = 0;
  int32_t maxY = 0;
};

// How a layer moves: still, move until a bound is passed and stop there, or move and wrap inside the bounds.
enum class MoveMode : int32_t { Still = 0, StopAtBound = 1, Wrap = 2 };
// How a layer turns: not at all, toward rotationTarget and stop, or without end.
enum class RotationMode : int32_t { None = 0, ToTarget = 1, Endless = 2 };

class GraphicLayer {
 public:
  // A new layer: every field zero but the text colour (0xFFFFFF) and the shadow and border colours (-1).
  // Only GraphicLayerManager::CreateLayer makes layers.
  GraphicLayer(int32_t layerNumber, GraphicLayerManager* owner);
  // Deletes every sprite, then the rotation, scale, work and graphic surfaces.
  ~GraphicLayer();
  GraphicLayer(const GraphicLayer&) = delete;
  GraphicLayer& operator=(const GraphicLayer&) = delete;

  // --- sprites ---
  // Takes the sprite into the first empty slot (or a new one at the end) and makes this layer its owner;
  // a visible sprite's screen rectangle is dirtied. With MaxSpritesPerLayer sprites in use the sprite is
  // refused and freed, the "Sprite Out of Limit" box is reported (see sprite_limit_box.h) and false is
  // returned.
  [[nodiscard]] bool AttachSprite(std::unique_ptr<Sprite> sprite);
  // Takes the sprite out (the last slot holding it), dirties its screen rectangle and hands it back; null
  // when the layer does not hold it. The table is compacted in either case.
  std::unique_ptr<Sprite> DetachSprite(const Sprite* sprite);
  bool HasSprite(const Sprite* sprite) const;
  // DetachSprite, and the sprite is freed; true when it was found.
  bool DeleteSprite(const Sprite* sprite);
  // Every sprite dirtied (visible or not) and freed; the table is emptied.
  void DeleteAllSprites();
  // The first sprite made by a script with that script sprite number, in slot order; null when none. The
  // caller holds the engine lock for as long as it uses the sprite.
  Sprite* FindScriptSprite(int32_t scriptNumber) const;
  int32_t SpriteCount() const { return static_cast<int32_t>(sprites.size()); }

  // --- text ---
  // Cursor and preWrapPosition back to the text rectangle's top-left corner; textAreaFull cleared; every
  // text, glyph and newline-marker sprite dirtied and freed, its slot left empty (no compaction); then
  // recordedInHistory cleared.
  void ClearText();
  // Cursor and preWrapPosition back to the text rectangle's top-left corner.
  void ResetTextCursor();
  // A character (one or two code-page bytes) rendered as a visible text sprite at the cursor; the cursor
  // advances and wraps inside the text rectangle. False when the sprite could not be attached.
  bool PutCharacter(std::string_view characterBytes, int32_t slot, uint32_t textColour, int32_t fontEffect,
                    int32_t shadow, int32_t border);
  bool PutCharacterCurrentFont(std::string_view characterBytes);
  bool PutCharacterWithFont(std::string_view characterBytes, int32_t slot);
  // A glyph of the graphic font or of the original font at the cursor; the cursor advances by the larger of
  // the glyph and the slot's cell.
  bool PutGraphicFontGlyph(int32_t code);
  bool PutOriginalFontGlyphWithColours(int32_t code, uint32_t textColour, int32_t fontEffect, int32_t shadow,
                                       int32_t border);
  bool PutOriginalFontGlyph(int32_t code);
  // A new text sprite at (atX, atY), dirtied and attached; null when it could not be attached.
  Sprite* AddTextSprite(std::string_view textBytes, int32_t slot, uint32_t textColour, int32_t atX, int32_t atY,
                        int32_t fontEffect, int32_t shadow, int32_t border);
  // An invisible zero-size newline marker at the cursor.
  bool PutNewLineMarker();
  // A line feed, unless the cursor has just wrapped (then it is absorbed); always true.
  bool NewLine();

  // --- picture and position ---
  // Dirties where the layer is drawn (the whole picture for an untransformed layer, else the rectangle its
  // scaled or rotated picture covers) and the screen rectangle of every visible sprite with a surface.
  void Invalidate();
  // Stores visible and dirties the layer; returns the stored byte.
  uint8_t SetVisible(uint8_t show);
  // Moves the layer's top-left corner, dirtying where it was and where it is.
  void MoveTo(int32_t toX, int32_t toY);
  // Loads the graphic (Surface::LoadFile / LoadFilePair with their boxes).
  bool LoadGraphic(std::string_view name);
  bool LoadGraphicPair(std::string_view colourName, std::string_view alphaName);
  // Tells the layer that its graphic's pixels, size or kind changed outside the loaders (a copy into it, a
  // kind change), so that its scaled and rotated copies are built again.
  void GraphicChanged();
  // The work surface of petal particle layers: one of that size, 32 bits; workSurfaceInUse cleared.
  void EnsureWorkSurface(int width, int height);

  // --- animation set-up (the tick advances them; each takes the engine lock and dirties what changes) ---
  // Transmittance at once.
  void SetTransmittance(double value);
  // A fade to target over ms milliseconds; ms <= 0 completes it at once.
  void StartFade(double target, int32_t ms);
  // Move to (toX, toY) in ms milliseconds, stopping at the target; ms <= 0 moves there at once. Nothing
  // when the layer is already there.
  void StartMoveTo(int32_t ms, int32_t toX, int32_t toY);
  // Move toward (toX, toY) by |step| pixels every ms milliseconds, stopping at the target; ms <= 0 moves
  // there at once; step 0 starts nothing.
  void StartMoveToward(int32_t ms, int32_t step, int32_t toX, int32_t toY);
  // Move by the velocity (pixels per ms) inside the bounds, stopping at the first bound passed or wrapping.
  // Velocities that are not finite leave the layer still.
  void StartDrift(double perMsX, double perMsY, const MoveBounds& bounds, MoveMode mode);
  // A wrapping movement stops at the next bound it passes.
  void StopWrapping();
  // True while a movement that stops at a bound or a fade runs.
  bool IsMoving() const;
  bool IsFading() const;
  // Scale factors at once (1.0, 1.0 turns the scale off).
  void SetScale(double factorX, double factorY);
  void SetScaleCentre(int32_t centreX, int32_t centreY);
  // A scale scroll to the factors over ms milliseconds (from 1.0 when no scale is in force); ms <= 0
  // completes it at once.
  void StartScaleScroll(double targetX, double targetY, int32_t ms);
  // An angle at once; any turning stops.
  void SetRotation(double angle);
  void SetRotationCentre(int32_t centreX, int32_t centreY);
  // Turn toward target in ms milliseconds and stop (ToTarget), or keep turning at that speed (Endless);
  // ms <= 0 turns to the target at once and stops.
  void StartRotation(int32_t target, int32_t ms, RotationMode mode);
  // Any turning stops where the angle stands.
  void StopRotation();

  // --- save records (layer_save_record.cpp) ---
  // Appends the layer's record to the file image (the header is built in saveHeader). The caller holds the
  // engine lock.
  void WriteSaveRecord(std::vector<uint8_t>& file);
  // Takes over a record read back from a state image: the graphic, loaded again unless it already is the
  // saved one and neither moves, scales nor turns; the graphic's kind, lowered to what its planes can draw;
  // the fields; and the saved sprites in place of the current ones (a sprite that shows another layer's
  // graphic finds that layer, which is created when missing). Takes the engine lock.
  void ReadSaveRecord(const LayerSaveData& saved);

  // True when the software compositor draws the layer through a scaled or rotated copy.
  bool IsTransformed() const;
  // The screen rectangle the layer's picture covers when drawn (transformed or not); empty without a
  // picture.
  platform::Rect DrawnRect() const;

  // --- fields ---
  Surface graphic;  // the picture; a filter kind (10001 to 10004) makes the layer a filter layer
  int32_t number = 0;
  Surface workSurface;           // coverage mask of a petal particle layer
  uint8_t workSurfaceInUse = 0;  // 1 while the crossfade draws the layer's sprites through workSurface
  double x = 0;
  double y = 0;
  uint8_t visible = 0;
  int32_t fontSlot = 0;
  int32_t textColour = 0xFFFFFF;
  int32_t fontEffect = 0;
  int32_t shadowColour = -1;
  int32_t borderColour = -1;
  int32_t cursorX = 0;
  int32_t cursorY = 0;
  platform::Point preWrapPosition;  // the cursor right after the last glyph, before any wrap
  platform::Rect textRect;          // layer coordinates; all zero: no text area, no wrapping
  int32_t keyWaitIconOffsetX = 0;
  int32_t keyWaitIconOffsetY = 0;
  int32_t keyWaitIconPlacement = 0;
  // The sprites, owned; slots may be empty. Its size is the sprite count (at most MaxSpritesPerLayer).
  std::vector<std::unique_ptr<Sprite>> sprites;
  uint8_t textAreaFull = 0;
  GraphicLayerManager* manager = nullptr;
  MoveMode moveMode = MoveMode::Still;
  double velocityX = 0;  // pixels per ms
  double velocityY = 0;
  int32_t transparency = 0;  // 0..255, last computed by the software compositor
  double transmittance = 0;
  double fadeSpeed = 0;  // transmittance per ms; 0: no fade
  double fadeTarget = 0;
  MoveBounds moveBounds;
  uint8_t recordedInHistory = 0;
  uint8_t scaleActive = 0;
  double scaleX = 0;
  double scaleY = 0;
  int32_t scaleCentreX = 0;  // unscaled graphic pixels from its top-left corner
  int32_t scaleCentreY = 0;
  uint8_t scaleScrolling = 0;
  double scaleSpeedX = 0;  // scale per ms
  double scaleSpeedY = 0;
  double scaleTargetX = 0;
  double scaleTargetY = 0;
  Surface scaleSurface;  // the software compositor's scaled copy of graphic
  uint8_t scaleBuiltActive = 0;
  double scaleBuiltX = 0;
  double scaleBuiltY = 0;
  int32_t scaleBuiltCentreX = 0;
  int32_t scaleBuiltCentreY = 0;
  double rotation = 0;
  int32_t rotationCentreX = 0;  // unscaled graphic pixels from its top-left corner
  int32_t rotationCentreY = 0;
  RotationMode rotationMode = RotationMode::None;
  double rotationSpeed = 0;  // angle units per ms
  int32_t rotationTarget = 0;
  Surface rotationSurface;  // the software compositor's rotated copy
  double rotationBuilt = 0;
  int32_t rotationBuiltCentreX = 0;
  int32_t rotationBuiltCentreY = 0;
  double drawOffsetX = 0;  // how far the transformed picture is drawn left of and above (x, y)
  double drawOffsetY = 0;
  uint8_t spriteWithoutGraphicAttribute = 0;  // 1: the sprites ignore the transmittance
  std::array<uint8_t, LayerSaveHeaderSize> saveHeader{};
  // Bumped whenever the graphic changes (loads, GraphicChanged); the transformed copies were built from
  // graphicVersionBuilt.
  uint32_t graphicVersion = 1;
  uint32_t graphicVersionBuilt = 0;
  SurfaceKind graphicKindBuilt = SurfaceKind::Empty;  // the graphic's kind when the copies were built

 private:
  // Dirties a rectangle in the manager.
  void Dirty(const platform::Rect& rect);
  // Empty slots removed, the others kept in order.
  void CompactSprites();
  // Attaches a glyph sprite of one of the picture fonts made at the cursor, visible, and moves the cursor on
  // by the larger of the glyph and the slot's cell.
  bool PlaceGlyph(std::unique_ptr<Sprite> glyph);
  // Moves the cursor on by advance after a glyph; when a text rectangle is set and the cursor plus
  // wrapWidth reaches its right edge, the line wraps down by lineHeight.
  void AdvanceCursor(int32_t advance, int32_t wrapWidth, int32_t lineHeight);
};

}  // namespace graphics
