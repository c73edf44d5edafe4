#include "core/system_file_writer.h"

#include <chrono>

#include "platform/session_end.h"

namespace core {

void SystemFileWriter::Take() {
  std::unique_lock lock(mutex);
  const std::thread::id self = std::this_thread::get_id();
  if (depth > 0 && holder == self) {
    ++depth;
    return;
  }
  // Once the forced end has the writing for good, this waits until the process ends.
  given.wait(lock, [&] { return depth == 0 && !takenForGood; });
  holder = self;
  depth = 1;
}

void SystemFileWriter::Give() {
  std::lock_guard lock(mutex);
  if (depth == 0 || holder != std::this_thread::get_id()) return;
  if (--depth > 0) return;
  holder = std::thread::id();
  given.notify_all();
}

int SystemFileWriter::GiveAllUp() {
  std::lock_guard lock(mutex);
  if (depth == 0 || holder != std::this_thread::get_id()) return 0;
  // The forced end keeps what it has taken for good (it shows no box).
  if (holder == forcedEndThread) return 0;
  const int holds = depth;
  depth = 0;
  holder = std::thread::id();
  given.notify_all();
  return holds;
}

void SystemFileWriter::TakeBack(int holds) {
  if (holds <= 0) return;
  Take();
  std::lock_guard lock(mutex);
  depth += holds - 1;
}

void SystemFileWriter::BeginForcedEnd() {
  std::lock_guard lock(mutex);
  forcedEnd = true;
}

bool SystemFileWriter::TakeForGood(uint32_t waitMs) {
  std::unique_lock lock(mutex);
  forcedEnd = true;
  // A thread that asks from now on waits: takenForGood is set before the wait, so that the write under way
  // is the last one of another thread.
  takenForGood = true;
  forcedEndThread = std::this_thread::get_id();
  if (!given.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return depth == 0; })) return false;
  holder = forcedEndThread;
  depth = 1;  // never given back
  return true;
}

bool SystemFileWriter::ForcedEndBegun() const {
  std::lock_guard lock(mutex);
  return forcedEnd;
}

bool SystemFileWriter::HeldByThisThread() const {
  std::lock_guard lock(mutex);
  return depth > 0 && holder == std::this_thread::get_id();
}

SystemFileWriter& SystemFiles() {
  static SystemFileWriter* writer = new SystemFileWriter;
  return *writer;
}

bool GiveUpRefusedWrites() { return SystemFiles().ForcedEndBegun() || platform::DisplayLost(); }

}  // namespace core
