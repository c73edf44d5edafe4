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

uint32_t CdPlayer::Post(const std::function<void()>& change) {
  EnsureStarted();
  uint32_t number = 0;
  {
    // A request's fields and its number change together, so that a pass of the thread never takes the
    // fields under an older number (the next pass would take them again as a request of their own).
    std::lock_guard guard(requestMutex);
    change();
    number = ++requestsMade;
  }
  requestEvent.Set();
  return number;
}

bool CdPlayer::Request(const std::function<void()>& change) {
  const uint32_t number = Post(change);
  std::unique_lock guard(answerMutex);
  // Numbers wrap around: a request is answered once the answer is not behind it.
  return answered.wait_for(guard, std::chrono::milliseconds(AnswerWaitMs), [&] {
    return static_cast<int32_t>(requestsAnswered.load() - number) >= 0;
  });
}

void CdPlayer::Answer(uint32_t taken) {
  {
    std::lock_guard guard(answerMutex);
    requestsAnswered = taken;
  }
  answered.notify_all();
}

int32_t CdPlayer::Play(int32_t track, int32_t mode) {
  if (track == requestedTrack) return 1;
  RequestTrack([&] {
    requestedTrack = track;
    playMode = mode;
  });
  return 1;
}

void CdPlayer::RequestTrack(const std::function<void()>& change) {
  const bool taken = Request([&] {
    change();
    newPiece = 1;
  });
  if (!taken) {
    const uint32_t now = platform::TimeGetTime();
    pieceStartTime = now;
    playStartTime = now;
  }
}

int32_t CdPlayer::Stop() {
  (void)Request([&] { requestedTrack = 0; });
  return 1;
}

int32_t CdPlayer::StopAndClearLength() {
  trackLength = 0;
  return Stop();
}

void CdPlayer::SetSilent(bool on) {
  if (on) {
    (void)Post([&] { muted = 1; });
    return;
  }
  const int32_t track = requestedTrack;
  if (track > 0 && playMode == 1) {
    // A looping track starts again from its beginning.
    RequestTrack([&] { muted = 0; });
    return;
  }
  (void)Request([&] {
    muted = 0;
    requestedTrack = 0;
  });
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

bool CdPlayer::OpenTrack(int32_t track, std::unique_ptr<platform::CdTrackPlayback>& out, uint32_t& length) {
  std::string drive;
  {
    std::lock_guard guard(driveMutex);
    drive = driveRoot;
  }
  return platform::CdTrackPlayback::Open(drive, track, playMode == 1, out, length);
}

bool CdPlayer::CdPlayTrack(std::unique_ptr<platform::CdTrackPlayback> opened, uint32_t length) {
  CdStop();
  if (opened == nullptr || !opened->Play()) return false;
  trackLength = length;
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
    uint32_t taken = 0;
    int32_t wanted = 0;
    bool silent = false;
    {
      std::lock_guard guard(requestMutex);
      taken = requestsMade;
      wanted = requestedTrack;
      silent = muted != 0;
    }
    if (woken && anyTaken && taken == lastTaken) {
      // Woken for a request that the last pass took already (it was made while that pass read the fields):
      // nothing is new, and what was waited for is waited for on.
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
    bool started = false;
    const uint32_t now = platform::TimeGetTime();
    if (!silent && wanted != 0) {
      std::unique_ptr<platform::CdTrackPlayback> next;
      uint32_t nextLength = 0;
      bool repeating = false;
      if (wanted == currentTrack) {
        newPiece = 0;  // the loop's time-out, or a failed start tried again
        // At the loop's time-out the repeat is already sounding: the reader ran on into it.
        repeating = !woken && RepeatSounds();
        if (!repeating) (void)OpenTrack(wanted, next, nextLength);
      } else {
        // The next track is opened first, so that its reader fills while the current one fades and it
        // starts as soon as the fade has ended.
        (void)OpenTrack(wanted, next, nextLength);
        const uint32_t sincePlay = playStartTime == 0 ? 0 : now - playStartTime;
        if (trackLength > sincePlay) {
          FadeOutAndStop();
        } else {
          CdStop();
        }
        trackLength = 0;
        pieceStartTime = 0;
        playStartTime = 0;
        newPiece = 1;
      }
      currentTrack = wanted;
      started = repeating || CdPlayTrack(std::move(next), nextLength);
      const uint32_t startTime = platform::TimeGetTime();
      playStartTime = startTime;
      if (newPiece != 0) pieceStartTime = startTime;
    } else if (!silent) {
      if (currentTrack != 0) FadeOutAndStop();
      currentTrack = 0;
      trackLength = 0;
      pieceStartTime = 0;
      playStartTime = 0;
      started = true;
    } else {
      if (currentTrack != 0) FadeOutAndStop();
      currentTrack = 0;
      if (wanted == 0) {
        trackLength = 0;
        pieceStartTime = 0;
        playStartTime = 0;
        newPiece = 1;
      } else {
        // The requested track's time runs on although nothing sounds.
        if (newPiece != 0) pieceStartTime = now;
        playStartTime = now;
        newPiece = 0;
      }
      started = false;
    }
    Answer(taken);

    waitMs = platform::Infinite;
    if (currentTrack != 0 && !silent) {
      if (!started) {
        waitMs = RetryMs;
      } else if (playMode == 1) {
        waitMs = trackLength;
      }
    }
    waitStart = platform::TimeGetTime();
    woken = requestEvent.Wait(waitMs);
  }
  CdStop();
}

}  // namespace sound
