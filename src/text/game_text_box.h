// The game window's one text box (GameWindow::textBoxWindow) as the engine handles it: put in place,
// looked up, deleted, and hidden for a while.
//
// The box belongs to the page that made it and is no part of a saved state: `TextBoxDelete`, every load
// and every return to the title delete it (a loaded page or the title that needs a box makes its own),
// and history mode, which draws the history where the page was, hides it until it ends.
//
// Threads: the engine thread replaces and deletes the box, under the game window's textBoxLock; a box is
// made and destroyed outside the lock, as the UI thread does that work for it.
#pragma once

#include <memory>

#include "platform/window.h"
#include "window/window_object.h"

namespace text {

// Makes the box the game window's text box; the one there before is deleted first. Engine thread.
void PutTextBox(std::unique_ptr<window::WindowObject> box);
// The game window's box goes (the UI thread destroys its window, and the picture is shown without it);
// nothing without one. Engine thread.
void DeleteTextBox();
// The window of the game window's box; null without one. Any thread.
platform::WindowHandle TextBoxHandle();

// Hides the game window's text box for its lifetime: the box keeps its text, selection and caret, and the
// keyboard goes to the game window meanwhile. At the end a box that is still the game window's shows again
// as it was, with the keyboard focus when it had it. Nothing without a box, or for a box already hidden.
// Engine thread.
class TextBoxHiddenScope {
 public:
  TextBoxHiddenScope();
  ~TextBoxHiddenScope();
  TextBoxHiddenScope(const TextBoxHiddenScope&) = delete;
  TextBoxHiddenScope& operator=(const TextBoxHiddenScope&) = delete;

 private:
  platform::WindowHandle hidden = nullptr;  // the box hidden here; null when none was
  bool hadFocus = false;
};

}  // namespace text
