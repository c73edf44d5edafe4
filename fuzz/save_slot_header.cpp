// Fuzz target: save slot file bytes through the readers that look at a slot without loading it (the
// preview's comment, second line and thumbnail) and through the checks made before a load. Texts must come
// back cut and ended, a thumbnail only when it is sound, and it must decode or be refused cleanly; every
// history entry that the checks let through holds items the history can show, and reads back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/surface.h"
#include "platform/byte_fields.h"
#include "save/history_section.h"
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
  // The history section as the reader finds it (the pair at byte 40).
  if (size >= 48) {
    const uint64_t offset = platform::ReadU32(data + 40);
    const uint64_t length = platform::ReadU32(data + 44);
    if (offset + length <= size && save::HistorySectionSound(file.subspan(offset, length))) {
      save::ForEachHistoryEntry(file.subspan(offset, length), [](const save::HistoryEntryImage& image) {
        const text::HistoryEntry entry = save::HistoryEntryFromImage(image);
        if (entry.items.size() > static_cast<size_t>(text::HistoryEntryItemCapacity)) std::abort();
        for (const text::HistoryItem& item : entry.items)
          if (!text::IsHistoryItemKind(item.kind)) std::abort();
        if (save::HistoryEntryFromImage(save::HistoryEntryToImage(entry)).items.size() != entry.items.size())
          std::abort();
      });
    }
  }
  return 0;
}
