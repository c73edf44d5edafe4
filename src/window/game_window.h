// The game window: the one window the player sees.
//
// This holds the window's life (creation with its picture surfaces, the close question, destruction ending
// the program), the input that the waiting commands read (a counter per key and button, the wheel), the
// listeners that see every message the window does not consume, the mouse cursor (shown, hidden, hidden
// after a while without movement), the popup menu's loop, and the screen modes (SetFullScreen). Its
// picture (layer manager, composite and back surfaces, the freeze and destroyed bytes, the layer tick and
// composition the frame thread drives) is the GamePicture it derives from; Present hands the composed
// picture to the platform, which shows it in the window (platform/present.h).
//
// Threads: messages are handled on the UI thread, which never waits for the engine lock: where the
// picture must be drawn again it asks the frame thread for a full redraw (RequestFullRedraw) and the
// platform shows the last presented picture meanwhile. The engine thread reads and acknowledges the
// counters and registers and removes listeners while its commands wait; both are lock-free (atomics).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "graphics/game_picture.h"
#include "platform/menu.h"
#include "platform/parking_gate.h"
#include "window/input_counter.h"
#include "window/input_listener.h"
#include "window/window_object.h"

namespace window {

constexpr const char* GameWindowClassName = "MorvWindowClass";

// The id of the game window's timer that hides the cursor after a while without mouse movement.
constexpr uintptr_t CursorHideTimer = 0;

class GameWindow : public WindowObject, public graphics::GamePicture {
 public:
  GameWindow();
  // Has the frame window destroy the window (when it still exists); the picture, its surfaces and the
  // layer manager go with the GamePicture, the text box window with its owner.
  ~GameWindow() override;
  platform::LResult HandleMessage(platform::WindowHandle handle, uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam) override;
  // The window, then the three picture surfaces of its client size (the composite and back pictures
  // white). False when either cannot be made (no window is left then).
  bool Create() override;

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
  // Hands the message to every registered listener on the calling thread (results ignored). A load or a
  // mode change sends WmDestroy this way, which ends the command that waits.
  void NotifyListeners(platform::WindowHandle handle, uint32_t message, platform::WParam wParam,
                       platform::LParam lParam);

  // UI thread: switches to full screen (on) or to the window. On: the display device switches (see
  // graphics/display_device.h); the window covers the screen and the record says full screen; when the
  // switch fails the window is set back as for off. Off: the display comes back; on a desktop of 8 bits per
  // pixel or less the window is minimised instead and the record stays; otherwise (after a mode change,
  // once the screen has left the game's size) the window is centred on the screen with its frame, and
  // the record says windowed. Either way the whole picture is drawn again and the cursors are loaded
  // again. True.
  bool SetFullScreen(bool on);
  // True when the player's input may cut a transition short now: mayCutShort is set and the skip key is
  // held, the skip mode is on, or (outside the auto mode) a decide-key press or left click is new. Does
  // not consume the press.
  bool InputCutsShort() const;

  // The screen transitions (game_window_transitions.cpp), engine thread only, each blocking until it has
  // ended. RunTransition: kind 1..32 over the rectangle (null: the whole picture, clipped to it), `ms` the
  // step time or any negative number for the kind's default; the picture is frozen meanwhile, and the
  // whole new picture composed and presented at the end whatever happened. True when the kind ran.
  bool RunTransition(int32_t kind, int32_t ms, const platform::Rect* rect);
  // Rule-image transition kind 1 (hard) or 2 (soft) over `ms` milliseconds in all (negative: 1000).
  bool RunUserTransition(int32_t kind, const graphics::Surface& rule, int32_t ms, const platform::Rect* rect);
  // Shake or jitter kind 1..6 of the picture, `ms` per step (negative: the kind's default), amplitude in
  // pixels.
  bool RunEffect(int32_t kind, int32_t ms, int32_t amplitude);

  // Hands the picture to the platform, which shows it in the window: the whole of backSurface, as the
  // rectangle has changed in it. Nothing once destroyed, for an empty rectangle, or while the accelerated
  // renderer presents for itself. The platform draws the text box over every picture it is handed (see
  // platform/edit.h). Called under the engine lock; never waits for the UI thread.
  void Present(const platform::Rect& rect) override;

  // The counted inputs (see InputCounter): skipInput uses held, middleInput held, the others count.
  InputCounter skipInput;
  InputCounter decideInput;
  InputCounter windowEraseInput;
  InputCounter leftInput;
  InputCounter rightInput;
  InputCounter middleInput;
  std::atomic<int32_t> wheelNotches{0};  // sum of wheel notches, positive away from the player

  std::atomic<uint8_t> inPopupMenu{0};  // a popup menu of the window is open
  // The menu a right click opens, or null: the right click then reaches the listeners like any other
  // click. Scripts take it away for a while and give it back (any thread).
  std::atomic<platform::MenuHandle> popupMenu{nullptr};
  // The menus made with the window (window/popup_menu.h): the popup menu itself (kept while a script has
  // taken popupMenu away), the save and load slot menus attached to it, and the font-face menu. Set on the
  // UI thread when the window is made and cleared when it goes; the save files' watcher reads the slot
  // menus from its thread.
  platform::MenuHandle builtPopupMenu = nullptr;
  std::atomic<platform::MenuHandle> saveSlotMenu{nullptr};
  std::atomic<platform::MenuHandle> loadSlotMenu{nullptr};
  platform::MenuHandle fontMenu = nullptr;
  int32_t fontFaceCount = 0;  // faces counted for the font menu
  bool fontMenuListed = false;  // the installed faces are in the font menu (ListFontMenuFaces)
  // Where the engine thread parks while it only waits (before an instruction while the pause event is
  // reset, in the sleeps of the waiting commands, in the wait for the player), so that the popup menu's
  // save on the UI thread can hold it there and read the game state undisturbed.
  platform::ParkingGate engineParking;
  std::atomic<uint8_t> mayCutShort{0};  // input may cut transitions short (set by the transitions)
  std::atomic<uint8_t> cursorHidden{0};  // the cursor was hidden by MsgHideCursor
  // The text box child window (owned), or null. The engine thread replaces it under textBoxLock; any other
  // thread that reads it takes the lock too. Nobody holds the lock while waiting for the UI thread (a box
  // is made and destroyed outside it).
  std::unique_ptr<WindowObject> textBoxWindow;
  std::mutex textBoxLock;
  // The engine thread (kernel id, 0 none): it runs at the lowest priority while a popup menu is open.
  std::atomic<uint32_t> engineThreadId{0};

 private:
  // Counts keys, buttons and the wheel; other messages change nothing.
  void CountInput(uint32_t message, platform::WParam wParam, platform::LParam lParam);
  void ClearListenerSlot(InputListener* listener);
  void RecountListeners();
  // The display back from full screen, the window in its frame again.
  void LeaveFullScreen();
  // The popup menu's loop begins (wParam 1: a popup menu) or ends.
  void EnterMenuLoop(platform::WParam wParam);
  void ExitMenuLoop(platform::WindowHandle handle);

  std::array<std::atomic<InputListener*>, ListenerCapacity> listeners{};
  std::atomic<int32_t> listenerCount{0};  // one past the highest occupied slot when last counted
};

// The game window of the program: a captioned window with the popup menu (window/popup_menu.h), that asks
// before it closes, leaves and enters full screen on Alt+Enter and the screen-mode commands, follows
// display changes, and hides the mouse cursor after the player's idle time (cursorAutoHideMs).
class EngineWindow : public GameWindow {
 public:
  EngineWindow();
  platform::LResult HandleMessage(platform::WindowHandle handle, uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam) override;
  // CmdFullScreen and CmdWindowed: a switch only when the mode differs.
  void SwitchScreenMode(bool on);

 private:
  // The quit question; true when the player said OK.
  bool AskToQuit(platform::WindowHandle handle);
  void HandleDisplayChange(platform::WindowHandle handle, platform::WParam wParam, platform::LParam lParam);
  // The mouse moved: the cursor shows, and hides again after the idle time.
  void MouseActive(platform::WindowHandle handle);
  // The popup menu's messages (window/popup_menu.h); false for any other message.
  bool HandleMenuMessage(platform::WindowHandle handle, uint32_t message, platform::WParam wParam,
                         platform::LParam lParam);
};

extern EngineWindow gameWindow;

}  // namespace window
