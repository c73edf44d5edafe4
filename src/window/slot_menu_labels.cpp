#include "window/slot_menu_labels.h"

#include <string>

#include "core/ui_messages.h"
#include "platform/codepage.h"
#include "platform/menu.h"
#include "window/game_window.h"

namespace window {

void SetSlotMenuLabel(int32_t slot, std::string_view label, bool fileExists) {
  if (slot < 1 || slot > SlotMenuSlotCount) return;
  // A comment's "&" is shown as it is, not taken as the mark of a key letter.
  std::string text;
  for (char c : platform::ToUtf8(label)) {
    if (c == '&') text += '&';
    text += c;
  }
  const uint32_t saveId = core::CmdSaveSlotBase + static_cast<uint32_t>(slot);
  const uint32_t loadId = core::CmdLoadSlotBase + static_cast<uint32_t>(slot);
  // A menu that is gone (the window closing meanwhile) refuses the change.
  if (platform::MenuHandle saves = gameWindow.saveSlotMenu.load())
    (void)platform::ModifyMenu(saves, saveId, platform::MfByCommand | platform::MfString, saveId, text);
  if (platform::MenuHandle loads = gameWindow.loadSlotMenu.load()) {
    const uint32_t state = fileExists ? platform::MfEnabled : platform::MfGrayed;
    (void)platform::ModifyMenu(loads, loadId, platform::MfByCommand | platform::MfString | state, loadId, text);
  }
}

}  // namespace window
