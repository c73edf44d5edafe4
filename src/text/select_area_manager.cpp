// SelectAreaManager: the list of areas, the matching rules and the wait.
#include "text/select_area_manager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "core/system_record.h"
#include "platform/automation.h"
#include "platform/game_clock.h"
#include "text/select_area_points.h"
#include "window/engine_park_scope.h"
#include "window/game_window.h"

namespace text {

namespace {

// Longest stretch the waiting engine thread sleeps before it looks at the program's requests again.
constexpr auto RequestPollPeriod = std::chrono::milliseconds(100);

}  // namespace

SelectAreaManager::SelectAreaManager(window::GameWindow& window)
    : window::InputListener(SelectAreasKind), window(window) {}

SelectAreaManager::~SelectAreaManager() { Clear(); }

void SelectAreaManager::Clear() {
  std::lock_guard guard(lock);
  areas.clear();
  focus = nullptr;
  decided = nullptr;
  signalled = false;
  work = DisplayWork{};
}

SelectArea* SelectAreaManager::AddArea(int32_t number) {
  auto area = std::make_unique<SelectArea>();
  area->number = number;
  SelectArea* added = area.get();
  const auto place = std::find_if(areas.begin(), areas.end(),
                                  [number](const std::unique_ptr<SelectArea>& a) { return a->number > number; });
  std::lock_guard guard(lock);
  areas.insert(place, std::move(area));
  return added;
}

SelectArea* SelectAreaManager::FindArea(int32_t number) {
  for (const auto& area : areas)
    if (area->number == number) return area.get();
  return nullptr;
}

void SelectAreaManager::RemoveArea(int32_t number) {
  std::lock_guard guard(lock);
  const auto found = std::find_if(areas.begin(), areas.end(),
                                  [number](const std::unique_ptr<SelectArea>& a) { return a->number == number; });
  if (found == areas.end()) return;
  if (focus == found->get()) focus = nullptr;
  if (decided == found->get()) decided = nullptr;
  areas.erase(found);
}

SelectArea* SelectAreaManager::HitTest(int32_t x, int32_t y) {
  SelectArea* hit = nullptr;
  for (const auto& area : areas)
    if (area->kind == SelectAreaKind::Rectangle && area->Holds(x, y)) hit = area.get();
  return hit;
}

SelectArea* SelectAreaManager::FindKeyArea(int32_t key, platform::LParam lParam) {
  const bool autoRepeat = (lParam & platform::KeyRepeatBit) != 0;
  for (const auto& area : areas) {
    if (area->kind != SelectAreaKind::Key || area->disabled != 0 || area->trigger != key) continue;
    if (area->repeatOrHeld != 0 || !autoRepeat) return area.get();
  }
  return nullptr;
}

SelectArea* SelectAreaManager::FindSequenceArea() {
  for (const auto& area : areas) {
    if (area->kind != SelectAreaKind::KeySequence || area->disabled != 0) continue;
    bool same = true;
    for (int32_t i = 0; i < KeySequenceLength && area->sequence[i] != 0; ++i) {
      if (area->sequence[i] != keyHistory[i]) {
        same = false;
        break;
      }
    }
    if (same) return area.get();
  }
  return nullptr;
}

SelectArea* SelectAreaManager::FindMouseArea(uint32_t message, int32_t x, int32_t y, platform::WParam wParam) {
  const auto wheelDelta = static_cast<int16_t>((wParam >> 16) & 0xFFFF);
  for (const auto& area : areas) {
    if (area->kind != SelectAreaKind::MouseButton || area->disabled != 0) continue;
    const platform::Rect& r = area->rect;
    const bool anywhere = r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
    if (!anywhere && !area->Holds(x, y)) continue;
    bool matches = false;
    switch (area->trigger) {
      case MouseLeft:
        matches = message == platform::WmLButtonDown || (area->repeatOrHeld != 0 && window.leftInput.held != 0);
        break;
      case MouseRight:
        matches = message == platform::WmRButtonDown || (area->repeatOrHeld != 0 && window.rightInput.held != 0);
        break;
      case MouseMiddle:
        matches = message == platform::WmMButtonDown || (area->repeatOrHeld != 0 && window.middleInput.held != 0);
        break;
      case WheelUp:
        matches = message == platform::WmMouseWheel && wheelDelta > 0;
        break;
      case WheelDown:
        matches = message == platform::WmMouseWheel && wheelDelta < 0;
        break;
      default:
        break;
    }
    if (matches) return area.get();
  }
  return nullptr;
}

SelectArea* SelectAreaManager::Focus() {
  std::lock_guard guard(lock);
  return focus;
}

SelectArea* SelectAreaManager::Decided() {
  std::lock_guard guard(lock);
  return decided;
}

void SelectAreaManager::SetFocus(SelectArea* area) {
  std::lock_guard guard(lock);
  focus = area;
}

void SelectAreaManager::ClearFocusAndDecision() {
  std::lock_guard guard(lock);
  focus = nullptr;
  decided = nullptr;
}

bool SelectAreaManager::IsDecidable(const SelectArea* area) const { return area != nullptr && area->notDecidable == 0; }

int32_t SelectAreaManager::Wait(int32_t ms) {
  if (!areas.empty()) {
    const platform::WindowHandle handle = window.window;
    // The initial focus: the enabled rectangle under the cursor, unless the command chose one.
    preparing = 1;
    platform::Point cursor = CursorRenderPoint(handle);
    if (Focus() == nullptr) {
      SelectArea* under = HitTest(cursor.x, cursor.y);
      if (under != nullptr && under->disabled == 0) SetFocus(under);
    }
    UpdateHoverAreas(cursor.x, cursor.y);
    RefreshAreas();
    preparing = 0;

    // A button held down as the wait begins answers at once.
    cursor = CursorRenderPoint(handle);
    if (SelectArea* held = FindMouseArea(0, cursor.x, cursor.y, 0)) {
      waitResult = WaitSignalled;
      return held->number;
    }

    waitResult = WaitSignalled;
    {
      std::lock_guard guard(lock);
      signalled = false;
    }
    if (!window.AddListener(this)) {
      // Without a slot no message would ever reach the areas: rather than wait for ever, the wait fails.
      std::fprintf(stderr,
                   "selection areas: the game window already has %d input listeners; the wait for the player "
                   "ends at once\n",
                   window::GameWindow::ListenerCapacity);
      waitResult = WaitFailed;
      return -1;
    }
    const bool timedOut = !WaitForDecision(ms);
    (void)window.RemoveListener(this);
    // What the last messages asked for is shown and played before the command goes on.
    DisplayWork left;
    {
      std::lock_guard guard(lock);
      left = std::move(work);
      work = DisplayWork{};
    }
    DoDisplayWork(left);
    if (timedOut) waitResult = WaitTimedOut;
  }
  std::lock_guard guard(lock);
  if (decided != nullptr) return decided->number;
  if (focus != nullptr) return focus->number;
  return -1;
}

bool SelectAreaManager::MustStopWaiting() const {
  const core::SystemRecord& record = core::systemRecord;
  return record.quitRequested != 0 || record.frameWindowClosed != 0 || record.loadRequest != 0 ||
         record.restartRequest != 0 || window.destroyed != 0;
}

bool SelectAreaManager::WaitForDecision(int32_t ms) {
  // A timed wait ends at a time of the game clock; steps of a held clock wake it. The wake takes the
  // manager's lock first, so no step falls between the look at the clock and the sleep.
  const bool timed = ms >= 0;
  const uint32_t deadline = platform::GameTime() + static_cast<uint32_t>(timed ? ms : 0);
  std::optional<platform::EngineClockWait> clockWait;
  if (timed) clockWait.emplace([this] {
    { std::lock_guard wakeGuard(lock); }
    wakeWaiter.notify_all();
  });
  // The wait for the player lies within the wait on the clock: a step of a held clock never finds the
  // engine waiting for the player without it (a timed wait that has just ended, or not yet begun, would
  // look like one that does not read the clock).
  struct WaitingForInput {
    WaitingForInput() { platform::SetWaitingForInput(true); }
    ~WaitingForInput() { platform::SetWaitingForInput(false); }
  } waiting;
  std::unique_lock guard(lock);
  for (;;) {
    if (signalled) return true;
    if (!work.Empty()) {
      DisplayWork todo = std::move(work);
      work = DisplayWork{};
      guard.unlock();
      DoDisplayWork(todo);
      guard.lock();
      continue;
    }
    if (MustStopWaiting()) {
      // As when the window is destroyed: the waiter wakes without a decision.
      focus = nullptr;
      decided = nullptr;
      return true;
    }
    std::chrono::milliseconds slice = RequestPollPeriod;
    if (timed) {
      const platform::GameClockReading now = platform::ReadGameClock();
      if (platform::GameTimeReached(now.ms, deadline)) return false;
      if (!platform::GameClockHeld()) slice = std::min(slice, std::chrono::milliseconds(deadline - now.ms));
      clockWait->Sleeping(now.generation);
    }
    {
      // Only waiting here: the popup menu's save may hold the engine thread meanwhile. The manager's lock
      // is let go before the park ends, so a holder never keeps a message of the player from it.
      window::EngineParkScope parked;
      wakeWaiter.wait_for(guard, slice);
      guard.unlock();
    }
    if (timed) clockWait->Woken();
    guard.lock();
  }
}

}  // namespace text
