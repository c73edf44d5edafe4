// The CD player (`cdPlayer`): a thread of lowest priority that starts and stops CD tracks, so that the
// engine thread never waits for a drive. Commands, loading a save and the session pause post requests
// (play a track once or looping, stop, mute) and wait at most 1000 ms for the thread to take them.
//
// The thread plays a requested track through the mixer (platform/cd_audio.h); a looping track starts
// again when its length (whole seconds) has passed: its reader has run on into the repeat, which the
// thread's time-out then counts as the new play, so the repeat follows without a gap. A track that could
// not be started (no drive, no disc or image, no such audio track) is tried again every 5000 ms while it
// stays requested. Before a track that may still be sounding (its length has not passed since it was last
// started) is stopped or changed, the CD line fades out in 51 steps of 10 ms (1000 to 0 per mille); a new
// track is opened and buffered meanwhile, so it starts as the fade ends. A stop that forgot the length
// first (StopAndClearLength) cuts the track at once.
// The thread keeps the start times that CDWait measures: the start of the current play, and the start of
// the piece, which a looping track keeps across its repeats.
//
// Threads: the request fields are atomics written by the engine and UI threads and read by the CD thread
// after it is woken. Requests are numbered: a request looks at the fields, changes them and takes its
// number under one lock (the request lock), and a pass of the thread reads them under it, so the pass takes
// every request made before it and, once done, answers them by their number; a pass already under way when
// a request is made never answers it, and a wake-up for a request already taken starts no second pass. The
// thread starts with the first request. Every other write of these fields, and of the track length and the
// start times that requests also write, is made under the request lock too: the play mode set alone, the
// start times set by a request that was not answered in time (only while it is still unanswered), and the
// thread's own results, which never overwrite what a later request changed. The thread holds the lock
// only to read and to write, never across a fade or a start.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/worker_thread.h"
#include "platform/sync.h"

namespace platform {
class CdTrackPlayback;
}  // namespace platform

namespace sound {

// Kinds of CdPlayer::Elapsed.
constexpr int32_t ElapsedSincePlayStart = 1;   // since the current track was last started
constexpr int32_t ElapsedSincePieceStart = 2;  // since the piece first started (looping repeats included)

class CdPlayer : public core::WorkerThread {
 public:
  CdPlayer();
  // As Shutdown.
  ~CdPlayer() override;

  // Asks for the track (mode 1 loops). Only a track other than the one requested changes anything, not even
  // the mode otherwise (compared under the request lock). Waits up to 1000 ms for the thread; after a
  // time-out the start times are set here, so that CDWait still measures. 1.
  int32_t Play(int32_t track, int32_t mode);
  // Asks for no track; the track fades out while it may still be sounding. Waits up to 1000 ms. 1.
  int32_t Stop();
  // Stop without the fade-out: the track's length is forgotten in the same request. 1.
  int32_t StopAndClearLength();
  // Mutes (the track stops; its time runs on) or unmutes: a looping track starts again from its
  // beginning, a track played once is dropped.
  void SetSilent(bool on);
  int32_t GetPlayMode() const { return playMode.load(); }
  // The mode of the plays to come (1 loops), under the request lock; a play under way keeps looping as it
  // started, but a looping track set to play once ends after the repeat it is in.
  void SetPlayMode(int32_t mode);
  // Milliseconds since the play (ElapsedSincePlayStart) or the piece (ElapsedSincePieceStart) started; 0
  // when that time is not set, or for another kind.
  uint32_t Elapsed(int32_t kind) const;
  // The first drive whose display name begins with the text (code-page bytes), ASCII case ignored over the
  // text's length, becomes the drive played from. False when none matches (the drive stays as it was).
  bool SelectDriveByVolumeName(std::string_view text);
  // At exit: stops the thread (at most 1000 ms) and the track.
  void Shutdown();

  std::atomic<int32_t> requestedTrack{0};  // 0 none (stop)
  std::atomic<uint8_t> muted{0};
  std::atomic<int32_t> currentTrack{0};    // the track the thread last started, 0 none
  std::atomic<uint32_t> trackLength{0};    // ms of the current track, whole seconds
  std::atomic<uint32_t> playStartTime{0};  // TimeGetTime of the last start, 0 none
  std::atomic<uint32_t> pieceStartTime{0}; // TimeGetTime of the piece's first start, 0 none
  std::atomic<int32_t> playMode{0};        // 1 loops
  std::atomic<uint8_t> newPiece{0};
  // CDNameSet has been used in this run (only its first use chooses a drive).
  std::atomic<uint8_t> driveNameChosen{0};
  // Requests made, and the last one the thread has answered (equal when it has handled every request).
  std::atomic<uint32_t> requestsMade{0};
  std::atomic<uint32_t> requestsAnswered{0};

 private:
  static int ThreadProc(core::WorkerThread* self);
  void Run();
  void EnsureStarted();
  // What a request's change asks of the thread.
  enum class Asks {
    Nothing,   // the fields ask for what they asked for already: no request is made
    Change,    // a request
    NewPiece,  // a request for a track to start from its beginning as a new piece (newPiece is set)
  };
  // What a request does under the request lock: looks at the fields and changes them.
  using Change = std::function<Asks()>;
  // Makes the request's change under the request lock and, when it asks for something, numbers it and
  // wakes the thread for it. The request's number, 0 when none was made.
  uint32_t Post(const Change& change);
  // Posts a request and waits up to 1000 ms for the thread to answer it. A request for a new piece that is
  // still unanswered at the time-out sets the start times here. True when it was answered or no request
  // was made.
  bool Request(const Change& change);
  // True once the thread has answered the request of this number. Under the request lock.
  bool Answered(uint32_t number) const;
  // Opens the track of the chosen drive, reading ahead (looping when `loop`) but not yet heard.
  bool OpenTrack(int32_t track, bool loop, std::unique_ptr<platform::CdTrackPlayback>& out, uint32_t& length);
  // Stops the current track and plays the opened one (null: one that could not be opened) from its start.
  // False when nothing plays.
  bool CdPlayTrack(std::unique_ptr<platform::CdTrackPlayback> opened);
  // At a looping track's time-out: true when its reader ran on into the repeat, which sounds already;
  // when the play mode is no longer 1 that repeat is its last.
  bool RepeatSounds();
  void CdStop();
  // The CD line fades to silence over 51 steps of 10 ms, then the track stops.
  void FadeOutAndStop();

  platform::Event requestEvent{platform::Event::Reset::Manual};
  // The request lock: held while a request looks at the fields, changes them and takes its number, while the
  // thread reads them or writes its results, and around every other write of the fields above.
  std::mutex requestMutex;
  std::condition_variable answered;  // with requestMutex: requestsAnswered moved on
  // A request since the thread last read the fields forgot the track's length (StopAndClearLength): the
  // length of a track started meanwhile is not written over it. Under requestMutex.
  bool lengthCleared = false;
  std::mutex startMutex;
  std::mutex driveMutex;
  std::string driveRoot;  // a device or image of ListCdDrives; empty: the first drive
  std::mutex playbackMutex;
  std::unique_ptr<platform::CdTrackPlayback> playback;
};

extern CdPlayer cdPlayer;

}  // namespace sound
