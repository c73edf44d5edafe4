// MidiPlayback over FluidSynth: the process's synthesizer, a player per piece, rendering in the mix.
#include "platform/midi.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_stream.h"
#include "platform/fluidsynth_library.h"
#include "platform/midi_programs.h"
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
// Where a piece's sound is cut (stopped, replaced or started again), it falls to silence over these frames
// (5 ms) rather than in one step, which would be heard as a click. A piece's sound rises from silence over
// as many: the synthesizer still holds the reverberation of the piece before (FluidSynth keeps it through
// a reset, for a second or two), which the new piece starts over.
constexpr uint32_t FadeFrames = MixRate * 5 / 1000;

// The gain `frame` frames into a fade in (FadeFrames - 1 - frame into a fade out): a half cosine from 0 at
// its first frame up to nearly 1 at its last.
double FadeGain(uint32_t frame) { return 0.5 - 0.5 * std::cos(M_PI * frame / FadeFrames); }
void Scale(int16_t* frame, double gain) {
  for (size_t c = 0; c < 2; ++c) frame[c] = static_cast<int16_t>(std::lround(frame[c] * gain));
}

// A preset of the soundfont: its bank and program.
using Preset = std::pair<int, int>;

// A synthesizer at the device rate with the General MIDI soundfont, whose samples are read from the disk
// only for the presets a piece uses: the presets are loaded and pinned before the piece plays (off the
// mixing thread, while the synthesizer renders nothing), so that a program change on the mixing thread
// never waits for the disk, and the rest of the soundfont (most of its 141 MB) is never read.
struct Synth {
  explicit Synth(const FluidSynthFunctions& functions) : fs(functions) {}
  Synth(const Synth&) = delete;
  Synth& operator=(const Synth&) = delete;

  const FluidSynthFunctions& fs;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  int font = -1;  // the soundfont's id
  PeakLimiter limiter{LimiterCeiling, LimiterLookAheadMs, LimiterReleaseMs, MixRate};
  // Whether the limiter's delay line holds the synthesizer's first frames since the last reset.
  bool limiterFilled = false;
  std::array<float, size_t{RenderChunkFrames} * 2> rendered{};  // one chunk, interleaved
  // The presets every channel holds after a reset, pinned for good; those the last piece chose, pinned
  // until the next piece has pinned its own.
  std::vector<Preset> defaultPresets;
  std::vector<Preset> piecePresets;

  // The process's synthesizer only: its stream in the mix, kept from piece to piece, which plays out the
  // fade of a cut piece and then the piece that plays (under the mixer's lock).
  std::unique_ptr<AudioStream> stream;
  MidiPlayback::Impl* playing = nullptr;
  std::array<int16_t, size_t{FadeFrames} * 2 * 2> fadeOut{};  // room for a fade and the rest of one
  uint32_t fadeOutFrames = 0;
  uint32_t fadeOutPlayed = 0;
  uint32_t fadeInPlayed = 0;  // frames of the playing piece's fade in played

  ~Synth() {
    stream.reset();
    if (synth != nullptr) fs.delete_fluid_synth(synth);
    if (settings != nullptr) fs.delete_fluid_settings(settings);
  }
  bool Load() {
    const std::string path = MidiSoundFontPath();
    if (path.empty()) return false;
    settings = fs.new_fluid_settings();
    if (settings == nullptr) return false;
    fs.fluid_settings_setnum(settings, "synth.sample-rate", MixRate);
    fs.fluid_settings_setnum(settings, "synth.gain", SynthGain);
    // The player advances with the frames the synthesizer renders, not on a timer thread of its own: the
    // piece keeps time with the mix exactly, and the synthesizer is only ever called by one thread at a
    // time (the one that renders, under the mixer's lock, or the one that starts a piece while nothing
    // renders), so FluidSynth's own locking is not needed.
    fs.fluid_settings_setstr(settings, "player.timing-source", "sample");
    fs.fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    // A preset's samples are read when it is first chosen (or pinned), not all at the loading.
    fs.fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    synth = fs.new_fluid_synth(settings);
    if (synth == nullptr) return false;
    font = fs.fluid_synth_sfload(synth, path.c_str(), 1);
    if (font == FLUID_FAILED) {
      std::fprintf(stderr, "MIDI: the soundfont %s cannot be loaded\n", path.c_str());
      return false;
    }
    for (int channel = 0; channel < 16; ++channel) {
      const std::optional<Preset> preset = ChannelPreset(channel);
      if (preset && !Listed(defaultPresets, *preset) && Pin(*preset)) defaultPresets.push_back(*preset);
    }
    return true;
  }
  // The preset a channel holds.
  std::optional<Preset> ChannelPreset(int channel) {
    fluid_preset_t* preset = fs.fluid_synth_get_channel_preset(synth, channel);
    if (preset == nullptr) return std::nullopt;
    return Preset{fs.fluid_preset_get_banknum(preset), fs.fluid_preset_get_num(preset)};
  }
  bool Pin(const Preset& preset) {
    return fs.fluid_synth_pin_preset(synth, font, preset.first, preset.second) == FLUID_OK;
  }
  static bool Listed(const std::vector<Preset>& presets, const Preset& preset) {
    return std::find(presets.begin(), presets.end(), preset) != presets.end();
  }
  // Loads and pins the presets the piece chooses, and unpins those of the piece before that it does not:
  // the piece's bank selects and program changes are given to the synthesizer's channels in their order,
  // so that each program is found as the piece will find it (the drum channel's bank, the stand-ins for
  // presets the soundfont lacks), then the channels are reset. Only while the synthesizer renders nothing.
  void PinPiece(const std::vector<uint8_t>& file) {
    std::vector<MidiProgramEvent> events;
    std::vector<Preset> pinned;
    if (ReadMidiProgramEvents(file.data(), file.size(), events)) {
      for (const MidiProgramEvent& event : events) {
        const int channel = event.channel;
        if (event.kind != MidiProgramEvent::Kind::Program) {
          fs.fluid_synth_cc(synth, channel, event.kind == MidiProgramEvent::Kind::BankMsb ? 0 : 32, event.value);
          continue;
        }
        fs.fluid_synth_program_change(synth, channel, event.value);
        const std::optional<Preset> preset = ChannelPreset(channel);
        if (preset && !Listed(defaultPresets, *preset) && !Listed(pinned, *preset) && Pin(*preset))
          pinned.push_back(*preset);
      }
      fs.fluid_synth_system_reset(synth);
    }
    for (const Preset& preset : piecePresets)
      if (!Listed(pinned, preset)) fs.fluid_synth_unpin_preset(synth, font, preset.first, preset.second);
    piecePresets = std::move(pinned);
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
  // Renders the next FadeFrames frames falling to silence, to be played after what is left of an earlier
  // fade (under the mixer's lock).
  void FadeOut() {
    const uint32_t left = fadeOutFrames - fadeOutPlayed;
    std::copy_n(fadeOut.begin() + size_t{fadeOutPlayed} * 2, size_t{left} * 2, fadeOut.begin());
    int16_t* out = fadeOut.data() + size_t{left} * 2;
    Write(out, FadeFrames);
    for (uint32_t i = 0; i < FadeFrames; ++i) {
      // A piece cut while it still fades in goes on from the gain its fade in has reached.
      const double fadingIn = fadeInPlayed < FadeFrames ? FadeGain(fadeInPlayed++) : 1.0;
      Scale(out + size_t{i} * 2, FadeGain(FadeFrames - 1 - i) * fadingIn);
    }
    fadeOutFrames = left + FadeFrames;
    fadeOutPlayed = 0;
  }
  // Forgets the frames in the limiter and its gain, for the next piece.
  void ResetLimiter() {
    limiter.Reset();
    limiterFilled = false;
  }
  // The stream's source: what is left of a fade out, then the piece that plays, fading in at its start.
  uint32_t Mix(int16_t* out, uint32_t frames);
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

  // The synthesizer's next frames; the end is told once.
  void Render(int16_t* out, uint32_t frames) {
    const FluidSynthFunctions& fs = synth->fs;
    synth->Write(out, frames);
    // The end is the piece's last tick: the player itself tells it only once the last notes have died away.
    const int total = fs.fluid_player_get_total_ticks(player);
    if (!ended && (fs.fluid_player_get_status(player) == FLUID_PLAYER_DONE ||
                   (total > 0 && fs.fluid_player_get_current_tick(player) >= total))) {
      ended = true;
      if (onEnd) onEnd();
    }
  }
};

uint32_t Synth::Mix(int16_t* out, uint32_t frames) {
  const uint32_t faded = std::min(frames, fadeOutFrames - fadeOutPlayed);
  std::copy_n(fadeOut.begin() + size_t{fadeOutPlayed} * 2, size_t{faded} * 2, out);
  fadeOutPlayed += faded;
  if (playing == nullptr) return faded;
  int16_t* piece = out + size_t{faded} * 2;
  playing->Render(piece, frames - faded);
  for (uint32_t i = 0; i < frames - faded && fadeInPlayed < FadeFrames; ++i)
    Scale(piece + size_t{i} * 2, FadeGain(fadeInPlayed++));
  return frames;
}

namespace {

// The synthesizer's stream, made anew when there is none or the audio device has been opened again since.
bool PlayStream(Synth& synth) {
  if (synth.stream != nullptr && synth.stream->Play()) return true;
  synth.stream.reset();
  Synth* raw = &synth;
  return AudioStream::Create([raw](int16_t* samples, uint32_t frames) { return raw->Mix(samples, frames); },
                             synth.stream) &&
         synth.stream->Play();
}

void DeletePlayer(const FluidSynthFunctions& fs, fluid_player_t*& player) {
  fs.fluid_player_stop(player);
  fs.delete_fluid_player(player);
  player = nullptr;
}

// A player of the file on the synthesizer, playing; null when the file cannot be played.
fluid_player_t* NewPlayer(const Synth& synth, const std::vector<uint8_t>& file) {
  const FluidSynthFunctions& fs = synth.fs;
  fluid_player_t* player = fs.new_fluid_player(synth.synth);
  if (player == nullptr) return nullptr;
  if (fs.fluid_player_add_mem(player, file.data(), file.size()) != FLUID_OK || fs.fluid_player_play(player) != FLUID_OK)
    DeletePlayer(fs, player);
  return player;
}

}  // namespace

MidiPlayback::MidiPlayback(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}

bool MidiPlayback::Start(std::vector<uint8_t> file, std::function<void()> onEnd, std::unique_ptr<MidiPlayback>& out) {
  if (!LooksLikeMidi(file)) return false;
  Synth* synth = SharedSynth();
  if (synth == nullptr) return false;
  // No piece plays, so the synthesizer renders nothing for the mix while the piece's presets are read.
  synth->PinPiece(file);
  if (!PlayStream(*synth)) return false;
  auto impl = std::make_unique<Impl>();
  impl->synth = synth;
  impl->file = std::move(file);
  impl->onEnd = std::move(onEnd);
  Impl* raw = impl.get();
  synth->stream->WithSourceLocked([raw] {
    Silence(*raw->synth);
    raw->player = NewPlayer(*raw->synth, raw->file);
    if (raw->player == nullptr) return;
    raw->synth->playing = raw;
    raw->synth->fadeInPlayed = 0;
  });
  if (raw->player == nullptr) return false;
  out.reset(new MidiPlayback(std::move(impl)));
  return true;
}

// The piece's sound falls to silence over a few milliseconds, played after the moment of the call.
MidiPlayback::~MidiPlayback() {
  Impl* raw = impl.get();
  raw->synth->stream->WithSourceLocked([raw] {
    Synth& synth = *raw->synth;
    synth.FadeOut();
    DeletePlayer(synth.fs, raw->player);
    Silence(synth);
    synth.playing = nullptr;
  });
}

bool RenderMidiFile(const std::vector<uint8_t>& file, uint32_t frames, std::vector<int16_t>& out) {
  if (!LooksLikeMidi(file)) return false;
  const FluidSynthFunctions* functions = FluidSynth();
  if (functions == nullptr) return false;
  Synth synth(*functions);
  if (!synth.Load()) return false;
  synth.PinPiece(file);
  fluid_player_t* player = NewPlayer(synth, file);
  if (player == nullptr) return false;
  out.assign(size_t{frames} * 2, 0);
  synth.Write(out.data(), frames);
  DeletePlayer(synth.fs, player);
  return true;
}

}  // namespace platform
