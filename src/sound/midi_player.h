// The MIDI player (`midiPlayer`): one piece at a time, repeated until stopped.
//
// A piece is read from the data archives or the game folder (as sound files are) and played through the
// platform's synthesizer. When it has played to its end, the window given to Play receives MmMciNotify
// (platform/midi.h) with the piece's id; the window hands it to Replay, which starts the piece again only
// when that id is still the current piece's, so a notification that arrives after a stop or another piece
// restarts nothing.
//
// Threads: Play and Stop run on the engine thread, Replay on the UI thread, Shutdown at exit; the state is
// under the player's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace platform {
class MidiPlayback;
}  // namespace platform

namespace sound {

class MidiPlayer {
 public:
  MidiPlayer();
  ~MidiPlayer();

  // Stops the current piece, then plays the file (code-page name). False, with nothing playing and no
  // name kept, when the file is missing or not a piece that can be played; nothing is shown.
  bool Play(platform::WindowHandle notifyWindow, std::string_view file);
  // Stops the piece and forgets its name.
  void Stop();
  // The end notification of piece `pieceId`: plays the remembered file again when that piece is still
  // the current one.
  void Replay(platform::WindowHandle window, uint64_t pieceId);
  // At exit: Stop.
  void Shutdown() { Stop(); }

  // True while a piece plays (or waits for its replay).
  bool IsPlaying();

 private:
  bool PlayLocked(platform::WindowHandle notifyWindow, const std::string& file);
  void StopLocked();

  std::mutex mutex;
  std::unique_ptr<platform::MidiPlayback> playback;
  std::optional<std::string> fileName;  // the piece being played, code-page bytes
  uint64_t pieceId = 0;                 // the current piece's id; every Play takes a new one
};

extern MidiPlayer midiPlayer;

}  // namespace sound
