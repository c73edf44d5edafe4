#include "sound/midi_player.h"

#include <vector>

#include "platform/midi.h"
#include "sound/sound_file.h"

namespace sound {

MidiPlayer midiPlayer;

MidiPlayer::MidiPlayer() = default;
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
  if (!platform::MidiPlayback::Start(std::move(bytes), std::move(notify), playback)) return false;
  fileName = file;
  return true;
}

void MidiPlayer::Stop() {
  std::lock_guard guard(mutex);
  StopLocked();
}

void MidiPlayer::StopLocked() {
  playback.reset();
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
  return playback != nullptr;
}

}  // namespace sound
