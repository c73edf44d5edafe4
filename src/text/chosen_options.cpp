#include "text/chosen_options.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/seen_text_store.h"

namespace text {

namespace {

// Blocks of at most this many bytes hold no flags, only (at 4) the count.
constexpr uint32_t CountBlockSize = 4;
constexpr uint32_t SmallestFlagBlock = 5;

std::string BlockName(int32_t selectId) {
  char name[32];
  std::snprintf(name, sizeof name, ".SELECT:%d", static_cast<int>(selectId));
  return name;
}

// The count block's value, read a byte at a time (the UI thread may be saving the store meanwhile).
uint32_t ReadCount(const uint8_t* countBlock) {
  uint32_t count = 0;
  for (size_t i = 0; i < CountBlockSize; ++i)
    count |= static_cast<uint32_t>(core::LoadSeenMark(countBlock, i)) << (8 * i);
  return count;
}

void WriteCount(uint8_t* countBlock, uint32_t count) {
  for (size_t i = 0; i < CountBlockSize; ++i)
    core::seenTextStore.SetMark(countBlock, i, static_cast<uint8_t>(count >> (8 * i)));
}

// The flag count of the block, 0 when it holds no flags or a count no choice could have written.
uint32_t FlagCount(const uint8_t* countBlock) {
  const uint32_t count = ReadCount(countBlock);
  if (count <= CountBlockSize || count > static_cast<uint32_t>(MaxChosenFlags)) return 0;
  return count;
}

}  // namespace

bool IsOptionChosenBefore(int32_t selectId, int32_t index) {
  const std::string name = BlockName(selectId);
  const uint32_t count = FlagCount(core::seenTextStore.GetBlock(name, CountBlockSize));
  if (count == 0 || index < 0 || static_cast<uint32_t>(index) >= count) return false;
  return core::LoadSeenMark(core::seenTextStore.GetBlock(name, count), static_cast<size_t>(index)) != 0;
}

void RecordOptionChosen(int32_t selectId, int32_t count, int32_t index, uint8_t value) {
  const std::string name = BlockName(selectId);
  uint8_t* countBlock = core::seenTextStore.GetBlock(name, CountBlockSize);
  uint32_t flags = FlagCount(countBlock);
  const uint32_t wanted = static_cast<uint32_t>(std::clamp(count, 0, MaxChosenFlags));
  if (flags < wanted) {
    // Blocks never grow in place: the flags move to a block of the new size, which keeps the old ones.
    const uint32_t grown = std::max(wanted, SmallestFlagBlock);
    uint8_t* block = core::seenTextStore.GetBlock(name, grown);
    if (flags != 0) {
      const uint8_t* old = core::seenTextStore.GetBlock(name, flags);
      for (uint32_t i = 0; i < flags; ++i) core::seenTextStore.SetMark(block, i, core::LoadSeenMark(old, i));
    }
    flags = grown;
    WriteCount(countBlock, flags);
  }
  if (flags == 0 || index < 0 || static_cast<uint32_t>(index) >= flags) return;
  core::seenTextStore.SetMark(core::seenTextStore.GetBlock(name, flags), static_cast<size_t>(index), value);
}

}  // namespace text
