#include "window/movie_player.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/system_record.h"
#include "core/ui_messages.h"
#include "platform/audio.h"
#include "platform/automation.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/movie.h"
#include "sound/volume_law.h"
#include "window/game_window.h"

namespace window {
namespace {

// How often the wait looks at the movie and the requests (ms).
constexpr uint32_t WaitStepMs = 100;
// The longest wait for the first picture (ms).
constexpr uint32_t StartWaitMs = 1100;
// The end fade: ten steps of 50 ms on the linear law.
constexpr int32_t FadeSteps = 10;
constexpr uint32_t FadeStepMs = 50;

bool ProgramRequestsStop() {
  const core::SystemRecord& record = core::systemRecord;
  return record.quitRequested == 1 || record.loadRequest == 1 || record.restartRequest == 1 ||
         record.frameWindowClosed == 1;
}

void ShowError() {
  (void)platform::MessageBox(core::systemRecord.frameWindow, MovieErrorText, MovieErrorCaption,
                             platform::MbOk | platform::MbIconWarning);
}

// Marks the wait of a skippable movie as a wait for the player, for the automation of headless runs, from
// the moment its first picture shows (which may come after the first wait for it on a busy machine).
class SkipWaitScope {
 public:
  SkipWaitScope() = default;
  ~SkipWaitScope() {
    if (active) platform::SetWaitingForInput(false);
  }
  SkipWaitScope(const SkipWaitScope&) = delete;
  SkipWaitScope& operator=(const SkipWaitScope&) = delete;

  void Begin() {
    if (active) return;
    active = true;
    platform::SetWaitingForInput(true);
  }

 private:
  bool active = false;
};

}  // namespace

MoviePlayer moviePlayer;

MoviePlayer::MoviePlayer() : InputListener(MovieKind) {}

int32_t MoviePlayer::Play(GameWindow& window, std::string_view file, bool skip) {
  savedCursorHidden = window.cursorHidden.load();
  movieWindowGone = 0;
  skippable = skip ? 1 : 0;
  (void)window.AddListener(this);
  const int32_t result = RunGraph(window, file);
  if (movieWindowGone == 0) (void)window.RemoveListener(this);
  window.cursorHidden = savedCursorHidden.load();
  return result;
}

int32_t MoviePlayer::RunGraph(GameWindow& window, std::string_view file) {
  const platform::WindowHandle handle = window.window.load();
  std::string path;
  std::unique_ptr<platform::MovieDecoder> decoder;
  if (!platform::ResolveGamePath(file, path) || !platform::MovieDecoder::OpenFile(path, decoder)) {
    ShowError();
    return 0;
  }
  const int32_t movieVolume = volume;
  std::unique_ptr<platform::MoviePlayback> playback =
      platform::MoviePlayback::Start(std::move(decoder), handle, std::max(window.width, 1), std::max(window.height, 1));
  playback->SetAttenuation(sound::AttenuationOfVolume(movieVolume, sound::SoundVolumeCurve()));
  (void)playback->WaitStartedOrEnded(StartWaitMs);

  const bool cursorWasVisible = savedCursorHidden == 0;
  if (cursorWasVisible) (void)platform::SendMessage(handle, core::MsgHideCursor, 0, 0);
  mouseMoved = 0;
  moviePlaying = 1;
  {
    SkipWaitScope waiting;
    while (!playback->Ended() && moviePlaying == 1 && !ProgramRequestsStop()) {
      if (skippable == 1 && playback->Started()) waiting.Begin();
      (void)wake.Wait(WaitStepMs);
      if (cursorWasVisible && mouseMoved.exchange(0) != 0)
        (void)platform::SendMessage(handle, core::MsgShowCursor, 0, 0);
    }
  }
  // The sound fades out over half a second on the linear law, whatever the volume curve.
  for (int32_t step = FadeSteps; step >= 1; --step) {
    playback->SetAttenuation(sound::AttenuationOfVolume(movieVolume * step / FadeSteps, sound::VolumeCurve::Linear));
    platform::Sleep(FadeStepMs);
  }
  playback->SetAttenuation(platform::AttenuationSilent);
  moviePlaying = 0;
  const bool shown = playback->Started();
  playback.reset();
  (void)platform::SendMessage(handle, savedCursorHidden == 1 ? core::MsgHideCursor : core::MsgShowCursor, 0, 0);
  if (!shown) {
    ShowError();
    return 0;
  }
  return 1;
}

platform::LResult MoviePlayer::HandleMessage(platform::WindowHandle, uint32_t message, platform::WParam,
                                             platform::LParam) {
  switch (message) {
    case platform::WmDestroy:
    case core::MsgListenerRemoved:
      moviePlaying = 0;
      movieWindowGone = 1;
      wake.Set();
      break;
    case platform::WmKeyDown:
    case platform::WmLButtonDown:
      if (skippable == 1) {
        moviePlaying = 0;
        wake.Set();
      }
      break;
    case platform::WmMouseMove:
      mouseMoved = 1;
      break;
    default:
      break;
  }
  return 1;
}

}  // namespace window
