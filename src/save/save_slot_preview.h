// Reading what a slot shows without loading it: its comment, its second line (the scene index text when the
// save stores one, else the window title), its last-write time and its thumbnail. The slot menus, their
// watcher and the preview command read slots this way.
//
// Only the header and the wanted sections are read, each checked against the file's size first; texts end
// at their first zero and are cut to the caller's size; a thumbnail section that is not a sound thumbnail
// (see save_thumbnail.h) is no thumbnail.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace save {

// What a preview read gives; every part empty (time 0) when the file or the section has none.
struct SaveSlotPreview {
  std::string comment;
  std::string secondLine;
  uint64_t lastWrite = 0;           // local last-write time, FILETIME units
  std::vector<uint8_t> thumbnail;   // the stored BMP image
};

// What to read: the text sizes count a terminating zero as the original buffers did (a size of 256 keeps
// at most 255 bytes; 0 reads no text).
struct SaveSlotPreviewRequest {
  size_t commentSize = 0;
  size_t secondLineSize = 0;
  bool time = false;
  bool thumbnail = false;
};

// ReadSaveSlotHeader: true once the file (not a directory) opened; the preview's parts as asked.
bool ReadSaveSlotHeader(std::string_view path, const SaveSlotPreviewRequest& request, SaveSlotPreview& preview);
// The same over a whole file image in memory (no time).
void ParseSaveSlotPreview(std::span<const uint8_t> file, const SaveSlotPreviewRequest& request,
                          SaveSlotPreview& preview);

// ReadSaveSlotComment: the slot's comment only, cut to size - 1 bytes.
bool ReadSaveSlotComment(int32_t slot, std::string& comment, size_t size);
// ReadSaveSlotComments: the comment and the second line.
bool ReadSaveSlotComments(int32_t slot, std::string& comment, size_t commentSize, std::string& secondLine,
                          size_t secondLineSize);
// ReadSaveSlotThumbnail: a copy of the stored thumbnail; true when the slot has one.
bool ReadSaveSlotThumbnail(int32_t slot, std::vector<uint8_t>& thumbnail);

}  // namespace save
