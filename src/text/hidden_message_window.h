// Hiding the message window until the player clicks (HideMessageWindowUntilClick): the window-erase key,
// the window-erase button, the popup menu's hide-window item and the TextWindowInvisible command let the
// player look at the picture without the message window.
#pragma once

namespace graphics {
class GraphicLayerManager;
}  // namespace graphics

namespace text {

// Hides every visible layer of the message window's group (textWindowGroup) and waits for a left click on
// the picture, the decide key, the window-erase key or a right click; then shows those layers again. Returns
// at once, changing nothing, when no layer of the group is visible. While it waits nothing may be saved
// from the popup menu, and with "PopmenuDisableViewMode" the right button opens no popup menu (the right
// click ends the wait instead); both are put back afterwards. A request of the program (quit, load, return
// to the title, closed window) ends the wait too. Engine thread.
void HideMessageWindowUntilClick(graphics::GraphicLayerManager* layers);

}  // namespace text
