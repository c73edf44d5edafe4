/*
 * Holds the one installed hooks record: SetPopupMenuHooks overwrites it whole, and
 * InstalledPopupMenuHooks returns a reference to it.
 */
#include "window/popup_menu_hooks.h"

namespace window {
namespace {

PopupMenuHooks installedHooks;

}  // namespace

void SetPopupMenuHooks(const PopupMenuHooks& hooks) { installedHooks = hooks; }

const PopupMenuHooks& InstalledPopupMenuHooks() { return installedHooks; }

}  // namespace window
