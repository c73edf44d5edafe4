// GraphicLayerManager: the order of the list, deleting and swapping layers, the dirty rectangle, work
// surfaces, sprite deletion by id and the cache.
#include "graphics/layer_manager.h"

#include <gtest/gtest.h>

#include "graphics/rect_math.h"
#include "layer_fixture.h"

using graphics::GraphicLayer;
using graphics::GraphicLayerManager;
using graphics::Sprite;

namespace {

// Collects the layer numbers in list order, so a test can check the whole order in one
// expectation.
std::vector<int32_t> Numbers(const GraphicLayerManager& manager) {
  std::vector<int32_t> numbers;
  for (const auto& layer : manager.Layers()) numbers.push_back(layer->number);
  return numbers;
}

// Layers made out of order end up sorted, with INT32_MIN first. Two layers with the same number
// keep the order in which they were made. FindLayer returns the first match and nullptr when no
// layer has the number.
TEST(LayerList, ALayerGoesAfterEveryLayerWhoseNumberIsNotGreater) {
  GraphicLayerManager manager;
  GraphicLayer* eight = manager.CreateLayer(8);
  GraphicLayer* three = manager.CreateLayer(3);
  GraphicLayer* five = manager.CreateLayer(5);
  GraphicLayer* secondFive = manager.CreateLayer(5);
  GraphicLayer* lowest = manager.CreateLayer(INT32_MIN);
  EXPECT_EQ(Numbers(manager), (std::vector<int32_t>{INT32_MIN, 3, 5, 5, 8}));
  EXPECT_EQ(manager.Layers()[2].get(), five);
  EXPECT_EQ(manager.Layers()[3].get(), secondFive);
  EXPECT_EQ(manager.FindLayer(5), five);
  EXPECT_EQ(manager.FindLayer(3), three);
  EXPECT_EQ(manager.FindLayer(8), eight);
  EXPECT_EQ(manager.FindLayer(INT32_MIN), lowest);
  EXPECT_EQ(manager.FindLayer(4), nullptr);
  EXPECT_EQ(secondFive->manager, &manager);

  // Only the first layer numbered 5 is deleted, so the later one becomes the one FindLayer(5)
  // returns.
  manager.DeleteLayer(5);
  EXPECT_EQ(manager.FindLayer(5), secondFive);
  manager.DeleteLayer(42);  // nothing
  EXPECT_EQ(Numbers(manager), (std::vector<int32_t>{INT32_MIN, 3, 5, 8}));
  manager.DeleteAllLayers();
  EXPECT_TRUE(manager.Layers().empty());
}

// Deleting a layer keeps every sprite held by another layer that showed its graphic, but sets that
// sprite's surface to null.
TEST(LayerList, DeletingALayerLeavesSpritesThatShowedItsGraphicWithoutOne) {
  GraphicLayerManager manager;
  GraphicLayer* source = manager.CreateLayer(1);
  GraphicLayer* holder = manager.CreateLayer(2);
  auto picture = MakeFramedSurface(8, 8, {Cell(0, 0, 4, 4, 100)});
  auto sprite = std::make_unique<Sprite>();
  ASSERT_TRUE(sprite->SetFromCharacter(picture.get(), 0, 0, 0, 0, 1));
  // The surface is repointed after SetFromCharacter, so the sprite refers to layer 1's graphic
  // when layer 1 is deleted.
  sprite->surface = &source->graphic;  // as a sprite made from layer 1's graphic
  Sprite* shown = sprite.get();
  ASSERT_TRUE(holder->AttachSprite(std::move(sprite)));
  manager.DeleteLayer(1);
  ASSERT_EQ(holder->SpriteCount(), 1);
  EXPECT_EQ(holder->sprites[0].get(), shown);
  EXPECT_EQ(shown->surface, nullptr);
}

// SwapLayers exchanges the two numbers and keeps the list sorted. The layer made as 10 ends up
// numbered 11, at index 2.
TEST(LayerList, SwappedLayersExchangeNumbersAndPlaces) {
  GraphicLayerManager manager;
  manager.CreateLayer(1);
  GraphicLayer* ten = manager.CreateLayer(10);
  GraphicLayer* eleven = manager.CreateLayer(11);
  manager.CreateLayer(20);
  ASSERT_TRUE(manager.SwapLayers(ten, eleven));
  EXPECT_EQ(Numbers(manager), (std::vector<int32_t>{1, 10, 11, 20}));
  EXPECT_EQ(ten->number, 11);
  EXPECT_EQ(manager.FindLayer(11), ten);
  EXPECT_EQ(manager.Layers()[2].get(), ten);  // drawn above the other now

  // Swapping with a new, empty layer renumbers the existing one.
  GraphicLayer* three = manager.CreateLayer(3);
  // After the swap, three is numbered 99 and temporary is numbered 3. DeleteLayer(3) therefore
  // removes the empty layer, and the old layer 3 now lives on as 99.
  GraphicLayer* temporary = manager.CreateLayer(99);
  ASSERT_TRUE(manager.SwapLayers(three, temporary));
  manager.DeleteLayer(3);
  EXPECT_EQ(Numbers(manager), (std::vector<int32_t>{1, 10, 11, 20, 99}));
  EXPECT_EQ(manager.FindLayer(99), three);

  GraphicLayerManager other;
  // Swapping with a layer that belongs to a different manager fails.
  EXPECT_FALSE(manager.SwapLayers(three, other.CreateLayer(5)));
}

// Rectangles are (left, top, right, bottom). (10, 10, 5, 20) has right below left, so it is empty
// and adds nothing to the union.
TEST(DirtyRectangle, GrowsToTheUnionAndEmptiesWhenTaken) {
  GraphicLayerManager manager;
  EXPECT_TRUE(graphics::IsEmptyRect(manager.DirtyRect()));
  manager.AddDirtyRect(10, 10, 5, 20);  // an empty rectangle is taken as it is, and stays empty
  EXPECT_TRUE(graphics::IsEmptyRect(manager.DirtyRect()));
  manager.AddDirtyRect(10, 20, 30, 40);
  EXPECT_TRUE(SameRect(manager.DirtyRect(), {10, 20, 30, 40}));
  // The union of (10, 20, 30, 40) and (-5, 25, 12, 100) takes the smallest left and top and the
  // largest right and bottom: (-5, 20, 30, 100).
  manager.AddDirtyRect(-5, 25, 12, 100);
  EXPECT_TRUE(SameRect(manager.DirtyRect(), {-5, 20, 30, 100}));
  EXPECT_TRUE(SameRect(manager.TakeDirtyRect(), {-5, 20, 30, 100}));
  EXPECT_TRUE(graphics::IsEmptyRect(manager.DirtyRect()));
  manager.DirtyAll();
  EXPECT_TRUE(SameRect(manager.DirtyRect(), {0, 0, 9999, 9999}));
}

// DeleteSpritesFrom(7) deletes ids 7 and 9, the ids of 7 and above, in both layers. Their slots
// become null rather than being closed up.
TEST(LayerManager, SpritesFromAnIdOnAreDeletedInEveryLayer) {
  GraphicLayerManager manager;
  GraphicLayer* layers[] = {manager.CreateLayer(1), manager.CreateLayer(2)};
  for (GraphicLayer* layer : layers)
    for (int32_t id : {3, 7, 5, 9}) {
      auto sprite = std::make_unique<Sprite>();
      sprite->id = id;
      sprite->x = id;
      sprite->width = sprite->height = 1;
      ASSERT_TRUE(layer->AttachSprite(std::move(sprite)));
    }
  (void)manager.TakeDirtyRect();
  // The dirty rectangle was emptied just before this call, so afterwards it holds only what the
  // deletion dirtied.
  manager.DeleteSpritesFrom(7);
  for (GraphicLayer* layer : layers) {
    ASSERT_EQ(layer->SpriteCount(), 4);  // slots left empty
    EXPECT_EQ(layer->sprites[0]->id, 3);
    EXPECT_EQ(layer->sprites[1], nullptr);
    EXPECT_EQ(layer->sprites[2]->id, 5);
    EXPECT_EQ(layer->sprites[3], nullptr);
  }
  // Each sprite is 1×1 at x equal to its id. Sprite 7 covers (7, 0, 8, 1) and sprite 9 covers (9,
  // 0, 10, 1), so their union is (7, 0, 10, 1).
  EXPECT_TRUE(SameRect(manager.DirtyRect(), {7, 0, 10, 1})) << RectText(manager.DirtyRect());
}

// EnsureWorkSurface keeps the surface at the same size and makes a new one, no longer in use, at a
// different size. ReleaseWorkSurfaces frees the colour plane and clears the in-use flag. DropCache
// resets both the surface and the layer number.
TEST(LayerManager, WorkSurfacesAndTheCacheAreReleased) {
  GraphicLayerManager manager;
  GraphicLayer* layer = manager.CreateLayer(1);
  layer->EnsureWorkSurface(16, 8);
  ASSERT_TRUE(layer->workSurface.HasColourPlane());
  EXPECT_EQ(layer->workSurface.Width(), 16);
  layer->workSurfaceInUse = 1;
  EXPECT_TRUE(manager.HasWorkSurfaceInUse());
  layer->EnsureWorkSurface(32, 8);  // another size: made anew, not in use
  EXPECT_EQ(layer->workSurface.Width(), 32);
  EXPECT_FALSE(manager.HasWorkSurfaceInUse());
  layer->workSurfaceInUse = 1;
  manager.ReleaseWorkSurfaces();
  EXPECT_FALSE(manager.HasWorkSurfaceInUse());
  EXPECT_FALSE(layer->workSurface.HasColourPlane());

  ASSERT_TRUE(manager.CreateCache(5, 4, 4));
  EXPECT_NE(manager.cacheSurface, nullptr);
  EXPECT_EQ(manager.cacheLayerNumber, 5);
  manager.DropCache();
  EXPECT_EQ(manager.cacheSurface, nullptr);
  EXPECT_EQ(manager.cacheLayerNumber, 0);
}

}  // namespace
