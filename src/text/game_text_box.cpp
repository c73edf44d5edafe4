#include "text/game_text_box.h"

#include <mutex>
#include <utility>

#include "window/game_window.h"

namespace text {
namespace {

// Takes the game window's box away (to be destroyed by the caller, outside the lock).
std::unique_ptr<window::WindowObject> TakeTextBox() {
  window::GameWindow& game = window::gameWindow;
  std::lock_guard lock(game.textBoxLock);
  return std::move(game.textBoxWindow);
}

}  // namespace

void PutTextBox(std::unique_ptr<window::WindowObject> box) {
  DeleteTextBox();
  window::GameWindow& game = window::gameWindow;
  std::lock_guard lock(game.textBoxLock);
  game.textBoxWindow = std::move(box);
}

void DeleteTextBox() { TakeTextBox().reset(); }

platform::WindowHandle TextBoxHandle() {
  window::GameWindow& game = window::gameWindow;
  std::lock_guard lock(game.textBoxLock);
  return game.textBoxWindow != nullptr ? game.textBoxWindow->window.load() : nullptr;
}

TextBoxHiddenScope::TextBoxHiddenScope() {
  const platform::WindowHandle box = TextBoxHandle();
  if (box == nullptr) return;
  hadFocus = platform::GetFocus() == box;
  // Only a box that showed is shown again at the end.
  if (platform::ShowWindow(box, platform::SwHide)) hidden = box;
}

TextBoxHiddenScope::~TextBoxHiddenScope() {
  // A box deleted meanwhile (or replaced) stays as its owner left it.
  if (hidden == nullptr || TextBoxHandle() != hidden) return;
  (void)platform::ShowWindow(hidden, platform::SwShow);
  if (hadFocus) (void)platform::SetFocus(hidden);
}

}  // namespace text
