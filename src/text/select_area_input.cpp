// SelectAreaManager: the handling of the game window's messages on the UI thread: focus by the mouse and
// the arrow keys, key and key-sequence triggers, clicks, buttons and the wheel, the cursor over areas, and
// the decision that wakes the waiting engine thread.
#include <algorithm>

#include "core/system_record.h"
#include "platform/cursor.h"
#include "text/select_area_manager.h"
#include "text/select_area_points.h"
#include "window/game_window.h"

namespace text {

namespace {

// The unsigned low and high words of a button or move message's lParam.
platform::Point ClientPoint(platform::WindowHandle handle, platform::LParam lParam) {
  // Zero-extended words: an lParam of 0x00640032 gives (50, 100) before mapping.
  const auto x = static_cast<int32_t>(lParam & 0xFFFF);
  const auto y = static_cast<int32_t>((lParam >> 16) & 0xFFFF);
  return MapClientToRender(handle, x, y);
}

// The signed low and high words of a wheel message's lParam.
platform::Point ScreenPoint(platform::WindowHandle handle, platform::LParam lParam) {
  // The int16_t casts keep coordinates left of or above the screen origin negative: 0xFFF6 becomes
  // -10.
  const auto x = static_cast<int16_t>(lParam & 0xFFFF);
  const auto y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
  return MapScreenToRender(handle, platform::Point{x, y});
}

bool MovesFocusBackwards(int32_t key) {
  return key == VkLeft || key == VkUp || key == VkNumpad4 || key == VkNumpad8;
}
bool MovesFocusForwards(int32_t key) {
  return key == VkRight || key == VkDown || key == VkNumpad2 || key == VkNumpad6;
}

}  // namespace

platform::LResult SelectAreaManager::HandleMessage(platform::WindowHandle handle, uint32_t message,
                                                   platform::WParam wParam, platform::LParam lParam) {
  return OnMessage(handle, message, wParam, lParam) ? 1 : 0;
}

bool SelectAreaManager::OnMessage(platform::WindowHandle handle, uint32_t message, platform::WParam wParam,
                                  platform::LParam lParam) {
  // Held through the whole message, so focus, decided and the queued work change together.
  std::lock_guard guard(lock);

  // A message area decides first; the last one in list order for the message wins.
  SelectArea* byMessage = nullptr;
  // The whole list is scanned and each later match replaces an earlier one.
  for (const auto& area : areas)
    if (area->kind == SelectAreaKind::Message && static_cast<uint32_t>(area->message) == message)
      byMessage = area.get();
  // A message area marked notDecidable does not stop the message: it goes on to the handling
  // below.
  if (byMessage != nullptr && byMessage->notDecidable == 0) {
    focus = byMessage;
    AskRefresh();
    Decide();
    return true;
  }

  bool decide = false;
  switch (message) {
    case platform::WmDestroy:
      // Wakes the waiter with nothing decided and no focus.
      destroyed = 1;
      decided = nullptr;
      focus = nullptr;
      signalled = true;
      wakeWaiter.notify_all();
      return true;
    case platform::WmKeyDown:
      decide = HandleKeyDown(wParam, lParam);
      // A hover update is asked after each key-down, move and left click, whether or not anything
      // was decided.
      AskHoverUpdate();
      break;
    case platform::WmMouseMove:
      decide = HandleMouseMove(lParam);
      AskHoverUpdate();
      break;
    case platform::WmLButtonDown:
      decide = HandleLeftButton(wParam, lParam);
      AskHoverUpdate();
      break;
    case platform::WmRButtonDown:
    // Right and middle buttons decide only through a MouseButton area, and ask no hover update.
    case platform::WmMButtonDown: {
      const platform::Point point = ClientPoint(handle, lParam);
      if (SelectArea* area = FindMouseArea(message, point.x, point.y, wParam)) {
        focus = area;
        decide = true;
      }
      break;
    }
    case platform::WmMouseWheel: {
      const platform::Point point = ScreenPoint(handle, lParam);
      SelectArea* area = FindMouseArea(message, point.x, point.y, wParam);
      // A wheel turn no area matches ends here, without a decision.
      if (area == nullptr) return true;
      focus = area;
      decide = true;
      break;
    }
    default:
      break;
  }
  if (decide) Decide();
  return true;
}

bool SelectAreaManager::HandleKeyDown(platform::WParam wParam, platform::LParam lParam) {
  const auto key = static_cast<int32_t>(wParam);
  // Only the first key-down of a press enters the history, so holding a key does not fill it.
  const bool autoRepeat = (lParam & platform::KeyRepeatBit) != 0;
  if (!autoRepeat) {
    // Shifts the history one place toward the end, dropping the oldest key, so index 0 holds the
    // newest key, in the same last-key-first order the stored sequences use.
    std::copy_backward(keyHistory.begin(), keyHistory.end() - 1, keyHistory.end());
    keyHistory[0] = key;
  }
  bool decide = false;
  // A completed sequence is looked for before a single key; the arrow keys move the focus only
  // when neither matched.
  SelectArea* area = FindSequenceArea();
  if (area == nullptr) area = FindKeyArea(key, lParam);
  if (area != nullptr) {
    if (IsDecidable(area)) {
      focus = area;
      decide = true;
    }
  } else {
    MoveFocusByKey(key);
  }
  // The decide key decides the current focus, but only on its first key-down.
  if (key == core::systemRecord.decideKey && !autoRepeat && focus != nullptr && IsDecidable(focus)) decide = true;
  return decide;
}

void SelectAreaManager::MoveFocusByKey(int32_t key) {
  const bool backwards = MovesFocusBackwards(key);
  if (!backwards && !MovesFocusForwards(key)) return;
  // Signed, so the start index -1 and count - 1 stay valid; with no areas the walk never runs.
  const auto count = static_cast<int64_t>(areas.size());
  int64_t at = -1;
  for (int64_t i = 0; i < count; ++i)
    if (areas[static_cast<size_t>(i)].get() == focus) at = i;
  const int64_t step = backwards ? -1 : 1;
  // Without a focus, backwards starts at the last area and forwards at the first. With 3 areas and
  // the focus at index 2, forwards starts at 3 and the focus stays.
  int64_t i = at < 0 ? (backwards ? count - 1 : 0) : at + step;
  // The walk stops at the list's end: no wrap-around.
  for (; i >= 0 && i < count; i += step) {
    SelectArea* area = areas[static_cast<size_t>(i)].get();
    // The keys reach only Rectangle areas that are enabled and not hidden from keys.
    if (area->kind != SelectAreaKind::Rectangle || area->disabled != 0 || area->hiddenFromKeys != 0) continue;
    if (area != focus) {
      focus = area;
      AskRefresh();
    }
    return;
  }
}

bool SelectAreaManager::HandleMouseMove(platform::LParam lParam) {
  const platform::Point point = ClientPoint(window.window, lParam);
  // A move to the same point as the last one changes nothing.
  if (point.x == lastMouseX && point.y == lastMouseY) return false;
  SelectArea* under = HitTest(point.x, point.y);
  if (under != nullptr) {
    if (under->disabled == 0 && under != focus) {
      focus = under;
      AskRefresh();
    }
  } else if (unfocusOnLeave != 0 && focus != nullptr) {
    focus = nullptr;
    AskRefresh();
  }
  lastMouseX = point.x;
  lastMouseY = point.y;
  if (core::systemRecord.SelectCursor() != nullptr) ShowCursorOver(under);
  return false;
}

bool SelectAreaManager::HandleLeftButton(platform::WParam wParam, platform::LParam lParam) {
  const platform::Point point = ClientPoint(window.window, lParam);
  bool decide = false;
  // A MouseButton area and the rectangle under the point are both looked at; a decision from the
  // former stands even when the rectangle is disabled or not decidable.
  SelectArea* button = FindMouseArea(platform::WmLButtonDown, point.x, point.y, wParam);
  if (button != nullptr && IsDecidable(button)) {
    focus = button;
    decide = true;
  }
  SelectArea* under = HitTest(point.x, point.y);
  if (under == nullptr) return decide;
  if (under->disabled != 0) {
    // A disabled rectangle only answers with its sound.
    AskSound(under->disabledSound);
    return decide;
  }
  if (!IsDecidable(under)) return decide;
  if (under != focus) {
    focus = under;
    AskRefresh();
  }
  // When both matched, the rectangle under the point takes the focus and is the one decided.
  return true;
}

void SelectAreaManager::AskHoverUpdate() {
  // The cursor lights the hover areas, unless the focus was moved away from it (by the keys): then the
  // focused area's centre does.
  platform::Point point = CursorRenderPoint(window.window);
  // An area with a negative number never replaces the cursor point.
  if (focus != nullptr && focus->number >= 0 && !focus->Holds(point.x, point.y)) point = focus->Centre();
  work.hover = true;
  work.hoverPoint = point;
  wakeWaiter.notify_all();
}

void SelectAreaManager::Decide() {
  // The cursor goes back to the normal one before the waiter wakes.
  ShowCursorOver(nullptr);
  if (focus != nullptr) AskSound(focus->decideSound);
  decided = focus;
  signalled = true;
  wakeWaiter.notify_all();
}

void SelectAreaManager::AskRefresh() {
  work.refresh = true;
  wakeWaiter.notify_all();
}

void SelectAreaManager::AskSound(sound::SoundObject* sound) {
  if (sound == nullptr) return;
  work.sounds.push_back(sound);
  wakeWaiter.notify_all();
}

void SelectAreaManager::ShowCursorOver(const SelectArea* area) {
  const core::SystemRecord& record = core::systemRecord;
  (void)platform::SetCursor(area != nullptr && area->selectCursor != 0 ? record.SelectCursor() : record.NormalCursor());
}

}  // namespace text
