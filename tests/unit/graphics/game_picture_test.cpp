// The game window's picture: the software frame composes only what is dirty, freezes, and leaves no trails
// behind moving, scaled, rotated or animated layers and sprites.
#include "graphics/game_picture.h"

#include <gtest/gtest.h>

#include "core/system_record.h"
#include "graphics/particle_state.h"
#include "graphics/rect_math.h"
#include "layer_fixture.h"

using graphics::GamePicture;
using graphics::GraphicLayer;
using graphics::SurfaceKind;

namespace {

// Width and Height size the picture surfaces, the ground layer and every fresh surface that
// Expected composes, so every pixel vector compared here has Width × Height entries.
constexpr int Width = 64;
constexpr int Height = 48;

// Present records each rectangle it is handed instead of showing it, so a test can check exactly
// what a frame presented.
class RecordingPicture : public GamePicture {
 public:
  void Present(const platform::Rect& rect) override { presented.push_back(rect); }
  std::vector<platform::Rect> presented;
};

class GamePictureTest : public testing::Test {
 protected:
  // SetUp builds the picture with a visible ground layer, number 0, covering all of it; each
  // ground pixel depends on its index and masks to 24 bits, so neighbouring pixels differ and a
  // misplaced copy shows up in a comparison.
  void SetUp() override {
    ASSERT_TRUE(picture.CreatePictureSurfaces(Width, Height));
    ground = picture.layerManager->CreateLayer(0);
    std::vector<uint32_t> pixels(Width * Height);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i * 0x010307 + 1) & 0x00FFFFFF;
    GiveGraphic(*ground, Width, Height, pixels);
    ground->SetVisible(1);
  }
  // One frame of the frame thread.
  void Frame(uint32_t elapsed) {
    // Frame takes the same steps as the frame thread: it composes only when TickLayers reports a
    // change, and drops the result because tests check the surfaces and the presented rectangles.
    if (picture.TickLayers(elapsed)) (void)picture.ComposeAndPresent();
  }
  // What a full composition of the scene as it stands gives.
  std::vector<uint32_t> Expected() {
    // Expected composes the whole scene onto a new surface through ComposeAll with WholePicture,
    // so it ignores the picture's back surface and dirty state and gives the reference that the
    // incremental frame must match.
    graphics::Surface fresh;
    EXPECT_TRUE(fresh.Create(Width, Height));
    EXPECT_TRUE(picture.layerManager->ComposeAll(&fresh, graphics::WholePicture));
    return PixelsOf(fresh);
  }
  RecordingPicture picture;
  GraphicLayer* ground = nullptr;
};

TEST_F(GamePictureTest, OnlyTheDirtyRectangleIsComposedCopiedAndPresented) {
  // Before any frame the back surface is all 0x00FFFFFF; the first frame has the whole picture
  // dirty, so it composes everything and presents WholePicture once.
  EXPECT_EQ(PixelsOf(picture.backSurface), std::vector<uint32_t>(Width * Height, 0x00FFFFFF));
  Frame(16);
  EXPECT_EQ(PixelsOf(picture.backSurface), Expected());
  ASSERT_EQ(picture.presented.size(), 1u);
  EXPECT_TRUE(SameRect(picture.presented[0], graphics::WholePicture));
  EXPECT_FALSE(picture.TickLayers(16));  // nothing dirty, nothing changed

  // A change drawn behind the manager's back shows only where it is dirtied.
  ground->graphic.Fill(0x00000000);
  // Fill changed the ground without dirtying anything; AddDirtyRect(4, 5, 6, 7) has exclusive
  // right and bottom edges, so only the four pixels x 4–5, y 5–6 turn black.
  picture.layerManager->AddDirtyRect(4, 5, 6, 7);
  Frame(16);
  // The presented rectangle is the dirty one, not the whole picture.
  EXPECT_TRUE(SameRect(picture.presented.back(), {4, 5, 6, 7}));
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      bool inside = x >= 4 && x < 6 && y >= 5 && y < 7;
      if (inside) EXPECT_EQ(picture.backSurface.Row(y)[x], 0u) << x << ", " << y;
      if (!inside) EXPECT_NE(picture.backSurface.Row(y)[x], 0u) << x << ", " << y;
    }
}

TEST_F(GamePictureTest, AFrozenPictureIsNeitherComposedNorPresented) {
  GraphicLayer* box = picture.layerManager->CreateLayer(5);
  GiveFlatGraphic(*box, 4, 4, 0x00ABCDEF);
  box->SetVisible(1);
  Frame(16);
  // With drawStopped set, TickLayers still reports the move but ComposeAndPresent refuses and
  // leaves the back surface as it was; the dirty rectangle is kept, so clearing the flag lets the
  // next frame draw the move.
  picture.drawStopped = 1;
  box->MoveTo(5, 5);
  std::vector<uint32_t> before = PixelsOf(picture.backSurface);
  EXPECT_TRUE(picture.TickLayers(16));
  EXPECT_FALSE(picture.ComposeAndPresent());
  EXPECT_EQ(PixelsOf(picture.backSurface), before);
  picture.drawStopped = 0;  // the dirty rectangle waited
  Frame(16);
  EXPECT_EQ(PixelsOf(picture.backSurface), Expected());

  // destroyed goes further than drawStopped: TickLayers also reports no change. It is cleared
  // again because the fixture's picture is torn down afterwards.
  picture.destroyed = 1;
  box->MoveTo(0, 0);
  EXPECT_FALSE(picture.TickLayers(16));
  EXPECT_FALSE(picture.ComposeAndPresent());
  picture.destroyed = 0;
}

TEST_F(GamePictureTest, ReplacingTheManagerStartsAnEmptyList) {
  GraphicLayer* old = picture.layerManager->CreateLayer(10);
  (void)old;
  // ReplaceLayerManager returns the new manager, which layerManager now holds; the old layer is
  // not in it, and an empty manager has nothing to tick.
  graphics::GraphicLayerManager& fresh = picture.ReplaceLayerManager();
  EXPECT_EQ(picture.layerManager.get(), &fresh);
  EXPECT_TRUE(fresh.Layers().empty());
  EXPECT_FALSE(picture.TickLayers(16));
}

TEST_F(GamePictureTest, ParticleLayersAreLeftOutWhileTransitionsAreOff) {
  GraphicLayer* snow = picture.layerManager->CreateLayer(40);
  GiveFlatGraphic(*snow, Width, Height, 0x00FFFFFF);
  snow->SetVisible(1);
  // particleState and systemRecord are process-wide, so each is reset at the end. With layer 40
  // marked as the snow layer and transitionMode -1, the snow is left out and the ground shows
  // through.
  graphics::particleState.layers[0] = 40;
  graphics::particleState.mode = graphics::ParticleMode::Snow;
  core::systemRecord.transitionMode = -1;
  Frame(16);
  EXPECT_EQ(picture.backSurface.Row(0)[1], ground->graphic.Row(0)[1]);
  core::systemRecord.transitionMode = 2;
  // Switching transitions back on dirties nothing by itself, so DirtyAll makes the next frame
  // compose the snow.
  picture.layerManager->DirtyAll();
  Frame(16);
  EXPECT_EQ(picture.backSurface.Row(0)[1], 0x00FFFFFFu);
  graphics::particleState.mode = graphics::ParticleMode::Off;
  graphics::particleState.layers[0] = -1;
}

TEST_F(GamePictureTest, TheParticleFreePictureBelongsToTheFreezeOfItsDrawStop) {
  // A petal layer 40 under a layer 50 that covers the left half of the picture with black.
  GraphicLayer* petals = picture.layerManager->CreateLayer(40);
  GiveFlatGraphic(*petals, Width, Height, 0x00FF0000);
  petals->SetVisible(1);
  // The petal layer needs a work surface; ComposeParticleFreePicture fills it with white where
  // nothing above covers it and with black under layer 50.
  petals->EnsureWorkSurface(Width, Height);
  GraphicLayer* cover = picture.layerManager->CreateLayer(50);
  GiveFlatGraphic(*cover, Width / 2, Height, 0);
  cover->SetVisible(1);
  graphics::particleState.layers[0] = 40;
  graphics::particleState.mode = graphics::ParticleMode::Petals;

  // The particle-free picture leaves out the petal layer but keeps the layers above it, so its
  // left half is layer 50's black and its right half is the ground.
  picture.ComposeParticleFreePicture();
  const graphics::Surface& free = picture.particleFreeSurface;
  EXPECT_EQ(free.Row(5)[Width - 1], ground->graphic.Row(5)[Width - 1]) << "no petal layer in it";
  EXPECT_EQ(free.Row(5)[0], 0u) << "the layer above it is";
  EXPECT_EQ(petals->workSurface.Row(5)[Width - 1], 0x00FFFFFFu) << "nothing above covers the right half";
  EXPECT_EQ(petals->workSurface.Row(5)[0], 0u) << "the black layer covers the left half";

  // The surface is handed out only while a freeze made by Freeze(true) holds, and it stays
  // available across a refused composition.
  EXPECT_EQ(picture.ParticleFreePicture(), nullptr) << "not before its freeze";
  picture.Freeze(true);
  EXPECT_EQ(picture.ParticleFreePicture(), &free);
  EXPECT_FALSE(picture.ComposeAndPresent()) << "frozen";
  EXPECT_EQ(picture.ParticleFreePicture(), &free);
  picture.drawStopped = 0;  // the freeze ends and a picture is composed
  picture.layerManager->DirtyAll();
  EXPECT_TRUE(picture.ComposeAndPresent());
  // Setting drawStopped directly freezes without the composition, so no particle-free picture is
  // offered, and Freeze(false) does not bring it back either.
  picture.drawStopped = 1;  // a later freeze made without DrawStop's composition
  EXPECT_EQ(picture.ParticleFreePicture(), nullptr);
  picture.Freeze(false);
  EXPECT_EQ(picture.ParticleFreePicture(), nullptr);
  picture.drawStopped = 0;
  graphics::particleState.mode = graphics::ParticleMode::Off;
  graphics::particleState.layers[0] = -1;
}

// Frame after frame, the picture built from dirty rectangles equals the whole scene composed afresh: no
// scaled or rotated copy, moving layer or sprite leaves a trail where it was. Each scene animates one thing
// only, since a plain layer that moves dirties the whole picture.
struct TrailCase {
  // what names the case.
  const char* what;
  // build adds the case's single animated thing to the manager; cells is the surface holding the
  // sprite cells.
  void (*build)(graphics::GraphicLayerManager& manager, graphics::Surface& cells);
};

// AddSprite sets a sprite up from the cells surface in the given mode and attaches it; a failure
// of either step is recorded, and the returned pointer stays valid while the layer owns the
// sprite.
graphics::Sprite* AddSprite(GraphicLayer& layer, graphics::Surface& cells, int32_t mode) {
  auto sprite = std::make_unique<graphics::Sprite>();
  EXPECT_TRUE(sprite->SetFromCharacter(&cells, 0, 2, 8, mode, 1));
  graphics::Sprite* raw = sprite.get();
  EXPECT_TRUE(layer.AttachSprite(std::move(sprite)));
  return raw;
}

const TrailCase trailCases[] = {
    {"a shrinking scale scroll",
     [](graphics::GraphicLayerManager& manager, graphics::Surface&) {
       GraphicLayer* layer = manager.CreateLayer(10);
       // Starting at four times the size and shrinking toward half, each frame must dirty the
       // larger area the copy covered the frame before.
       GiveFlatGraphic(*layer, 8, 6, 0x00FF0000, SurfaceKind::Alpha, 0x00404040);
       layer->MoveTo(20, 20);
       layer->SetScaleCentre(4, 3);
       layer->SetScale(4.0, 4.0);
       layer->StartScaleScroll(0.5, 0.5, 300);
       layer->SetVisible(1);
     }},
    {"a turning layer",
     [](graphics::GraphicLayerManager& manager, graphics::Surface&) {
       GraphicLayer* layer = manager.CreateLayer(20);
       GiveFlatGraphic(*layer, 12, 4, 0x0000FF00);
       layer->MoveTo(40, 30);
       layer->SetRotationCentre(2, 2);
       // An endless rotation about (2, 2) changes the turned copy's bounds every frame.
       layer->StartRotation(2000, 500, graphics::RotationMode::Endless);
       layer->SetVisible(1);
     }},
    {"a scaled layer on the move",
     [](graphics::GraphicLayerManager& manager, graphics::Surface&) {
       GraphicLayer* layer = manager.CreateLayer(20);
       GiveFlatGraphic(*layer, 5, 5, 0x0000FFFF);
       layer->SetScale(2.0, 1.5);
       layer->SetVisible(1);
       // The move starts after scaling, so each step must dirty the scaled size, not the graphic's
       // 5 × 5.
       layer->StartMoveTo(400, 50, 30);
     }},
    {"a sprite whose cells differ in size",
     [](graphics::GraphicLayerManager& manager, graphics::Surface& cells) {
       GraphicLayer* layer = manager.CreateLayer(30);
       layer->SetVisible(1);
       // The two cells are 12 × 12 and 3 × 3, so when the sprite switches from the large cell to
       // the small one, the large cell's area must still be dirtied.
       AddSprite(*layer, cells, 2);
     }},
    {"a falling particle",
     [](graphics::GraphicLayerManager& manager, graphics::Surface& cells) {
       GraphicLayer* layer = manager.CreateLayer(30);
       layer->SetVisible(1);
       graphics::Sprite* sprite = AddSprite(*layer, cells, 0);
       // Speeds of a fraction of a pixel build up in exactX and exactY, which are seeded from the
       // integer position so that the first step starts where the sprite already is.
       sprite->speedX = 0.05;
       sprite->speedY = 0.07;
       sprite->exactX = sprite->x;
       sprite->exactY = sprite->y;
     }},
};

class Trails : public GamePictureTest, public testing::WithParamInterface<TrailCase> {};

TEST_P(Trails, TheIncrementalPictureEqualsAFreshOne) {
  // The first frame spends the whole-picture dirt of a new scene, so the frames after it rely only
  // on the dirt made by the animation.
  Frame(16);
  // Two cells, 12 × 12 and 3 × 3, on a 32 × 32 framed surface; spawnBottom is process-wide and is
  // cleared after the loop.
  auto cells = MakeFramedSurface(32, 32, {Cell(0, 0, 12, 12, 50), Cell(0, 0, 3, 3, 50)}, 0x000000FF);
  graphics::particleState.spawnBottom = 1000;
  GetParam().build(*picture.layerManager, *cells);
  // Forty frames of 16 ms each, and every one must match a fresh composition.
  for (int frame = 0; frame < 40; ++frame) {
    Frame(16);
    ASSERT_EQ(PixelsOf(picture.backSurface), Expected()) << "frame " << frame;
  }
  graphics::particleState.spawnBottom = 0;
}

INSTANTIATE_TEST_SUITE_P(Table, Trails, testing::ValuesIn(trailCases),
                         CaseName<TrailCase>);

}  // namespace
