// The text history's side of the history section: filled by the text history when its ring lands.
#include "save/history_section.h"

namespace save {

// Filled by the text history (HistoryRing: its entries from startIndex up to writeIndex).
std::vector<HistoryEntryImage> HistoryEntriesToSave(script::ScriptContext&) { return {}; }

// Filled by the text history (HistoryRing: the slot at writeIndex replaced, writeIndex advanced).
void RestoreHistoryEntry(script::ScriptContext&, const HistoryEntryImage&) {}

}  // namespace save
