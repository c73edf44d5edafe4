// An input method's composition on its way to the focused edit control. Private to the platform layer.
#pragma once

#include <string_view>

namespace platform {

// The text an input method is composing (UTF-8; empty when it has none) shows at the caret of the edit
// control that has the focus; nothing when the focus is elsewhere. UI thread.
void ShowEditComposition(std::string_view compositionUtf8);

}  // namespace platform
