// The MIDI player (`midiPlayer`): one piece at a time, repeated until stopped.
//
// A piece is read from the data archives or the game folder (as sound files are) and played through the
// synthesizer (by default the platform's). When it has played to its end, the window given to Play receives
// MmMciNotify (platform/midi.h) with the piece's id; the window hands it to Replay, which starts the piece
// again only when that id is still the current piece's, so a notification that arrives after a stop or
// another piece restarts nothing.
//
// The synthesizer is made ready and the pieces are started on the player's own thread (the MIDI thread,
// started by the first Play): making it ready the first time loads a soundfont, hundreds of milliseconds
// that neither the script nor the windows wait for. Play reads the file, leaves the piece to the thread and
// returns; the piece starts as soon as the synthesizer is ready, unless a Stop or another Play came
// meanwhile (the thread takes the requests in order and starts only the current one).
//
// Threads: Play and Stop run on the engine thread, Replay on the UI thread, Shutdown at exit; the state is
// under the player's lock, which the MIDI thread never holds while it makes the synthesizer ready.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/worker_thread.h"
#include "platform/window.h"

namespace sound {

// What the player plays through: the platform's synthesizer, or a stand-in in tests. Prepare is called on
// the MIDI thread only, Start and Stop under the player's lock.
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

class MidiPlayer : public core::WorkerThread {
 public:
  // Plays through the platform's synthesizer.
  MidiPlayer();
  explicit MidiPlayer(std::unique_ptr<MidiSynthesizer> synthesizer);
  // As Shutdown.
  ~MidiPlayer() override;

  // Stops the current piece, reads the file (code-page name) and leaves it to the MIDI thread. False, with
  // nothing playing and no name kept, when the file is missing (or the thread cannot be started); nothing
  // is shown. A file that the synthesizer cannot play, or a synthesizer that cannot be made ready, is met
  // on the thread: nothing plays and the name is forgotten.
  bool Play(platform::WindowHandle notifyWindow, std::string_view file);
  // Stops the piece (or keeps a piece still waiting for the synthesizer from starting) and forgets its name.
  void Stop();
  // The end notification of piece `pieceId`: plays the remembered file again when that piece is still
  // the current one.
  void Replay(platform::WindowHandle window, uint64_t pieceId);
  // At exit: Stop, and the MIDI thread ends. Waits at most ShutdownWaitMs for a thread still making the
  // synthesizer ready; one that has not ended by then is left behind (IsRunning stays true), and the
  // process must then end without running the destructors of what the thread uses.
  void Shutdown();
  static constexpr uint32_t ShutdownWaitMs = 1000;

  // True while a piece is wanted: waiting for the synthesizer, playing or waiting for its replay.
  bool IsPlaying();

 private:
  // A piece left to the MIDI thread.
  struct Request {
    std::vector<uint8_t> file;
    platform::WindowHandle notifyWindow = nullptr;
    uint64_t id = 0;
  };

  static int ThreadProc(core::WorkerThread* self);
  void Run();
  bool PlayLocked(platform::WindowHandle notifyWindow, const std::string& file);
  void StopLocked();

  std::mutex mutex;
  std::condition_variable requested;  // with mutex: a request was left or the thread is asked to end
  std::unique_ptr<MidiSynthesizer> synthesizer;
  std::optional<Request> pending;       // not yet taken by the thread
  std::optional<std::string> fileName;  // the piece wanted, code-page bytes
  uint64_t pieceId = 0;                 // the current piece's id; every Play takes a new one
};

extern MidiPlayer midiPlayer;

}  // namespace sound
