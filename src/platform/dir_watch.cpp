/*
 * Waits on a directory through inotify and lets another thread end that wait through an eventfd.
 * The eventfd lives as long as the object, while Open and Close replace only the inotify instance,
 * so Wake works across reopenings. Wait polls both descriptors and drains the one it reports, so
 * each wake or batch of changes is taken once.
 */
#include "platform/dir_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/file.h"
#include "platform/sync.h"

namespace platform {
namespace {

// Names, sizes and last-write times of the entries, as the slot menus' watcher asks for them.
constexpr uint32_t WatchedEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF;

// Reads everything that is waiting on a non-blocking descriptor.
void Drain(int descriptor) {
  char buffer[4096];
  // Stops at the first read that returns nothing or fails, which on a non-blocking descriptor
  // means it is empty; the event contents are discarded.
  while (read(descriptor, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

DirectoryWatch::DirectoryWatch() : wakeDescriptor(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

DirectoryWatch::~DirectoryWatch() {
  Close();
  if (wakeDescriptor >= 0) close(wakeDescriptor);
}

bool DirectoryWatch::Open(std::string_view directory) {
  Close();
  inotifyDescriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotifyDescriptor < 0) return false;
  const std::string path = ResolvePath(directory.empty() ? std::string_view(".") : directory);
  watchDescriptor = inotify_add_watch(inotifyDescriptor, path.c_str(), WatchedEvents | IN_ONLYDIR);
  if (watchDescriptor < 0) {
    Close();
    return false;
  }
  return true;
}

void DirectoryWatch::Close() {
  if (inotifyDescriptor >= 0) close(inotifyDescriptor);
  inotifyDescriptor = -1;
  watchDescriptor = -1;
}

DirectoryWatch::WaitResult DirectoryWatch::Wait(uint32_t milliseconds) {
  pollfd waits[2];
  nfds_t count = 0;
  if (wakeDescriptor >= 0) waits[count++] = {wakeDescriptor, POLLIN, 0};
  if (inotifyDescriptor >= 0) waits[count++] = {inotifyDescriptor, POLLIN, 0};
  // Infinite becomes poll's endless -1; any other time is capped to fit an int.
  const int timeout = milliseconds == Infinite ? -1 : static_cast<int>(std::min<uint32_t>(milliseconds, INT32_MAX));
  int ready;
  do {
    ready = poll(waits, count, timeout);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return WaitResult::TimedOut;
  // A wake is checked first and wins when both are ready; the pending changes stay queued and end
  // the next wait.
  if (wakeDescriptor >= 0 && (waits[0].revents & POLLIN) != 0) {
    Drain(wakeDescriptor);
    return WaitResult::Woken;
  }
  Drain(inotifyDescriptor);
  return WaitResult::Changed;
}

void DirectoryWatch::Wake() {
  if (wakeDescriptor < 0) return;
  // Adds one to the eventfd counter. Several wakes before a wait merge into one, because Drain
  // reads the whole count.
  const uint64_t one = 1;
  (void)!write(wakeDescriptor, &one, sizeof one);
}

}  // namespace platform
