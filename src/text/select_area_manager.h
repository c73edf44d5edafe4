// The selection areas of one wait for the player (`SelectAreaManager`): the list of areas sorted by area
// number, the focused area (highlighted by the mouse or the arrow keys), the decided one, and the wait
// itself.
//
// A waiting command builds a manager on its stack, adds its areas, and calls Wait. Wait registers the
// manager as an input listener of the game window, so every message the window does not consume reaches
// OnMessage on the UI thread; OnMessage moves the focus, tells a decision and wakes the waiting engine
// thread, which returns the decided area's number (else the focused one's, else -1).
//
// Threads. OnMessage runs on the UI thread while the engine thread waits; both meet under the manager's
// own short lock. The UI thread never waits for the engine lock, so what a focus change shows and plays
// (the areas' sprites swapped, the picture redrawn, the focus, hover, decide and disabled sounds) is
// handed to the waiting engine thread, which does it under the engine lock and the sound lock as soon as
// it is asked to, and before Wait returns. Before and after Wait (adding areas, RefreshAreas called by a
// choice that moved the focus itself) everything runs on the engine thread alone.
//
// A wait ends with a decision, at its time-out, when the game window is destroyed, when the program is
// asked to quit, load, return to the title or lose its frame window (each wakes it at once or within
// 100 ms), and at once, with a message on standard error, when the game window has no free listener slot
// (waitResult WaitFailed).
#pragma once

#include <climits>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "text/select_area.h"
#include "window/input_listener.h"

namespace window {
class GameWindow;
}  // namespace window

namespace text {

// Values of waitResult.
constexpr uint32_t WaitSignalled = 0;       // decided, woken, or a held button answered at once
constexpr uint32_t WaitTimedOut = 258;      // the time ran out (WAIT_TIMEOUT)
constexpr uint32_t WaitFailed = 0xFFFFFFFFu;  // the manager could not listen: nothing could end the wait

// Virtual keys the focus moves by.
constexpr int32_t VkLeft = 0x25;
constexpr int32_t VkUp = 0x26;
constexpr int32_t VkRight = 0x27;
constexpr int32_t VkDown = 0x28;
constexpr int32_t VkNumpad2 = 0x62;
constexpr int32_t VkNumpad4 = 0x64;
constexpr int32_t VkNumpad6 = 0x66;
constexpr int32_t VkNumpad8 = 0x68;

constexpr int32_t WaitForeverMs = -1;

class SelectAreaManager : public window::InputListener {
 public:
  // Listener kind SelectAreasKind of the window; no areas, no focus, no decision; the last mouse position
  // INT_MAX, so the first move always counts.
  explicit SelectAreaManager(window::GameWindow& window);
  // Clear.
  ~SelectAreaManager() override;

  // Frees every area: the list, the focus and the decision are empty afterwards. Sprites and sounds are
  // not touched (they belong to the command that built the areas).
  void Clear();

  // A new area (kind Rectangle, empty rectangle, every flag 0) after every area whose number is not
  // greater; valid until it is removed or the manager is cleared.
  SelectArea* AddArea(int32_t number);
  // The first area with that number, or null.
  SelectArea* FindArea(int32_t number);
  // Frees the first area with that number; a focus or decision on it becomes null.
  void RemoveArea(int32_t number);
  // The last Rectangle area in list order that holds the point, disabled or not; null when none.
  SelectArea* HitTest(int32_t x, int32_t y);

  // Waits for the player at most ms milliseconds (WaitForeverMs: no limit) and returns the decided area's
  // number, else the focused one's, else -1. A time-out sets waitResult to WaitTimedOut. With no areas it
  // returns -1 at once. Engine thread; the manager is listened to only during the call.
  int32_t Wait(int32_t ms);
  int32_t WaitForever() { return Wait(WaitForeverMs); }

  // The handling of one message of the game window (UI thread, while registered); always true.
  bool OnMessage(platform::WindowHandle handle, uint32_t message, platform::WParam wParam, platform::LParam lParam);
  platform::LResult HandleMessage(platform::WindowHandle handle, uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam) override;

  // Shows each area's sprites as its state asks (focused, disabled or normal), redraws the picture and plays
  // the focus sound of the focused area. Engine thread.
  void RefreshAreas();
  // Lights the Hover areas under the point or under the focused area's centre and puts out the others.
  // Engine thread.
  void UpdateHoverAreas(int32_t x, int32_t y);

  // The matching rules (disabled areas never match). FindKeyArea: the first Key area of the key that
  // repeats or whose key-down is no auto-repeat (lParam bit 30). FindSequenceArea: the first KeySequence
  // area equal to keyHistory up to its end mark. FindMouseArea: the first MouseButton area anywhere or
  // holding the point whose button is that of the message (or, when it matches held buttons, is held now)
  // or whose wheel direction is that of a WmMouseWheel's delta.
  SelectArea* FindKeyArea(int32_t key, platform::LParam lParam);
  SelectArea* FindSequenceArea();
  SelectArea* FindMouseArea(uint32_t message, int32_t x, int32_t y, platform::WParam wParam);

  // The focused and decided areas, read and set under the manager's lock (the UI thread changes them
  // while a wait runs). A waiting command clears both between two waits.
  SelectArea* Focus();
  SelectArea* Decided();
  void SetFocus(SelectArea* area);
  void ClearFocusAndDecision();

  // The areas in list order. Valid until the list changes.
  const std::vector<std::unique_ptr<SelectArea>>& Areas() const { return areas; }

  uint32_t waitResult = WaitSignalled;
  uint8_t destroyed = 0;          // the game window was destroyed during the wait
  uint8_t unfocusOnLeave = 0;     // a move over no rectangle takes the focus away
  uint8_t quietInitialFocus = 0;  // the focus given while Wait prepares plays no sound
  window::GameWindow& window;
  uint8_t preparing = 0;          // Wait is giving the initial focus
  // The last key-downs that were no auto-repeats, newest first.
  std::array<int32_t, KeySequenceLength> keyHistory{};
  int32_t lastMouseX = INT_MAX;  // the last mouse-move position
  int32_t lastMouseY = INT_MAX;

 private:
  // What a handled message asks of the waiting engine thread.
  struct DisplayWork {
    bool refresh = false;
    bool hover = false;
    platform::Point hoverPoint;
    std::vector<sound::SoundObject*> sounds;  // played once each, in order
    bool Empty() const { return !refresh && !hover && sounds.empty(); }
  };

  // OnMessage's steps, under the lock.
  bool HandleKeyDown(platform::WParam wParam, platform::LParam lParam);
  bool HandleMouseMove(platform::LParam lParam);
  bool HandleLeftButton(platform::WParam wParam, platform::LParam lParam);
  void MoveFocusByKey(int32_t key);
  void AskHoverUpdate();
  void Decide();
  // Asks the engine thread for a refresh, and a sound (null: none; silenced numbers are left out).
  void AskRefresh();
  void AskSound(sound::SoundObject* sound);
  void ShowCursorOver(const SelectArea* area);

  // The engine thread's side: waits for a decision, serving display work meanwhile, marked as waiting for
  // the player throughout; false when the wait timed out.
  bool WaitForDecision(int32_t ms);
  void DoDisplayWork(DisplayWork& work);
  bool IsDecidable(const SelectArea* area) const;
  // True when the wait must end without a decision: a request of the program, or the window is gone.
  bool MustStopWaiting() const;

  std::vector<std::unique_ptr<SelectArea>> areas;  // ascending numbers
  SelectArea* focus = nullptr;
  SelectArea* decided = nullptr;

  std::mutex lock;                    // guards focus, decided, destroyed, signalled and work
  std::condition_variable wakeWaiter;  // the decision event, and display work to do
  bool signalled = false;
  DisplayWork work;
};

}  // namespace text
