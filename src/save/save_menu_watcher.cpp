#include "save/save_menu_watcher.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/date_time.h"
#include "core/system_record.h"
#include "platform/sync.h"
#include "save/save_slot_files.h"
#include "save/save_slot_preview.h"

namespace save {
namespace {

constexpr size_t MenuCommentSize = 256;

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
  for (auto& entry : cache) entry.fill(0);
  return Start(Run);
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
    std::array<char, CachedLabelBytes> head{};
    std::memcpy(head.data(), label.data(), std::min(label.size(), head.size()));
    auto& cached = cache[static_cast<size_t>(slot - 1)];
    if (head == cached) continue;
    cached = head;
    if (fileExists) {
      std::string comment;
      (void)ReadSaveSlotComment(slot, comment, MenuCommentSize);
      label += comment;
    }
    sink(slot, label, fileExists);
  }
}

int SaveMenuWatcher::Run(core::WorkerThread* self) {
  auto& watcher = static_cast<SaveMenuWatcher&>(*self);
  const std::string& folder = core::systemRecord.saveDataDirectory;
  (void)watcher.watch.Open(folder.empty() ? std::string_view(".") : std::string_view(folder));
  while (watcher.stopRequested == 0) {
    watcher.Relabel();
    // Without a watch only the stop wakes the thread.
    while (watcher.stopRequested == 0 &&
           watcher.watch.Wait(platform::Infinite) != platform::DirectoryWatch::WaitResult::Changed) {
    }
  }
  watcher.watch.Close();
  return 0;
}

}  // namespace save
