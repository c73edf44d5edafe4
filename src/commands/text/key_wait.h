// The key wait (`WaitForKey`): the pause between pages and lines of the story, run by the KeyWait family of
// commands and by text output when the message window is full.
//
// It shows the mode icons and the animated key-wait icon, shows and hides the layers that scripts want
// visible only while waiting, offers the message-window buttons, and waits through selection areas for a
// click, the decide key or the wheel. On the way it serves the skip, read-skip and auto modes, history
// mode, hiding the message window, and the sub-menu and button scripts, which it starts as menu frames
// after the checkpoint save. At its end it fades out the page's voice unless told not to.
//
// The areas of one key wait, by number (numbers repeat):
//   0  a rectangle over the whole coordinate range: any click, and the decide key, since it has the focus
//      whenever the mouse is not over a button
//   1  the window-erase key, the message MsgHideTextWindow, the window-erase button: hide the message window
//   2  the history key, VK_UP (also its repeats), the history-mode button: history mode (as are 3, 4, 11)
//   4  wheel up; 5 wheel down (goes on like a click)
//   6, 7, 8  the skip, read-skip and auto-mode buttons: toggle their mode
//   9  right click: ends skip and read-skip mode, and starts the sub-menu script where one is set
//   10 the skip key; 11 the history page-up key
//   12 + i  entry i of the button-script list: starts its script
//
// Engine thread only; the areas' own handling runs on the UI thread while it waits.
#pragma once

namespace script {
class ScriptContext;
}  // namespace script

namespace text {

void WaitForKey(script::ScriptContext& context);

}  // namespace text
