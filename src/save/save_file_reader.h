// Loading a save file into the running game.
//
// The whole file is read and checked before anything of the running state changes: the header and the
// signature of this program's files, every section it names against the file's size, the stored history
// entry by entry, and the state image by its own reader, which refuses it whole or replaces the running
// state. Only then do the window title, the scene index text, the history and the select-point save (slot
// 0) follow. A file that is refused (missing, cut short, not a save file, a section outside the file, a
// state image that does not check) changes nothing: a box says so and the game goes on as it was.
//
// Threads: the engine thread, between frames (the run loop's load).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace script {
class ScriptContext;
}  // namespace script

namespace save {

// The checks made before a file is loaded, over its whole image: empty when it may be loaded, else the
// reason it is refused. `path` tells whether the file is slot 0 itself.
std::string CheckSaveFile(std::span<const uint8_t> file, std::string_view path);

// ReadSaveFile: loads the file; false (with the box shown, nothing changed) when it is refused.
bool ReadSaveFile(std::string_view path, script::ScriptContext& context);
// LoadFromSlot: ReadSaveFile on the slot's file.
bool LoadFromSlot(int32_t slot, script::ScriptContext& context);
// True when the slot's file can be read and passes CheckSaveFile; otherwise the refusal box of a load is
// shown and false. Any thread; the running state is not touched.
bool SaveSlotLoadable(int32_t slot);

}  // namespace save
