#include "shell/game_end.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "core/seen_text_store.h"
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

// Who writes the end files. The one end that writes them is the first to ask; the files are written once
// per process, so this lives as long as the process.
enum class EndFiles : int { NotWritten, Writing, Written };
std::atomic<EndFiles> endFiles{EndFiles::NotWritten};

void AskEngineToStop() {
  engineThread.stopRequested = 1;
  core::systemRecord.quitRequested = 1;
  platform::WakeGameClockSleepers();
}

// Writes "System.dat" until it succeeds or the player gives up (no box while the session ends).
void WriteSystemDataAtExit() {
  while (!core::systemRecord.SaveSystemData(text::GetFontSettings())) {
    if (core::systemRecord.fileWriteFalseContinue != 0) return;
    const int answer = platform::MessageBox(
        nullptr, resources::Pick(resources::ExitWriteText), resources::Pick(resources::ExitWriteCaption),
        platform::MbRetryCancel | platform::MbIconWarning | platform::MbTopmost | platform::MbSetForeground |
            platform::MbDefaultDesktopOnly);
    if (answer != platform::IdRetry) return;
  }
}

void WriteFiles() {
  WriteSystemDataAtExit();
  (void)core::seenTextStore.Save();
  save::DeleteSaveSlot(0);
  save::DeleteSaveFile("savedata.---");
}

// True when this caller is the one to write the files; otherwise waits until they have been written.
bool TakeTheWriting() {
  EndFiles expected = EndFiles::NotWritten;
  if (endFiles.compare_exchange_strong(expected, EndFiles::Writing)) return true;
  // The other writer is at most a file write away, or is the forced end, which ends the process.
  while (endFiles.load() != EndFiles::Written) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return false;
}

}  // namespace

bool StopEngineThread() {
  AskEngineToStop();
  engineThread.Wait(EngineStopWaitMs);
  return !engineThread.IsRunning();
}

void WriteEndFiles() {
  if (!TakeTheWriting()) return;
  WriteFiles();
  endFiles.store(EndFiles::Written);
}

void EndWithoutUiThread(platform::ForcedEndReason) {
  AskEngineToStop();
  (void)engineThread.WaitForEnd(EngineStopWaitMs);
  // The files stay marked as being written: an end on the UI thread that comes meanwhile waits for the
  // process to end here.
  if (TakeTheWriting()) WriteFiles();
  platform::ExitProcessNow(0);
}

}  // namespace shell
