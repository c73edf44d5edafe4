#include "shell/game_end.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "core/seen_text_store.h"
#include "core/system_file_writer.h"
#include "core/system_record.h"
#include "platform/game_clock.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "resources/startup_texts.h"
#include "save/save_slot_files.h"
#include "shell/engine_thread.h"
#include "text/font_slot.h"

namespace shell {
namespace {

// The stage of the process's one end, and the exit code a forced end uses once the files are written.
std::atomic<EndStage> endStage{EndStage::Running};
std::atomic<int> endExitCode{0};
// Held while the engine thread starts and while the forced end takes the end over: a forced end that comes
// during start-up finds the thread either not started (and it never starts) or started (and stops it).
std::mutex engineStart;

// Which of the end's files have been written (or given up); each is done once, by whichever end gets to
// it first. Guarded by the writing of the program's files (core::SystemFileHold).
struct EndFileSteps {
  bool systemData = false;
  bool seenData = false;
  bool temporarySaves = false;
};
EndFileSteps endFileSteps;

void AskEngineToStop() {
  engineThread.stopRequested = 1;
  core::systemRecord.quitRequested = 1;
  platform::WakeGameClockSleepers();
}

// True when the UI thread's end may move from the current stage to the next.
bool MayFollow(EndStage current, EndStage next) {
  switch (next) {
    case EndStage::Ending: return current == EndStage::Running;
    case EndStage::FilesWritten: return current == EndStage::Ending;
    case EndStage::Exiting: return current == EndStage::Running || current == EndStage::FilesWritten;
    default: return false;
  }
}

// "System.dat" for the end, once. When the end may ask (the UI thread's), a failed write asks whether to
// try again, without the writing held: the forced end may take it meanwhile and write the file itself.
void WriteSystemDataAtEnd(bool mayAsk) {
  for (;;) {
    {
      const core::SystemFileHold hold;
      if (endFileSteps.systemData) return;
      const bool written = core::systemRecord.SaveSystemData(text::GetFontSettings());
      const bool ask =
          !written && mayAsk && core::systemRecord.fileWriteFalseContinue == 0 && !core::GiveUpRefusedWrites();
      if (!ask) {
        endFileSteps.systemData = true;
        return;
      }
    }
    const int answer = platform::MessageBox(
        nullptr, resources::Pick(resources::ExitWriteText), resources::Pick(resources::ExitWriteCaption),
        platform::MbRetryCancel | platform::MbIconWarning | platform::MbTopmost | platform::MbSetForeground |
            platform::MbDefaultDesktopOnly);
    if (answer != platform::IdRetry) {
      const core::SystemFileHold hold;
      endFileSteps.systemData = true;
      return;
    }
  }
}

// The end's files: what is not written yet of them.
void WriteEndFileSteps(bool mayAsk) {
  WriteSystemDataAtEnd(mayAsk);
  const core::SystemFileHold hold;
  if (!endFileSteps.seenData) {
    (void)core::seenTextStore.Save();
    endFileSteps.seenData = true;
  }
  if (!endFileSteps.temporarySaves) {
    save::DeleteSaveSlot(0);
    save::DeleteSaveFile("savedata.---");
    endFileSteps.temporarySaves = true;
  }
}

}  // namespace

bool EnterEndStage(EndStage stage, int exitCode) {
  endExitCode.store(exitCode);
  EndStage current = endStage.load();
  for (;;) {
    if (current == EndStage::Forced) return false;
    if (!MayFollow(current, stage)) return true;  // already there (a second call): nothing changes
    if (endStage.compare_exchange_weak(current, stage)) return true;
  }
}

void ParkUntilTheProcessEnds() {
  for (;;) pause();
}

bool StartEngineThread() {
  const std::lock_guard lock(engineStart);
  if (endStage.load() != EndStage::Running) return false;
  return engineThread.Restart();
}

bool StopEngineThread() {
  AskEngineToStop();
  engineThread.Wait(EngineStopWaitMs);
  return !engineThread.IsRunning();
}

void WriteEndFiles() { WriteEndFileSteps(/*mayAsk=*/true); }

void EndWithoutUiThread(platform::ForcedEndReason) {
  {
    const std::lock_guard lock(engineStart);
    EndStage current = endStage.load();
    for (;;) {
      // The files are written: the UI thread's last steps keep nothing, so the process ends here and now.
      if (current == EndStage::FilesWritten || current == EndStage::Exiting)
        platform::ExitProcessNow(endExitCode.load());
      if (endStage.compare_exchange_weak(current, EndStage::Forced)) break;
    }
  }
  // From here a refused write is given up at once, without a retry or a box.
  core::SystemFiles().BeginForcedEnd();
  AskEngineToStop();
  (void)engineThread.WaitForEnd(EngineStopWaitMs);
  if (!core::SystemFiles().TakeForGood(WriteUnderWayWaitMs)) {
    // Each file is replaced whole, so ending during that write leaves it old or new, never a part.
    std::fprintf(stderr, "shell: a write of the game's files did not end in time: the game ends without them\n");
    platform::ExitProcessNow(0);
  }
  WriteEndFileSteps(/*mayAsk=*/false);
  platform::ExitProcessNow(0);
}

}  // namespace shell
