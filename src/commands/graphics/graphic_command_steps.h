// Steps that several graphic layer commands share (private to the commands).
#pragma once

#include <cstdint>

namespace script {
class ScriptContext;
}  // namespace script

namespace graphics {

class GraphicLayer;
class GraphicLayerManager;

// The context's layer manager; null before the title loop has made one.
GraphicLayerManager* LayerManagerOf(script::ScriptContext& context);
// The game window composes and presents now, unless the script skips with "SkipDrawSmooth" set.
void RedrawUnlessSkippingSmoothly(script::ScriptContext& context);
// Waits for the frame that shows a change, unless the transition mode is 0 (speed priority).
void SyncWhenAnimated();
// Deletes the layer of that number; the context forgets it as its text layer first when it is that layer.
void DeleteLayerOf(script::ScriptContext& context, GraphicLayerManager& manager, int32_t number);

}  // namespace graphics
