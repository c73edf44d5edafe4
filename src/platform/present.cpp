#include "platform/present.h"

#include <algorithm>
#include <mutex>

#include "platform/child_painter.h"
#include "platform/memory_reuse.h"
#include "platform/present_store.h"
#include "platform/sdl_window.h"
#include "platform/ui_state.h"

namespace platform {
namespace {

constexpr int MaxFrameSide = 16384;

using WindowFrames = std::vector<std::pair<WindowHandle, std::shared_ptr<const Frame>>>;

struct PresentState {
  // Held from taking a window's picture to storing it with its children drawn over it, so a picture drawn
  // again for a child (UI thread) and a new one (frame thread) are stored in the order they were made.
  std::mutex composeMutex;
  std::mutex mutex;
  WindowFrames pending;
  WindowFrames bare;  // each window's last picture as presented, without its children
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

// Replaces the window's entry of the list (adds one when it has none).
void StoreFor(WindowFrames& frames, WindowHandle window, std::shared_ptr<const Frame> frame) {
  auto found = std::find_if(frames.begin(), frames.end(), [&](const auto& entry) { return entry.first == window; });
  if (found != frames.end()) {
    found->second = std::move(frame);  // latest wins
  } else {
    frames.emplace_back(window, std::move(frame));
  }
}

struct PaintedChild {
  std::shared_ptr<ChildPainter> painter;
  Rect area;
};

// The visible children of the window that draw themselves, in the order they were shown.
std::vector<PaintedChild> PaintedChildren(WindowHandle window) {
  std::vector<std::pair<uint64_t, PaintedChild>> found;
  UiState& ui = Ui();
  std::lock_guard lock(ui.mutex);
  for (Window* child : ui.windows) {
    if (child->parent != window || !child->visible || child->painter == nullptr) continue;
    found.emplace_back(child->shownOrder, PaintedChild{child->painter, ChildArea(*child)});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PaintedChild> children;
  for (auto& entry : found) children.push_back(std::move(entry.second));
  return children;
}

// The picture as the window shows it: the bare picture itself when no child draws over it, else a copy
// with the children drawn in.
std::shared_ptr<const Frame> WithChildren(WindowHandle window, const std::shared_ptr<const Frame>& bare) {
  const std::vector<PaintedChild> children = PaintedChildren(window);
  if (children.empty()) return bare;
  std::shared_ptr<Frame> shown = FrameOfSize(bare->width, bare->height);
  const std::vector<uint32_t>& barePixels = FramePixels(*bare);
  std::copy(barePixels.begin(), barePixels.end(), shown->pixels.begin());
  const PixelTarget target{shown->pixels.data(), shown->width, shown->height, static_cast<size_t>(shown->width)};
  for (const PaintedChild& child : children) child.painter->Paint(target, child.area);
  return shown;
}

// Stores the picture as the window's latest (bare and as shown) and counts it as presented.
void StorePresented(WindowHandle window, std::shared_ptr<const Frame> bare, std::shared_ptr<const Frame> shown) {
  {
    PresentState& state = State();
    std::lock_guard lock(state.mutex);
    state.last = shown;
    ++state.count;
    StoreFor(state.pending, window, std::move(shown));
    StoreFor(state.bare, window, std::move(bare));
  }
  WakeUi();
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
  PresentMadeFrame(window, std::move(frame));
}

std::shared_ptr<Frame> FrameToMake(int width, int height) {
  if (width <= 0 || height <= 0 || width > MaxFrameSide || height > MaxFrameSide) return nullptr;
  return FrameOfSize(width, height);
}

const std::vector<uint32_t>& FramePixels(const Frame& frame) {
  if (frame.planar == nullptr) return frame.pixels;
  std::call_once(frame.madeOnce, [&frame] {
    const size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    if (!frame.planar->toPixels || !frame.planar->toPixels(frame.width, frame.height, frame.made) ||
        frame.made.size() != count)
      frame.made.assign(count, 0);
  });
  return frame.made;
}

void PresentMadeFrame(WindowHandle window, std::shared_ptr<Frame> frame) {
  if (frame == nullptr || frame->width <= 0 || frame->height <= 0 || frame->width > MaxFrameSide ||
      frame->height > MaxFrameSide)
    return;
  if (frame->planar == nullptr &&
      frame->pixels.size() != static_cast<size_t>(frame->width) * static_cast<size_t>(frame->height))
    return;
  PresentState& state = State();
  std::lock_guard compose(state.composeMutex);
  std::shared_ptr<const Frame> shown = WithChildren(window, frame);
  StorePresented(window, std::move(frame), std::move(shown));
}

void PresentChildrenAgain(WindowHandle topLevel) {
  PresentState& state = State();
  std::lock_guard compose(state.composeMutex);
  std::shared_ptr<const Frame> bare;
  {
    std::lock_guard lock(state.mutex);
    for (const auto& [window, frame] : state.bare)
      if (window == topLevel) bare = frame;
  }
  if (bare == nullptr) return;
  std::shared_ptr<const Frame> shown = WithChildren(topLevel, bare);
  StorePresented(topLevel, std::move(bare), std::move(shown));
}

void ChildPictureChanged(WindowHandle child) {
  WindowHandle topLevel = nullptr;
  {
    UiState& ui = Ui();
    std::lock_guard lock(ui.mutex);
    for (WindowHandle walk = child; walk != nullptr && IsWindowLocked(ui, walk); walk = walk->parent)
      topLevel = walk;
  }
  if (topLevel != nullptr && topLevel != child) PresentChildrenAgain(topLevel);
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
  std::erase_if(state.bare, [&](const auto& entry) { return entry.first == window; });
}

void ResetPresentedFrames() {
  PresentState& state = State();
  std::lock_guard lock(state.mutex);
  state.pending.clear();
  state.bare.clear();
  state.last.reset();
  state.count = 0;
}

}  // namespace platform
