#include "sound/midi_player.h"

#include <vector>

#include "platform/midi.h"
#include "sound/sound_file.h"

namespace sound {
namespace {

class PlatformSynthesizer final : public MidiSynthesizer {
 public:
  bool Prepare() override { return platform::PrepareMidiSynthesizer(); }
  bool Start(std::vector<uint8_t> file, std::function<void()> onEnd) override {
    return platform::MidiPlayback::Start(std::move(file), std::move(onEnd), playback);
  }
  void Stop() override { playback.reset(); }

 private:
  std::unique_ptr<platform::MidiPlayback> playback;
};

}  // namespace

MidiPlayer midiPlayer;

MidiPlayer::MidiPlayer() : MidiPlayer(std::make_unique<PlatformSynthesizer>()) {}
MidiPlayer::MidiPlayer(std::unique_ptr<MidiSynthesizer> synthesizer) : synthesizer(std::move(synthesizer)) {}
MidiPlayer::~MidiPlayer() = default;

bool MidiPlayer::Play(platform::WindowHandle notifyWindow, std::string_view file) {
  std::lock_guard guard(mutex);
  return PlayLocked(notifyWindow, std::string(file));
}

bool MidiPlayer::PlayLocked(platform::WindowHandle notifyWindow, const std::string& file) {
  StopLocked();
  std::vector<uint8_t> bytes;
  if (!ReadSoundFile(file, bytes)) return false;
  const uint64_t id = ++pieceId;
  auto notify = [notifyWindow, id] {
    (void)platform::PostMessage(notifyWindow, platform::MmMciNotify, platform::MciNotifySuccessful,
                                static_cast<platform::LParam>(id));
  };
  if (!synthesizer->Prepare() || !synthesizer->Start(std::move(bytes), std::move(notify))) return false;
  playing = true;
  fileName = file;
  return true;
}

void MidiPlayer::Stop() {
  std::lock_guard guard(mutex);
  StopLocked();
}

void MidiPlayer::StopLocked() {
  synthesizer->Stop();
  playing = false;
  fileName.reset();
}

void MidiPlayer::Replay(platform::WindowHandle window, uint64_t id) {
  std::lock_guard guard(mutex);
  if (id != pieceId || !fileName.has_value()) return;
  const std::string file = *fileName;
  (void)PlayLocked(window, file);
}

bool MidiPlayer::IsPlaying() {
  std::lock_guard guard(mutex);
  return playing;
}

}  // namespace sound
