// The one writer of the program's own data files, "System.dat" and "Already.dat".
//
// Two threads may write them: the UI thread (its writes for the scripts, at the end of the interpreter and
// at the end of the game) and the forced end on the end watcher's thread, which ends the game when the UI
// thread cannot. Every write of the two files holds the writing for its whole length, so:
// - no two writes of them ever run at once, and a check of what is on disk ("nothing new since the last
//   write") never answers while another thread's write is still under way;
// - a box never keeps the writing: a write that asks the player (the "File Access Error" box, the end's
//   Retry box) gives its holds up while the box is up and takes them back afterwards, so the forced end never
//   waits on a player or on a box whose display has gone;
// - the forced end takes the writing for good: it waits a bounded time for a write under way, and from
//   then on no other thread starts one (a thread that asks waits until the process ends). From the moment
//   the forced end begins, a refused write is given up at once, without retries or boxes, as it is once the
//   display has gone.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace core {

class SystemFileWriter {
 public:
  SystemFileWriter() = default;
  SystemFileWriter(const SystemFileWriter&) = delete;
  SystemFileWriter& operator=(const SystemFileWriter&) = delete;

  // Takes the writing for the calling thread, which may take it again while it holds it (each Take is
  // matched by a Give). Waits while another thread holds it, and for good once the forced end has it.
  void Take();
  void Give();

  // For a box: gives up all of the calling thread's holds and returns how many there were (0 when it held
  // none); TakeBack takes that many again, waiting as Take does.
  int GiveAllUp();
  void TakeBack(int holds);

  // The forced end has begun: refused writes are given up from now on. Any thread; once per process.
  void BeginForcedEnd();
  // The forced end takes the writing for good: waits at most waitMs for the thread that holds it to give it
  // up; from the call on, no other thread takes it. True when the calling thread now holds it; false when
  // a write under way did not end in time (it goes on; the process may end during it, which leaves each
  // file whole, old or new). Implies BeginForcedEnd. The calling thread holds no writing yet.
  [[nodiscard]] bool TakeForGood(uint32_t waitMs);
  // True once BeginForcedEnd or TakeForGood has been called.
  bool ForcedEndBegun() const;

  // True while the calling thread holds the writing.
  bool HeldByThisThread() const;

 private:
  mutable std::mutex mutex;
  std::condition_variable given;
  std::thread::id holder;   // the thread that holds the writing; none while depth is 0
  int depth = 0;            // how many times the holder has taken it
  bool forcedEnd = false;   // refused writes are given up
  bool takenForGood = false;  // only the forced end's thread takes it from now on
  std::thread::id forcedEndThread;  // the thread that called TakeForGood
};

// The process's one writer of the two files; made on first use and never destroyed, so that the forced end
// may hold it while the process ends.
SystemFileWriter& SystemFiles();

// Holds the writing for the life of the object.
class SystemFileHold {
 public:
  SystemFileHold() { SystemFiles().Take(); }
  ~SystemFileHold() { SystemFiles().Give(); }
  SystemFileHold(const SystemFileHold&) = delete;
  SystemFileHold& operator=(const SystemFileHold&) = delete;
};

// Gives up the calling thread's holds of the writing for the life of the object (while a box is up).
class SystemFileBoxPause {
 public:
  SystemFileBoxPause() : holds(SystemFiles().GiveAllUp()) {}
  ~SystemFileBoxPause() { SystemFiles().TakeBack(holds); }
  SystemFileBoxPause(const SystemFileBoxPause&) = delete;
  SystemFileBoxPause& operator=(const SystemFileBoxPause&) = delete;

 private:
  int holds;
};

// True when a refused write of the program's files is to be given up at once, without retries or a box:
// the forced end has begun, or the display has gone (no box can be shown, and the game is ending).
bool GiveUpRefusedWrites();

}  // namespace core
