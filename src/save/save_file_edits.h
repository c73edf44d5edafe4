// Changes to an existing save file: a new comment or a new thumbnail.
//
// The new section is appended at the end of the file and its header pair points to it; the old bytes stay
// in the file, unreferenced. The file is replaced whole (save_slot_files.h), so a failed change leaves it
// as it was and the slot menus' watcher never reads a half-changed file.
#pragma once

#include <cstdint>
#include <string_view>

namespace save {

// AppendSaveFileComment: the text (up to its first zero) and its zero become the comment. False when the
// file cannot be read, is shorter than 72 bytes, or does not begin with this program's signature.
[[nodiscard]] bool AppendSaveFileComment(std::string_view path, std::string_view text);
// AppendSaveSlotComment: the same on the slot's file.
[[nodiscard]] bool AppendSaveSlotComment(int32_t slot, std::string_view text);

// ReplaceSaveFileThumbnail: the image, stretched to the thumbnail size, becomes the thumbnail. No signature
// test. False (nothing written) when the file cannot be read or is shorter than 72 bytes, or when the image
// cannot be loaded.
[[nodiscard]] bool ReplaceSaveFileThumbnail(std::string_view path, std::string_view imageName);

}  // namespace save
