// The MIDI player (`midiPlayer`): one piece at a time, repeated until stopped.
//
// A piece is read from the data archives or the game folder (as sound files are) and played through the
// synthesizer (by default the platform's). When it has played to its end, the window given to Play receives
// MmMciNotify (platform/midi.h) with the piece's id; the window hands it to Replay, which starts the piece
// again only when that id is still the current piece's, so a notification that arrives after a stop or
// another piece restarts nothing.
//
// Threads: Play and Stop run on the engine thread, Replay on the UI thread, Shutdown at exit; the state is
// under the player's lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace sound {

// What the player plays through: the platform's synthesizer, or a stand-in in tests. Start and Stop are
// called under the player's lock.
class MidiSynthesizer {
 public:
  virtual ~MidiSynthesizer() = default;
  // Makes the synthesizer ready to play: the first time this opens its library and loads its soundfont,
  // which takes hundreds of milliseconds; afterwards it answers at once. False when it cannot be made ready
  // (said where it fails, once).
  virtual bool Prepare() = 0;
  // Plays the bytes of a standard MIDI file once on the ready synthesizer; onEnd runs once at the piece's
  // end, on any thread, and may only post a message. False, with nothing playing, when the bytes cannot be
  // played.
  virtual bool Start(std::vector<uint8_t> file, std::function<void()> onEnd) = 0;
  // Stops the piece that plays, if any, at once.
  virtual void Stop() = 0;
};

class MidiPlayer {
 public:
  // Plays through the platform's synthesizer.
  MidiPlayer();
  explicit MidiPlayer(std::unique_ptr<MidiSynthesizer> synthesizer);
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
  std::unique_ptr<MidiSynthesizer> synthesizer;
  bool playing = false;
  std::optional<std::string> fileName;  // the piece being played, code-page bytes
  uint64_t pieceId = 0;                 // the current piece's id; every Play takes a new one
};

extern MidiPlayer midiPlayer;

}  // namespace sound
