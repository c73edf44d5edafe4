#include "platform/box_window.h"

#include <SDL.h>

#include <cstdio>

#include "platform/automation_runner.h"
#include "platform/box_answers.h"
#include "platform/box_layout.h"
#include "platform/message_box.h"
#include "platform/ui_pump.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

struct BoxState {
  BoxLayout layout;
  unsigned buttonSet = MbOk;
  int focused = 0;
  int hovered = -1;
  int pressed = -1;
  int answer = 0;  // 0 while open
  bool dirty = true;
};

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
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) state.answer = CancelLikeAnswer(state.buttonSet);
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) state.dirty = true;
      return;
    case SDL_MOUSEMOTION: {
      const int hovered = ButtonAt(state.layout, event.motion.x, event.motion.y);
      state.dirty |= hovered != state.hovered;
      state.hovered = hovered;
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) state.pressed = ButtonAt(state.layout, event.button.x, event.button.y);
      if (state.pressed >= 0) {
        state.focused = state.pressed;
        state.dirty = true;
      }
      return;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) return;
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
          state.focused = (state.focused + ((event.key.keysym.mod & KMOD_SHIFT) ? count - 1 : 1)) % count;
          state.dirty = true;
          return;
        case SDLK_LEFT:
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

SDL_Window* OwnerSdlWindow(WindowHandle owner) {
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  return IsWindowLocked(ui, owner) ? owner->sdlWindow : nullptr;
}

struct SdlBox {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  ~SdlBox() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
  }
};

bool OpenSdlBox(SdlBox& box, WindowHandle owner, std::string_view caption, const BoxLayout& layout, unsigned flags) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  int x = SDL_WINDOWPOS_CENTERED;
  int y = SDL_WINDOWPOS_CENTERED;
  if (SDL_Window* ownerWindow = OwnerSdlWindow(owner); ownerWindow != nullptr) {
    int ownerX = 0, ownerY = 0, ownerWidth = 0, ownerHeight = 0;
    SDL_GetWindowPosition(ownerWindow, &ownerX, &ownerY);
    SDL_GetWindowSize(ownerWindow, &ownerWidth, &ownerHeight);
    x = ownerX + (ownerWidth - layout.width) / 2;
    y = ownerY + (ownerHeight - layout.height) / 2;
  }
  uint32_t windowFlags = SDL_WINDOW_SHOWN;
  if ((flags & MbTopmost) || owner != nullptr) windowFlags |= SDL_WINDOW_ALWAYS_ON_TOP;
  const std::string title(caption);
  box.window = SDL_CreateWindow(title.c_str(), x, y, layout.width, layout.height, windowFlags);
  if (box.window == nullptr) return false;
  box.renderer = SDL_CreateRenderer(box.window, -1, 0);
  if (box.renderer == nullptr) box.renderer = SDL_CreateRenderer(box.window, -1, SDL_RENDERER_SOFTWARE);
  if (box.renderer == nullptr) return false;
  box.texture = SDL_CreateTexture(box.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, layout.width,
                                  layout.height);
  if (box.texture == nullptr) return false;
  if (flags & MbSetForeground) SDL_RaiseWindow(box.window);
  return true;
}

void Paint(SdlBox& box, UiFont& font, BoxState& state) {
  const std::vector<uint32_t> pixels = DrawBox(font, state.layout, state.focused, state.hovered);
  SDL_UpdateTexture(box.texture, nullptr, pixels.data(), state.layout.width * 4);
  SDL_RenderClear(box.renderer);
  SDL_RenderCopy(box.renderer, box.texture, nullptr, nullptr);
  SDL_RenderPresent(box.renderer);
  state.dirty = false;
}

}  // namespace

bool RunBoxWindow(WindowHandle owner, std::string_view textUtf8, std::string_view captionUtf8, unsigned buttonSet,
                  unsigned flags, int& answer) {
  UiFont font;
  if (!font.Open(CurrentCodePage(), BoxFontPixels)) {
    std::fprintf(stderr, "platform: no font for message boxes\n");
    return false;
  }
  BoxState state;
  state.buttonSet = buttonSet;
  state.layout = LayOutBox(font, textUtf8, buttonSet, CurrentCodePage());
  SdlBox box;
  if (!OpenSdlBox(box, owner, captionUtf8, state.layout, flags)) {
    std::fprintf(stderr, "platform: cannot show a message box: %s\n", SDL_GetError());
    return false;
  }
  ModalEventScope scope(SDL_GetWindowID(box.window), [&state](const SDL_Event& event) { HandleBoxEvent(state, event); });
  while (state.answer == 0) {
    // The program's posted messages and timers keep being dispatched, as in any modal loop.
    Message message;
    while (state.answer == 0 && PeekMessage(message)) DispatchMessage(message);
    if (state.answer == 0) {
      int prepared = 0;
      if (TakePreparedBoxAnswer(buttonSet, prepared)) state.answer = prepared;
    }
    if (state.answer != 0) break;
    if (state.dirty) Paint(box, font, state);
    WaitForUiWork(10);
  }
  answer = state.answer;
  return true;
}

}  // namespace platform
