// SoundPlay's decisions that need the interpreter's state: skipping and the voices of a page.
#include <memory>
#include <string>
#include <vector>

#include "commands/sound/sound_commands.h"
#include "core/system_record.h"
#include "script/script_context.h"
#include "unit/sound/sound_fixture.h"

namespace {

using script::ArgumentCell;
using sound::SoundObject;

class SoundPlayCommandTest : public soundtest::SoundTest {
 protected:
  // The file is one second of stereo at 1000; each test gets a fresh script context with one frame
  // pushed, and sets that frame's fields directly.
  void SetUp() override {
    SoundTest::SetUp();
    WriteFile("a.wav", testsupport::MakeWave16(testsupport::ConstantLevel(44100, 2, 1000), 2, 44100));
    context = std::make_unique<script::ScriptContext>();
    frame = context->PushFrame();
  }
  void TearDown() override {
    // skipMode is held in the global system record, so it is reset here; the context is destroyed
    // before the base TearDown closes the audio device.
    core::systemRecord.skipMode = 0;
    context.reset();
    SoundTest::TearDown();
  }
  // SoundPlay (number[, file]).
  void Play(int32_t number, const std::string& file = "") {
    // The cells point into value and text, which both outlive the call below; the text cell
    // carries the string's size, without the terminator.
    int32_t value = number;
    std::vector<ArgumentCell> cells = {{ArgumentCell::Kind::Integer, &value, 4}};
    std::string text = file;
    if (!file.empty()) cells.push_back({ArgumentCell::Kind::Text, text.data(), static_cast<uint32_t>(text.size())});
    (void)sound::SoundPlayCommand(*context, script::Arguments(cells));
  }
  // SoundPlay works on the context's own manager, not the fixture's manager member, so groups are
  // set and sounds found through this one.
  sound::SoundManager& Sounds() { return *context->soundManager; }

  std::unique_ptr<script::ScriptContext> context;
  script::ScriptFrame* frame = nullptr;
};

TEST_F(SoundPlayCommandTest, GroupsSayWhichSoundsSkippingDoesNotStart) {
  ASSERT_TRUE(Sounds().SetGroupRange(3, 7, 7));
  struct Case {
    int32_t automodeSkip;
    int32_t frameSkipMode;
    uint8_t skipMode;
    bool started;
  };
  // The sound is held back only when the group's skip value has bit 1 or 2 set and both the frame
  // skip mode and the system skip mode are 1; bit 4 alone, or either mode at 0, lets it start.
  const Case cases[] = {{2, 1, 1, false}, {1, 1, 1, false}, {4, 1, 1, true}, {2, 0, 1, true}, {2, 1, 0, true}};
  for (const Case& c : cases) {
    (void)Sounds().SetGroupAutomodeSkip(3, c.automodeSkip);
    frame->frameSkipMode = c.frameSkipMode;
    core::systemRecord.skipMode = c.skipMode;
    Play(7, "a.wav");
    SoundObject* sound = Sounds().FindSound(7);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->fileName, "a.wav") << "the name is kept either way";
    EXPECT_EQ(sound->GetStatus() == sound::SoundStatusPlayingOnce, c.started)
        << c.automodeSkip << " " << c.frameSkipMode << " " << int{c.skipMode};
  }
}

TEST_F(SoundPlayCommandTest, ThePagesFirstVoiceCutsSoundsPlayedOnce) {
  ASSERT_TRUE(Sounds().SetGroupRange(2, 50, 59));  // the history's voices
  ASSERT_TRUE(Sounds().SetGroupRange(4, 60, 69));  // other voices
  (void)Sounds().SetGroupAutomodeSkip(2, sound::AutomodeSkipVoice);
  (void)Sounds().SetGroupAutomodeSkip(4, sound::AutomodeSkipVoice);
  // Only group 2 is a history voice group, so group 4's voice 60 cuts nothing.
  context->historySoundGroups[0] = 2;
  context->historySoundGroupCount = 1;
  Play(1, "a.wav");                                   // an effect played once
  SoundObject* music = Sounds().CreateSound(2);
  ASSERT_TRUE(music->Load("a.wav"));
  ASSERT_TRUE(music->Play(sound::PlayMode::Looping));  // music
  Play(60, "a.wav");

  // A voice in a menu frame does not count as the page's first voice, so the later voice 51 still
  // cuts.
  frame->menuFrame = 1;
  Play(50, "a.wav");
  EXPECT_EQ(Sounds().FindSound(1)->fadeSpeed, 0.0) << "a voice in a menu frame cuts nothing";
  frame->menuFrame = 0;

  // -10 per ms takes the effect from 1000 to 0 in 100 ms, and it then stops.
  Play(51, "a.wav");
  EXPECT_EQ(Sounds().FindSound(1)->fadeSpeed, -10.0) << "cut in 100 ms";
  EXPECT_EQ(Sounds().FindSound(1)->stopAfterFade, 1);
  EXPECT_EQ(Sounds().FindSound(2)->fadeSpeed, 0.0) << "looping sounds play on";
  EXPECT_EQ(Sounds().FindSound(60)->fadeSpeed, 0.0) << "voices play on";
  EXPECT_EQ(Sounds().FindSound(50)->fadeSpeed, 0.0);

  // Sound 3 starts after the page already has its voice, so voice 52 does not cut it.
  Play(3, "a.wav");
  Play(52, "a.wav");
  EXPECT_EQ(Sounds().FindSound(3)->fadeSpeed, 0.0) << "a second voice of the page cuts nothing";
}

}  // namespace
