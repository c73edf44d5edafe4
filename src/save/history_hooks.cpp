// The history ring's entries handed to the history section of a save file, and taken back from it.
#include "save/history_section.h"
#include "script/script_context.h"

namespace save {

std::vector<HistoryEntryImage> HistoryEntriesToSave(script::ScriptContext& context) {
  const text::HistoryRing& ring = *context.historyRing;
  std::vector<HistoryEntryImage> images;
  images.reserve(static_cast<size_t>(ring.ShownCount()));
  for (int32_t i = 0; i < ring.ShownCount(); ++i) images.push_back(HistoryEntryToImage(ring.Shown(i)));
  return images;
}

void RestoreHistoryEntry(script::ScriptContext& context, const HistoryEntryImage& entry) {
  context.historyRing->Append(HistoryEntryFromImage(entry));
}

}  // namespace save
