// The capture of the mix into a file when SDL's disk driver is asked for: the file keeps in step with the
// monotonic clock, so what a buffer operation changes is heard from the frame of the moment it was made,
// and the file ends at the moment the output closes. Every moment is measured around the call, so the
// checks hold however the threads are scheduled.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "support/sound_maker.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int16_t Level = 16000;

// Sets an environment variable (or removes it, for nullopt) and restores the old value at the end.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, std::optional<std::string> value) : name(name) {
    if (const char* old = std::getenv(name)) previous = old;
    Apply(value);
  }
  ~ScopedEnvironment() { Apply(previous); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value.has_value()) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  const char* name;
  std::optional<std::string> previous;
};

// The clock read just before and just after a call.
struct Moment {
  Clock::time_point before;
  Clock::time_point after;
};

Moment Around(const std::function<void()>& call) {
  Moment moment;
  moment.before = Clock::now();
  call();
  moment.after = Clock::now();
  return moment;
}

// Whole frames of the output in a span of time (rounded down).
long FramesIn(Clock::duration span) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(span).count() * 44100 / 1000000);
}

// A looping stereo buffer at a constant level.
std::unique_ptr<platform::SoundBuffer> ConstantLoop() {
  const std::vector<int16_t> samples(2 * 441, Level);
  const auto bytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
  const platform::PcmFormat format{platform::WaveFormatPcm, 2, 44100, 44100 * 4, 4, 16};
  std::unique_ptr<platform::SoundBuffer> buffer;
  if (!platform::SoundBuffer::Create(format, bytes, buffer)) return nullptr;
  platform::BufferLock locked;
  if (!buffer->Lock(0, bytes, locked)) return nullptr;
  std::memcpy(locked.part1, samples.data(), bytes);
  if (!buffer->Unlock(locked)) return nullptr;
  return buffer;
}

long FirstFrameBelow(const std::vector<int16_t>& samples, int level, long from) {
  for (long f = from; f < static_cast<long>(samples.size() / 2); ++f)
    if (std::abs(int{samples[2 * static_cast<size_t>(f)]}) < level) return f;
  return -1;
}

class AudioCaptureTest : public testing::Test {
 protected:
  void TearDown() override { platform::CloseAudioDevice(); }

  testsupport::TempFolder folder;
  ScopedEnvironment driver{"SDL_AUDIODRIVER", "disk"};
  ScopedEnvironment file{"SDL_DISKAUDIOFILE", folder.File("out.raw")};
};

TEST_F(AudioCaptureTest, ChangesAreHeardFromTheMomentTheyAreMade) {
  bool opened = false;
  const Moment open = Around([&] { opened = platform::OpenAudioDevice(); });
  ASSERT_TRUE(opened);
  std::unique_ptr<platform::SoundBuffer> buffer = ConstantLoop();
  ASSERT_NE(buffer, nullptr);
  std::this_thread::sleep_for(100ms);
  const Moment play = Around([&] { EXPECT_TRUE(buffer->Play(true)); });
  std::this_thread::sleep_for(150ms);
  const Moment quieter = Around([&] { EXPECT_TRUE(buffer->SetVolume(-2000)); });
  std::this_thread::sleep_for(150ms);
  const Moment stop = Around([&] { EXPECT_TRUE(buffer->Stop()); });
  std::this_thread::sleep_for(100ms);
  const Moment close = Around([] { platform::CloseAudioDevice(); });
  std::vector<int16_t> samples = testsupport::ReadCapture(folder.File("out.raw"));

  // A moment becomes the frames between the latest and the earliest start the output can have had.
  auto expectAt = [&](long frame, const Moment& moment, const char* what) {
    EXPECT_GE(frame, FramesIn(moment.before - open.after)) << what;
    EXPECT_LE(frame, FramesIn(moment.after - open.before) + 1) << what;
  };
  const long audible = testsupport::FirstFrameAbove(samples, 0);
  ASSERT_GT(audible, 0);
  expectAt(audible, play, "the sound starts when played");
  EXPECT_EQ(samples[2 * static_cast<size_t>(audible)], Level);
  const long lowered = FirstFrameBelow(samples, Level / 2, audible);
  ASSERT_GT(lowered, audible);
  expectAt(lowered, quieter, "the level falls when set");
  EXPECT_NEAR(samples[2 * static_cast<size_t>(lowered)], Level / 10, 1) << "-20 dB";
  expectAt(testsupport::LastFrameAbove(samples, 0) + 1, stop, "the sound ends when stopped");
  expectAt(static_cast<long>(samples.size() / 2), close, "the file ends when the output closes");
}

TEST_F(AudioCaptureTest, AFileThatCannotBeCreatedOpensNoOutput) {
  ScopedEnvironment unwritable{"SDL_DISKAUDIOFILE", folder.File("missing/out.raw")};
  EXPECT_FALSE(platform::OpenAudioDevice());
  EXPECT_FALSE(platform::IsAudioDeviceOpen());
}

TEST(AudioCaptureDriver, TheDiskDriverIsNamedAsSdlReadsItAndWritesItsDefaultFile) {
  struct Case {
    const char* driver;
    bool captured;
  };
  const Case cases[] = {{"disk", true}, {"DISK", true}, {"disk,dummy", true}, {"dummy", false}, {"dummy,disk", false}};
  for (const Case& c : cases) {
    testsupport::WorkingTempFolder folder;
    ScopedEnvironment driver{"SDL_AUDIODRIVER", c.driver};
    ScopedEnvironment file{"SDL_DISKAUDIOFILE", std::nullopt};
    ASSERT_TRUE(platform::OpenAudioDevice()) << c.driver;
    platform::CloseAudioDevice();
    EXPECT_EQ(folder.Exists("sdlaudio.raw"), c.captured) << c.driver;
  }
}

}  // namespace
