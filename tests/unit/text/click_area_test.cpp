// CreateClickArea: which buttons become areas, where their rectangles go (clamped at the 32-bit range for
// layers far away), their kind, and the image sprites they put on the display layer.
#include "text/click_area.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "graphics/layer_manager.h"
#include "graphics/sprite.h"
#include "sound/sound_manager.h"
#include "text/select_area_manager.h"
#include "unit/graphics/layer_fixture.h"
#include "window/game_window.h"

namespace text {
namespace {

// Fixture with a visible display layer 60, which Button records name, and a source layer 50 whose
// image holds two 8 × 8 cells side by side. The image test uses those cells as characters 0 and 1.
class ClickAreaTest : public testing::Test {
 protected:
  void SetUp() override {
    display = layers.CreateLayer(60);
    // The display layer must be visible: the first test shows that an invisible one gives no area.
    display->visible = 1;
    source = layers.CreateLayer(50);
    ASSERT_TRUE(source->graphic.LoadMvg(MakeMvg(
        {.colour = MakeBmp(BmpPicture{.width = 16, .height = 8, .values = std::vector<uint32_t>(128, 9)}),
         .frameTable = FrameTableBytes({Cell(0, 0, 8, 8, 100), Separator(), Cell(8, 0, 8, 8, 100)})})));
  }

  // Every area is made with number 3, which TheRectangleMovesWithTheLayer checks on each result.
  // Sprites the call makes are appended to the fixture's vector.
  SelectArea* Create(const AreaSetRecord& record, const ClickAreaOptions& options = {}) {
    return CreateClickArea(record, 3, options, &layers, sounds, areas, sprites);
  }

  graphics::GraphicLayerManager layers;
  graphics::GraphicLayer* display = nullptr;
  graphics::GraphicLayer* source = nullptr;
  sound::SoundManager sounds;
  SelectAreaManager areas{window::gameWindow};
  std::vector<graphics::Sprite*> sprites;
};

// A defined button on the display layer with the given rectangle; every other field keeps its
// default.
AreaSetRecord Button(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return AreaSetRecord{.defined = 1, .layer = 60, .left = left, .top = top, .right = right, .bottom = bottom};
}

// Each rejected record returns null, and the manager stays empty.
TEST_F(ClickAreaTest, WhichButtonsBecomeAreas) {
  AreaSetRecord undefined = Button(0, 0, 9, 9);
  undefined.defined = 0;
  AreaSetRecord missingLayer = Button(0, 0, 9, 9);
  missingLayer.layer = 61;
  EXPECT_EQ(Create(undefined), nullptr);
  EXPECT_EQ(Create(missingLayer), nullptr);
  display->visible = 0;
  EXPECT_EQ(Create(Button(0, 0, 9, 9)), nullptr) << "an invisible display layer";
  EXPECT_TRUE(areas.Areas().empty());
  // A null layer manager is also rejected rather than dereferenced.
  EXPECT_EQ(CreateClickArea(Button(0, 0, 9, 9), 3, {}, nullptr, sounds, areas, sprites), nullptr) << "no layers";
}

TEST_F(ClickAreaTest, TheRectangleMovesWithTheLayer) {
  struct Case {
    double x, y;
    AreaSetRecord record;
    platform::Rect expected;
  };
  // The layer position is truncated toward zero and added to each edge. For example, 100.9 becomes
  // 100, so the right edge is 100 + 19 = 119, and -3.5 becomes -3. The position is clamped first
  // and the sum saturates: -3e9 becomes INT32_MIN, so the bottom is INT32_MIN + 19, and 2147483600
  // + 100 stops at INT32_MAX.
  const Case cases[] = {
      {0, 0, Button(1, 2, 3, 4), {1, 2, 3, 4}},
      {100.9, 50.2, Button(0, 0, 19, 19), {100, 50, 119, 69}},  // positions truncated to whole pixels
      {-10.7, -3.5, Button(0, 0, 19, 19), {-10, -3, 9, 16}},
      // Far-away layers: the sums stop at the ends of the 32-bit range.
      {3e9, -3e9, Button(0, 0, 19, 19), {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN + 19}},
      {2147483600.0, 0, Button(0, 0, 100, 19), {2147483600, 0, INT32_MAX, 19}},
      {1e300, -1e300, Button(INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN), {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN}},
  };
  for (const Case& c : cases) {
    display->x = c.x;
    display->y = c.y;
    SelectArea* area = Create(c.record);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->rect.left, c.expected.left) << c.x;
    EXPECT_EQ(area->rect.top, c.expected.top) << c.y;
    EXPECT_EQ(area->rect.right, c.expected.right) << c.x;
    EXPECT_EQ(area->rect.bottom, c.expected.bottom) << c.y;
    EXPECT_EQ(area->number, 3);
    EXPECT_EQ(area->selectCursor, 1);
    // Empties the manager so that each case's area is made alone.
    areas.Clear();
  }
}

TEST_F(ClickAreaTest, KindsFlagsImagesAndSounds) {
  AreaSetRecord record = Button(0, 0, 9, 9);
  record.sourceLayer = 50;
  record.imageX = 7;
  record.imageY = 8;
  record.normalChar = 0;
  record.focusChar = 1;
  record.disabledChar = 5;  // the source has no such character: no image
  record.focusSound = 20;   // a sound that exists but holds no file
  (void)sounds.CreateSound(20);
  // Reachable keys give hiddenFromKeys 0, disabled gives disabled 1, and HoverOnly gives the Hover
  // kind.
  SelectArea* area = Create(record, {.keys = ClickAreaKeys::Reachable, .disabled = true, .use = ClickAreaUse::HoverOnly});
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->kind, SelectAreaKind::Hover);
  EXPECT_EQ(area->hiddenFromKeys, 0);
  EXPECT_EQ(area->disabled, 1);
  ASSERT_NE(area->normalSprite, nullptr);
  ASSERT_NE(area->focusSprite, nullptr);
  EXPECT_EQ(area->disabledSprite, nullptr);
  EXPECT_EQ(area->focusSound, nullptr) << "only a loaded sound is played";
  // Only the sprites actually made are appended, normal before focus; the missing disabled
  // character adds nothing.
  EXPECT_EQ(sprites, (std::vector<graphics::Sprite*>{area->normalSprite, area->focusSprite}));
  for (const graphics::Sprite* sprite : sprites) {
    EXPECT_EQ(sprite->visible, 0) << "the manager shows what the area's state asks for";
    EXPECT_EQ(sprite->x, 7);
    EXPECT_EQ(sprite->y, 8);
    EXPECT_EQ(sprite->animationMode, 0);
  }
  EXPECT_EQ(area->normalSprite->characterNumber, 0);
  EXPECT_EQ(area->focusSprite->characterNumber, 1);
  // Both image sprites are attached to the display layer, not to the source layer.
  EXPECT_EQ(display->SpriteCount(), 2);

  // The buttons of the waits: hidden from the arrow keys, enabled, decided by a click; a missing source
  // layer gives a button without images.
  record.sourceLayer = 51;
  // Empties the vector so that only the second call's sprites are checked.
  sprites.clear();
  // With default options the area is a Rectangle, hidden from keys and enabled.
  area = Create(record);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->kind, SelectAreaKind::Rectangle);
  EXPECT_EQ(area->hiddenFromKeys, 1);
  EXPECT_EQ(area->disabled, 0);
  EXPECT_EQ(area->normalSprite, nullptr);
  EXPECT_TRUE(sprites.empty());
}

}  // namespace
}  // namespace text
