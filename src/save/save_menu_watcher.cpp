#include "save/save_menu_watcher.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/date_time.h"
#include "core/system_record.h"
#include "platform/sync.h"
#include "save/save_slot_files.h"
#include "save/save_slot_preview.h"
#include "text/text_markup.h"

namespace save {
namespace {

constexpr size_t MenuCommentSize = 256;
// Bytes of a whole label at most.
constexpr size_t MenuLabelLimit = 255;

// The text cut to at most `limit` bytes, before a character that would not fit whole.
std::string CutToCharacters(const std::string& text, size_t limit) {
  size_t kept = 0;
  while (kept < text.size()) {
    const size_t length = text::CharacterLength(text, kept);
    if (kept + length > limit) break;
    kept += length;
  }
  return text.substr(0, kept);
}

}  // namespace

SaveMenuWatcher saveMenuWatcher;

std::string SaveSlotMenuLabel(int32_t slot, bool& fileExists) {
  char label[64];
  uint64_t lastWrite = 0;
  fileExists = GetSaveSlotTime(slot, &lastWrite);
  if (!fileExists) {
    std::snprintf(label, sizeof label, "%2.2d: ---------------------------------------- ", slot);
    return label;
  }
  core::LocalDateTime time;
  // The menu's date is a DOS date and time: only 1980 to 2107 can be shown, to the minute.
  if (core::SplitFileTime(lastWrite, time) && time.year >= 1980 && time.year <= 2107) {
    std::snprintf(label, sizeof label, "%2.2d:[ %4.4d/%2.2d/%2.2d %2.2d:%2.2d ]    ", slot, time.year, time.month,
                  time.day, time.hour, time.minute);
  } else {
    std::snprintf(label, sizeof label, "%2.2d: ", slot);
  }
  return label;
}

SaveMenuWatcher::~SaveMenuWatcher() { StopWatching(); }

bool SaveMenuWatcher::StartWatching() {
  stopRequested = 0;
  for (auto& entry : cache) entry.clear();
  primed.fill(false);
  // The folder is watched before the first labels are written, so a change made meanwhile wakes the
  // thread; the first labels are there before the player can open a menu.
  const std::string& folder = core::systemRecord.saveDataDirectory;
  (void)watch.Open(folder.empty() ? std::string_view(".") : std::string_view(folder));
  Relabel();
  if (Start(Run)) return true;
  watch.Close();
  return false;
}

void SaveMenuWatcher::StopWatching() {
  stopRequested = 1;
  watch.Wake();
  Wait(1000);
}

void SaveMenuWatcher::Relabel() {
  for (int32_t slot = 1; slot <= window::SlotMenuSlotCount; ++slot) {
    bool fileExists = false;
    std::string label = SaveSlotMenuLabel(slot, fileExists);
    if (fileExists) {
      std::string comment;
      (void)ReadSaveSlotComment(slot, comment, MenuCommentSize);
      label += comment;
    }
    label = CutToCharacters(label, MenuLabelLimit);
    // The whole label is compared, so a new comment within the same minute shows too.
    std::string& cached = cache[static_cast<size_t>(slot - 1)];
    if (primed[static_cast<size_t>(slot - 1)] && label == cached) continue;
    primed[static_cast<size_t>(slot - 1)] = true;
    cached = label;
    sink(slot, label, fileExists);
  }
}

int SaveMenuWatcher::Run(core::WorkerThread* self) {
  auto& watcher = static_cast<SaveMenuWatcher&>(*self);
  while (watcher.stopRequested == 0) {
    // Without a watch only the stop wakes the thread.
    while (watcher.stopRequested == 0 &&
           watcher.watch.Wait(platform::Infinite) != platform::DirectoryWatch::WaitResult::Changed) {
    }
    if (watcher.stopRequested == 0) watcher.Relabel();
  }
  watcher.watch.Close();
  return 0;
}

}  // namespace save
