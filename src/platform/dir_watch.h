// A change notification on one directory: files created, deleted, renamed, written or touched in it (not in
// its subdirectories). Stands in for the system's directory change notification; backed by inotify.
//
// Threads: one thread waits; any thread may wake it.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

class DirectoryWatch {
 public:
  DirectoryWatch();
  ~DirectoryWatch();
  DirectoryWatch(const DirectoryWatch&) = delete;
  DirectoryWatch& operator=(const DirectoryWatch&) = delete;

  // Starts watching the directory (a Windows-style name, "." for the working directory); false when it
  // cannot be watched. A watch that is open already is closed first.
  [[nodiscard]] bool Open(std::string_view directory);
  void Close();
  bool IsOpen() const { return watchDescriptor >= 0; }

  enum class WaitResult {
    Changed,   // something changed since the last wait (every change noticed so far is taken)
    Woken,     // Wake was called
    TimedOut,  // the time passed
  };
  // Waits for a change, a wake or the time (Infinite waits without end). Without an open watch only a
  // wake or the time ends it.
  WaitResult Wait(uint32_t milliseconds);
  // Any thread: ends the wait under way, or the next one when none is.
  void Wake();

 private:
  int inotifyDescriptor = -1;
  int watchDescriptor = -1;
  int wakeDescriptor = -1;  // an eventfd
};

}  // namespace platform
