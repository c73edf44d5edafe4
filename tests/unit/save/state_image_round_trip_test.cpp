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
#include "resources/edition.h"
#include "save/state_image.h"
#include "text/font_slot.h"
#include "state_scene.h"

namespace savetest {
namespace {

struct Scene {
  const char* what;
  std::function<void()> configure;  // what "default.ini" sets, in both games
  std::function<void(Game&)> build;
};

const Scene Scenes[] = {
    {"variables and settings", [] { core::systemRecord.saveDataIntoKeyWaitIconNumber = 1; }, BuildVariables},
    {"layers", [] {}, BuildLayers},
    {"sprites with animation", [] {}, BuildSprites},
    {"sounds", [] {}, BuildSounds},
    {"frames", [] {}, BuildFrames},
    {"particles", [] {}, BuildParticles},
    {"text in the middle of a page",
     [] {
       resources::SelectEdition(resources::Edition::Japanese);
       text::InitFontSlots();
     },
     BuildText},
    {"everything at once", [] { core::systemRecord.saveDataIntoKeyWaitIconNumber = 1; },
     [](Game& game) {
       BuildVariables(game);
       BuildSprites(game);
       BuildSounds(game);
       BuildFrames(game);
       BuildParticles(game);
     }},
};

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
