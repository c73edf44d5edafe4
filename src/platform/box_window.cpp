/*
 * Shows a message box in an SDL window of its own and runs its modal loop until an answer is set.
 * The layout is computed once, and the window is opened at the layout's size. HandleBoxEvent,
 * handed to a ModalEventScope, turns window, mouse and key events into changes to one shared
 * BoxState: focus, hover, pressed button, the dirty flag and the answer. Each pass of the loop
 * dispatches posted messages, closes the box on session end or window destruction, takes a
 * prepared automation answer, repaints when dirty and then waits. Any nonzero answer ends the
 * loop.
 */
#include "platform/box_window.h"

#include <SDL.h>

#include <cstdio>

#include "platform/automation_runner.h"
#include "platform/box_answers.h"
#include "platform/box_layout.h"
#include "platform/message_box.h"
#include "platform/modal_event_scope.h"
#include "platform/modal_window.h"
#include "platform/session_end.h"
#include "platform/ui_pump.h"

namespace platform {
namespace {

// focused, hovered and pressed are indexes into layout.buttons, with -1 for none. dirty starts
// true so the first pass paints the box.
struct BoxState {
  BoxLayout layout;
  unsigned buttonSet = MbOk;
  int focused = 0;
  int hovered = -1;
  int pressed = -1;
  int answer = 0;  // 0 while open
  bool dirty = true;
};

// A letter key counts only when the box has a button with that answer; for example, N in an
// OK-only box gives 0 and does nothing.
int AnswerOfKey(const BoxState& state, SDL_Keycode key) {
  int wanted = 0;
  switch (key) {
    case SDLK_y: wanted = IdYes; break;
    case SDLK_n: wanted = IdNo; break;
    case SDLK_a: wanted = IdAbort; break;
    case SDLK_r: wanted = IdRetry; break;
    case SDLK_i: wanted = IdIgnore; break;
    default: return 0;
  }
  for (const BoxButton& button : state.layout.buttons)
    if (button.answer == wanted) return wanted;
  return 0;
}

void HandleBoxEvent(BoxState& state, const SDL_Event& event) {
  const int count = static_cast<int>(state.layout.buttons.size());
  switch (event.type) {
    case SDL_WINDOWEVENT:
      // Closing the window gives whatever CancelLikeAnswer picks for this button set, as Escape
      // does.
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) state.answer = CancelLikeAnswer(state.buttonSet);
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) state.dirty = true;
      return;
    case SDL_MOUSEMOTION: {
      const int hovered = ButtonAt(state.layout, event.motion.x, event.motion.y);
      // The box is repainted only when the hovered button changes, so moving within one button
      // draws nothing.
      state.dirty |= hovered != state.hovered;
      state.hovered = hovered;
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
      // A left press outside every button sets pressed to -1.
      if (event.button.button == SDL_BUTTON_LEFT) state.pressed = ButtonAt(state.layout, event.button.x, event.button.y);
      if (state.pressed >= 0) {
        state.focused = state.pressed;
        state.dirty = true;
      }
      return;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) return;
      // The button is chosen only when the release lands on the same button that was pressed, so
      // dragging off it cancels the click. pressed is reset either way.
      if (state.pressed >= 0 && state.pressed == ButtonAt(state.layout, event.button.x, event.button.y))
        state.answer = state.layout.buttons[state.pressed].answer;
      state.pressed = -1;
      return;
    case SDL_KEYDOWN:
      switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE: state.answer = state.layout.buttons[state.focused].answer; return;
        case SDLK_ESCAPE: state.answer = CancelLikeAnswer(state.buttonSet); return;
        case SDLK_RIGHT:
        case SDLK_TAB:
          // With Shift held, adding count - 1 steps back by one modulo count; for 3 buttons, focus
          // 0 becomes (0 + 2) % 3 = 2. Shift reverses Right as well as Tab.
          state.focused = (state.focused + ((event.key.keysym.mod & KMOD_SHIFT) ? count - 1 : 1)) % count;
          state.dirty = true;
          return;
        case SDLK_LEFT:
          // Adding count - 1 instead of subtracting 1 keeps the sum non-negative before the
          // modulo, so focus 0 wraps to the last button.
          state.focused = (state.focused + count - 1) % count;
          state.dirty = true;
          return;
        default: {
          const int answer = AnswerOfKey(state, event.key.keysym.sym);
          if (answer != 0) state.answer = answer;
          return;
        }
      }
    default:
      return;
  }
}

// Redraws the whole picture from the layout and the current focus and hover, then clears dirty.
void Paint(ModalWindow& window, UiFont& font, BoxState& state) {
  const std::vector<uint32_t> pixels = DrawBox(font, state.layout, state.focused, state.hovered);
  window.Show(pixels.data());
  state.dirty = false;
}

}  // namespace

// Returns false before anything is shown when the font or the window cannot be opened. answer is
// written only on success.
bool RunBoxWindow(WindowHandle owner, std::string_view textUtf8, std::string_view captionUtf8, unsigned buttonSet,
                  unsigned flags, int& answer) {
  UiFont font;
  if (!font.Open(CurrentCodePage(), BoxFontPixels)) {
    std::fprintf(stderr, "platform: no font for message boxes\n");
    return false;
  }
  BoxState state;
  state.buttonSet = buttonSet;
  // The layout comes before the window because the window's size is taken from it.
  state.layout = LayOutBox(font, textUtf8, buttonSet, CurrentCodePage());
  ModalWindow box;
  if (!box.Open(captionUtf8, owner, state.layout.width, state.layout.height, (flags & MbTopmost) != 0)) {
    std::fprintf(stderr, "platform: cannot show a message box: %s\n", SDL_GetError());
    return false;
  }
  if (flags & MbSetForeground) box.Raise();
  // The scope lives until the function returns. Its lambda captures state by reference, so events
  // change the same state that the loop tests.
  ModalEventScope scope(box, [&state](const SDL_Event& event) { HandleBoxEvent(state, event); });
  while (state.answer == 0) {
    // The program's posted messages and timers keep being dispatched, as in any modal loop.
    Message message;
    while (state.answer == 0 && PeekMessage(message)) DispatchMessage(message);
    // A box open when the session ends, or whose window another program destroyed, closes as without a
    // choice.
    if (state.answer == 0 && (SessionEnding() || box.Destroyed())) state.answer = CancelLikeAnswer(buttonSet);
    // An automation answer is taken only when no event, session end or destroyed window has
    // already answered during this pass.
    if (state.answer == 0) {
      int prepared = 0;
      if (TakePreparedBoxAnswer(buttonSet, prepared)) {
        MarkAnsweredByAutomation();
        state.answer = prepared;
      }
    }
    // Leaves before painting, so a box that has been answered is not drawn again.
    if (state.answer != 0) break;
    if (state.dirty) Paint(box, font, state);
    WaitForUiWork(10);
  }
  answer = state.answer;
  return true;
}

}  // namespace platform
