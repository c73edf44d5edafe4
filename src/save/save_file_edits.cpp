/*
 * Edits an existing save file. The whole file is read, one new section (comment text or thumbnail)
 * is appended at its end, that section's header pair is pointed at it, and the file is written
 * back whole. Both edits share AppendSection. A comment needs the program's signature; a thumbnail
 * needs only a complete header.
 */
#include "save/save_file_edits.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "save/save_slot_files.h"
#include "save/save_slot_header.h"
#include "save/save_thumbnail.h"

namespace save {
namespace {

// Appends the section to the file image and points the header pair at it; false when the new end would not
// fit the header's 32-bit offsets.
bool AppendSection(std::vector<uint8_t>& file, size_t pairAt, std::span<const uint8_t> section) {
  const uint64_t offset = file.size();
  // The end is computed in 64 bits and checked before anything is inserted. A 4294967290-byte file
  // plus a 10-byte section would pass UINT32_MAX, so it is refused and the image stays unchanged.
  if (offset + section.size() > UINT32_MAX) return false;
  file.insert(file.end(), section.begin(), section.end());
  // The header view is taken after the insert, because the insert may move the vector's storage.
  std::span<uint8_t, SaveSlotHeaderSize> header(file.data(), SaveSlotHeaderSize);
  PatchSectionPair(header, pairAt, {static_cast<uint32_t>(offset), static_cast<uint32_t>(section.size())});
  return true;
}

}  // namespace

bool AppendSaveFileComment(std::string_view path, std::string_view text) {
  std::vector<uint8_t> file;
  if (!ReadSaveFileBytes(path, file, OpenAttempts::Patient)) return false;
  if (!HasSaveSlotSignature(file)) return false;
  // The text is cut at its first zero and one zero is appended: "ab\0cd" becomes 'a', 'b', 0.
  std::vector<uint8_t> comment(text.begin(), std::find(text.begin(), text.end(), '\0'));
  comment.push_back(0);
  if (!AppendSection(file, CommentPairAt, comment)) return false;
  return ReplaceSaveFileBytes(path, file);
}

bool AppendSaveSlotComment(int32_t slot, std::string_view text) {
  return AppendSaveFileComment(SaveSlotFileName(slot), text);
}

bool ReplaceSaveFileThumbnail(std::string_view path, std::string_view imageName) {
  std::vector<uint8_t> file;
  if (!ReadSaveFileBytes(path, file, OpenAttempts::Patient)) return false;
  if (file.size() < SaveSlotHeaderSize) return false;
  std::vector<uint8_t> thumbnail;
  if (!ThumbnailFromImageFile(imageName, thumbnail)) return false;
  if (!AppendSection(file, ThumbnailPairAt, thumbnail)) return false;
  return ReplaceSaveFileBytes(path, file);
}

}  // namespace save
