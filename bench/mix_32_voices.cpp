// Mixing 32 playing 44.1 kHz stereo buffers, each at its own volume, into 10 s of output: our mixer
// against SDL_MixAudioFormat mixing the same samples with the same linear gains, in passes of the
// device's size. Prints "ratio mix_32_voices X.XX" (our time over SDL's) at the end.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "platform/audio.h"

namespace {

constexpr int VoiceCount = 32;
constexpr uint32_t Rate = 44100;
// In passes of 1024 frames this is 431 passes a run (430 × 1024 = 440320 is still short of
// 441000), so slightly more than 10 s is mixed.
constexpr uint32_t OutputFrames = 10 * Rate;  // 10 s
constexpr uint32_t PassFrames = 1024;
// 132377 frames is not a multiple of 1024 (remainder 281), so successive passes cross the loop
// point at shifting offsets.
constexpr uint32_t VoiceFrames = 3 * Rate + 77;  // each voice loops over a little more than 3 s

struct Voices {
  std::vector<std::vector<int16_t>> samples;  // interleaved stereo
  std::vector<int32_t> attenuations;          // hundredths of a decibel
};

const Voices& TheVoices() {
  // Built once on first use and shared by both benchmarks, so each mixes the same samples.
  static const Voices voices = [] {
    Voices v;
    // The fixed seed gives the same samples in every run of the program.
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> sample(-12000, 12000);
    for (int i = 0; i < VoiceCount; ++i) {
      std::vector<int16_t> s(size_t{VoiceFrames} * 2);
      for (int16_t& x : s) x = static_cast<int16_t>(sample(random));
      v.samples.push_back(std::move(s));
      // Voice 31 ends at -1860, that is -18.6 dB.
      v.attenuations.push_back(-60 * i);  // 0 to -18.6 dB
    }
    return v;
  }();
  return voices;
}

void OurMixer(benchmark::State& state) {
  const Voices& voices = TheVoices();
  if (!platform::OpenAudioDevice(platform::AudioOutput::Manual)) {
    state.SkipWithError("mixer did not open");
    return;
  }
  std::vector<std::unique_ptr<platform::SoundBuffer>> buffers;
  // Two 16-bit channels make 4-byte frames, so a voice of VoiceFrames frames takes VoiceFrames * 4
  // bytes and a second takes Rate * 4.
  const platform::PcmFormat format{platform::WaveFormatPcm, 2, Rate, Rate * 4, 4, 16};
  for (int i = 0; i < VoiceCount; ++i) {
    std::unique_ptr<platform::SoundBuffer> buffer;
    const auto bytes = static_cast<uint32_t>(voices.samples[size_t(i)].size() * 2);
    platform::BufferLock locked;
    if (!platform::SoundBuffer::Create(format, bytes, buffer) || !buffer->Lock(0, bytes, locked)) {
      state.SkipWithError("buffer creation failed");
      return;
    }
    std::memcpy(locked.part1, voices.samples[size_t(i)].data(), bytes);
    (void)buffer->Unlock(locked);
    (void)buffer->SetVolume(voices.attenuations[size_t(i)]);
    (void)buffer->Play(true);
    buffers.push_back(std::move(buffer));
  }
  std::vector<int16_t> out(size_t{PassFrames} * 2);
  // Each iteration renders one 10 s output in 1024-frame passes into the same buffer.
  for (auto _ : state) {
    for (uint32_t done = 0; done < OutputFrames; done += PassFrames) {
      (void)platform::RenderAudio(out.data(), PassFrames);
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
  }
  buffers.clear();
  platform::CloseAudioDevice();
}

void SdlMixAudioFormat(benchmark::State& state) {
  const Voices& voices = TheVoices();
  std::vector<int> volumes;
  for (int32_t attenuation : voices.attenuations)
    volumes.push_back(static_cast<int>(std::lround(std::pow(10.0, attenuation / 2000.0) * SDL_MIX_MAXVOLUME)));
  // Positions persist across iterations, so each run continues where the last one stopped, as a
  // looping buffer would.
  std::vector<uint32_t> positions(VoiceCount, 0);
  std::vector<int16_t> out(size_t{PassFrames} * 2);
  const uint32_t passBytes = PassFrames * 4;
  for (auto _ : state) {
    for (uint32_t done = 0; done < OutputFrames; done += PassFrames) {
      // SDL_MixAudioFormat adds into the destination, so every pass starts from silence.
      std::memset(out.data(), 0, passBytes);
      for (int i = 0; i < VoiceCount; ++i) {
        // Looping: the pass may wrap to the start of the voice.
        const auto* source = reinterpret_cast<const Uint8*>(voices.samples[size_t(i)].data());
        uint32_t& position = positions[size_t(i)];
        // Frames left before the voice's end; for example at position 132096 only 281 remain, the
        // other 743 are mixed from the start and the next position is 743.
        uint32_t first = std::min(PassFrames, VoiceFrames - position);
        SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), source + size_t{position} * 4, AUDIO_S16LSB,
                           first * 4, volumes[size_t(i)]);
        if (first < PassFrames) {
          SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()) + size_t{first} * 4, source, AUDIO_S16LSB,
                             (PassFrames - first) * 4, volumes[size_t(i)]);
        }
        // PassFrames is below VoiceFrames, so one modulo always brings the position back into
        // range.
        position = (position + PassFrames) % VoiceFrames;
      }
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("ours/mix_32_voices", OurMixer)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("sdl/mix_32_voices", SdlMixAudioFormat)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.TimeOf("ours/mix_32_voices");
  // TimeOf gives a negative value when the run failed; the time is in ms, so dividing by 100 gives
  // the percent of 10000 ms, and 25 ms reads as 0.25%.
  if (ours >= 0) std::printf("10 s of 32 voices mixed in %.1f ms (%.2f%% of 10 s of one core)\n", ours, ours / 100.0);
  reporter.PrintRatio("mix_32_voices", "sdl");
  benchmark::Shutdown();
  return 0;
}
