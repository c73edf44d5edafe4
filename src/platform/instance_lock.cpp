#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace platform {
namespace {

// The held lock: its descriptor and the name it was taken under. The process id tells a forked child,
// which inherits the descriptor but not the ownership, from the process that took the lock.
std::mutex lockMutex;
int lockDescriptor = -1;
pid_t lockOwner = 0;
std::string lockName;

// 64-bit FNV-1a of the name's bytes.
uint64_t HashName(std::string_view name) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (char byte : name) {
    hash ^= static_cast<uint8_t>(byte);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string LockDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat status;
  if (runtime != nullptr && runtime[0] == '/' && stat(runtime, &status) == 0 && S_ISDIR(status.st_mode))
    return runtime;
  return "/tmp";
}

// "morv-UID-TAIL-HASH.lock": TAIL is the end of the name with every byte other than letters, digits,
// "-" and "_" turned into "_" (only for people reading the folder); HASH covers every byte of the name,
// so names that differ only in replaced bytes get different files. No "/" can appear, and the name
// stays far below the file-name limit.
std::string LockFileName(std::string_view name) {
  constexpr size_t TailLength = 64;
  const std::string_view tail = name.size() > TailLength ? name.substr(name.size() - TailLength) : name;
  std::string result = "morv-" + std::to_string(getuid()) + "-";
  for (char byte : tail) {
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       byte == '-' || byte == '_';
    result.push_back(plain ? byte : '_');
  }
  char hash[24];
  std::snprintf(hash, sizeof hash, "-%016llx", static_cast<unsigned long long>(HashName(name)));
  return result + hash + ".lock";
}

void ForgetInheritedLock() {
  if (lockDescriptor < 0 || lockOwner == getpid()) return;
  // Closing the inherited copy leaves the parent's lock in place (it holds its own descriptor).
  close(lockDescriptor);
  lockDescriptor = -1;
  lockName.clear();
}

}  // namespace

bool AcquireInstanceLock(std::string_view name) {
  std::lock_guard<std::mutex> guard(lockMutex);
  ForgetInheritedLock();
  if (lockDescriptor >= 0 && lockName == name) return true;
  const std::string path = LockDirectory() + "/" + LockFileName(name);
  // O_NOFOLLOW: a link planted under the name in a shared folder is not followed.
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) {
    // Nobody can hold a lock that cannot be opened; the program runs without one, as it would when the
    // named lock could not be created.
    std::fprintf(stderr, "instance lock: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    return true;
  }
  int result;
  do {
    result = flock(descriptor, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int errorCode = errno;
    close(descriptor);
    if (errorCode == EWOULDBLOCK) return false;  // another process holds it
    std::fprintf(stderr, "instance lock: cannot lock %s: %s\n", path.c_str(), std::strerror(errorCode));
    return true;
  }
  // One lock per process: a lock under another name is given up for the new one.
  if (lockDescriptor >= 0) close(lockDescriptor);
  lockDescriptor = descriptor;
  lockOwner = getpid();
  lockName = name;
  return true;
}

void ReleaseInstanceLock() {
  std::lock_guard<std::mutex> guard(lockMutex);
  ForgetInheritedLock();
  if (lockDescriptor < 0) return;
  // The file stays: removing it would let a process that opened it just before lock a file that no
  // longer has a name, while a third creates and locks a new one.
  flock(lockDescriptor, LOCK_UN);
  close(lockDescriptor);
  lockDescriptor = -1;
  lockName.clear();
}

}  // namespace platform
