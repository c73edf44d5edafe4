// GraphicLayer: the sprite table and its limit, invalidation, and the text cursor and glyph placement.
#include "graphics/graphic_layer.h"

#include <gtest/gtest.h>

#include "graphics/engine_lock.h"
#include "graphics/font_surfaces.h"
#include "graphics/rect_math.h"
#include "graphics/sprite_limit_box.h"
#include "graphics/text_sprite_hooks.h"
#include "layer_fixture.h"

using graphics::GraphicLayer;
using graphics::GraphicLayerManager;
using graphics::Sprite;
using graphics::SpriteKind;

namespace {

// VisibleSprite builds an unattached, visible sprite without a surface, so only its rectangle and
// kind matter to the layer.
std::unique_ptr<Sprite> VisibleSprite(int32_t x, int32_t y, int32_t width, int32_t height, SpriteKind kind) {
  auto sprite = std::make_unique<Sprite>();
  sprite->x = x;
  sprite->y = y;
  sprite->width = width;
  sprite->height = height;
  sprite->visible = 1;
  sprite->kind = kind;
  return sprite;
}

// Attach hands ownership to the layer and records any refusal; the returned pointer stays valid
// only while the layer holds the sprite.
Sprite* Attach(GraphicLayer& layer, std::unique_ptr<Sprite> sprite) {
  Sprite* raw = sprite.get();
  EXPECT_TRUE(layer.AttachSprite(std::move(sprite)));
  return raw;
}

class LayerTest : public testing::Test {
 protected:
  GraphicLayerManager manager;
  // manager is declared before layer, so it exists when the initializer calls CreateLayer(7).
  GraphicLayer* layer = manager.CreateLayer(7);
};

TEST_F(LayerTest, ANewLayerHasTheDefaultColours) {
  EXPECT_EQ(layer->textColour, 0xFFFFFF);
  EXPECT_EQ(layer->shadowColour, -1);
  EXPECT_EQ(layer->borderColour, -1);
  EXPECT_EQ(layer->fontEffect, 0);
  EXPECT_EQ(layer->visible, 0);
  EXPECT_EQ(layer->manager, &manager);
  EXPECT_EQ(layer->SpriteCount(), 0);
}

TEST_F(LayerTest, AttachFillsTheFirstEmptySlotAndDirtiesVisibleSprites) {
  Attach(*layer, VisibleSprite(0, 0, 1, 1, SpriteKind::Text));
  Sprite* image = Attach(*layer, VisibleSprite(0, 0, 1, 1, SpriteKind::Image));
  Attach(*layer, VisibleSprite(0, 0, 1, 1, SpriteKind::Text));
  // ClearText empties the text slots but keeps the table at three slots.
  layer->ClearText();  // leaves slots 0 and 2 empty
  ASSERT_EQ(layer->SpriteCount(), 3);
  // The fractional position is truncated toward zero, to (100, 0), so a 5 × 6 sprite at (3, 4)
  // dirties 103..108 by 4..10.
  layer->x = 100.9;
  layer->y = -0.5;
  (void)manager.TakeDirtyRect();
  Sprite* added = Attach(*layer, VisibleSprite(3, 4, 5, 6, SpriteKind::Image));
  // The new sprite takes slot 0, the first empty one, so the count stays 3.
  EXPECT_EQ(layer->SpriteCount(), 3);
  EXPECT_EQ(layer->sprites[0].get(), added);
  EXPECT_EQ(layer->sprites[1].get(), image);
  EXPECT_EQ(added->layer, layer);
  EXPECT_TRUE(SameRect(manager.DirtyRect(), {103, 4, 108, 10})) << RectText(manager.DirtyRect());

  (void)manager.TakeDirtyRect();
  auto hidden = VisibleSprite(0, 0, 5, 5, SpriteKind::Image);
  hidden->visible = 0;
  // The hidden sprite fills empty slot 2 and dirties nothing.
  Attach(*layer, std::move(hidden));
  EXPECT_EQ(layer->SpriteCount(), 3);
  EXPECT_TRUE(graphics::IsEmptyRect(manager.DirtyRect()));
}

TEST_F(LayerTest, DetachHandsTheSpriteBackAndCompactsTheTable) {
  Sprite* a = Attach(*layer, VisibleSprite(0, 0, 2, 2, SpriteKind::Text));
  Sprite* b = Attach(*layer, VisibleSprite(10, 0, 2, 2, SpriteKind::Image));
  Sprite* c = Attach(*layer, VisibleSprite(20, 0, 2, 2, SpriteKind::Image));
  layer->ClearText();  // slot 0 empty
  (void)manager.TakeDirtyRect();
  // Detaching b dirties its rectangle and returns ownership; the table is compacted, so with a
  // already gone only c is left, in slot 0.
  std::unique_ptr<Sprite> taken = layer->DetachSprite(b);
  EXPECT_EQ(taken.get(), b);
  EXPECT_TRUE(SameRect(manager.DirtyRect(), {10, 0, 12, 2}));
  ASSERT_EQ(layer->SpriteCount(), 1);
  EXPECT_EQ(layer->sprites[0].get(), c);
  EXPECT_FALSE(layer->HasSprite(b));
  EXPECT_TRUE(layer->HasSprite(c));
  EXPECT_EQ(layer->DetachSprite(a), nullptr);  // freed by ClearText: not held any more
  EXPECT_TRUE(layer->DeleteSprite(c));
  // A second delete finds nothing and reports false.
  EXPECT_FALSE(layer->DeleteSprite(c));
  EXPECT_EQ(layer->SpriteCount(), 0);
}

TEST_F(LayerTest, DeleteAllSpritesDirtiesHiddenSpritesToo) {
  auto hidden = VisibleSprite(50, 60, 4, 4, SpriteKind::Image);
  hidden->visible = 0;
  Attach(*layer, std::move(hidden));
  Attach(*layer, VisibleSprite(0, 0, 2, 2, SpriteKind::Image));
  (void)manager.TakeDirtyRect();
  // Hidden sprites are dirtied too: the 4 × 4 one at (50, 60) joined with the 2 × 2 one at the
  // origin gives 0..54 by 0..64.
  layer->DeleteAllSprites();
  EXPECT_EQ(layer->SpriteCount(), 0);
  EXPECT_TRUE(SameRect(manager.DirtyRect(), {0, 0, 54, 64})) << RectText(manager.DirtyRect());
}

TEST_F(LayerTest, ClearTextKeepsImagesAndEmptiesTheRestWithoutCompacting) {
  Sprite* image = Attach(*layer, VisibleSprite(0, 0, 1, 1, SpriteKind::Image));
  for (SpriteKind kind : {SpriteKind::Text, SpriteKind::OriginalFontGlyph, SpriteKind::GraphicFontGlyph,
                          SpriteKind::NewLineMarker, SpriteKind::OwnedImage, SpriteKind::Particle})
    Attach(*layer, VisibleSprite(0, 0, 1, 1, kind));
  layer->textRect = {10, 5, 586, 78};
  layer->cursorX = 300;
  layer->cursorY = 40;
  layer->textAreaFull = 1;
  layer->recordedInHistory = 1;
  // ClearText keeps three of the seven slots filled without compacting, puts the cursor and
  // preWrapPosition back at the text rectangle's top-left (10, 5), and clears both flags.
  layer->ClearText();
  EXPECT_EQ(layer->SpriteCount(), 7);
  int kept = 0;
  for (const auto& sprite : layer->sprites) kept += sprite != nullptr;
  EXPECT_EQ(kept, 3);
  EXPECT_EQ(layer->sprites[0].get(), image);
  EXPECT_EQ(layer->cursorX, 10);
  EXPECT_EQ(layer->cursorY, 5);
  EXPECT_EQ(layer->preWrapPosition.x, 10);
  EXPECT_EQ(layer->textAreaFull, 0);
  EXPECT_EQ(layer->recordedInHistory, 0);
}

TEST_F(LayerTest, AFullTableRefusesTheSpriteAndShowsOneBoxOutsideTheLock) {
  // Filling the table up to MaxSpritesPerLayer makes every further attach a refusal.
  for (int i = 0; i < graphics::MaxSpritesPerLayer; ++i) Attach(*layer, VisibleSprite(i, 0, 1, 1, SpriteKind::Image));
  Sprite* last = layer->sprites.back().get();
  std::string whileHeld;
  std::vector<std::string> boxes = CaptureBoxes([&] {
    // While the engine lock is held no report may appear, so stderr is read and captured again
    // inside the lock; the two refusals give one box for layer 7 after the lock is released.
    graphics::EngineLockHold hold(graphics::engineLock);
    EXPECT_FALSE(layer->AttachSprite(VisibleSprite(0, 0, 1, 1, SpriteKind::Image)));
    EXPECT_FALSE(layer->AttachSprite(VisibleSprite(0, 0, 1, 1, SpriteKind::Image)));
    whileHeld = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
  });
  EXPECT_EQ(whileHeld, "");
  EXPECT_EQ(boxes, std::vector<std::string>{"Sprite Error | Sprite Out of Limit\\n\\nGraphicLayerNumber[7] | OK"});
  // A refused sprite never takes the place of a held one.
  EXPECT_EQ(layer->SpriteCount(), graphics::MaxSpritesPerLayer);
  EXPECT_EQ(layer->sprites.back().get(), last);

  // Without the lock held each refused attach is its own report.
  boxes = CaptureBoxes([&] {
    EXPECT_FALSE(layer->AttachSprite(VisibleSprite(0, 0, 1, 1, SpriteKind::Image)));
    EXPECT_FALSE(layer->AttachSprite(VisibleSprite(0, 0, 1, 1, SpriteKind::Image)));
  });
  EXPECT_EQ(boxes.size(), 2u);
  // A command that holds a scope shows one box for all its refusals, when it ends.
  boxes = CaptureBoxes([&] {
    // While the scope lives, refusals are gathered; its end shows one box for all five.
    graphics::SpriteLimitBoxScope command;
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(layer->AttachSprite(VisibleSprite(0, 0, 1, 1, SpriteKind::Image)));
  });
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(LayerTest, InvalidateDirtiesTheWholePictureOrWhereTheTransformedLayerIsDrawn) {
  // The layer is 10 × 20 at (5, 7). Scaled by 2 it covers 5..25 by 7..47, and by 0.5 it covers
  // 5..10 by 7..17. Unscaled, or at a scale of exactly 1.0, the whole picture is dirtied.
  GiveFlatGraphic(*layer, 10, 20, 0);
  layer->x = 5;
  layer->y = 7;
  struct Case {
    const char* what;
    uint8_t scaleActive;
    double scaleX, scaleY, rotation;
    platform::Rect expected;
  };
  const Case cases[] = {
      {"plain", 0, 0, 0, 0, graphics::WholePicture},
      {"scale in force at 1.0", 1, 1.0, 1.0, 0, graphics::WholePicture},
      {"scaled twice about the top-left", 1, 2.0, 2.0, 0, {5, 7, 25, 47}},
      {"scaled down", 1, 0.5, 0.5, 0, {5, 7, 10, 17}},
      // 10 × 20 turned: a 23 × 23 copy (side 23.36) placed so that the corner (0, 0) stays where it is.
      {"a quarter turn", 0, 0, 0, 500, {-17, 2, 6, 25}},
  };
  for (const Case& c : cases) {
    layer->scaleActive = c.scaleActive;
    layer->scaleX = c.scaleX;
    layer->scaleY = c.scaleY;
    layer->rotation = c.rotation;
    (void)manager.TakeDirtyRect();
    layer->Invalidate();
    EXPECT_TRUE(SameRect(manager.DirtyRect(), c.expected)) << c.what << ": " << RectText(manager.DirtyRect());
    // DrawnRect is compared only for cases whose expected right edge is not 9999.
    EXPECT_TRUE(c.expected.right == 9999 || SameRect(layer->DrawnRect(), c.expected)) << c.what;
  }
}

TEST_F(LayerTest, ShownSpritesAreDirtiedWithTheLayer) {
  graphics::Surface picture;
  ASSERT_TRUE(picture.Create(4, 4));
  // Scaled by 2, the 2 × 2 layer covers 0..4; the sprite at (100, 100) is not scaled with it, so
  // the union is 0..103 on both axes.
  layer->scaleActive = 1;
  layer->scaleX = layer->scaleY = 2.0;
  GiveFlatGraphic(*layer, 2, 2, 0);
  auto sprite = VisibleSprite(100, 100, 3, 3, SpriteKind::Image);
  sprite->surface = &picture;
  Attach(*layer, std::move(sprite));
  (void)manager.TakeDirtyRect();
  layer->Invalidate();
  EXPECT_TRUE(SameRect(manager.DirtyRect(), {0, 0, 103, 103})) << RectText(manager.DirtyRect());
}

// The text floor's renderer stand-in: a cell of 10 × 16 for a single-byte character, 20 × 16 for a
// double-byte one; slot 1 has cell width 24 and pitch 30, slot 2 cell width 0.
void FakeRenderChar(Sprite& sprite) {
  // FakeRenderChar makes a 20 × 16 cell when the second character byte is nonzero and a 10 × 16
  // cell otherwise, sets the sprite's size and source to it, and the sprite takes a share of the
  // surface.
  auto surface = std::make_shared<graphics::Surface>();
  bool doubleByte = sprite.character[1] != 0;
  (void)surface->Create(doubleByte ? 20 : 10, 16);
  sprite.width = surface->Width();
  sprite.height = surface->Height();
  sprite.sourceRect = {0, 0, sprite.width, sprite.height};
  sprite.OwnSurface(std::move(surface));
}
// Only slot 1 has a cell width; for every other slot the width is 0, so the glyph's own width is
// used.
int32_t FakeCellWidth(int32_t slot) { return slot == 1 ? 24 : 0; }
int32_t FakeLinePitch(int32_t slot) { return slot == 1 ? 30 : 16; }

class TextPlacement : public LayerTest {
 protected:
  void SetUp() override {
    // The hooks are process-wide, so TearDown clears them; ResetTextCursor puts the cursor at the
    // text rectangle's top-left (10, 5).
    graphics::SetTextSpriteHooks({&FakeRenderChar, nullptr, &FakeCellWidth, &FakeLinePitch});
    layer->textRect = {10, 5, 586, 78};
    layer->fontSlot = 1;
    layer->ResetTextCursor();
  }
  void TearDown() override { graphics::SetTextSpriteHooks({}); }
};

const char doubleByte[] = "\x82\xa0";

TEST_F(TextPlacement, CharactersAdvanceByHalfOrWholeCells) {
  // A single-byte character advances by half of slot 1's 24-wide cell: 10 + 12 = 22. The
  // double-byte one advances by a whole cell to 46, and the slot 2 "B" by its own 10-pixel width
  // to 56.
  ASSERT_TRUE(layer->PutCharacterCurrentFont("A"));
  EXPECT_EQ(layer->cursorX, 22);
  ASSERT_TRUE(layer->PutCharacterCurrentFont(doubleByte));
  EXPECT_EQ(layer->cursorX, 46);
  ASSERT_TRUE(layer->PutCharacterWithFont("B", 2));  // cell width 0: the sprite's own width
  EXPECT_EQ(layer->cursorX, 56);
  EXPECT_EQ(layer->preWrapPosition.x, 56);
  ASSERT_EQ(layer->SpriteCount(), 3);
  const Sprite& first = *layer->sprites[0];
  EXPECT_EQ(first.kind, SpriteKind::Text);
  EXPECT_EQ(first.visible, 1);
  EXPECT_EQ(first.x, 10);
  EXPECT_EQ(first.y, 5);
  EXPECT_EQ(first.character[0], 'A');
  EXPECT_EQ(first.character[1], 0);
  EXPECT_EQ(first.colour, 0xFFFFFFu);
  EXPECT_EQ(first.shadowColour, -1);
  EXPECT_EQ(layer->sprites[1]->character[1], '\xa0');
  EXPECT_EQ(layer->sprites[2]->fontSlot, 2);
}

TEST_F(TextPlacement, ALineWrapsBeforeTheRightEdgeAndAFollowingLineFeedIsAbsorbed) {
  layer->cursorX = 550;
  ASSERT_TRUE(layer->PutCharacterCurrentFont(doubleByte));  // 574 + 24 is not below 586
  EXPECT_EQ(layer->cursorX, 10);
  // The wrap goes down one pitch, 5 + 30 = 35, keeps 574 in preWrapPosition, and the first NewLine
  // after it adds no line.
  EXPECT_EQ(layer->cursorY, 35);
  EXPECT_EQ(layer->preWrapPosition.x, 574);
  EXPECT_EQ(layer->textAreaFull, 0);
  layer->NewLine();
  EXPECT_EQ(layer->cursorY, 35);
  EXPECT_EQ(layer->SpriteCount(), 1);
  layer->NewLine();  // a second one is a real line feed: 35 + 30, and 65 + 30 reaches the bottom
  EXPECT_EQ(layer->cursorY, 65);
  EXPECT_EQ(layer->textAreaFull, 1);
  ASSERT_EQ(layer->SpriteCount(), 2);
  // The real line feed leaves a hidden marker sprite at the new line's y.
  EXPECT_EQ(layer->sprites[1]->kind, SpriteKind::NewLineMarker);
  EXPECT_EQ(layer->sprites[1]->visible, 0);
  EXPECT_EQ(layer->sprites[1]->y, 65);
}

TEST_F(TextPlacement, WithoutATextRectangleNothingWraps) {
  layer->textRect = {};
  layer->ResetTextCursor();
  layer->cursorX = 5000;
  ASSERT_TRUE(layer->PutCharacterCurrentFont(doubleByte));
  // With an empty text rectangle the cursor starts at (0, 0), and the double-byte character just
  // adds 24 to 5000.
  EXPECT_EQ(layer->cursorX, 5024);
  EXPECT_EQ(layer->cursorY, 0);
}

TEST_F(TextPlacement, GlyphsAdvanceByTheLargerOfGlyphAndCell) {
  // The glyph sprites show the process-wide graphic font.
  ASSERT_TRUE(graphics::graphicFontSurface.LoadMvg(
      MakeMvg({.colour = MakeBmp({.width = 64, .height = 64, .values = std::vector<uint32_t>(64 * 64, 0)}),
               .frameTable = FrameTableBytes({Cell(0, 0, 40, 50, 0), Separator(), Cell(0, 0, 8, 8, 0)})})));
  layer->cursorX = 510;
  ASSERT_TRUE(layer->PutGraphicFontGlyph(0));  // 40 wide: 550, and 550 + 40 reaches 586: wraps by 50
  EXPECT_EQ(layer->cursorX, 10);
  // The 50-pixel-tall glyph wraps by its height rather than by the 30 pitch: 5 + 50 = 55.
  EXPECT_EQ(layer->cursorY, 55);
  ASSERT_TRUE(layer->PutGraphicFontGlyph(1));  // 8 wide, cell 24
  // The 8-wide glyph advances by the larger cell width: 10 + 24 = 34.
  EXPECT_EQ(layer->cursorX, 34);
  EXPECT_EQ(layer->sprites[0]->kind, SpriteKind::GraphicFontGlyph);
  EXPECT_EQ(layer->sprites[0]->fontSlot, 0);
  EXPECT_EQ(layer->sprites[1]->width, 8);
  graphics::graphicFontSurface.Free();
}

TEST_F(TextPlacement, ATextSpriteIsDirtiedAndAttached) {
  (void)manager.TakeDirtyRect();
  graphics::SetTextSpriteHooks({&FakeRenderChar, &FakeRenderChar, &FakeCellWidth, &FakeLinePitch});
  // Empty text becomes a single space; the sprite is attached hidden, yet its 10 × 16 single-byte
  // cell at (30, 40) is still dirtied, giving 30..40 by 40..56.
  Sprite* sprite = layer->AddTextSprite("", 1, 0x123456, 30, 40, 0, -1, -1);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->text, " ");
  EXPECT_EQ(sprite->kind, SpriteKind::Text);
  EXPECT_EQ(sprite->visible, 0);
  EXPECT_TRUE(SameRect(manager.DirtyRect(), {30, 40, 40, 56})) << RectText(manager.DirtyRect());
}

}  // namespace
