// Routing the UI thread's SDL events to the modal window the player is answering (a box, a dialog, the
// file dialog). Private to the platform layer: SDL types stay behind this folder.
#pragma once

#include <cstdint>
#include <functional>

union SDL_Event;

namespace platform {

class ModalWindow;

// Which events of its window a modal scope takes: all of them (a box's own window), or only the input
// (a menu over its owner, whose window keeps its own painting, moving and activation).
enum class ModalEvents { All, Input };

// While alive, SDL events of the given SDL window go to the handler, and input for every other window is
// dropped (the modal box's owner is disabled). Scopes nest; the innermost one wins. UI thread only.
class ModalEventScope {
 public:
  ModalEventScope(uint32_t sdlWindowId, std::function<void(const SDL_Event&)> handler,
                  ModalEvents events = ModalEvents::All);
  // All the events of a box's or dialog's own window; should another client destroy that window, the window
  // is told so (ModalWindow::NoteDestroyed) for the modal loop to close. The window outlives the scope.
  ModalEventScope(ModalWindow& window, std::function<void(const SDL_Event&)> handler);
  ~ModalEventScope();
  ModalEventScope(const ModalEventScope&) = delete;
  ModalEventScope& operator=(const ModalEventScope&) = delete;
};

}  // namespace platform
