// The wait of the animation commands (GraphicScrollWait, GraphicTransmittanceScrollWait,
// SpriteMotionWait): the engine thread looks at the animation right after each frame's tick and sleeps
// until the next one in between, so the wait ends at the frame whose tick ends the animation, and under a
// held game clock at exactly the step that brings it to its end.
#pragma once

#include <functional>

namespace script {
class ScriptContext;
}  // namespace script

namespace graphics {

// Why an animation wait ended.
enum class AnimationWaitEnd { Finished, Requested };

// Waits until `running` (called under the engine lock, after a tick) is false, or until a quit, load,
// return to the title or closing of the window is requested, the game window is destroyed, or
// `cutShort` (called outside the lock) is true. While the game clock runs it looks at least every
// 100 ms; while it is held it sleeps until a step or a request wakes it.
AnimationWaitEnd WaitForAnimation(const std::function<bool()>& running, const std::function<bool()>& cutShort);

// The layer waits' end: unless the top frame's skip mode is 2, the decide, left and right presses made
// during the wait are taken as seen, so that they do not cut the next wait or text short.
void TakePressesAfterWait(script::ScriptContext& context);

}  // namespace graphics
