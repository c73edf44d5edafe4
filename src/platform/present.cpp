#include "platform/present.h"

#include <algorithm>
#include <mutex>

#include "platform/memory_reuse.h"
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
  // A frame nobody holds any more, kept to be written over by the next present instead of allocating
  // another. Its own lock: a frame is put here by whichever thread lets go of it last, at times when that
  // thread may hold `mutex`.
  std::mutex spareMutex;
  std::unique_ptr<Frame> spare;
};

PresentState& State() {
  static PresentState* state = new PresentState;
  return *state;
}

// Deletes a frame that nobody holds any more, or keeps it as the spare when there is none.
struct KeepAsSpare {
  void operator()(Frame* frame) const {
    std::unique_ptr<Frame> owned(frame);
    PresentState& state = State();
    std::lock_guard lock(state.spareMutex);
    if (state.spare == nullptr) state.spare = std::move(owned);
  }
};

// A frame of the size, its pixels not yet written: the spare when it has that size, else a new one.
std::shared_ptr<Frame> FrameOfSize(int width, int height) {
  PresentState& state = State();
  std::unique_ptr<Frame> frame;
  {
    std::lock_guard lock(state.spareMutex);
    frame = std::move(state.spare);
  }
  const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (frame == nullptr || frame->width != width || frame->height != height) {
    frame = std::make_unique<Frame>();
    frame->width = width;
    frame->height = height;
    frame->pixels.reserve(pixelCount);
    // Fresh pages made ready in one call cost the kernel less than a fault for each.
    PrepareLargeForWriting(frame->pixels.data(), pixelCount * sizeof(uint32_t));
    frame->pixels.resize(pixelCount);
  }
  return std::shared_ptr<Frame>(frame.release(), KeepAsSpare{});
}

}  // namespace

void PresentFrame(WindowHandle window, const uint32_t* pixels, int width, int height, int pitchBytes) {
  if (pixels == nullptr || width <= 0 || height <= 0 || width > MaxFrameSide || height > MaxFrameSide) return;
  if (pitchBytes < width * 4 || pitchBytes % 4 != 0) return;
  std::shared_ptr<Frame> frame = FrameOfSize(width, height);
  const size_t pitchPixels = static_cast<size_t>(pitchBytes) / 4;
  for (int row = 0; row < height; ++row) {
    const uint32_t* source = pixels + static_cast<size_t>(row) * pitchPixels;
    std::copy(source, source + width, frame->pixels.begin() + static_cast<ptrdiff_t>(row) * width);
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
