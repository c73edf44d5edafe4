#include "platform/cursor.h"

#include <SDL.h>

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/cursor_ani_reader.h"
#include "platform/cursor_display.h"
#include "platform/cursor_icon_reader.h"
#include "platform/platform.h"
#include "platform/session_end.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

struct CursorDisplay {
  std::mutex mutex;  // guards the four fields below
  CursorHandle shown;
  UiClock::time_point shownSince;
  bool changed = false;           // set from another thread; the UI thread has not put it on screen yet
  std::vector<uint64_t> released;  // serials of cursors freed on other threads, their SDL cursors still alive

  // UI thread only.
  std::unordered_map<uint64_t, std::vector<SDL_Cursor*>> sdlCursors;  // by serial, one per picture
  SDL_Cursor* active = nullptr;  // what SDL shows now; null before the first change
};

CursorDisplay& Display() {
  static auto* display = new CursorDisplay;
  return *display;
}

std::atomic<uint64_t> nextSerial{1};
std::atomic<int> displayCount{0};

bool DrawsCursors() { return Ui().sdlStarted.load() && !IsHeadless(); }

// UI thread.
void FreeSdlCursors(uint64_t serial) {
  CursorDisplay& display = Display();
  const auto found = display.sdlCursors.find(serial);
  if (found == display.sdlCursors.end()) return;
  if (DisplayLost()) {  // the X server has gone with them: SDL is not called again
    display.sdlCursors.erase(found);
    return;
  }
  for (SDL_Cursor* cursor : found->second) {
    if (cursor == nullptr) continue;
    if (cursor == display.active) {
      SDL_SetCursor(SDL_GetDefaultCursor());
      display.active = nullptr;
    }
    SDL_FreeCursor(cursor);
  }
  display.sdlCursors.erase(found);
}

// UI thread: the SDL cursor of one picture, made on first use; null when SDL cannot make it.
SDL_Cursor* SdlCursorFor(const Cursor& cursor, uint32_t imageIndex) {
  const CursorFrames& frames = cursor.Frames();
  if (imageIndex >= frames.images.size()) return nullptr;
  std::vector<SDL_Cursor*>& made = Display().sdlCursors[cursor.Serial()];
  made.resize(frames.images.size(), nullptr);
  if (made[imageIndex] != nullptr) return made[imageIndex];
  const CursorImage& image = frames.images[imageIndex];
  // SDL only reads the pixels: it copies them into the cursor.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width,
                                                            image.height, 32, image.width * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return nullptr;
  made[imageIndex] = SDL_CreateColorCursor(surface, image.hotspotX, image.hotspotY);
  SDL_FreeSurface(surface);
  return made[imageIndex];
}

// UI thread: puts the shown cursor (its step due now) on screen.
void ApplyShownCursor() {
  CursorDisplay& display = Display();
  CursorHandle shown;
  UiClock::time_point since;
  {
    std::lock_guard lock(display.mutex);
    shown = display.shown;
    since = display.shownSince;
    display.changed = false;
  }
  if (!DrawsCursors()) return;
  SDL_ShowCursor(displayCount.load() >= 0 ? SDL_ENABLE : SDL_DISABLE);
  SDL_Cursor* wanted = nullptr;
  if (shown != nullptr) {
    uint32_t image = 0;
    if (shown->IsAnimated()) {
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(UiClock::now() - since).count();
      uint64_t next = 0;
      image = shown->Frames().steps[CursorStepAt(shown->Frames(), static_cast<uint64_t>(elapsed), next)].image;
    }
    wanted = SdlCursorFor(*shown, image);
  }
  if (wanted == nullptr) wanted = SDL_GetDefaultCursor();
  if (wanted == display.active) return;
  SDL_SetCursor(wanted);
  display.active = wanted;
}

// The shown cursor changed: the UI thread puts it on screen, at once when this is the UI thread.
void PutShownCursorOnScreen() {
  {
    CursorDisplay& display = Display();
    std::lock_guard lock(display.mutex);
    display.changed = true;
  }
  if (IsUiThread()) {
    ApplyShownCursor();
  } else {
    WakeUi();
  }
}

}  // namespace

Cursor::Cursor(CursorFrames frames) : frames(std::move(frames)), serial(nextSerial++) {}

Cursor::~Cursor() {
  if (IsUiThread()) {
    FreeSdlCursors(serial);
    return;
  }
  CursorDisplay& display = Display();
  std::lock_guard lock(display.mutex);
  display.released.push_back(serial);
}

CursorHandle LoadCursorFromMemory(std::span<const uint8_t> data) {
  CursorFrames frames;
  if (IsAnimatedCursorFile(data)) {
    if (!ReadAnimatedCursor(data, frames)) return nullptr;
  } else {
    CursorImage image;
    if (!ReadIconCursor(data, image)) return nullptr;
    frames.images.push_back(std::move(image));
  }
  return std::make_shared<const Cursor>(std::move(frames));
}

CursorHandle SetCursor(CursorHandle cursor) {
  CursorDisplay& display = Display();
  CursorHandle previous;
  {
    std::lock_guard lock(display.mutex);
    previous = std::exchange(display.shown, std::move(cursor));
    display.shownSince = UiClock::now();
  }
  PutShownCursorOnScreen();
  return previous;
}

int ShowCursor(bool show) {
  const int count = show ? ++displayCount : --displayCount;
  PutShownCursorOnScreen();
  return count;
}

int CursorDisplayCount() { return displayCount.load(); }

CursorHandle GetCursor() {
  CursorDisplay& display = Display();
  std::lock_guard lock(display.mutex);
  return display.shown;
}

size_t CursorStepAt(const CursorFrames& frames, uint64_t elapsedMs, uint64_t& msToNextStep) {
  msToNextStep = 0;
  uint64_t period = 0;
  for (const CursorStep& step : frames.steps) period += step.durationMs;
  if (period == 0) return 0;
  const uint64_t into = elapsedMs % period;
  uint64_t end = 0;
  for (size_t i = 0; i < frames.steps.size(); ++i) {
    end += frames.steps[i].durationMs;
    if (into < end) {
      msToNextStep = end - into;
      return i;
    }
  }
  return 0;  // not reached: into < period
}

void PumpCursor() {
  CursorDisplay& display = Display();
  std::vector<uint64_t> released;
  bool apply = false;
  {
    std::lock_guard lock(display.mutex);
    released.swap(display.released);
    apply = display.changed || (display.shown != nullptr && display.shown->IsAnimated());
  }
  for (uint64_t serial : released) FreeSdlCursors(serial);
  if (apply) ApplyShownCursor();
}

bool CursorDeadline(UiClock::time_point& when) {
  if (!DrawsCursors()) return false;
  CursorDisplay& display = Display();
  std::lock_guard lock(display.mutex);
  if (display.shown == nullptr || !display.shown->IsAnimated()) return false;
  const UiClock::time_point now = UiClock::now();
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - display.shownSince).count();
  uint64_t next = 0;
  CursorStepAt(display.shown->Frames(), static_cast<uint64_t>(elapsed), next);
  when = now + std::chrono::milliseconds(next);
  return true;
}

void ShutdownCursors() {
  CursorDisplay& display = Display();
  CursorHandle shown;
  {
    std::lock_guard lock(display.mutex);
    shown = std::move(display.shown);
    display.shown = nullptr;
    display.changed = false;
    display.released.clear();
  }
  shown.reset();  // outside the lock: its destructor frees its SDL cursors here
  displayCount = 0;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && !DisplayLost()) {
    SDL_ShowCursor(SDL_ENABLE);
    if (display.active != nullptr) SDL_SetCursor(SDL_GetDefaultCursor());
    for (auto& [serial, cursors] : display.sdlCursors)
      for (SDL_Cursor* cursor : cursors)
        if (cursor != nullptr) SDL_FreeCursor(cursor);
  }
  display.sdlCursors.clear();
  display.active = nullptr;
}

}  // namespace platform
