// Scenes saved into a state image and loaded back, into the same game after it played on and into a
// fresh one (as a new process would), compared by the composed picture, the variables, the frames about
// to run, the sounds and the settings; and the image written again from the loaded state is the same.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/seen_text_store.h"
#include "graphics/sprite.h"
#include "save/state_image.h"
#include "state_scene.h"

namespace savetest {
namespace {

struct Scene {
  const char* what;
  std::function<void()> configure;  // what "default.ini" sets, in both games
  std::function<void(Game&)> build;
};

graphics::GraphicLayer* LoadedLayer(Game& game, int32_t number, const char* file, int32_t x = 0, int32_t y = 0) {
  graphics::GraphicLayer* layer = game.manager->CreateLayer(number);
  EXPECT_TRUE(layer->LoadGraphic(file));
  layer->MoveTo(x, y);
  layer->visible = 1;
  return layer;
}

void BuildVariables(Game& game) {
  script::ScriptContext& context = *game.context;
  context.Flag[0] = 7;
  context.Flag[1234] = -99;
  context.Flag[script::FlagCount - 1] = 65535;
  context.String.Set(0, "first");
  context.String.Set(5, "");  // an empty text is kept apart from a null entry
  context.String.Set(script::StringCount - 1, "\x82\xa0\x82\xa2 last");
  context.cdTrack = 3;
  context.cdLoop = 1;
  context.selectTransitionKind = 7;
  context.selectTransitionTime = 450;
  context.selectFunctionMask = 5;
  context.mouseSelectFunctionMask = 3;
  context.keyWaitIconOn = 1;
  context.keyWaitIconCharacter = 6;
  core::SystemRecord& record = core::systemRecord;
  record.saveEnabled = 1;
  record.loadEnabled = 1;
  record.selectNormalColour = 0x112233;
  record.selectFocusColour = 0x445566;
  record.selectModeKind = 2;
  record.selectModeValue1 = 10;
  record.selectModeValue2 = 20;
  record.selectPositionLayer = 12;
  record.selectPositionX = 30;
  record.selectPositionY = 40;
  record.selectPositionStepX = 5;
  record.selectPositionStepY = 33;
  record.selectChosenNormalColour = 0x777777;
  record.selectChosenFocusColour = 0x888888;
  record.tteRegister = 4321;
  const uint32_t now = platform::TimeGetTime();
  record.scriptTimers[0] = static_cast<int32_t>(now - 5000);  // started 5 s ago
  record.scriptTimers[3] = static_cast<int32_t>(now - 60000);
  sound::SetPendingVoiceNames(context, std::string("v001.ogg\tv002.ogg"));
}

void BuildLayers(Game& game) {
  LoadedLayer(game, 0, "bg.bmp");
  graphics::GraphicLayer* paired = game.manager->CreateLayer(3);
  (void)paired->LoadGraphicPair("small.bmp", "mask.bmp");
  paired->MoveTo(100, 50);
  paired->visible = 1;
  paired->SetTransmittance(300);
  graphics::GraphicLayer* scaled = LoadedLayer(game, 5, "chara.mvg", 300, 200);
  scaled->SetScaleCentre(10, 5);
  scaled->SetScale(2.0, 1.5);
  graphics::GraphicLayer* turned = LoadedLayer(game, 6, "small.bmp", 420, 300);
  turned->SetRotationCentre(50, 40);
  turned->SetRotation(250);
  LoadedLayer(game, 7, "small.bmp", 20, 380)->visible = 0;
  graphics::GraphicLayer* filter = game.manager->CreateLayer(20);
  (void)filter->graphic.SetKind(graphics::SurfaceKind::FilterSepia);
  filter->visible = 1;
  graphics::GraphicLayer* text = game.manager->FindLayer(10);
  text->MoveTo(30, 370);
  text->textRect = {12, 6, 580, 80};
  text->cursorX = 130;
  text->cursorY = 29;
  text->fontSlot = 3;
  text->textColour = 0x00FFEE;
  text->shadowColour = 0x101010;
  text->borderColour = 0x202020;
  text->keyWaitIconPlacement = 2;
  text->keyWaitIconOffsetX = 4;
  text->keyWaitIconOffsetY = -2;
}

void BuildSprites(Game& game) {
  LoadedLayer(game, 0, "bg.bmp");
  graphics::GraphicLayer* source = LoadedLayer(game, 2, "chara.mvg");
  source->visible = 0;
  graphics::GraphicLayer* sprites = game.manager->CreateLayer(8);
  sprites->MoveTo(40, 60);
  sprites->visible = 1;
  auto add = [&](std::unique_ptr<graphics::Sprite> sprite) {
    sprite->kind = graphics::SpriteKind::Image;
    ASSERT_TRUE(sprites->AttachSprite(std::move(sprite)));
  };
  auto looping = std::make_unique<graphics::Sprite>();
  ASSERT_TRUE(looping->SetFromCharacter(source, 0, 10, 10, 2, 1));
  add(std::move(looping));
  auto once = std::make_unique<graphics::Sprite>();
  ASSERT_TRUE(once->SetFromCharacter(source, 0, 60, 10, 104, 1));
  add(std::move(once));
  auto still = std::make_unique<graphics::Sprite>();
  ASSERT_TRUE(still->SetFromCharacter(source, 1, 110, 10, 0, 1));
  still->createdByScript = 1;
  still->scriptSpriteNumber = 4;
  still->id = 9;
  add(std::move(still));
  const std::vector<graphics::CharacterFrame> list = {{48, 0, 16, 16, 70, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 1},
                                                      {32, 0, 16, 16, 0, 0, 0, 0}};
  auto listed = std::make_unique<graphics::Sprite>();
  ASSERT_TRUE(listed->SetFrameList(&source->graphic, 10, 60, 3, 1, list));
  add(std::move(listed));
  auto hidden = std::make_unique<graphics::Sprite>();
  ASSERT_TRUE(hidden->SetFromCharacter(source, 1, 200, 200, 0, 0));
  add(std::move(hidden));
  (void)game.manager->Tick(250);  // the animations are part way through their frames
}

void BuildSounds(Game& game) {
  sound::SoundManager& sounds = *game.context->soundManager;
  sound::SoundObject* music = sounds.CreateSound(1);
  music->SetName("music.ogg");
  (void)music->Play(sound::PlayMode::Looping);
  sound::SoundObject* quiet = sounds.CreateSound(9);
  quiet->SetName("wind.wav");
  (void)quiet->SetVolume(500);
  (void)quiet->Play(sound::PlayMode::Looping);
  sound::SoundObject* named = sounds.CreateSound(30);
  named->SetName("later.wav");
  sound::SoundObject* list = sounds.CreateSound(31);
  list->SetName("a.wav\tb.wav");
  list->loopBackIndex = 1;
}

script::CompiledScript ScriptOf(const ScriptWriter& writer) { return writer.Script(); }

void BuildFrames(Game& game) {
  script::ScriptContext& context = *game.context;
  ScriptWriter bottom;
  bottom.Call("Wait", {ScriptArg::Int(10)})
      .Label("again")
      .Assign(ScriptArg::Local(0), {ScriptArg::Int(5)})
      .Call("ScriptCall", {ScriptArg::Text("menu.mvs")})
      .Call("Wait", {ScriptArg::Local(1)});
  script::ScriptFrame* first = context.PushFrame();
  script::CompiledScript firstScript = ScriptOf(bottom);
  const uint32_t firstCount = static_cast<uint32_t>(firstScript.CodeCount());
  first->Adopt("start.mvs", std::move(firstScript), core::seenTextStore.GetBlock("start.mvs", firstCount), firstCount);
  first->pc = 7;
  first->nextPc = 10;
  first->locals[0].type = script::LocalVariable::Integer;
  first->locals[0].value = 5;
  first->locals[1].type = script::LocalVariable::Text;
  first->locals[1].text = "\x82\xa0 text";

  ScriptWriter menu;
  menu.Call("Random", {ScriptArg::Int(3)}).Target(ScriptArg::Flag(2)).Call("Random", {ScriptArg::Int(9)});
  script::ScriptFrame* top = context.PushFrame();
  script::CompiledScript topScript = ScriptOf(menu);
  const uint32_t topCount = static_cast<uint32_t>(topScript.CodeCount());
  top->Adopt("menu.mvs", std::move(topScript), core::seenTextStore.GetBlock("menu.mvs", topCount), topCount);
  top->pc = 4;
  top->nextPc = 4;
  top->pendingTarget = 3;
  top->pendingAssignment = 1;
  top->frameSkipMode = 2;
  top->subMenuEnabled = 1;
  top->selectId = 4;
  top->selectIdSet = 1;
}

void BuildParticles(Game& game) {
  graphics::ParticleState& particles = graphics::particleState;
  particles.mode = graphics::ParticleMode::Snow;
  particles.spawnInterval = 50;
  particles.spawnCountdown = 20;
  particles.spawnLeft = 10;
  particles.spawnTop = 0;
  particles.spawnRight = 630;
  particles.spawnBottom = 470;
  particles.layers[0] = 30;
  particles.layers[1] = 31;
  graphics::EngineLockHold hold(graphics::engineLock);
  ASSERT_TRUE(graphics::particleSurface.LoadFile("chara.mvg"));
}

const Scene Scenes[] = {
    {"variables and settings", [] { core::systemRecord.saveDataIntoKeyWaitIconNumber = 1; }, BuildVariables},
    {"layers", [] {}, BuildLayers},
    {"sprites with animation", [] {}, BuildSprites},
    {"sounds", [] {}, BuildSounds},
    {"frames", [] {}, BuildFrames},
    {"particles", [] {}, BuildParticles},
    {"everything at once", [] { core::systemRecord.saveDataIntoKeyWaitIconNumber = 1; },
     [](Game& game) {
       BuildVariables(game);
       BuildSprites(game);
       BuildSounds(game);
       BuildFrames(game);
       BuildParticles(game);
     }},
};

// The player goes on after saving: a bit of everything changes.
void PlayOn(Game& game) {
  script::ScriptContext& context = *game.context;
  context.Flag[0] = 1000;
  context.Flag[77] = 1;
  context.String.Set(0, "changed");
  context.String.Set(9, "new");
  context.cdTrack = 0;
  LoadedLayer(game, 44, "small.bmp", 5, 5);
  if (graphics::GraphicLayer* background = game.manager->FindLayer(0)) background->MoveTo(-30, 12);
  game.manager->DeleteLayer(8);
  (void)game.manager->Tick(1000);
  sound::SoundObject* other = context.soundManager->CreateSound(60);
  other->SetName("other.wav");
  (void)other->Play(sound::PlayMode::Looping);
  context.PushFrame()->Adopt("other.mvs", ScriptOf(ScriptWriter().Call("Wait")), nullptr, 0);
  graphics::particleState.mode = graphics::ParticleMode::Petals;
  core::systemRecord.scriptTimers[0] = 0;
  core::systemRecord.saveEnabled = 0;
  sound::SetPendingVoiceNames(context, std::nullopt);
}

// The image with its timers blanked (they count from the moment of saving).
std::vector<uint8_t> WithoutTimers(std::vector<uint8_t> file, size_t headerOffset) {
  const size_t timers = headerOffset + offsetof(save::StateImageHeader, timers);
  std::fill(file.begin() + static_cast<ptrdiff_t>(timers),
            file.begin() + static_cast<ptrdiff_t>(timers + sizeof(save::StateImageHeader::timers)), 0);
  return file;
}

class StateImageRoundTrip : public testing::TestWithParam<Scene> {
 protected:
  GameFolder folder;
};

TEST_P(StateImageRoundTrip, LoadsBackIntoTheSameGameAfterItPlayedOn) {
  const Scene& scene = GetParam();
  Game game;
  scene.configure();
  scene.build(game);
  const std::vector<uint8_t> file = SaveState(*game.context);
  const std::string state = DescribeState(*game.context);
  const std::vector<uint32_t> picture = ComposedPicture(*game.manager);
  (void)game.manager->Tick(130);
  const std::vector<uint32_t> later = ComposedPicture(*game.manager);

  PlayOn(game);
  std::string error;
  ASSERT_TRUE(game.context->ReadStateImage(file, 72, error)) << error;
  EXPECT_EQ(DescribeState(*game.context), state);
  EXPECT_EQ(PictureDifference(picture, ComposedPicture(*game.manager)), "");
  (void)game.manager->Tick(130);
  EXPECT_EQ(PictureDifference(later, ComposedPicture(*game.manager)), "") << "the animations go on as they would have";
}

TEST_P(StateImageRoundTrip, LoadsBackIntoANewGame) {
  const Scene& scene = GetParam();
  std::vector<uint8_t> file;
  std::string state;
  std::vector<uint32_t> picture;
  {
    Game game;
    scene.configure();
    scene.build(game);
    file = SaveState(*game.context, 1000);
    state = DescribeState(*game.context);
    picture = ComposedPicture(*game.manager);
  }
  Game game;
  scene.configure();
  std::string error;
  ASSERT_TRUE(game.context->ReadStateImage(file, 1000, error)) << error;
  EXPECT_EQ(DescribeState(*game.context), state);
  EXPECT_EQ(PictureDifference(picture, ComposedPicture(*game.manager)), "");
  EXPECT_EQ(WithoutTimers(SaveState(*game.context, 1000), 1000), WithoutTimers(file, 1000))
      << "the loaded state is saved again byte for byte";
}

INSTANTIATE_TEST_SUITE_P(Scenes, StateImageRoundTrip, testing::ValuesIn(Scenes),
                         [](const testing::TestParamInfo<Scene>& info) {
                           std::string name = info.param.what;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
}  // namespace savetest
