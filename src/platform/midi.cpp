// MidiPlayback over FluidSynth: the process's synthesizer, a player per piece, rendering in the mix.
#include "platform/midi.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/audio.h"
#include "platform/audio_stream.h"

namespace platform {
namespace {

constexpr const char* SoundFontCandidates[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
};

// Frames rendered by one call of the synthesizer when rendering without the mixer.
constexpr uint32_t RenderChunkFrames = 1024;

void QuietFluidSynth() {
  static const bool once = [] {
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    return true;
  }();
  (void)once;
}

// A synthesizer at the device rate with the General MIDI soundfont loaded.
struct Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;

  ~Synth() {
    if (synth != nullptr) delete_fluid_synth(synth);
    if (settings != nullptr) delete_fluid_settings(settings);
  }
  bool Load() {
    QuietFluidSynth();
    const std::string font = MidiSoundFontPath();
    if (font.empty()) return false;
    settings = new_fluid_settings();
    if (settings == nullptr) return false;
    fluid_settings_setnum(settings, "synth.sample-rate", MixRate);
    // The player advances with the frames the synthesizer renders, not on a timer thread of its own: the
    // piece keeps time with the mix exactly, and the synthesizer is only ever called by the thread that
    // renders (under the mixer's lock), so FluidSynth's own locking is not needed.
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    synth = new_fluid_synth(settings);
    if (synth == nullptr) return false;
    if (fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED) {
      std::fprintf(stderr, "MIDI: the soundfont %s cannot be loaded\n", font.c_str());
      return false;
    }
    return true;
  }
};

bool LooksLikeMidi(const std::vector<uint8_t>& file) {
  return file.size() >= 14 && std::memcmp(file.data(), "MThd", 4) == 0;
}

// The process's synthesizer, loaded once; null when it cannot be. Used under the mixer's lock.
fluid_synth_t* SharedSynth() {
  static std::mutex mutex;
  static std::unique_ptr<Synth> shared;
  static bool tried = false;
  std::lock_guard guard(mutex);
  if (!tried) {
    tried = true;
    auto synth = std::make_unique<Synth>();
    if (synth->Load()) shared = std::move(synth);
  }
  return shared != nullptr ? shared->synth : nullptr;
}

void Silence(fluid_synth_t* synth) {
  fluid_synth_all_sounds_off(synth, -1);
  fluid_synth_system_reset(synth);
}

}  // namespace

std::string MidiSoundFontPath() {
  for (const char* candidate : SoundFontCandidates) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return {};
}

struct MidiPlayback::Impl {
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  std::vector<uint8_t> file;
  std::function<void()> onEnd;
  bool ended = false;
  std::unique_ptr<AudioStream> stream;

  // The mix's source: the synthesizer's next frames; the end is told once.
  uint32_t Render(int16_t* out, uint32_t frames) {
    if (player == nullptr) return 0;
    fluid_synth_write_s16(synth, static_cast<int>(frames), out, 0, 2, out, 1, 2);
    // The end is the piece's last tick: the player itself tells it only once the last notes have died away.
    const int total = fluid_player_get_total_ticks(player);
    if (!ended && (fluid_player_get_status(player) == FLUID_PLAYER_DONE ||
                   (total > 0 && fluid_player_get_current_tick(player) >= total))) {
      ended = true;
      if (onEnd) onEnd();
    }
    return frames;
  }
};

MidiPlayback::MidiPlayback(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}

bool MidiPlayback::Start(std::vector<uint8_t> file, std::function<void()> onEnd, std::unique_ptr<MidiPlayback>& out) {
  if (!LooksLikeMidi(file)) return false;
  fluid_synth_t* synth = SharedSynth();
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
    Silence(raw->synth);
    raw->player = new_fluid_player(raw->synth);
    if (raw->player == nullptr) return;
    if (fluid_player_add_mem(raw->player, raw->file.data(), raw->file.size()) != FLUID_OK ||
        fluid_player_play(raw->player) != FLUID_OK) {
      delete_fluid_player(raw->player);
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
    if (raw->player != nullptr) {
      fluid_player_stop(raw->player);
      delete_fluid_player(raw->player);
      raw->player = nullptr;
    }
    Silence(raw->synth);
  });
  impl->stream.reset();
}

bool RenderMidiFile(const std::vector<uint8_t>& file, uint32_t frames, std::vector<int16_t>& out) {
  if (!LooksLikeMidi(file)) return false;
  Synth synth;
  if (!synth.Load()) return false;
  fluid_player_t* player = new_fluid_player(synth.synth);
  if (player == nullptr) return false;
  if (fluid_player_add_mem(player, file.data(), file.size()) != FLUID_OK || fluid_player_play(player) != FLUID_OK) {
    delete_fluid_player(player);
    return false;
  }
  out.assign(size_t{frames} * 2, 0);
  for (uint32_t done = 0; done < frames;) {
    const uint32_t count = std::min(RenderChunkFrames, frames - done);
    int16_t* at = out.data() + size_t{done} * 2;
    fluid_synth_write_s16(synth.synth, static_cast<int>(count), at, 0, 2, at, 1, 2);
    done += count;
  }
  fluid_player_stop(player);
  delete_fluid_player(player);
  return true;
}

}  // namespace platform
