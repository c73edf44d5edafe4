/*
 * Reads the comment, the second line and the thumbnail of a save file without loading it, from an
 * open file on disk or from a file image in memory. ReadPreview is written once over a Sections
 * type offering Read(section, length, bytes): FileSections seeks and reads only the bytes asked
 * for, while MemorySections copies from the span. Each section is checked with SectionInside
 * against the file size before it is read, and each text is cut to the caller's buffer size minus
 * one. The slot helpers call ReadSaveSlotHeader with one request and move out the field they need.
 */
#include "save/save_slot_preview.h"

#include <algorithm>

#include "platform/file.h"
#include "save/save_slot_files.h"
#include "save/save_slot_header.h"
#include "save/save_thumbnail.h"

namespace save {
namespace {

// Reads sections of a file on disk.
class FileSections {
 public:
  explicit FileSections(platform::File& file) : file(file) {}
  // Up to `length` bytes of the section from its start, which the caller has checked against the file.
  bool Read(SaveSection section, size_t length, std::vector<uint8_t>& bytes) {
    // Reads min(section length, requested): a 300-byte section with a request of 255 reads 255
    // bytes.
    bytes.resize(std::min<size_t>(section.length, length));
    // An empty read skips file.Read; a failed seek returns false.
    return file.Seek(section.offset) && (bytes.empty() || file.Read(bytes.data(), bytes.size()));
  }

 private:
  platform::File& file;
};

// Reads sections of a file image in memory.
class MemorySections {
 public:
  explicit MemorySections(std::span<const uint8_t> file) : file(file) {}
  bool Read(SaveSection section, size_t length, std::vector<uint8_t>& bytes) {
    // SectionBytes gives an empty span for a section outside the image, so the copy is empty while
    // Read still returns true.
    std::span<const uint8_t> all = SectionBytes(file, section);
    std::span<const uint8_t> part = all.first(std::min(all.size(), length));
    bytes.assign(part.begin(), part.end());
    return true;
  }

 private:
  std::span<const uint8_t> file;
};

// A stored text cut to a buffer of `size` bytes (size - 1 bytes and the zero).
template <typename Sections>
std::string ReadText(Sections& sections, SaveSection section, uint64_t fileSize, size_t size) {
  // A size of 0 or 1 leaves no room for any text beside the zero.
  if (size <= 1 || !SectionInside(section, fileSize)) return {};
  std::vector<uint8_t> bytes;
  if (!sections.Read(section, size - 1, bytes)) return {};
  // With size 256, up to 255 bytes are read and cut at their first zero.
  return SectionText(bytes, size - 1);
}

template <typename Sections>
void ReadPreview(Sections& sections, std::span<const uint8_t> firstBytes, uint64_t fileSize,
                 const SaveSlotPreviewRequest& request, SaveSlotPreview& preview) {
  const SaveSlotHeader header = DecodeSaveSlotHeader(firstBytes, fileSize);
  preview.comment = ReadText(sections, header.comment, fileSize, request.commentSize);
  // The scene index text, when the save stores one, stands in for the window title.
  const SaveSection secondLine = header.sceneIndex.length > 0 ? header.sceneIndex : header.title;
  preview.secondLine = ReadText(sections, secondLine, fileSize, request.secondLineSize);
  // The length is capped at MaxThumbnailBytes before any allocation; the bytes are kept only when
  // ThumbnailLooksSound accepts them.
  if (request.thumbnail && SectionInside(header.thumbnail, fileSize) && header.thumbnail.length <= MaxThumbnailBytes) {
    std::vector<uint8_t> bytes;
    if (sections.Read(header.thumbnail, header.thumbnail.length, bytes) && ThumbnailLooksSound(bytes))
      preview.thumbnail = std::move(bytes);
  }
}

}  // namespace

bool ReadSaveSlotHeader(std::string_view path, const SaveSlotPreviewRequest& request, SaveSlotPreview& preview) {
  // The preview is reset first, so every early return leaves its fields empty.
  preview = {};
  platform::File file;
  if (!file.Open(path, platform::File::Mode::Read)) return false;
  // The time is read before the size check, so a file of 72 bytes or less still reports it.
  if (request.time) (void)GetSaveFileTime(path, &preview.lastWrite);
  const int64_t size = file.Size();
  // A file too short for a header counts as opened, with nothing more to show.
  if (size <= static_cast<int64_t>(SaveSlotHeaderSize)) return true;
  std::vector<uint8_t> first(SaveSlotHeaderSize);
  // A short read still reports the file as opened, with an empty preview.
  if (!file.Read(first.data(), first.size())) return true;
  FileSections sections(file);
  ReadPreview(sections, first, static_cast<uint64_t>(size), request, preview);
  return true;
}

void ParseSaveSlotPreview(std::span<const uint8_t> file, const SaveSlotPreviewRequest& request,
                          SaveSlotPreview& preview) {
  preview = {};
  MemorySections sections(file);
  // Passes up to 72 first bytes; DecodeSaveSlotHeader zeroes every field when fewer are given.
  ReadPreview(sections, file.first(std::min(file.size(), SaveSlotHeaderSize)), file.size(), request, preview);
}

bool ReadSaveSlotComment(int32_t slot, std::string& comment, size_t size) {
  SaveSlotPreview preview;
  // Reports whether the file opened, so true can come with an empty comment.
  const bool opened = ReadSaveSlotHeader(SaveSlotFileName(slot), {.commentSize = size}, preview);
  comment = std::move(preview.comment);
  return opened;
}

bool ReadSaveSlotComments(int32_t slot, std::string& comment, size_t commentSize, std::string& secondLine,
                          size_t secondLineSize) {
  SaveSlotPreview preview;
  const bool opened = ReadSaveSlotHeader(SaveSlotFileName(slot),
                                         {.commentSize = commentSize, .secondLineSize = secondLineSize}, preview);
  comment = std::move(preview.comment);
  secondLine = std::move(preview.secondLine);
  return opened;
}

bool ReadSaveSlotThumbnail(int32_t slot, std::vector<uint8_t>& thumbnail) {
  SaveSlotPreview preview;
  (void)ReadSaveSlotHeader(SaveSlotFileName(slot), {.thumbnail = true}, preview);
  thumbnail = std::move(preview.thumbnail);
  // The result is whether a thumbnail was kept, not whether the file opened.
  return !thumbnail.empty();
}

}  // namespace save
