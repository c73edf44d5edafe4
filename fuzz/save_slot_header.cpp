// Fuzz target: save slot file bytes through the readers that look at a slot without loading it (the
// preview's comment, second line and thumbnail) and through the checks made before a load. Texts must come
// back cut and ended, a thumbnail only when it is sound, and it must decode or be refused cleanly.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/surface.h"
#include "save/save_file_reader.h"
#include "save/save_slot_preview.h"
#include "save/save_thumbnail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  save::SaveSlotPreview preview;
  const save::SaveSlotPreviewRequest request{256, 256, false, true};
  save::ParseSaveSlotPreview(file, request, preview);
  if (preview.comment.size() > 255 || preview.secondLine.size() > 255) std::abort();
  if (std::memchr(preview.comment.data(), 0, preview.comment.size()) != nullptr) std::abort();
  if (std::memchr(preview.secondLine.data(), 0, preview.secondLine.size()) != nullptr) std::abort();
  if (!preview.thumbnail.empty()) {
    if (!save::ThumbnailLooksSound(preview.thumbnail)) std::abort();
    graphics::Surface surface;
    if (save::DecodeThumbnail(preview.thumbnail, surface) && (surface.Width() != 80 || surface.Height() != 60))
      std::abort();
  }
  (void)save::CheckSaveFile(file, "savedata.001");
  return 0;
}
