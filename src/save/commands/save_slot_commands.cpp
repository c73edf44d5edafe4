// The commands on whole slots: test, delete, save, load, copy, comment, thumbnail, and the scene index text.
#include "core/system_record.h"
#include "graphics/accelerated_renderer.h"
#include "graphics/engine_lock.h"
#include "graphics/layer_manager.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "save/commands/save_commands.h"
#include "save/save_file_edits.h"
#include "save/save_file_writer.h"
#include "save/save_slot_files.h"
#include "script/engine_hooks.h"
#include "script/script_context.h"
#include "window/game_window.h"

namespace save {
namespace {

// Sleep between checks of the capture flag: at most about 1000 / 10 = 100 checks per load.
constexpr uint32_t CaptureWaitStepMs = 10;

// With the accelerated renderer, the load transition starts from a captured frame: asks the frame thread
// for one and waits until it is taken or drawing stops, at most LoadCaptureWaitMs. A capture not taken by
// then is called off.
void CaptureFrameForLoad() {
  window::GameWindow& game = window::gameWindow;
  // Without the accelerated renderer, or while drawing is stopped, no capture is asked for and the
  // load goes on at once.
  if (graphics::ActiveAcceleratedRenderer() == nullptr || game.drawStopped == 1) return;
  // Reads the flag under the engine lock on each check; the wait ends when another thread sets it
  // back to 0. A missing layer manager counts as no longer pending.
  auto pending = [&] {
    graphics::EngineLockHold hold(graphics::engineLock);
    return game.layerManager != nullptr && game.layerManager->captureRequested == 1;
  };
  {
    graphics::EngineLockHold hold(graphics::engineLock);
    if (game.layerManager == nullptr) return;
    // The flag is raised under the same lock that the check takes, and only when a layer manager
    // exists.
    game.layerManager->captureRequested = 1;
  }
  // The difference of unsigned millisecond counts stays right across a wrap of the counter.
  const uint32_t start = platform::TimeGetTime();
  // The wait ends on the first of three conditions: the capture is taken, drawing stops, or
  // LoadCaptureWaitMs passes.
  while (pending() && game.drawStopped == 0 && platform::TimeGetTime() - start < LoadCaptureWaitMs)
    script::ParkedSleep(CaptureWaitStepMs);
  graphics::EngineLockHold hold(graphics::engineLock);
  // Always lowered at the end, so a capture not taken within the wait is not taken afterwards.
  if (game.layerManager != nullptr) game.layerManager->captureRequested = 0;
}

}  // namespace

script::CommandResultPtr SaveDataCheckCommand(script::ScriptContext&, const script::Arguments& arguments) {
  // Only whether GetSaveSlotTime succeeds matters here, so no time is asked for.
  return script::CommandResult::MakeInteger(GetSaveSlotTime(arguments.Int(0), nullptr) ? 1 : 0);
}

script::CommandResultPtr SaveDataDeleteCommand(script::ScriptContext&, const script::Arguments& arguments) {
  const int32_t slot = arguments.Int(0);
  // Existence is tested first, so a missing slot causes no DeleteSaveSlot call; its result is
  // dropped.
  if (SaveFileExists(SaveSlotFileName(slot))) (void)DeleteSaveSlot(slot);
  return nullptr;
}

script::CommandResultPtr SaveDataSaveCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  const int32_t slot = arguments.Int(0);
  const std::string_view comment = arguments.Text(1);
  // Outside a choice or a menu, the running state is saved directly with the comment.
  if (!InsideChoiceOrMenu(context)) {
    (void)SaveToSlotWithComment(slot, context, comment);
    return nullptr;
  }
  // Without a copy there is nothing to put the comment on: the slot keeps what it had.
  if (CopyFileToSaveSlot(CheckpointFileName, slot)) (void)AppendSaveSlotComment(slot, comment);
  return nullptr;
}

script::CommandResultPtr SaveDataLoadCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  const int32_t slot = arguments.Int(0);
  // A negative slot returns before the mode icons are hidden or a capture is asked for.
  if (slot < 0) return nullptr;
  HideModeIcons(context);
  // The capture wait comes before the existence test, so loading a missing slot still hides the
  // icons and may wait up to LoadCaptureWaitMs.
  CaptureFrameForLoad();
  if (!SaveFileExists(SaveSlotFileName(slot))) return nullptr;
  core::SystemRecord& record = core::systemRecord;
  // The command only records the slot and raises loadRequest; the load itself is not done here.
  record.loadSlot = slot;
  record.loadRequest = 1;
  window::GameWindow& game = window::gameWindow;
  // WmDestroy is sent to the game window's listeners, which ends a command that waits.
  game.NotifyListeners(game.window, platform::WmDestroy, 0, 0);
  return nullptr;
}

script::CommandResultPtr SaveDataCopyCommand(script::ScriptContext&, const script::Arguments& arguments) {
  // Both slots must be given; a missing target is not taken as slot 0.
  if (arguments.Count() < 2) return nullptr;
  const int32_t from = arguments.Int(0);
  // Copies only when the source slot's time can be read, the same test SaveDataCheck makes.
  if (GetSaveSlotTime(from, nullptr)) (void)CopySaveSlot(from, arguments.Int(1));
  return nullptr;
}

script::CommandResultPtr SaveDataCommentChangeCommand(script::ScriptContext&, const script::Arguments& arguments) {
  // The comment must be a text argument; a number in its place changes nothing.
  if (arguments.Count() < 2 || !arguments.IsText(1)) return nullptr;
  (void)AppendSaveSlotComment(arguments.Int(0), arguments.Text(1));
  return nullptr;
}

script::CommandResultPtr SaveDataThumbnailChangeCommand(script::ScriptContext&, const script::Arguments& arguments) {
  // An empty image file name leaves the slot's thumbnail as it was.
  if (arguments.Count() < 2 || arguments.Text(1).empty()) return nullptr;
  (void)ReplaceSaveFileThumbnail(SaveSlotFileName(arguments.Int(0)), arguments.Text(1));
  return nullptr;
}

script::CommandResultPtr IndexCommand(script::ScriptContext& context, const script::Arguments& arguments) {
  // A null first argument removes the index just as no argument does.
  if (arguments.Count() < 1 || arguments.IsNull(0)) {
    context.sceneIndex.reset();
  } else {
    // Kept as an owned std::string copy of the argument's text.
    context.sceneIndex = std::string(arguments.Text(0));
  }
  return nullptr;
}

}  // namespace save
