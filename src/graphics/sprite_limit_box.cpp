#include "graphics/sprite_limit_box.h"

#include <cstdio>

#include "graphics/engine_lock.h"
#include "platform/message_box.h"
#include "resources/graphics_texts.h"

namespace graphics {
namespace {

// The calling thread's report that waits for its box.
struct PendingReport {
  bool pending = false;
  int32_t layerNumber = 0;
  int scopeDepth = 0;
};
thread_local PendingReport report;

void ShowPendingBox() {
  if (!report.pending || report.scopeDepth > 0) return;
  report.pending = false;
  char text[96];
  std::snprintf(text, sizeof text, resources::SpriteOutOfLimitFormat, static_cast<int>(report.layerNumber));
  platform::MessageBox(nullptr, text, resources::SpriteErrorCaption, platform::MbOk | platform::MbIconError);
}

}  // namespace

void ReportSpriteLimit(int32_t layerNumber) {
  if (report.pending) return;  // one box for the refusals of one hold or one scope
  report.pending = true;
  report.layerNumber = layerNumber;
  if (report.scopeDepth == 0) engineLock.DeferUntilReleased(&ShowPendingBox);
}

SpriteLimitBoxScope::SpriteLimitBoxScope() { ++report.scopeDepth; }

SpriteLimitBoxScope::~SpriteLimitBoxScope() {
  if (--report.scopeDepth > 0 || !report.pending) return;
  engineLock.DeferUntilReleased(&ShowPendingBox);
}

}  // namespace graphics
