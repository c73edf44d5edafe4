// The engine thread's picture set-up for each pass of the title loop, and the first redraw.
#include "shell/engine_stages.h"

#include <gtest/gtest.h>

#include "graphics/layer_manager.h"
#include "graphics/particle_state.h"
#include "graphics/rect_math.h"
#include "script/script_context.h"
#include "window/game_window.h"

namespace {

// Two passes show that the second discards what the first left behind (layer 3, particle layer 40,
// petal mode) and rebuilds only layers 10 and 11.
TEST(TitlePass, EachPassStartsFromLayersTenAndElevenAlone) {
  graphics::GraphicLayerManager& first = *window::gameWindow.layerManager;
  first.CreateLayer(3);
  graphics::particleState.mode = graphics::ParticleMode::Petals;
  graphics::particleState.layers[2] = 40;
  for (int pass = 0; pass < 2; ++pass) {
    shell::PrepareLayersForTitlePass();
    graphics::GraphicLayerManager* manager = window::gameWindow.layerManager.get();
    // The manager may be a new object on each pass, so the script context must point at the one
    // the window holds now.
    EXPECT_EQ(script::scriptContext.layerManager, manager);
    ASSERT_EQ(manager->Layers().size(), 2u);
    const graphics::GraphicLayer& text = *manager->FindLayer(10);
    EXPECT_EQ(text.x, 24);
    EXPECT_EQ(text.y, 382);
    EXPECT_EQ(text.textRect.left, 10);
    EXPECT_EQ(text.textRect.top, 5);
    EXPECT_EQ(text.textRect.right, 586);
    EXPECT_EQ(text.textRect.bottom, 78);
    EXPECT_EQ(text.cursorX, 10);
    EXPECT_EQ(text.cursorY, 5);
    EXPECT_EQ(text.visible, 1);
    const graphics::GraphicLayer& base = *manager->FindLayer(11);
    EXPECT_EQ(base.x, 0);
    EXPECT_EQ(base.visible, 1);
    EXPECT_EQ(graphics::particleState.mode.load(), graphics::ParticleMode::Off);
    EXPECT_EQ(graphics::particleState.layers[2].load(), -1);
    // Stands for a particle layer made during this pass, which the next pass must clear along with
    // particle slot 2.
    manager->CreateLayer(40);  // a particle layer of this pass
    graphics::particleState.layers[2] = 40;
  }
  // Slot 2 is reset so the redraw and later tests see no particle layer.
  graphics::particleState.layers[2] = -1;

  // The first redraw composes the window's pictures (made with the window) whole.
  ASSERT_TRUE(window::gameWindow.CreatePictureSurfaces(32, 24));
  ASSERT_TRUE(window::gameWindow.layerManager->FindLayer(11)->graphic.Create(32, 24));
  shell::RedrawWholeWindow(32, 24);
  // The bottom-right pixel of a 32 by 24 surface is 0 only if layer 11's black picture was
  // composed and copied to the back surface.
  EXPECT_EQ(window::gameWindow.backSurface.Row(23)[31], 0u) << "layer 11's black picture, composed and copied";
  EXPECT_TRUE(graphics::IsEmptyRect(window::gameWindow.layerManager->DirtyRect()));

  // Releasing clears the script context's pointer as well as every layer.
  shell::ReleaseLayers();
  EXPECT_EQ(script::scriptContext.layerManager, nullptr);
  EXPECT_TRUE(window::gameWindow.layerManager->Layers().empty());
}

}  // namespace
