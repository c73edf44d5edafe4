// TrackPopupMenu: the owner's menu messages, the modal loop over the owner's picture where there is a
// display, and the automation's prepared answers.
#include "platform/menu.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/automation.h"
#include "platform/automation_runner.h"
#include "platform/menu_draw.h"
#include "platform/menu_store.h"
#include "platform/menu_tracker.h"
#include "platform/modal_event_scope.h"
#include "platform/platform.h"
#include "platform/sdl_keys.h"
#include "platform/sdl_window.h"
#include "platform/session_end.h"
#include "platform/ui_pump.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

// The outcome of one tracking: the chosen command, or none (0).
using Choice = uint32_t;
constexpr Choice NoChoice = 0;

// True while a menu is tracked (UI thread): a second one is refused, as only one menu can have the input.
bool& MenuActive() {
  static bool active = false;
  return active;
}

void SendInitMenuPopup(WindowHandle owner, MenuHandle menu, int opener) {
  SendMessage(owner, WmInitMenuPopup, reinterpret_cast<WParam>(menu), static_cast<LParam>(opener));
}

bool IsSelectableState(uint32_t state) {
  return state != MenuItemNotFound && (state & (MfSeparator | MfGrayed | MfDisabled)) == 0;
}

// The command as a player would reach it: each submenu on the way is opened (WmInitMenuPopup), then
// every item on the way, the command's own included, must be enabled. The menu itself has had its
// WmInitMenuPopup.
Choice ChooseByCommand(WindowHandle owner, MenuHandle menu, uint32_t id) {
  std::vector<MenuStep> path;
  if (id == 0 || !FindCommandPath(menu, id, path)) return NoChoice;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const MenuStep& opener = path[i];
    if (!IsSelectableState(GetMenuState(opener.menu, static_cast<uint32_t>(opener.position), MfByPosition)))
      return NoChoice;
    SendInitMenuPopup(owner, GetSubMenu(opener.menu, opener.position), opener.position);
  }
  // The procedure may have changed states on the way: the way is looked at again as it is now.
  if (!FindCommandPath(menu, id, path)) return NoChoice;
  for (const MenuStep& step : path)
    if (!IsSelectableState(GetMenuState(step.menu, static_cast<uint32_t>(step.position), MfByPosition)))
      return NoChoice;
  return id;
}

// Without a display: the prepared answer, else the menu closes at once.
Choice ChooseWithoutDisplay(WindowHandle owner, MenuHandle menu) {
  SendInitMenuPopup(owner, menu, 0);
  int answer = 0;
  if (!TakePreparedMenuAnswer(answer)) {
    MarkAnsweredByAutomation();
    return NoChoice;
  }
  return ChooseByCommand(owner, menu, static_cast<uint32_t>(answer));
}

// An SDL input event of the owner's window as menu input in picture pixels; false for other events.
bool MenuInputOf(const Window& owner, const SDL_Event& event, MenuInput& input) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      input.kind = MenuInputKind::MouseMove;
      WindowToGamePoint(owner, event.motion.x, event.motion.y, input.x, input.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      input.kind = event.type == SDL_MOUSEBUTTONDOWN ? MenuInputKind::ButtonDown : MenuInputKind::ButtonUp;
      input.button = event.button.button == SDL_BUTTON_LEFT    ? MouseButton::Left
                     : event.button.button == SDL_BUTTON_RIGHT ? MouseButton::Right
                                                               : MouseButton::Middle;
      WindowToGamePoint(owner, event.button.x, event.button.y, input.x, input.y);
      return true;
    case SDL_MOUSEWHEEL: {
      input.kind = MenuInputKind::Wheel;
      input.wheelNotches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      int x = 0;
      int y = 0;
      SDL_GetMouseState(&x, &y);
      WindowToGamePoint(owner, x, y, input.x, input.y);
      return input.wheelNotches != 0;
    }
    case SDL_KEYDOWN: {
      bool extended = false;
      input.kind = MenuInputKind::KeyDown;
      input.virtualKey = VirtualKeyFromSdl(event.key.keysym.sym, extended);
      return input.virtualKey != 0;
    }
    default:
      return false;
  }
}

// The clock of the menu's timing (a rested pointer opening a submenu), in milliseconds.
uint64_t MenuClockMs() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Where the pointer is over the owner's picture as the menu opens, when the owner has the mouse.
void NotePointer(const Window& owner, MenuTracker& tracker) {
  if (SDL_GetMouseFocus() != owner.sdlWindow) return;
  int x = 0;
  int y = 0;
  SDL_GetMouseState(&x, &y);
  Point point;
  WindowToGamePoint(owner, x, y, point.x, point.y);
  tracker.NotePointer(point);
}

bool OwnerAlive(WindowHandle owner) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  return IsWindowLocked(ui, owner);
}

// With a display: the popups drawn over the owner's picture, its input taken by the menu, until the player
// (or the automation) chooses or closes it. False when no font could be had (nothing was shown).
bool ChooseOnDisplay(WindowHandle owner, MenuHandle menu, uint32_t flags, Point point, Choice& choice) {
  UiFont font;
  if (!font.Open(CurrentCodePage(), MenuFontPixels)) {
    std::fprintf(stderr, "platform: no font for menus\n");
    return false;
  }
  int width = 0;
  int height = 0;
  uint32_t sdlWindowId = 0;
  {
    UiState& ui = Ui();
    std::lock_guard lock(ui.mutex);
    width = owner->width;
    height = owner->height;
    sdlWindowId = SDL_GetWindowID(owner->sdlWindow);
  }
  MenuTracker tracker(MetricsOf(font), width, height,
                      [owner](MenuHandle opened, int opener) { SendInitMenuPopup(owner, opened, opener); });
  choice = NoChoice;
  if (!tracker.Start(menu, flags, point)) return true;
  NotePointer(*owner, tracker);
  SetWindowOverlay(*owner, [&font, &tracker](uint32_t* pixels, int pictureWidth, int pictureHeight) {
    DrawMenuPopups(font, tracker.Popups(), pixels, pictureWidth, pictureHeight, pictureWidth);
  });
  tracker.TakeChanged();
  {
    ModalEventScope scope(
        sdlWindowId,
        [owner, &tracker](const SDL_Event& event) {
          if (event.type == SDL_WINDOWEVENT) {
            tracker.Dismiss();  // the close button: the menu closes first
            return;
          }
          MenuInput input;
          input.timeMs = MenuClockMs();
          if (MenuInputOf(*owner, event, input)) tracker.Handle(input);
        },
        ModalEvents::Input);
    while (tracker.State() == MenuState::Open) {
      // The program's posted messages and timers keep being dispatched, as in any modal loop.
      Message message;
      while (tracker.State() == MenuState::Open && PeekMessage(message)) DispatchMessage(message);
      if (!OwnerAlive(owner)) return true;  // the owner went away with its picture
      if (SessionEnding()) {
        tracker.Dismiss();  // the session ends: the menu closes without a choice
        break;
      }
      int answer = 0;
      if (tracker.State() == MenuState::Open && TakePreparedMenuAnswer(answer)) {
        choice = ChooseByCommand(owner, menu, static_cast<uint32_t>(answer));
        break;
      }
      tracker.RefreshIfChanged();
      tracker.Tick(MenuClockMs());
      if (tracker.State() != MenuState::Open) break;
      if (tracker.TakeChanged()) RefreshWindowOverlay(*owner);
      WaitForUiWork(10);
    }
  }
  if (tracker.State() == MenuState::Chosen) choice = tracker.ChosenId();
  SetWindowOverlay(*owner, nullptr);
  return true;
}

intptr_t RunTrackPopupMenu(MenuHandle menu, uint32_t flags, int x, int y, WindowHandle owner) {
  Point point{x, y};
  if (MenuActive() || !IsMenu(menu) || !ScreenToClient(owner, point) || SessionEnding()) return 0;
  MenuActive() = true;
  SendMessage(owner, WmEnterMenuLoop, 1, 0);
  Choice choice = NoChoice;
  {
    BoxInputWaitScope wait;
    bool drawn = false;
    if (!IsHeadless() && HasRealDisplay()) {
      UiState& ui = Ui();
      std::lock_guard lock(ui.mutex);
      drawn = IsWindowLocked(ui, owner) && owner->sdlWindow != nullptr;
    }
    if (!drawn || !ChooseOnDisplay(owner, menu, flags, point, choice)) choice = ChooseWithoutDisplay(owner, menu);
  }
  SendMessage(owner, WmExitMenuLoop, 1, 0);
  MenuActive() = false;
  if (flags & TpmReturnCmd) return static_cast<intptr_t>(choice);
  if (choice != NoChoice) PostMessage(owner, WmCommand, choice, 0);
  return 1;
}

}  // namespace

intptr_t TrackPopupMenu(MenuHandle menu, uint32_t flags, int x, int y, WindowHandle owner) {
  if (IsUiThread()) return RunTrackPopupMenu(menu, flags, x, y, owner);
  LResult result = 0;
  if (!SendTaskToUi([&] { return static_cast<LResult>(RunTrackPopupMenu(menu, flags, x, y, owner)); }, result))
    return 0;
  return result;
}

}  // namespace platform
