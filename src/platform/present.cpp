#include "platform/present.h"

#include <algorithm>
#include <mutex>

#include "platform/present_store.h"
#include "platform/sdl_window.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

constexpr int MaxFrameSide = 16384;

struct PresentState {
  std::mutex mutex;
  std::vector<std::pair<WindowHandle, std::shared_ptr<const Frame>>> pending;
  std::shared_ptr<const Frame> last;
  uint64_t count = 0;
};

PresentState& State() {
  static PresentState* state = new PresentState;
  return *state;
}

}  // namespace

void PresentFrame(WindowHandle window, const uint32_t* pixels, int width, int height, int pitchBytes) {
  if (pixels == nullptr || width <= 0 || height <= 0 || width > MaxFrameSide || height > MaxFrameSide) return;
  if (pitchBytes < width * 4 || pitchBytes % 4 != 0) return;
  auto frame = std::make_shared<Frame>();
  frame->width = width;
  frame->height = height;
  // Rows appended to the reserved vector: each word is written once, by the copy.
  frame->pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  const size_t pitchPixels = static_cast<size_t>(pitchBytes) / 4;
  for (int row = 0; row < height; ++row) {
    const uint32_t* source = pixels + static_cast<size_t>(row) * pitchPixels;
    frame->pixels.insert(frame->pixels.end(), source, source + width);
  }
  {
    PresentState& state = State();
    std::lock_guard lock(state.mutex);
    state.last = frame;
    ++state.count;
    auto found = std::find_if(state.pending.begin(), state.pending.end(),
                              [&](const auto& entry) { return entry.first == window; });
    if (found != state.pending.end()) {
      found->second = frame;  // latest wins
    } else {
      state.pending.emplace_back(window, frame);
    }
  }
  WakeUi();
}

void RepaintWindow(WindowHandle window) {
  if (!IsUiThread()) return;
  {
    UiState& ui = Ui();
    std::lock_guard lock(ui.mutex);
    if (!IsWindowLocked(ui, window)) return;
  }
  RedrawSdlWindow(*window);
}

std::shared_ptr<const Frame> LastPresentedFrame() {
  PresentState& state = State();
  std::lock_guard lock(state.mutex);
  return state.last;
}

uint64_t PresentedFrameCount() {
  PresentState& state = State();
  std::lock_guard lock(state.mutex);
  return state.count;
}

std::vector<std::pair<WindowHandle, std::shared_ptr<const Frame>>> TakePendingFrames() {
  PresentState& state = State();
  std::lock_guard lock(state.mutex);
  return std::exchange(state.pending, {});
}

void ForgetWindowFrames(WindowHandle window) {
  PresentState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.pending, [&](const auto& entry) { return entry.first == window; });
}

void ResetPresentedFrames() {
  PresentState& state = State();
  std::lock_guard lock(state.mutex);
  state.pending.clear();
  state.last.reset();
  state.count = 0;
}

}  // namespace platform
