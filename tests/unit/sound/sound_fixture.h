// What the sound tests share: a hand-mixed output (no device), the mode with a buffer per sound, the fade
// timer's thread stopped so that the tests tick the fades themselves, and a game folder for sound files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fetch_file.h"
#include "platform/audio.h"
#include "sound/fade_timer.h"
#include "sound/sound_device.h"
#include "sound/sound_manager.h"
#include "sound/sound_stream_thread.h"
#include "support/sound_maker.h"
#include "support/temp_folder.h"

namespace soundtest {

class SoundTest : public testing::Test {
 protected:
  void SetUp() override {
    static const bool timerStopped = (sound::fadeTimer.StopThread(1000), true);
    (void)timerStopped;
    core::ResetArchives();
    ASSERT_TRUE(platform::OpenAudioDevice(platform::AudioOutput::Manual));
    sound::soundDeviceMode = sound::SoundDeviceMode::DirectSound;
    manager.SetFadeClock([this] { return fadeNow; });
  }
  void TearDown() override {
    manager.DeleteAll();
    platform::CloseAudioDevice();
    sound::soundDeviceMode = sound::SoundDeviceMode::PlaySound;
    core::ResetArchives();
  }

  // Mixes the next frames (interleaved stereo).
  std::vector<int16_t> Render(uint32_t frames) {
    std::vector<int16_t> out(size_t{frames} * 2);
    EXPECT_TRUE(platform::RenderAudio(out.data(), frames));
    return out;
  }
  // Mixes the frames in passes of the stream thread's period, running a stream pass before each.
  std::vector<int16_t> RenderStreaming(uint32_t frames, uint32_t step = 4410) {
    std::vector<int16_t> out;
    for (uint32_t done = 0; done < frames; done += step) {
      sound::soundStreamThread.RunPass();
      std::vector<int16_t> part = Render(std::min(step, frames - done));
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }
  // Fade ticks of 10 ms on the manager's own clock, which moves only here.
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      fadeNow += 10;
      (void)manager.FadeTick();
    }
  }
  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) { folder.Write(name, bytes); }

  testsupport::WorkingTempFolder folder;
  uint32_t fadeNow = 0;
  sound::SoundManager manager;
};

}  // namespace soundtest
