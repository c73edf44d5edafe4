// A slow disk for the end-to-end tests, preloaded into the program (LD_PRELOAD): every fsync and fdatasync
// takes MORV_TEST_FSYNC_DELAY_MS milliseconds longer before it does its work, as on a disk that is slow to
// flush. A write of the program's files is then under way for at least that long, so a test can end the
// game while one is being written, at a moment it finds from the files that appear, not from a time.
// Built without the sanitizers, which the program's own runtime brings.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <time.h>

static void Delay(void) {
  const char* value = getenv("MORV_TEST_FSYNC_DELAY_MS");
  const long ms = value != NULL ? strtol(value, NULL, 10) : 0;
  if (ms <= 0) return;
  const int savedErrno = errno;
  struct timespec left = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
  errno = savedErrno;
}

int fsync(int descriptor) {
  Delay();
  int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  return real != NULL ? real(descriptor) : 0;
}

int fdatasync(int descriptor) {
  Delay();
  int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
  return real != NULL ? real(descriptor) : 0;
}
