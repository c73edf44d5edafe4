// Loading a state image: damaged and hostile images refused whole with the game untouched, and what the
// loader makes of the saved state where it cannot or must not take it as it is.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/text_sprite_hooks.h"
#include "save/state_image.h"
#include "sound/silenced_sounds.h"
#include "state_scene.h"
#include "window/transition_layer.h"

namespace savetest {
namespace {

// SaveState also puts 72 filler bytes first by default, so every image built here starts at this
// offset; the record offsets, as Locate uses them, count from the start of the whole file.
constexpr size_t Lead = 72;  // the state image starts after a slot file's header

// Copies sizeof(T) bytes out with memcpy, so a record at any alignment can be read. Nothing checks
// the range, so offset + sizeof(T) must lie within the file.
template <typename T>
T At(const std::vector<uint8_t>& file, size_t offset) {
  T value;
  std::memcpy(&value, file.data() + offset, sizeof(T));
  return value;
}

// Writes the bytes of value back in place without growing the file; the same range precondition as
// At holds.
template <typename T>
void Put(std::vector<uint8_t>& file, size_t offset, const T& value) {
  std::memcpy(file.data() + offset, &value, sizeof(T));
}

// Where the records of an image lie.
struct Places {
  // A copy read before any damage, so a case that uses its offsets still sees the undamaged values
  // after it changes the header in the file.
  save::StateImageHeader header;
  // The start offset of each record, in the order its chain leads through them.
  std::vector<size_t> sounds, layers, frames;
  // sprites[i] lists the sprite records of layers[i], so the two vectors have the same length.
  std::vector<std::vector<size_t>> sprites;  // per layer
};

// Walks the three chains of an undamaged image: sound records linked by nextOffset, layer records
// linked by endOffset with each layer's sprite records back to back from firstSpriteOffset, and
// frame records linked by endOffset. It trusts every count and offset, so it must run before a
// case damages the file.
Places Locate(const std::vector<uint8_t>& file) {
  Places places;
  places.header = At<save::StateImageHeader>(file, Lead);
  size_t at = places.header.firstSoundOffset;
  for (int32_t i = 0; i < places.header.soundCount; ++i, at = At<sound::SoundSaveRecord>(file, at).nextOffset)
    places.sounds.push_back(at);
  at = places.header.firstLayerOffset;
  for (int32_t i = 0; i < places.header.layerCount; ++i) {
    const auto layer = At<graphics::LayerSaveRecord>(file, at);
    places.layers.push_back(at);
    std::vector<size_t> sprites;
    // Sprite k sits k record sizes past the first: with firstSpriteOffset 1000, sprite 2 is at
    // 1000 + 2 × sizeof(SpriteSaveRecord).
    for (int32_t k = 0; k < layer.spriteCount; ++k) sprites.push_back(layer.firstSpriteOffset + k * sizeof(graphics::SpriteSaveRecord));
    places.sprites.push_back(sprites);
    // The next layer record starts at this layer's end offset, past its sprite records.
    at = layer.endOffset;
  }
  at = places.header.firstFrameOffset;
  for (int32_t i = 0; i < places.header.frameCount; ++i, at = At<script::FrameSaveRecord>(file, at).endOffset)
    places.frames.push_back(at);
  return places;
}

// The first layer record holding sprites, and its first sprite record.
size_t FirstSpritedLayer(const Places& places) {
  // Returns an index into places.layers and places.sprites, not a file offset; callers look up the
  // layer record or its first sprite record themselves.
  for (size_t i = 0; i < places.layers.size(); ++i)
    if (!places.sprites[i].empty()) return i;
  // Marks the test failed but lets it go on, with index 0 as the answer.
  ADD_FAILURE() << "no layer with sprites";
  return 0;
}

// Read, change, write back: the change works on a full copy of the record, so the fields it leaves
// alone keep their saved bytes.
template <typename Record, typename Change>
void Edit(std::vector<uint8_t>& file, size_t offset, Change change) {
  auto record = At<Record>(file, offset);
  change(record);
  Put(file, offset, record);
}

// The header always sits at Lead, right after the filler SaveState writes.
void EditHeader(std::vector<uint8_t>& file, const std::function<void(save::StateImageHeader&)>& change) {
  Edit<save::StateImageHeader>(file, Lead, change);
}

struct HostileCase {
  const char* what;
  // Gets the file to damage and the places located in it before any damage.
  std::function<void(std::vector<uint8_t>&, const Places&)> damage;
  const char* reason;  // a part of the refusal's reason
};

using graphics::LayerSaveRecord;
using graphics::SpriteSaveRecord;
using save::StateImageHeader;
using script::FrameSaveRecord;
using sound::SoundSaveRecord;

// Each case damages one thing in an image holding variables, sprites, sounds and frames. The scene
// builders supply the records the cases index: four sound records, two frame records and at least
// two layer records.
const HostileCase HostileCases[] = {
    {"cut short inside the header", [](auto& file, auto&) { file.resize(Lead + 100); }, "header"},
    {"cut short before the records", [](auto& file, auto& places) { file.resize(places.layers[0]); }, "outside"},
    {"Flag table outside the file",
     [](auto& file, auto&) { EditHeader(file, [&](StateImageHeader& h) { h.flagOffset = static_cast<uint32_t>(file.size()) - 16; }); },
     "Flag"},
    {"String index outside the file",
     [](auto& file, auto&) { EditHeader(file, [&](StateImageHeader& h) { h.stringIndexOffset = static_cast<uint32_t>(file.size()) - 8; }); },
     "String"},
    {"a String text running past the end",
     [](auto& file, auto& places) {
       // Overwrites the first String index entry with one that starts 4 bytes before the end of
       // the file yet is 100 bytes long, so its text would run 96 bytes past the end.
       Put(file, places.header.stringIndexOffset, save::StringIndexEntry{static_cast<uint32_t>(file.size()) - 4, 100});
     },
     "String"},
    {"every String entry on the same megabyte",
     [](auto& file, auto& places) {
       // Each entry is inside the file; together they ask for far more than the file holds.
       for (uint32_t i = 0; i < 65536; ++i)
         Put(file, places.header.stringIndexOffset + i * 8,
             save::StringIndexEntry{Lead + 4, static_cast<uint32_t>(places.header.stringIndexOffset - Lead - 8)});
     },
     "String"},
    {"a negative number of sounds",
     [](auto& file, auto&) { EditHeader(file, [](StateImageHeader& h) { h.soundCount = -1; }); }, "negative"},
    {"sound records that lead back",
     [](auto& file, auto& places) {
       // The first sound record's next offset now names itself, so a walk of the chain would never
       // move on; the loader must refuse offsets that do not lead forward.
       Edit<SoundSaveRecord>(file, places.sounds[0], [&](SoundSaveRecord& r) { r.nextOffset = static_cast<uint32_t>(places.sounds[0]); });
     },
     "forward"},
    {"a sound name outside the file",
     [](auto& file, auto& places) {
       // The second sound record claims a name of 0x7FFFFFFF bytes, far more than the file holds.
       Edit<SoundSaveRecord>(file, places.sounds[1], [&](SoundSaveRecord& r) { r.nameLength = 0x7FFFFFFF; });
     },
     "sound"},
    {"more sounds than records",
     [](auto& file, auto&) { EditHeader(file, [](StateImageHeader& h) { h.soundCount = 1000000; }); }, "sound"},
    {"layer records that lead back",
     [](auto& file, auto& places) {
       // The second layer record's end offset points back at the first layer record.
       Edit<LayerSaveRecord>(file, places.layers[1], [&](LayerSaveRecord& r) { r.endOffset = static_cast<uint32_t>(places.layers[0]); });
     },
     "forward"},
    {"more sprites than a layer holds",
     [](auto& file, auto& places) {
       // BuildSprites puts sprites on layer 8 alone, so FirstSpritedLayer finds that layer here
       // and in the sprite cases below; its sprite count becomes 1001.
       Edit<LayerSaveRecord>(file, places.layers[FirstSpritedLayer(places)], [](LayerSaveRecord& r) { r.spriteCount = 1001; });
     },
     "more sprites"},
    {"sprite records outside the file",
     [](auto& file, auto& places) {
       // Moves the start of the layer's sprite records to 20 bytes before the end of the file.
       Edit<LayerSaveRecord>(file, places.layers[FirstSpritedLayer(places)],
                             [&](LayerSaveRecord& r) { r.firstSpriteOffset = static_cast<uint32_t>(file.size()) - 20; });
     },
     "sprite record"},
    {"a sprite record of no size",
     [](auto& file, auto& places) {
       // The first sprite record of layer 8 claims a size of 0, which the loader must refuse.
       Edit<SpriteSaveRecord>(file, places.sprites[FirstSpritedLayer(places)][0], [](SpriteSaveRecord& r) { r.recordSize = 0; });
     },
     "sprite record"},
    {"a frame list outside the file",
     [](auto& file, auto& places) {
       // A frame list of 0x40000000 bytes cannot fit in an image of this size.
       Edit<SpriteSaveRecord>(file, places.sprites[FirstSpritedLayer(places)][0], [](SpriteSaveRecord& r) { r.dataLength = 0x40000000; });
     },
     "frame list"},
    {"a frame index outside the frame list",
     [](auto& file, auto& places) {
       // Sets frame index 4 on the first sprite record of layer 8; the case expects that index to
       // lie outside the sprite's saved frame list.
       Edit<SpriteSaveRecord>(file, places.sprites[FirstSpritedLayer(places)][0], [](SpriteSaveRecord& r) { r.frameIndex = 4; });
     },
     "frame index"},
    {"a graphic of no known kind",
     [](auto& file, auto& places) { Edit<LayerSaveRecord>(file, places.layers[0], [](LayerSaveRecord& r) { r.surfaceKind = 7; }); },
     "kind"},
    {"a scale that is not a number",
     [](auto& file, auto& places) { Edit<LayerSaveRecord>(file, places.layers[0], [](LayerSaveRecord& r) { r.scaleX = NAN; }); },
     "not a number"},
    {"a layer's file name outside the file",
     [](auto& file, auto& places) {
       // The colour file name's offset is set to the file's size, the first byte past its end.
       Edit<LayerSaveRecord>(file, places.layers[0], [&](LayerSaveRecord& r) { r.colourNameOffset = static_cast<uint32_t>(file.size()); });
     },
     "file name"},
    {"a frame's script naming records that do not exist",
     [](auto& file, auto& places) {
       const auto frame = At<FrameSaveRecord>(file, places.frames[0]);
       // Overwrites the first code word of the first saved frame with 5000, so the stored script
       // refers to records it does not hold and must fail validation.
       Put<int32_t>(file, frame.codeOffset, 5000);
     },
     "does not validate"},
    {"a frame's script outside the file",
     [](auto& file, auto& places) { Edit<FrameSaveRecord>(file, places.frames[1], [](FrameSaveRecord& r) { r.poolLength = 0x10000000; }); },
     "outside"},
    {"more locals than a script may have",
     [](auto& file, auto& places) { Edit<FrameSaveRecord>(file, places.frames[0], [](FrameSaveRecord& r) { r.localCount = 0x7FFFFFFF; }); },
     "locals"},
    {"a local's text outside the file",
     [](auto& file, auto& places) {
       const auto frame = At<FrameSaveRecord>(file, places.frames[0]);
       // Replaces the second entry of the first saved frame's locals table; the case expects the
       // new entry's text to lie outside the file.
       Put(file, frame.localsOffset + sizeof(script::LocalSaveEntry), script::LocalSaveEntry{2, 0x7FFFFFF0, 64});
     },
     "local"},
    {"a frame whose script is not stored and cannot be found",
     [](auto& file, auto& places) {
       // A code count of 0 means the frame's script is not stored, so the loader looks for it by
       // name; the game folder holds no .mvs files, so that search fails.
       Edit<FrameSaveRecord>(file, places.frames[0], [](FrameSaveRecord& r) { r.codeCount = 0; });
     },
     "cannot be loaded"},
    {"frame records that lead back",
     [](auto& file, auto& places) {
       // The first frame record's end offset now names its own start.
       Edit<FrameSaveRecord>(file, places.frames[0], [&](FrameSaveRecord& r) { r.endOffset = static_cast<uint32_t>(places.frames[0]); });
     },
     "forward"},
    {"a cursor name outside the file",
     [](auto& file, auto&) { EditHeader(file, [](StateImageHeader& h) { h.selectCursorLength = 0x7FFFFFFF; }); }, "text"},
};

// The folder member writes the game's pictures into the working directory before each case runs.
class HostileStateImage : public testing::TestWithParam<HostileCase> {
 protected:
  GameFolder folder;
};

// The image comes from one game and is loaded into another built differently, so any part of the
// image taken before the refusal would change the described state or the composed picture.
TEST_P(HostileStateImage, IsRefusedWholeAndTheGameGoesOnAsItWas) {
  std::vector<uint8_t> file;
  {
    Game saved;
    BuildVariables(saved);
    BuildSprites(saved);
    BuildSounds(saved);
    BuildFrames(saved);
    // Ending the scope destroys the saved game, whose destructor resets the shared state before
    // the target game is made.
    file = SaveState(*saved.context);
  }
  // Locate(file) is evaluated as an argument before damage runs, so the places always describe the
  // undamaged image.
  GetParam().damage(file, Locate(file));

  Game game;
  BuildLayers(game);
  BuildSounds(game);
  // The saved game left Flag[3] at 0, so if the loader cleared or replaced the variables, this
  // value would vanish from the description.
  game.context->Flag[3] = 33;
  // Snapshots taken before the load; after the refusal both must match exactly.
  const std::string state = DescribeState(*game.context);
  const std::vector<uint32_t> picture = ComposedPicture(*game.manager);
  std::string error;
  EXPECT_FALSE(game.context->ReadStateImage(file, Lead, error));
  // The reason is matched as a substring, so the loader's message may say more around it.
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  EXPECT_EQ(DescribeState(*game.context), state);
  EXPECT_EQ(PictureDifference(picture, ComposedPicture(*game.manager)), "");
}

// Names each case after what, with each character that is not a letter or digit turned into '_' as
// gtest names need: "cut short inside the header" becomes cut_short_inside_the_header. The
// unsigned char cast keeps isalnum defined for bytes above 127.
INSTANTIATE_TEST_SUITE_P(Cases, HostileStateImage, testing::ValuesIn(HostileCases),
                         [](const testing::TestParamInfo<HostileCase>& info) {
                           std::string name = info.param.what;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

class StateImageLoading : public testing::Test {
 protected:
  // Saves the state of a game built by `build` and loads it into a new game prepared by `prepare`.
  void SaveAndLoad(const std::function<void(Game&)>& build, const std::function<void(Game&)>& prepare = {}) {
    std::vector<uint8_t> file;
    {
      Game saved;
      build(saved);
      file = SaveState(*saved.context);
    }
    // Destroys the previous loaded game first, so its teardown, shared resets included, ends
    // before the new game is built rather than after it.
    loaded.reset();
    loaded = std::make_unique<Game>();
    if (prepare) prepare(*loaded);
    std::string error;
    // error receives the loader's reason, printed if the load fails.
    ASSERT_TRUE(loaded->context->ReadStateImage(file, Lead, error)) << error;
  }
  graphics::GraphicLayer& Layer(int32_t number) {
    graphics::GraphicLayer* layer = loaded->manager->FindLayer(number);
    EXPECT_NE(layer, nullptr) << "layer " << number;
    return *layer;
  }

  GameFolder folder;
  // Declared after folder, so it is destroyed first, while the game folder still exists.
  std::unique_ptr<Game> loaded;
};

TEST_F(StateImageLoading, TimersKeepTheirElapsedTimeAndAnUnstartedOneStaysUnstarted) {
  // The timer had run 5 s when the save began; after the load it has run that and at most the time the
  // save and the load took, however slow the machine.
  uint32_t setAt = 0;
  SaveAndLoad([&](Game&) {
    // Taken inside build, before the save starts.
    setAt = platform::TimeGetTime();
    // Timer 2 started 5000 ms before setAt. The new game's constructor zeroes all timers, so a
    // nonzero value after the load can only have come from the image.
    core::systemRecord.scriptTimers[2] = static_cast<int32_t>(setAt - 5000);
  });
  const uint32_t now = platform::TimeGetTime();
  const int64_t elapsed = script::TimerElapsed(core::systemRecord.scriptTimers[2], now);
  EXPECT_GE(elapsed, 5000);
  // now - setAt is unsigned, so it stays right even if the clock wrapped in between; if the save
  // and load took 30 ms, elapsed must lie in 5000 to 5030.
  EXPECT_LE(elapsed, 5000 + int64_t{now - setAt});
  // A start of 0 marks a timer never started.
  for (int i : {0, 1, 3, 15}) EXPECT_EQ(core::systemRecord.scriptTimers[static_cast<size_t>(i)], 0) << "timer " << i;
}

// The sprite's character comes from a surface no layer owns, so the image has no layer to point it
// at.
TEST_F(StateImageLoading, ASpriteThatShowedNoLayersGraphicShowsNothingAndMakesNoLayer) {
  graphics::Surface ownPicture;
  ASSERT_TRUE(ownPicture.LoadFile("chara.mvg"));
  SaveAndLoad([&](Game& game) {
    auto sprite = std::make_unique<graphics::Sprite>();
    ASSERT_TRUE(sprite->SetFromCharacter(&ownPicture, 0, 5, 5, 2, 1));  // like the key-wait icon
    sprite->kind = graphics::SpriteKind::Image;
    ASSERT_TRUE(game.manager->FindLayer(10)->AttachSprite(std::move(sprite)));
  });
  graphics::GraphicLayer& text = Layer(10);
  ASSERT_EQ(text.SpriteCount(), 1);
  EXPECT_EQ(text.sprites[0]->surface, nullptr);
  EXPECT_EQ(text.sprites[0]->FrameCount(), 0);
  // Nor may the load make a layer to hold that picture.
  EXPECT_EQ(loaded->manager->FindLayer(-1), nullptr);
}

// A renderer of text sprites that gives each one a picture of its own, as the font slots do.
void RenderIntoOwnSurface(graphics::Sprite& sprite) {
  // Each text sprite gets its own 24 × 24 surface; a failed ASSERT returns from here and leaves
  // the sprite without one.
  auto surface = std::make_shared<graphics::Surface>();
  ASSERT_TRUE(surface->Create(24, 24));
  sprite.OwnSurface(surface);
  sprite.width = sprite.height = 24;
  sprite.sourceRect = {0, 0, 24, 24};
}

TEST_F(StateImageLoading, ATextSpritesTextIsNeverReadAsFrames) {
  // Installed as the first two hooks and left in place through the load, so the text sprite the
  // loader makes is rendered through them too.
  graphics::SetTextSpriteHooks({&RenderIntoOwnSurface, &RenderIntoOwnSurface, nullptr, nullptr});
  // 64 bytes of text: two frames' worth, were they taken for frames.
  const std::string text(64, 'A');
  SaveAndLoad([&](Game& game) { ASSERT_NE(game.manager->FindLayer(10)->AddTextSprite(text, 0, 0xFFFFFF, 3, 4, 2, -1, -1), nullptr); });
  // Restored only after SaveAndLoad, for the reason above, so later tests get the default hooks.
  graphics::SetTextSpriteHooks({});
  graphics::GraphicLayer& layer = Layer(10);
  ASSERT_EQ(layer.SpriteCount(), 1);
  const graphics::Sprite& sprite = *layer.sprites[0];
  EXPECT_EQ(sprite.kind, graphics::SpriteKind::Text);
  EXPECT_EQ(sprite.text, text);
  // This surface came from the hook during the load.
  EXPECT_NE(sprite.surface, nullptr);
  // Zero frames shows the 64 text bytes were not taken for frame records.
  EXPECT_EQ(sprite.FrameCount(), 0);
}

TEST_F(StateImageLoading, AGraphicKindWithoutThePlanesItNeedsIsLowered) {
  SaveAndLoad(
      [](Game& game) {
        LoadedLayer(game, 4, "chara.mvg");                               // Alpha, with its alpha plane
        (void)game.manager->CreateLayer(5)->graphic.SetKind(graphics::SurfaceKind::Empty);
        // This picture has no file, so a load cannot read its pixels back.
        graphics::GraphicLayer* copied = game.manager->CreateLayer(6);  // a picture made in place, no file
        ASSERT_TRUE(copied->graphic.Create(8, 8));
        ASSERT_TRUE(copied->graphic.CreateAlphaPlane());
        ASSERT_TRUE(copied->graphic.SetKind(graphics::SurfaceKind::Add));
      },
      [&](Game&) {
        // The game's picture has lost its alpha image since the save.
        folder.Write("chara.mvg", MakeMvg({.colour = GradientBmp(64, 32, 0)}));
      });
  // prepare rewrote chara.mvg with a colour image only, before the load, so the alpha plane the
  // Alpha kind needs cannot be reloaded.
  EXPECT_EQ(Layer(4).graphic.Kind(), graphics::SurfaceKind::Opaque) << "an alpha blend without an alpha plane";
  // Layer 6 had no file, so no pixels come back and its Add kind falls to Empty.
  EXPECT_EQ(Layer(6).graphic.Kind(), graphics::SurfaceKind::Empty) << "a pixel kind without pixels";
}

// A spawn interval of 0 or below means no particle could ever appear, so such a mode loads as Off,
// while the interval itself is kept as saved.
TEST_F(StateImageLoading, ParticlesThatCouldNeverSpawnComeBackOff) {
  struct Case {
    graphics::ParticleMode mode;
    int32_t interval;
    graphics::ParticleMode loaded;
  };
  for (const Case& c : {Case{graphics::ParticleMode::Snow, 40, graphics::ParticleMode::Snow},
                        Case{graphics::ParticleMode::Petals, 0, graphics::ParticleMode::Off},
                        Case{graphics::ParticleMode::Snow, -5, graphics::ParticleMode::Off}}) {
    SCOPED_TRACE(c.interval);
    // Each pass builds two new games whose constructors and destructors reset the particle state,
    // so no case sees the one before it.
    SaveAndLoad([&](Game&) {
      graphics::particleState.mode = c.mode;
      graphics::particleState.spawnInterval = c.interval;
    });
    EXPECT_EQ(graphics::particleState.mode.load(), c.loaded);
    EXPECT_EQ(graphics::particleState.spawnInterval.load(), c.interval);
  }
}

TEST_F(StateImageLoading, LayersTheGameKeepsOutOfSavesStayAsTheyAre) {
  auto configure = [] {
    core::systemRecord.saveDataWithoutGraphicLayer = {30};
    core::systemRecord.saveDataWithoutGraphicTransmittance = {31};
  };
  SaveAndLoad(
      [&](Game& game) {
        // ResetShared, run in each Game's constructor and destructor, clears both lists, so they
        // must be set again inside build and inside prepare.
        configure();
        LoadedLayer(game, 30, "bg.bmp", 1, 2);
        LoadedLayer(game, 31, "bg.bmp", 3, 4)->SetTransmittance(800);
      },
      [&](Game& game) {
        configure();
        LoadedLayer(game, 30, "small.bmp", 70, 80)->SetTransmittance(100);
        LoadedLayer(game, 31, "small.bmp", 90, 10)->SetTransmittance(250);
      });
  // Layer 30 is on the no-graphic-layer list, so the loaded game keeps its own picture, position
  // and transmittance.
  EXPECT_EQ(Layer(30).graphic.ColourFileName(), "small.bmp");
  EXPECT_EQ(Layer(30).x, 70);
  EXPECT_EQ(Layer(30).transmittance, 100);
  EXPECT_EQ(Layer(31).graphic.ColourFileName(), "bg.bmp") << "everything but the transmittance is loaded";
  EXPECT_EQ(Layer(31).x, 3);
  // Layer 31 is on the transmittance list, so only its transmittance stays as the new game had it.
  EXPECT_EQ(Layer(31).transmittance, 250);
}

TEST_F(StateImageLoading, TheOldPictureOfATransitionUnderWayIsNotSaved) {
  SaveAndLoad([&](Game& game) {
    LoadedLayer(game, 5, "bg.bmp");
    LoadedLayer(game, window::TransitionLayerNumber, "small.bmp");
  });
  EXPECT_EQ(Layer(5).graphic.ColourFileName(), "bg.bmp");
  EXPECT_EQ(loaded->manager->FindLayer(window::TransitionLayerNumber), nullptr)
      << "a load shows the saved scene, not the picture it was leaving";
}

TEST_F(StateImageLoading, ASoundOnItsWayOutOrSilencedIsNotPlayedAgain) {
  SaveAndLoad([](Game& game) {
    sound::SoundManager& sounds = *game.context->soundManager;
    sound::SoundObject* fading = sounds.CreateSound(2);
    fading->SetName("fading.wav");
    (void)fading->Play(sound::PlayMode::Looping);
    (void)fading->SetVolume(900);
    // A looping sound at volume 900 fading down to 100 and set to stop when the fade ends.
    fading->StartFade(100, sound::FadeEnd::Stop, -1.0);
    sound::SoundObject* silenced = sounds.CreateSound(3);
    silenced->SetName("silenced.wav");
    (void)silenced->Play(sound::PlayMode::Looping);
    sound::SoundObject* leaving = sounds.CreateSound(4);
    leaving->SetName("leaving.wav");
    // Sound 4 is never played and is marked to be deleted when finished.
    leaving->deleteWhenFinished = 1;
    // Sound 3 is silenced after it started, and the silence stays on through the load.
    sound::SetSoundSilenced(3, 1);
  });
  // ResetShared does not touch silenced sounds, so the test clears sound 3 itself.
  sound::SetSoundSilenced(3, 0);
  sound::SoundManager& sounds = *loaded->context->soundManager;
  sound::SoundObject* fading = sounds.FindSound(2);
  ASSERT_NE(fading, nullptr);
  EXPECT_EQ(fading->playing, 0);
  // The fade is taken as finished: the sound is stopped and at its target volume.
  EXPECT_EQ(fading->volume, 100) << "the fade's target";
  sound::SoundObject* silenced = sounds.FindSound(3);
  ASSERT_NE(silenced, nullptr);
  EXPECT_EQ(silenced->looping, 1);
  // Sound 3 keeps its looping setting but is not started again.
  EXPECT_EQ(silenced->playing, 0);
  // A sound marked to be deleted when finished is not brought back.
  EXPECT_EQ(sounds.FindSound(4), nullptr);
}

TEST_F(StateImageLoading, AFrameSavedWithoutItsScriptLoadsItByNameAndFindsAnInstructionHead) {
  // The script as it was saved: the frame stands at the second Wait (word 3).
  ScriptWriter before;
  before.Call("Wait", {ScriptArg::Int(1)}).Call("Wait", {ScriptArg::Int(2)}).Call("Random");
  // The script as the game ships it now: word 3 is the last argument of a longer first instruction.
  struct Case {
    const char* what;
    ScriptWriter now;
    int32_t pc;
  };
  // With a label after the longer Wait, word 4 is a head; with an assignment target after it, the
  // loader falls back to word 0, where the first Wait starts.
  Case cases[] = {{"a label follows", {}, 4}, {"an assignment target follows", {}, 0}};
  cases[0].now.Call("Wait", {ScriptArg::Int(1), ScriptArg::Int(5)}).Label("here").Call("Random");
  cases[1].now.Call("Wait", {ScriptArg::Int(1), ScriptArg::Int(5)}).Target(ScriptArg::Flag(2)).Call("Random");
  // ResetShared clears this setting in each Game, so build and prepare both set it; with it on,
  // the frame is saved without its script.
  auto configure = [] { core::systemRecord.saveDataWithoutScriptData = 1; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written before the save, so the load finds this version by name.
    folder.Write("scene.mvs", c.now.Image());
    SaveAndLoad(
        [&](Game& game) {
          configure();
          script::ScriptFrame* frame = game.context->PushFrame();
          // No read-mark block is given here; the check on seenMarks below shows the loader
          // supplies one.
          frame->Adopt("scene.mvs", before.Script(), nullptr, 0);
          frame->pc = 3;
          // nextPc must come back as saved even when pc moves.
          frame->nextPc = 6;
        },
        [&](Game&) { configure(); });
    script::ScriptFrame* frame = loaded->context->topFrame;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(DescribeCode(frame->script), DescribeCode(c.now.Script()));
    EXPECT_EQ(frame->pc, c.pc) << "the first head at or after word 3, else the last one before it";
    EXPECT_EQ(frame->nextPc, 6);
    EXPECT_NE(frame->seenMarks, nullptr);
  }
}

// A frame stored with its script runs the tables of the save, whatever the kept scripts hold for the same
// file, and its writes never reach them. A frame stored without its script takes the file by name from the
// kept scripts as it was loaded (its records say its locals were never assigned), with its saved locals.
TEST_F(StateImageLoading, AFrameStoredWithItsScriptKeepsItsOwnTablesBesideTheKeptOnes) {
  // Reads what the frame holds into Flag[1] (the integer local + 5), String[1] (the text local) and Flag[2]
  // (the named integer, 8 as loaded), then writes a local of each kind and the named integer. The frame is
  // saved at the label, where a frame loaded by name stays.
  ScriptWriter writer;
  // Record slots in the script's table for local 0, local 1 and a named integer "n" that starts at
  // 8.
  const ScriptArg integerLocal = ScriptArg::Record(writer.Record(ScriptArg::Local(0)));
  const ScriptArg textLocal = ScriptArg::Record(writer.Record(ScriptArg::Local(1)));
  const ScriptArg named = ScriptArg::Record(writer.Record(ScriptArg::NamedInt("n", 8)));
  writer.Label("top")
      .Assign(ScriptArg::Flag(1), {integerLocal, ScriptArg::Label("+"), ScriptArg::Int(5)})
      .Assign(ScriptArg::String(1), {textLocal})
      .Assign(ScriptArg::Flag(2), {named})
      .Assign(integerLocal, {ScriptArg::Int(7)})
      .Assign(textLocal, {ScriptArg::Text("w")})
      .Assign(named, {ScriptArg::Int(100)});
  // Put in the folder so CallScriptFile can load it by name.
  folder.Write("kept.mvs", writer.Image());
  // Runs the top frame to its end, leaving it in the stack; the three values it read.
  struct Read {
    int32_t flag1;
    std::string string1;
    int32_t flag2;
    // The defaulted == lets EXPECT_EQ compare whole reads.
    bool operator==(const Read&) const = default;
  };
  auto run = [](script::ScriptContext& context) {
    // Presets each target with a value the script overwrites, so every read shows what the script
    // wrote.
    context.Flag[1] = 99;
    context.String.Set(1, "before");
    context.Flag[2] = 0;
    EXPECT_TRUE(context.RunFrame());
    return Read{context.Flag[1], std::string(context.String.Get(1)), context.Flag[2]};
  };
  // What a frame reads from tables no frame has written.
  const Read fresh{0, "", 8};
  struct Case {
    const char* what;
    uint8_t withoutScript;
    Read afterLoad;
  };
  // Stored with its script, the frame carries the writes of its run before the save: 7 + 5 = 12,
  // "w" and 100. Stored without it, the frame reads the kept script as loaded, so it gets the
  // fresh values.
  const Case cases[] = {{"stored with its script", 0, {12, "w", 100}}, {"stored without its script", 1, fresh}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto configure = [&] { core::systemRecord.saveDataWithoutScriptData = c.withoutScript; };
    SaveAndLoad(
        [&](Game& game) {
          configure();
          ASSERT_TRUE(game.context->CallScriptFile("kept.mvs"));
          // This run writes 7, "w" and 100 into the frame's tables; the frame stays on the stack
          // to be saved.
          EXPECT_EQ(run(*game.context), fresh);
          // Rewinds the frame to the label at the start, so the loaded frame runs the whole script
          // again.
          game.context->topFrame->pc = 0;
          game.context->topFrame->nextPc = 0;
        },
        [&](Game& game) {
          configure();
          // The new game keeps the file too, and a frame of it wrote before the load.
          ASSERT_TRUE(game.context->CallScriptFile("kept.mvs"));
          EXPECT_EQ(run(*game.context), fresh);
          ASSERT_TRUE(game.context->PopFrame(game.context->topFrame));
        });
    script::ScriptContext& context = *loaded->context;
    ASSERT_NE(context.topFrame, nullptr);
    EXPECT_EQ(run(context), c.afterLoad);
    ASSERT_TRUE(context.PopFrame(context.topFrame));
    ASSERT_TRUE(context.CallScriptFile("kept.mvs"));
    // After the loaded frame wrote, a new frame of the same file still reads the fresh values.
    EXPECT_EQ(run(context), fresh) << "a load after the loaded frame wrote";
    // The load adds no second kept copy of kept.mvs.
    EXPECT_EQ(context.keptScripts.KeptCount(), 1u);
  }
}

TEST_F(StateImageLoading, AFrozenPictureIsLoadedFrozen) {
  SaveAndLoad([](Game&) { window::gameWindow.drawStopped = 1; });
  // The saved freeze lands in the loaded context; ResetShared has set the window's own flag back
  // to 0 by then.
  EXPECT_EQ(loaded->context->drawingStoppedAtLoad, 1);
  // The second load replaces the first loaded game; ResetShared runs in between, so build alone
  // sets drawStopped.
  SaveAndLoad([](Game&) { window::gameWindow.drawStopped = 0; });
  EXPECT_EQ(loaded->context->drawingStoppedAtLoad, 0);
}

}  // namespace
}  // namespace savetest
