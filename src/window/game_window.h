// The game window: the one window the player sees.
//
// This holds the window's life (creation, the close question, destruction ending the program), the input
// that the waiting commands read (a counter per key and button, the wheel), the listeners that see every
// message the window does not consume, and the screen-mode commands. Its picture (layer manager, composite
// and back surfaces, the freeze and destroyed bytes, the layer tick and composition the frame thread
// drives) is the GamePicture it derives from; presenting that picture in the window is added by the redraw
// code (GamePicture::Present).
//
// Threads: messages are handled on the UI thread. The engine thread reads and acknowledges the counters
// and registers and removes listeners while its commands wait; both are lock-free (atomics).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "graphics/game_picture.h"
#include "window/input_counter.h"
#include "window/input_listener.h"
#include "window/window_object.h"

namespace window {

constexpr const char* GameWindowClassName = "MorvWindowClass";

class GameWindow : public WindowObject, public graphics::GamePicture {
 public:
  GameWindow();
  platform::LResult HandleMessage(platform::WindowHandle handle, uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam) override;

  static constexpr int32_t ListenerCapacity = 16;

  // Registers a listener in the first free slot. False when it is already registered or every slot is
  // taken. Any thread; the listener must stay alive until RemoveListener has returned.
  bool AddListener(InputListener* listener);
  // Takes a registered listener out: the window is sent MsgListenerRemoved, which the listener still sees,
  // and its slot is cleared on the UI thread while that message is handled, so no message reaches the
  // listener once this returns. Always false, as the callers expect of it.
  bool RemoveListener(InputListener* listener);
  // True while a listener of this kind is registered.
  bool HasListenerOfKind(int32_t kind) const;

  // The counted inputs (see InputCounter): skipInput uses held, middleInput held, the others count.
  InputCounter skipInput;
  InputCounter decideInput;
  InputCounter windowEraseInput;
  InputCounter leftInput;
  InputCounter rightInput;
  InputCounter middleInput;
  std::atomic<int32_t> wheelNotches{0};  // sum of wheel notches, positive away from the player

 private:
  // Counts keys, buttons and the wheel; other messages change nothing.
  void CountInput(uint32_t message, platform::WParam wParam, platform::LParam lParam);
  // Hands the message to every registered listener (results ignored).
  void NotifyListeners(platform::WindowHandle handle, uint32_t message, platform::WParam wParam,
                       platform::LParam lParam);
  void ClearListenerSlot(InputListener* listener);
  void RecountListeners();

  std::array<std::atomic<InputListener*>, ListenerCapacity> listeners{};
  std::atomic<int32_t> listenerCount{0};  // one past the highest occupied slot when last counted
};

// The game window of the program: a captioned window that ends the program when it is closed.
class EngineWindow : public GameWindow {
 public:
  EngineWindow();
  platform::LResult HandleMessage(platform::WindowHandle handle, uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam) override;
};

extern EngineWindow gameWindow;

// Switches the game window to full screen or back to a window when the mode differs, and records the
// mode in the system record.
void SetFullScreenMode(bool on);

}  // namespace window
