#include "save/popup_menu_saves.h"

#include <cstdio>
#include <string>

#include "core/system_record.h"
#include "platform/automation_runner.h"
#include "platform/message_box.h"
#include "platform/ui_pump.h"
#include "platform/window.h"
#include "resources/popup_menu_texts.h"
#include "save/save_file_edits.h"
#include "save/save_file_reader.h"
#include "save/save_file_writer.h"
#include "save/save_slot_files.h"
#include "script/script_context.h"
#include "window/game_window.h"

namespace save {
namespace {

bool PlayerSaysOk(const resources::EditionText& question) {
  return platform::MessageBox(window::gameWindow.window, resources::Pick(question),
                              resources::Pick(resources::MenuConfirmCaption), platform::MbOkCancel) == platform::IdOk;
}

}  // namespace

bool SaveWithEngineHeld(script::ScriptContext& context, int32_t slot, const std::function<void()>& serve) {
  platform::ParkingGate& gate = window::gameWindow.engineParking;
  if (!gate.Hold(EngineParkWaitMs, EngineParkServeMs, serve)) {
    std::fprintf(stderr, "save: the game did not come to a stop within %u ms; slot %d is not saved\n",
                 static_cast<unsigned>(EngineParkWaitMs), static_cast<int>(slot));
    return false;
  }
  const std::string comment = GameWindowTitle();
  bool saved = false;
  // Without the copy there is nothing to put the comment on: the slot keeps what it had.
  if (context.activeChoiceKind == 1 || context.activeChoiceKind == 2) {
    // The state at the start of the choice.
    saved = CopySaveSlot(0, slot) && AppendSaveSlotComment(slot, comment);
  } else if (InsideChoiceOrMenu(context)) {
    // A menu script runs over the state the player saw when it began, which its checkpoint holds.
    saved = CopyFileToSaveSlot(CheckpointFileName, slot) && AppendSaveSlotComment(slot, comment);
  } else {
    saved = SaveToSlotWithComment(slot, context, comment);
  }
  gate.Release();
  return saved;
}

void SaveFromPopupMenu(int32_t slot) {
  if (core::systemRecord.saveEnabled != 1) return;
  script::ScriptContext& context = script::scriptContext;
  context.pauseEvent->ResetEvent();
  if (PlayerSaysOk(resources::SaveConfirmText)) (void)SaveWithEngineHeld(context, slot, [] { platform::PumpUi(); });
  context.pauseEvent->Set();
}

void LoadFromPopupMenu(int32_t slot) {
  if (!PlayerSaysOk(resources::LoadConfirmText)) return;
  // A label may be older than the folder: a slot that cannot be loaded is refused here, before the wait
  // the player is in is ended for it.
  if (!SaveSlotLoadable(slot)) return;
  // Marked before the request is made, so that it can never fall on the wait the loaded game begins.
  platform::MarkInputWaitEnded();
  core::SystemRecord& record = core::systemRecord;
  record.loadSlot = slot;
  record.loadRequest = 1;
  window::GameWindow& game = window::gameWindow;
  game.NotifyListeners(game.window, platform::WmDestroy, 0, 0);
}

}  // namespace save
