/*
 * Defines the single interpreter state and its frame stack. The stack is a doubly linked list of
 * heap frames joined by caller and callee pointers, with bottomFrame and topFrame at its ends.
 * Saving and loading the state image go through installed hooks. A call to a script file pushes a
 * frame and loads the script through the kept scripts.
 */
#include "script/script_context.h"

#include "graphics/layer_manager.h"
#include "script/engine_hooks.h"
#include "script/script_hooks.h"

namespace script {

ScriptContext scriptContext;

// The event resets manually and starts signalled, so the first wait before an instruction passes.
ScriptContext::ScriptContext() : pauseEvent(std::make_unique<platform::Event>(platform::Event::Reset::Manual, true)) {
  // The other start values are the member initialisers; the history ring starts empty.
}

ScriptContext::~ScriptContext() {
  pauseEvent.reset();
  PopAllFrames();
}

void ScriptContext::Reset() {
  if (pauseEvent == nullptr) pauseEvent = std::make_unique<platform::Event>(platform::Event::Reset::Manual, true);
  ClearHistoryRing(*this);
  selectTransitionKind = 2;
  selectTransitionTime = -1;
  keyWaitIconOn = 0;
}

bool ScriptContext::WriteStateImage(std::vector<uint8_t>& file) {
  // Returns false when no writer hook is installed.
  const auto writeStateImage = InstalledScriptHooks().writeStateImage;
  return writeStateImage != nullptr && writeStateImage(*this, file);
}

bool ScriptContext::ReadStateImage(std::span<const uint8_t> file, uint32_t headerOffset, std::string& error) {
  const auto readStateImage = InstalledScriptHooks().readStateImage;
  return readStateImage != nullptr && readStateImage(*this, file, headerOffset, error);
}

ScriptFrame* ScriptContext::PushFrame() {
  auto* frame = new ScriptFrame();
  frame->caller = topFrame;
  if (topFrame != nullptr) {
    topFrame->callee = frame;
    frame->frameSkipMode = topFrame->frameSkipMode;
    frame->subMenuEnabled = topFrame->subMenuEnabled;
    frame->menuFrame = topFrame->menuFrame;
  } else {
    bottomFrame = frame;
  }
  topFrame = frame;
  return frame;
}

// The walk down from topFrame proves the frame is in this stack. A frame in the middle is unlinked
// by joining its caller and callee.
bool ScriptContext::PopFrame(ScriptFrame* frame) {
  if (frame == nullptr) return false;
  ScriptFrame* found = topFrame;
  while (found != nullptr && found != frame) found = found->caller;
  if (found == nullptr) return false;

  if (frame->caller != nullptr) frame->caller->callee = frame->callee;
  if (frame->callee != nullptr) frame->callee->caller = frame->caller;
  if (bottomFrame == frame) bottomFrame = frame->callee;
  if (topFrame == frame) topFrame = frame->caller;
  frame->Release();
  delete frame;
  return true;
}

void ScriptContext::PopAllFrames() {
  while (topFrame != nullptr) (void)PopFrame(topFrame);
}

bool ScriptContext::CallScriptFile(std::string_view fileName) {
  ScriptFrame* frame = PushFrame();
  (void)frame->LoadScript(fileName, &keptScripts);
  return true;
}

bool ScriptContext::SelectTextLayer(int32_t layerNumber) {
  if (layerManager == nullptr) return false;
  // The number is stored even when no such layer exists, while textLayer keeps the old layer.
  textLayerNumber = layerNumber;
  graphics::GraphicLayer* layer = layerManager->FindLayer(layerNumber);
  if (layer == nullptr) return false;
  textLayer = layer;
  return true;
}

}  // namespace script
