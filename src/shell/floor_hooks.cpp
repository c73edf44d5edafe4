/*
 * Fills the hooks records of the interpreter, the popup menu and the automation with the save,
 * load, command-family, font and watcher functions of higher floors. Lower code can then call
 * these functions without including their headers. Each record is filled locally and handed over
 * whole, so InstallFloorHooks must run before any script or menu reaches a hook.
 */
#include "shell/floor_hooks.h"

#include <cstdio>

#include "save/popup_menu_saves.h"
#include "core/random.h"
#include "platform/automation.h"
#include "save/save_file_reader.h"
#include "save/save_file_writer.h"
#include "save/save_menu_watcher.h"
#include "save/state_image.h"
#include "script/script_context.h"
#include "script/script_hooks.h"
#include "shell/command_families.h"
#include "text/font_face_request.h"
#include "window/popup_menu_hooks.h"

namespace shell {
namespace {

// The menu reads the interpreter's current skip mode through an atomic load, since the
// interpreter's side may change it at any time.
int32_t RunningFrameSkipMode() { return script::scriptContext.runningFrameSkipMode.load(); }

void StartSaveMenuWatcher() {
  // A watcher that cannot start is only reported on stderr. The menu keeps working, but its slot
  // labels are not refreshed.
  if (!save::saveMenuWatcher.StartWatching())
    std::fprintf(stderr, "shell: the save files' watcher cannot start; the slot items keep their labels\n");
}

void StopSaveMenuWatcher() { save::saveMenuWatcher.StopWatching(); }

}  // namespace

void InstallFloorHooks() {
  script::ScriptHooks hooks;
  hooks.bindCommandFamilies = &BindCommandFamilies;
  hooks.loadFromSlot = &save::LoadFromSlot;
  hooks.saveToSlot = &save::SaveToSlot;
  hooks.saveToNamedFile = &save::SaveToNamedFile;
  hooks.writeStateImage = &save::WriteStateImage;
  hooks.readStateImage = &save::ReadStateImage;
  script::SetScriptHooks(hooks);

  window::PopupMenuHooks menuHooks;
  menuHooks.saveToSlot = &save::SaveFromPopupMenu;
  menuHooks.loadFromSlot = &save::LoadFromPopupMenu;
  menuHooks.frameSkipMode = &RunningFrameSkipMode;
  menuHooks.chooseFontFace = &text::RequestFontFace;
  menuHooks.startSaveMenuWatcher = &StartSaveMenuWatcher;
  menuHooks.stopSaveMenuWatcher = &StopSaveMenuWatcher;
  window::SetPopupMenuHooks(menuHooks);
  platform::InstallAutomationHooks({.seedRandom = &core::SeedRandom});
}

}  // namespace shell
