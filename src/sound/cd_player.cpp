#include "sound/cd_player.h"

#include <cctype>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/cd_audio.h"
#include "platform/clock.h"
#include "platform/codepage.h"

namespace sound {
namespace {

constexpr uint32_t AnswerWaitMs = 1000;
constexpr uint32_t RetryMs = 5000;
// The fade-out: from 1000 down to 0 per mille in steps of 20, 10 ms apart (51 steps), made by the mixer.
constexpr int32_t FadeStepPerMille = 20;
constexpr uint32_t FadeStepMs = 10;
// The longest wait for the mixer to play the fade: its 510 ms and a margin. The capture of headless runs
// mixes what has come due whenever the fade is looked at, so it is never cut short there; a device that
// plays behind the clock is not waited for longer.
constexpr uint32_t FadeWaitMs = 51 * FadeStepMs + 200;

bool StartsWithIgnoringCase(std::string_view name, std::string_view text) {
  if (name.size() < text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(text[i])))
      return false;
  }
  return true;
}

}  // namespace

CdPlayer cdPlayer;

CdPlayer::CdPlayer() : core::WorkerThread(&CdPlayer::ThreadProc) {}

CdPlayer::~CdPlayer() { Shutdown(); }

void CdPlayer::EnsureStarted() {
  std::lock_guard guard(startMutex);
  if (IsRunning() || stopRequested != 0) return;
  (void)Start(&CdPlayer::ThreadProc);
}

uint32_t CdPlayer::Post(const Change& change) {
  EnsureStarted();
  uint32_t number = 0;
  {
    // A request's fields and its number change together, so that a pass of the thread never takes the
    // fields under an older number (the next pass would take them again as a request of their own); what
    // the request looks at is looked at under the same lock, so two requests never both act on what was
    // there before either.
    std::lock_guard guard(requestMutex);
    const Asks asks = change();
    if (asks == Asks::Nothing) return 0;
    if (asks == Asks::NewPiece) newPiece = 1;
    number = ++requestsMade;
    if (number == 0) number = ++requestsMade;  // 0 stands for no request
  }
  requestEvent.Set();
  return number;
}

bool CdPlayer::Answered(uint32_t number) const {
  // Numbers wrap around: a request is answered once the answer is not behind it.
  return static_cast<int32_t>(requestsAnswered.load() - number) >= 0;
}

bool CdPlayer::Request(const Change& change) {
  bool piece = false;
  const uint32_t number = Post([&] {
    const Asks asks = change();
    piece = asks == Asks::NewPiece;
    return asks;
  });
  if (number == 0) return true;
  std::unique_lock guard(requestMutex);
  if (answered.wait_for(guard, std::chrono::milliseconds(AnswerWaitMs), [&] { return Answered(number); }))
    return true;
  // Not answered in time: a new piece's times start now, so that CDWait still measures. The thread sets
  // them itself when it takes the request; these are only set while it has not answered it, so they never
  // replace what it or a later request has done.
  if (piece) {
    const uint32_t now = platform::TimeGetTime();
    pieceStartTime = now;
    playStartTime = now;
  }
  return false;
}

int32_t CdPlayer::Play(int32_t track, int32_t mode) {
  (void)Request([&] {
    if (track == requestedTrack) return Asks::Nothing;
    requestedTrack = track;
    playMode = mode;
    return Asks::NewPiece;
  });
  return 1;
}

int32_t CdPlayer::Stop() {
  (void)Request([&] {
    requestedTrack = 0;
    return Asks::Change;
  });
  return 1;
}

int32_t CdPlayer::StopAndClearLength() {
  (void)Request([&] {
    trackLength = 0;
    lengthCleared = true;
    requestedTrack = 0;
    return Asks::Change;
  });
  return 1;
}

void CdPlayer::SetSilent(bool on) {
  if (on) {
    (void)Post([&] {
      muted = 1;
      return Asks::Change;
    });
    return;
  }
  (void)Request([&] {
    muted = 0;
    if (requestedTrack > 0 && playMode == 1) return Asks::NewPiece;  // a looping track starts again
    requestedTrack = 0;                                              // a track played once is dropped
    return Asks::Change;
  });
}

void CdPlayer::SetPlayMode(int32_t mode) {
  std::lock_guard guard(requestMutex);
  playMode = mode;
}

uint32_t CdPlayer::Elapsed(int32_t kind) const {
  uint32_t start = 0;
  if (kind == ElapsedSincePlayStart) {
    start = playStartTime;
  } else if (kind == ElapsedSincePieceStart) {
    start = pieceStartTime;
  }
  if (start == 0) return 0;
  return platform::TimeGetTime() - start;
}

bool CdPlayer::SelectDriveByVolumeName(std::string_view text) {
  const std::string wanted = platform::ToUtf8(std::string(text));
  for (const platform::CdDrive& drive : platform::ListCdDrives()) {
    if (!StartsWithIgnoringCase(drive.displayName, wanted)) continue;
    std::lock_guard guard(driveMutex);
    driveRoot = drive.device;
    return true;
  }
  return false;
}

void CdPlayer::Shutdown() {
  {
    std::lock_guard guard(startMutex);
    stopRequested = 1;
  }
  requestEvent.Set();
  CdStop();
  Wait(AnswerWaitMs);
  CdStop();
}

int CdPlayer::ThreadProc(core::WorkerThread* self) {
  platform::SetThreadPriority(0, platform::ThreadPriority::Lowest);
  static_cast<CdPlayer*>(self)->Run();
  return 0;
}

bool CdPlayer::OpenTrack(int32_t track, bool loop, std::unique_ptr<platform::CdTrackPlayback>& out,
                         uint32_t& length) {
  std::string drive;
  {
    std::lock_guard guard(driveMutex);
    drive = driveRoot;
  }
  return platform::CdTrackPlayback::Open(drive, track, loop, out, length);
}

bool CdPlayer::CdPlayTrack(std::unique_ptr<platform::CdTrackPlayback> opened) {
  CdStop();
  if (opened == nullptr || !opened->Play()) return false;
  std::lock_guard guard(playbackMutex);
  playback = std::move(opened);
  return true;
}

bool CdPlayer::RepeatSounds() {
  std::lock_guard guard(playbackMutex);
  if (playback == nullptr || !playback->Looping()) return false;
  if (playMode != 1) playback->StopLooping();
  return true;
}

void CdPlayer::CdStop() {
  std::unique_ptr<platform::CdTrackPlayback> stopping;
  {
    std::lock_guard guard(playbackMutex);
    stopping = std::move(playback);
  }
}

void CdPlayer::FadeOutAndStop() {
  {
    std::lock_guard guard(playbackMutex);
    if (playback != nullptr) playback->FadeOut(FadeStepPerMille, FadeStepMs);
  }
  const uint32_t start = platform::TimeGetTime();
  for (;;) {
    {
      std::lock_guard guard(playbackMutex);
      if (playback == nullptr || playback->FadeFinished()) break;
    }
    if (platform::TimeGetTime() - start >= FadeWaitMs) break;
    platform::Sleep(FadeStepMs);
  }
  CdStop();
}

void CdPlayer::Run() {
  CdStop();
  bool woken = true;
  bool anyTaken = false;
  uint32_t lastTaken = 0;
  uint32_t waitMs = platform::Infinite;
  uint32_t waitStart = 0;
  while (stopRequested == 0) {
    // The wake-up is taken before the fields are read, so a request made before this pass is handled by it
    // and does not start a second pass.
    requestEvent.ResetEvent();
    // What the pass works from, read under the request lock: the requests, and the state they found.
    uint32_t taken = 0;
    int32_t wanted = 0;
    bool silent = false;
    bool loop = false;
    bool piece = false;  // newPiece, which this pass takes
    uint32_t length = 0;
    uint32_t playStarted = 0;
    bool nothingNew = false;
    {
      std::lock_guard guard(requestMutex);
      taken = requestsMade;
      // Woken for a request that the last pass took already (it was made while that pass read the fields).
      nothingNew = woken && anyTaken && taken == lastTaken;
      if (!nothingNew) {
        wanted = requestedTrack;
        silent = muted != 0;
        loop = playMode == 1;
        piece = newPiece != 0;
        newPiece = 0;
        length = trackLength;
        playStarted = playStartTime;
        lengthCleared = false;
      }
    }
    if (nothingNew) {
      // Nothing is new, and what was waited for is waited for on.
      const uint32_t now = platform::TimeGetTime();
      if (waitMs != platform::Infinite) {
        const uint32_t waited = now - waitStart;
        waitMs = waited >= waitMs ? 0 : waitMs - waited;
      }
      waitStart = now;
      woken = requestEvent.Wait(waitMs);
      continue;
    }
    anyTaken = true;
    lastTaken = taken;
    const uint32_t now = platform::TimeGetTime();
    // The current track may still be sounding: its length has not passed since it was last started.
    const bool sounding = length > (playStarted == 0 ? 0 : now - playStarted);
    bool started = false;
    if (!silent && wanted != 0) {
      std::unique_ptr<platform::CdTrackPlayback> next;
      uint32_t nextLength = 0;
      bool repeating = false;
      if (wanted == currentTrack) {
        piece = false;  // the loop's time-out, or a failed start tried again
        // At the loop's time-out the repeat is already sounding: the reader ran on into it.
        repeating = !woken && RepeatSounds();
        if (!repeating) (void)OpenTrack(wanted, loop, next, nextLength);
      } else {
        // The next track is opened first, so that its reader fills while the current one fades and it
        // starts as soon as the fade has ended.
        (void)OpenTrack(wanted, loop, next, nextLength);
        if (sounding) {
          FadeOutAndStop();
        } else {
          CdStop();
        }
        std::lock_guard guard(requestMutex);
        trackLength = 0;
        pieceStartTime = 0;
        playStartTime = 0;
        piece = true;
      }
      {
        std::lock_guard guard(requestMutex);
        currentTrack = wanted;
      }
      started = repeating || CdPlayTrack(std::move(next));
      const uint32_t startTime = platform::TimeGetTime();
      std::lock_guard guard(requestMutex);
      // A length forgotten by a later request stays forgotten: that request's stop makes no fade-out.
      if (!repeating && started && !lengthCleared) trackLength = nextLength;
      playStartTime = startTime;
      if (piece) pieceStartTime = startTime;
    } else if (!silent) {
      if (currentTrack != 0) {
        if (sounding) {
          FadeOutAndStop();
        } else {
          CdStop();
        }
      }
      std::lock_guard guard(requestMutex);
      currentTrack = 0;
      trackLength = 0;
      pieceStartTime = 0;
      playStartTime = 0;
      started = true;
    } else {
      if (currentTrack != 0) FadeOutAndStop();
      std::lock_guard guard(requestMutex);
      currentTrack = 0;
      if (wanted == 0) {
        trackLength = 0;
        pieceStartTime = 0;
        playStartTime = 0;
        newPiece = 1;
      } else {
        // The requested track's time runs on although nothing sounds.
        if (piece) pieceStartTime = now;
        playStartTime = now;
      }
      started = false;
    }
    uint32_t playLength = 0;
    {
      std::lock_guard guard(requestMutex);
      requestsAnswered = taken;
      playLength = trackLength;
    }
    answered.notify_all();

    waitMs = platform::Infinite;
    if (currentTrack != 0 && !silent) {
      if (!started) {
        waitMs = RetryMs;
      } else if (loop) {
        waitMs = playLength;
      }
    }
    waitStart = platform::TimeGetTime();
    woken = requestEvent.Wait(waitMs);
  }
  CdStop();
}

}  // namespace sound
