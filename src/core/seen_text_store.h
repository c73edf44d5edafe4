// The seen-text store (`seenTextStore`): named byte blocks that remember, across runs, which code words of
// each script have run and which options of each choice were taken; kept in "Already.dat".
//
// A block is found by its name (ASCII case ignored) together with its size; the same name with another
// size is another block. Blocks are never removed, resized or moved: a data pointer handed out stays valid
// until the process ends. The store knows nothing of what the bytes mean.
//
// Threads: GetBlock runs on the engine thread (script loading, choices) while Save runs on the UI thread or
// on the forced end's (one at a time: Save holds the writing of core/system_file_writer.h).
// The block list is guarded by a lock that is held only to search or append and to take a snapshot of the
// list. The block bytes are written by the engine thread while a save may copy them on the UI thread, so
// every access to them goes through LoadSeenMark and SetMark (relaxed atomic byte accesses): a write
// holds each byte as it was at that moment, and nobody waits.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {

constexpr std::string_view SeenTextFileName = "Already.dat";
constexpr std::string_view SeenTextMagic = "MVALREADY01";  // 11 bytes, followed by one zero byte in the file

// A byte of a block, read while another thread may save the store (written through SetMark).
inline uint8_t LoadSeenMark(const uint8_t* marks, size_t index) {
  return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(marks[index])).load(std::memory_order_relaxed);
}

// One named block of the store.
struct SeenTextBlock {
  std::unique_ptr<uint8_t[]> data;  // size bytes, zero when created; never reallocated
  std::string name;                 // code-page bytes, without terminating zeros
  uint32_t size = 0;
  uint32_t nameOffset = 0;  // where the last write put the name
  uint32_t dataOffset = 0;  // where the last write put the data
};

class SeenTextStore {
 public:
  SeenTextStore() = default;
  SeenTextStore(const SeenTextStore&) = delete;
  SeenTextStore& operator=(const SeenTextStore&) = delete;

  // The data of the first block whose name matches (ASCII case ignored) and whose size equals size; when
  // there is none, a new zero-filled block of that size is appended. Never null; the pointer stays valid
  // until the store is destroyed (the process ends). Safe from any thread.
  uint8_t* GetBlock(std::string_view name, uint32_t size);

  // Writes a byte of one of this store's blocks, while another thread may save the store.
  void SetMark(uint8_t* marks, size_t index, uint8_t value) {
    std::atomic_ref<uint8_t>(marks[index]).store(value, std::memory_order_relaxed);
    unsaved.store(true, std::memory_order_release);
  }

  // Reads "Already.dat" into an empty store: false when the file is missing, unreadable, short or
  // foreign; a store that already holds blocks is left alone (true).
  [[nodiscard]] bool Load();
  // Writes every block with a name and a nonzero size to "Already.dat" (replacing it whole; the old file
  // stays intact when the write fails). An empty store writes nothing and returns true, and so does a
  // store whose last successful write holds every mark set and every block added so far.
  [[nodiscard]] bool Save();

  // Applies the bytes of an "Already.dat" image to the store (the parsing step of Load, for tests and
  // fuzzing): false when the image is short or foreign. The index count is clamped to the entries that fit
  // the image; entries whose name or data lie outside the image are skipped, and so are entries once the
  // names and data taken add up to more bytes than the image holds (a genuine file stores each block's
  // name and data once, so it always fits).
  [[nodiscard]] bool LoadImage(std::span<const uint8_t> image);
  // The bytes that Save writes, built from a snapshot of the blocks; records the offsets in the blocks.
  // False when the content does not fit the file's 32-bit offsets.
  [[nodiscard]] bool BuildImage(std::vector<uint8_t>& image);

  // The file name: directory followed by "Already.dat".
  std::string FileName() const;

  // Set by WinMain before any other thread starts.
  uint8_t noRetry = 0;     // copied from fileWriteFalseContinue: no retries and no box when an open fails
  std::string directory;   // saveDataDirectory ("\"-terminated code-page bytes), empty = working directory

 private:
  std::vector<SeenTextBlock*> Snapshot() const;
  SeenTextBlock* Append(std::string_view name, uint32_t size);  // caller holds lock

  mutable std::mutex lock;                            // guards blocks (the list, not the bytes)
  std::vector<std::unique_ptr<SeenTextBlock>> blocks;  // creation order
  // Set by every change of the blocks (a mark set, a block added or loaded) and cleared by a save before
  // it reads them, so a change made while a save runs is written by the next one.
  std::atomic<bool> unsaved{false};
  // The store's state as numbered by its saves: a save that finds `unsaved` set counts a new version
  // before it reads the blocks. `versionInFile` is the version that the last write that succeeded put in
  // the file; 0, below every version, while none has. A write that is refused or cut short leaves it as it
  // was, so whoever saves next writes again: also another thread's save that runs while the first one's
  // error box is open. Changed only while the writing is held (core/system_file_writer.h); atomic because
  // a box gives that hold up while its save is still under way.
  std::atomic<uint64_t> version{1};
  std::atomic<uint64_t> versionInFile{0};
};

extern SeenTextStore seenTextStore;

}  // namespace core
