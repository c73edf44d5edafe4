// Writing a save file: the header, the comment, the scene index text, the window title, the thumbnail, the
// state image, the text history and the embedded select-point save, in that order (save_slot_header.h).
//
// The whole file is built in memory first: the thumbnail under the engine lock, the state image under the
// locks it takes itself. It is then written outside every lock, replacing the old file whole, so a save
// that fails or is interrupted keeps the previous save of that file.
//
// Threads: the engine thread, or the UI thread while the engine thread is held (the popup menu's save).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace script {
class ScriptContext;
}  // namespace script

namespace save {

// Bytes of a comment kept at most.
constexpr size_t CommentLimit = 255;
// Bytes of a window title kept at most.
constexpr size_t TitleLimit = 255;

// The bytes of a save file of the running state; false when the state image could not be written or the
// file would pass the 32-bit offsets. `path` is the file being written (its embedded select-point save is
// left out when it is slot 0 itself).
[[nodiscard]] bool BuildSaveFile(std::string_view path, script::ScriptContext& context,
                                 std::optional<std::string_view> comment, std::vector<uint8_t>& file);

// WriteSaveFile: hides the mode icons, builds the file, writes it and shows the mode icons again. False
// (logged; the old file kept) when the file could not be built or written.
bool WriteSaveFile(std::string_view path, script::ScriptContext& context, std::optional<std::string_view> comment);
// SaveToSlot, SaveToSlotWithComment, SaveToNamedFile (a name in the save directory).
bool SaveToSlot(int32_t slot, script::ScriptContext& context);
bool SaveToSlotWithComment(int32_t slot, script::ScriptContext& context, std::string_view comment);
bool SaveToNamedFile(std::string_view name, script::ScriptContext& context, std::optional<std::string_view> comment);

// Hides the four mode icons (auto, read-skip, skip and already-read), so that no save shows them.
void HideModeIcons(script::ScriptContext& context);

// The game window's title as the window shows it (code-page bytes, at most TitleLimit bytes).
std::string GameWindowTitle();

// A choice runs or the running frame is a menu script: the live state is not what the player should come
// back to, the state before the choice (slot 0) or before the menu (the checkpoint) is.
bool InsideChoiceOrMenu(const script::ScriptContext& context);

}  // namespace save
