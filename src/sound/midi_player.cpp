/*
 * Plays one MIDI piece at a time through a MidiSynthesizer on the player's worker thread. Play and
 * Replay stop the current piece, read the file, give it a new pieceId and leave it in `pending`
 * for Run. Run prepares the synthesizer without holding the lock and starts the piece only if it
 * is still current. The piece's end posts MmMciNotify carrying its id. All shared state (pending,
 * fileName, pieceId) is under `mutex`.
 */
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
  // Stop only drops the playback object that Start created.
  void Stop() override { playback.reset(); }

 private:
  std::unique_ptr<platform::MidiPlayback> playback;
};

}  // namespace

MidiPlayer midiPlayer;

MidiPlayer::MidiPlayer() : MidiPlayer(std::make_unique<PlatformSynthesizer>()) {}
MidiPlayer::MidiPlayer(std::unique_ptr<MidiSynthesizer> synthesizer)
    : core::WorkerThread(&MidiPlayer::ThreadProc), synthesizer(std::move(synthesizer)) {}
MidiPlayer::~MidiPlayer() { Shutdown(); }

bool MidiPlayer::Play(platform::WindowHandle notifyWindow, std::string_view file) {
  std::lock_guard guard(mutex);
  return PlayLocked(notifyWindow, std::string(file));
}

bool MidiPlayer::PlayLocked(platform::WindowHandle notifyWindow, const std::string& file) {
  // The old piece is stopped and its pending request dropped first, so a failed read still leaves
  // nothing playing and no name kept.
  StopLocked();
  std::vector<uint8_t> bytes;
  if (!ReadSoundFile(file, bytes)) return false;
  // The thread starts with the first piece.
  if (!IsRunning() && !Restart()) return false;
  // Each new id makes older ids stale, so an in-flight request or late end notification of an
  // earlier piece is ignored.
  pending = Request{std::move(bytes), notifyWindow, ++pieceId};
  fileName = file;
  requested.notify_one();
  return true;
}

void MidiPlayer::Stop() {
  std::lock_guard guard(mutex);
  StopLocked();
}

void MidiPlayer::StopLocked() {
  pending.reset();
  synthesizer->Stop();
  fileName.reset();
}

void MidiPlayer::Replay(platform::WindowHandle window, uint64_t id) {
  std::lock_guard guard(mutex);
  if (id != pieceId || !fileName.has_value()) return;
  // This is a copy because PlayLocked calls StopLocked, which resets fileName; a reference would
  // dangle.
  const std::string file = *fileName;
  (void)PlayLocked(window, file);
}

void MidiPlayer::Shutdown() {
  {
    std::lock_guard guard(mutex);
    StopLocked();
    // The flag is set and announced under the lock, so Run's wait predicate cannot miss it.
    stopRequested = 1;
    requested.notify_all();
  }
  Wait(ShutdownWaitMs);
}

bool MidiPlayer::IsPlaying() {
  std::lock_guard guard(mutex);
  return fileName.has_value();
}

int MidiPlayer::ThreadProc(core::WorkerThread* self) {
  static_cast<MidiPlayer*>(self)->Run();
  return 0;
}

void MidiPlayer::Run() {
  std::unique_lock guard(mutex);
  for (;;) {
    requested.wait(guard, [this] { return stopRequested != 0 || pending.has_value(); });
    if (stopRequested != 0) return;
    Request request = std::move(*pending);
    pending.reset();
    // The lock is released while Prepare runs, so Play, Stop and Replay on other threads do not
    // wait for a soundfont load.
    guard.unlock();
    const bool ready = synthesizer->Prepare();
    guard.lock();
    if (stopRequested != 0) return;
    // Stopped or replaced while the synthesizer was made ready: the piece does not start (a replacing
    // piece is the pending request).
    if (request.id != pieceId || !fileName.has_value()) continue;
    const platform::WindowHandle window = request.notifyWindow;
    const uint64_t id = request.id;
    // The lambda captures the window and id by value and not the player, so it may run on any
    // thread after the player has moved on.
    auto notify = [window, id] {
      (void)platform::PostMessage(window, platform::MmMciNotify, platform::MciNotifySuccessful,
                                  static_cast<platform::LParam>(id));
    };
    // On failure the name is forgotten: IsPlaying turns false and a later Replay finds nothing to
    // play.
    if (!ready || !synthesizer->Start(std::move(request.file), std::move(notify))) fileName.reset();
  }
}

}  // namespace sound
