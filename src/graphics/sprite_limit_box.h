// The "Sprite Out of Limit" box of a layer whose sprite table is full.
//
// The box is never shown while the calling thread holds the engine lock: a refusal found under the lock is
// shown when the thread's outermost hold ends. Within one SpriteLimitBoxScope (a script command that may
// attach many sprites holds one) the box is shown at most once, when the scope ends.
#pragma once

#include <cstdint>

namespace graphics {

// Reports that a sprite was refused by the full layer with this number.
void ReportSpriteLimit(int32_t layerNumber);

// Gathers the reports of one script command into at most one box, shown when the scope ends. Scopes nest;
// the outermost one shows the box.
class SpriteLimitBoxScope {
 public:
  SpriteLimitBoxScope();
  ~SpriteLimitBoxScope();
  SpriteLimitBoxScope(const SpriteLimitBoxScope&) = delete;
  SpriteLimitBoxScope& operator=(const SpriteLimitBoxScope&) = delete;
};

}  // namespace graphics
