// MidiPlayback over FluidSynth: the process's synthesizer, a player per piece, rendering in the mix.
#include "platform/midi.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/audio.h"
#include "platform/audio_stream.h"
#include "platform/fluidsynth_library.h"
#include "platform/peak_limiter.h"

namespace platform {
namespace {

constexpr const char* SoundFontCandidates[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
};

// Frames rendered by one call of the synthesizer.
constexpr uint32_t RenderChunkFrames = 1024;

// The synthesizer's output gain. FluidSynth's own (0.2) leaves a piano's four-note chord at full velocity
// near -15 dB of full scale, some 15 dB under what a desktop's General MIDI synthesizer plays and under
// the game's other sounds; 0.6 brings that chord to about -5 dB.
constexpr double SynthGain = 0.6;
// At that gain many notes at full velocity together would pass full scale: the limiter holds the peaks at
// -1 dB of full scale, lowering its gain over the 5 ms before a peak and letting it come back over a fifth
// of a second.
constexpr float LimiterCeiling = 0.891f;
constexpr float LimiterLookAheadMs = 5.0f;
constexpr float LimiterReleaseMs = 200.0f;

// A synthesizer at the device rate with the General MIDI soundfont loaded.
struct Synth {
  explicit Synth(const FluidSynthFunctions& functions) : fs(functions) {}
  Synth(const Synth&) = delete;
  Synth& operator=(const Synth&) = delete;

  const FluidSynthFunctions& fs;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  PeakLimiter limiter{LimiterCeiling, LimiterLookAheadMs, LimiterReleaseMs, MixRate};
  // Whether the limiter's delay line holds the synthesizer's first frames since the last reset.
  bool limiterFilled = false;
  std::array<float, size_t{RenderChunkFrames} * 2> rendered{};  // one chunk, interleaved

  ~Synth() {
    if (synth != nullptr) fs.delete_fluid_synth(synth);
    if (settings != nullptr) fs.delete_fluid_settings(settings);
  }
  bool Load() {
    const std::string font = MidiSoundFontPath();
    if (font.empty()) return false;
    settings = fs.new_fluid_settings();
    if (settings == nullptr) return false;
    fs.fluid_settings_setnum(settings, "synth.sample-rate", MixRate);
    fs.fluid_settings_setnum(settings, "synth.gain", SynthGain);
    // The player advances with the frames the synthesizer renders, not on a timer thread of its own: the
    // piece keeps time with the mix exactly, and the synthesizer is only ever called by the thread that
    // renders (under the mixer's lock), so FluidSynth's own locking is not needed.
    fs.fluid_settings_setstr(settings, "player.timing-source", "sample");
    fs.fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    synth = fs.new_fluid_synth(settings);
    if (synth == nullptr) return false;
    if (fs.fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED) {
      std::fprintf(stderr, "MIDI: the soundfont %s cannot be loaded\n", font.c_str());
      return false;
    }
    return true;
  }
  // The next frames of the synthesizer, through the limiter. After a reset the limiter's delay line is
  // first filled with the synthesizer's own first frames (the look-ahead's worth, rendered ahead): the
  // frames written start with the piece's first, not with the look-ahead's silence.
  void Write(int16_t* out, uint32_t frames) {
    if (!limiterFilled) {
      Render(limiter.LookAheadFrames(), [this](uint32_t, uint32_t count) { limiter.Fill(rendered.data(), count); });
      limiterFilled = true;
    }
    Render(frames, [&](uint32_t done, uint32_t count) {
      limiter.Process(rendered.data(), out + size_t{done} * 2, count);
    });
  }
  // Renders the next frames of the synthesizer into `rendered` a chunk at a time, calling take(frames
  // rendered before the chunk, frames of the chunk) after each.
  template <typename Take>
  void Render(uint32_t frames, Take take) {
    for (uint32_t done = 0; done < frames;) {
      const uint32_t count = std::min(RenderChunkFrames, frames - done);
      fs.fluid_synth_write_float(synth, static_cast<int>(count), rendered.data(), 0, 2, rendered.data(), 1, 2);
      take(done, count);
      done += count;
    }
  }
  // Forgets the frames in the limiter and its gain, for the next piece.
  void ResetLimiter() {
    limiter.Reset();
    limiterFilled = false;
  }
};

bool LooksLikeMidi(const std::vector<uint8_t>& file) {
  return file.size() >= 14 && std::memcmp(file.data(), "MThd", 4) == 0;
}

// The process's synthesizer, loaded once (opening FluidSynth's library); null when it cannot be. Used under
// the mixer's lock.
Synth* SharedSynth() {
  static std::mutex mutex;
  static std::unique_ptr<Synth> shared;
  static bool tried = false;
  std::lock_guard guard(mutex);
  if (!tried) {
    tried = true;
    const FluidSynthFunctions* functions = FluidSynth();
    if (functions == nullptr) return nullptr;
    auto synth = std::make_unique<Synth>(*functions);
    if (synth->Load()) shared = std::move(synth);
  }
  return shared.get();
}

void Silence(Synth& synth) {
  synth.fs.fluid_synth_all_sounds_off(synth.synth, -1);
  synth.fs.fluid_synth_system_reset(synth.synth);
  synth.ResetLimiter();
}

}  // namespace

bool PrepareMidiSynthesizer() { return SharedSynth() != nullptr; }

std::string MidiSoundFontPath() {
  for (const char* candidate : SoundFontCandidates) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return {};
}

struct MidiPlayback::Impl {
  Synth* synth = nullptr;
  fluid_player_t* player = nullptr;
  std::vector<uint8_t> file;
  std::function<void()> onEnd;
  bool ended = false;
  std::unique_ptr<AudioStream> stream;

  // The mix's source: the synthesizer's next frames; the end is told once.
  uint32_t Render(int16_t* out, uint32_t frames) {
    if (player == nullptr) return 0;
    const FluidSynthFunctions& fs = synth->fs;
    synth->Write(out, frames);
    // The end is the piece's last tick: the player itself tells it only once the last notes have died away.
    const int total = fs.fluid_player_get_total_ticks(player);
    if (!ended && (fs.fluid_player_get_status(player) == FLUID_PLAYER_DONE ||
                   (total > 0 && fs.fluid_player_get_current_tick(player) >= total))) {
      ended = true;
      if (onEnd) onEnd();
    }
    return frames;
  }
};

MidiPlayback::MidiPlayback(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}

bool MidiPlayback::Start(std::vector<uint8_t> file, std::function<void()> onEnd, std::unique_ptr<MidiPlayback>& out) {
  if (!LooksLikeMidi(file)) return false;
  Synth* synth = SharedSynth();
  if (synth == nullptr) return false;
  auto impl = std::make_unique<Impl>();
  impl->synth = synth;
  impl->file = std::move(file);
  impl->onEnd = std::move(onEnd);
  Impl* raw = impl.get();
  if (!AudioStream::Create([raw](int16_t* samples, uint32_t frames) { return raw->Render(samples, frames); },
                           impl->stream))
    return false;
  bool started = false;
  impl->stream->WithSourceLocked([raw, &started] {
    const FluidSynthFunctions& fs = raw->synth->fs;
    Silence(*raw->synth);
    raw->player = fs.new_fluid_player(raw->synth->synth);
    if (raw->player == nullptr) return;
    if (fs.fluid_player_add_mem(raw->player, raw->file.data(), raw->file.size()) != FLUID_OK ||
        fs.fluid_player_play(raw->player) != FLUID_OK) {
      fs.delete_fluid_player(raw->player);
      raw->player = nullptr;
      return;
    }
    started = true;
  });
  if (!started || !impl->stream->Play()) {
    out.reset(new MidiPlayback(std::move(impl)));
    out.reset();
    return false;
  }
  out.reset(new MidiPlayback(std::move(impl)));
  return true;
}

MidiPlayback::~MidiPlayback() {
  Impl* raw = impl.get();
  impl->stream->WithSourceLocked([raw] {
    const FluidSynthFunctions& fs = raw->synth->fs;
    if (raw->player != nullptr) {
      fs.fluid_player_stop(raw->player);
      fs.delete_fluid_player(raw->player);
      raw->player = nullptr;
    }
    Silence(*raw->synth);
  });
  impl->stream.reset();
}

bool RenderMidiFile(const std::vector<uint8_t>& file, uint32_t frames, std::vector<int16_t>& out) {
  if (!LooksLikeMidi(file)) return false;
  const FluidSynthFunctions* functions = FluidSynth();
  if (functions == nullptr) return false;
  const FluidSynthFunctions& fs = *functions;
  Synth synth(fs);
  if (!synth.Load()) return false;
  fluid_player_t* player = fs.new_fluid_player(synth.synth);
  if (player == nullptr) return false;
  if (fs.fluid_player_add_mem(player, file.data(), file.size()) != FLUID_OK ||
      fs.fluid_player_play(player) != FLUID_OK) {
    fs.delete_fluid_player(player);
    return false;
  }
  out.assign(size_t{frames} * 2, 0);
  synth.Write(out.data(), frames);
  fs.fluid_player_stop(player);
  fs.delete_fluid_player(player);
  return true;
}

}  // namespace platform
