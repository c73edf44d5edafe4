// The transition layer: while the accelerated renderer draws the picture, the transitions that it animates
// put the old picture on one extra layer above every other (number INT32_MAX), let the picture run again,
// and move that layer's transmittance or position while the frame thread renders the new picture under it.
//
// The old picture is the last presented frame (the back surface), so a transition without a DrawStop
// before it starts from what the player saw. A mask (one byte per pixel) goes into the layer's alpha with
// the hard or the soft mask shader.
//
// Engine thread. The layer's values are written under the engine lock, each change dirtying the picture
// so that the next frame shows it.
#pragma once

#include <cstdint>
#include <vector>

namespace window {

class GameWindow;

constexpr int32_t TransitionLayerNumber = INT32_MAX;

enum class LayerMask { None = 0, Hard = 1, Soft = 2 };

class TransitionLayer {
 public:
  // Finds or makes the layer, gives it the old picture (with `mask`, picture-sized, unless LayerMask::None),
  // shows it and unfreezes the picture. Ready() is false when the picture could not be copied; nothing is
  // shown then.
  TransitionLayer(GameWindow& window, LayerMask maskMode, const std::vector<uint8_t>& mask);
  // Deletes the layer, on every way out of a transition.
  ~TransitionLayer();
  TransitionLayer(const TransitionLayer&) = delete;
  TransitionLayer& operator=(const TransitionLayer&) = delete;

  bool Ready() const { return ready; }
  void SetTransmittance(double transmittance);
  void SetPosition(double x, double y);

 private:
  GameWindow& window;
  bool ready = false;
};

}  // namespace window
