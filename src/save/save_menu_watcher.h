// The watcher of the save files (`saveMenuWatcher`): a thread that rewrites the labels of the popup menu's
// save and load slot items whenever the files in the save folder change (names, sizes, write times).
//
// A label shows the slot number and the date of its file ("01:[ 2026/12/13 22:30 ]    ", then the first
// comment line; 255 bytes at most, cut before a character that would not fit whole), or dashes for an
// empty slot. Only labels that changed (date or comment) are written again.
// The first pass runs when the watcher starts, once the folder is watched; when the folder cannot be
// watched the labels are written once and the thread waits for its stop. The watched folder is the one the slot files are in (the save
// directory, or the working directory when none is set).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/worker_thread.h"
#include "platform/dir_watch.h"
#include "window/slot_menu_labels.h"

namespace save {

// The label of one slot as the menus show it (code-page bytes): the date part, and for an existing file
// its comment (at most 255 bytes). fileExists tells whether the slot file exists.
std::string SaveSlotMenuLabel(int32_t slot, bool& fileExists);

class SaveMenuWatcher : public core::WorkerThread {
 public:
  // Where the labels go: the popup menu's items, or a test's own sink.
  using LabelSink = void (*)(int32_t slot, std::string_view label, bool fileExists);

  explicit SaveMenuWatcher(LabelSink sink = window::SetSlotMenuLabel) : sink(sink) {}
  ~SaveMenuWatcher() override;

  // Labels every slot (on the calling thread, so the menus show the slots from the start), then starts
  // the thread; false when it cannot be started.
  [[nodiscard]] bool StartWatching();
  // Asks the thread to stop, wakes it and waits up to 1000 ms for it.
  void StopWatching();

 private:
  static int Run(core::WorkerThread* self);
  // Writes every label that changed, and every label on the first pass.
  void Relabel();

  LabelSink sink;
  platform::DirectoryWatch watch;
  std::array<std::string, window::SlotMenuSlotCount> cache;  // the label each slot was given last
  std::array<bool, window::SlotMenuSlotCount> primed{};      // the slot has been given a label
};

extern SaveMenuWatcher saveMenuWatcher;

}  // namespace save
