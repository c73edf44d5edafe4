#include "core/seen_text_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>

#include "core/system_file_io.h"
#include "core/system_file_writer.h"
#include "platform/byte_fields.h"
#include "platform/memory_reuse.h"

namespace core {

SeenTextStore seenTextStore;

namespace {

constexpr size_t HeaderSize = 20;  // magic (12 bytes), count, index offset

struct IndexEntry {
  uint32_t nameOffset = 0;
  uint32_t nameLength = 0;  // name bytes + 2
  uint32_t dataLength = 0;
  uint32_t dataOffset = 0;
};
static_assert(sizeof(IndexEntry) == 16);

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

std::string FoldedKey(std::string_view name) {
  std::string key(name);
  std::transform(key.begin(), key.end(), key.begin(), FoldAscii);
  return key;
}

using platform::AppendBytes;

}  // namespace

std::string SeenTextStore::FileName() const { return directory + std::string(SeenTextFileName); }

SeenTextBlock* SeenTextStore::Append(std::string_view name, uint32_t size) {
  auto block = std::make_unique<SeenTextBlock>();
  block->data = std::make_unique_for_overwrite<uint8_t[]>(size);
  // A long script's block: its pages made ready in one call cost the kernel less than one fault each.
  platform::PrepareLargeForWriting(block->data.get(), size);
  std::memset(block->data.get(), 0, size);
  block->name.assign(name);
  block->size = size;
  blocks.push_back(std::move(block));
  unsaved.store(true, std::memory_order_release);
  return blocks.back().get();
}

uint8_t* SeenTextStore::GetBlock(std::string_view name, uint32_t size) {
  std::lock_guard<std::mutex> guard(lock);
  for (const auto& block : blocks)
    if (block->size == size && SameNameIgnoringCase(block->name, name)) return block->data.get();
  return Append(name, size)->data.get();
}

std::vector<SeenTextBlock*> SeenTextStore::Snapshot() const {
  std::lock_guard<std::mutex> guard(lock);
  std::vector<SeenTextBlock*> list;
  list.reserve(blocks.size());
  for (const auto& block : blocks) list.push_back(block.get());
  return list;
}

bool SeenTextStore::BuildImage(std::vector<uint8_t>& image) {
  const std::vector<SeenTextBlock*> list = Snapshot();
  // The whole size first, so that the image is made in one piece: a long script's block is written once
  // instead of being copied again each time the image grows.
  uint64_t total = HeaderSize;
  for (const SeenTextBlock* block : list) {
    if (block->name.empty() || block->size == 0) continue;
    total += uint64_t{block->name.size()} + 2 + block->size + sizeof(IndexEntry);
    if (total > std::numeric_limits<uint32_t>::max()) {
      std::fprintf(stderr, "Already.dat: the blocks do not fit the file\n");
      return false;
    }
  }
  image.clear();
  image.reserve(static_cast<size_t>(total));
  platform::PrepareLargeForWriting(image.data(), static_cast<size_t>(total));
  image.resize(HeaderSize, 0);
  std::memcpy(image.data(), SeenTextMagic.data(), SeenTextMagic.size());

  std::vector<IndexEntry> index;
  for (SeenTextBlock* block : list) {
    if (block->name.empty() || block->size == 0) continue;
    block->nameOffset = static_cast<uint32_t>(image.size());
    image.insert(image.end(), block->name.begin(), block->name.end());
    image.push_back(0);
    image.push_back(0);
    block->dataOffset = static_cast<uint32_t>(image.size());
    // The engine thread may be setting marks meanwhile: each byte is written as it is at this moment.
    const size_t start = image.size();
    image.resize(start + block->size);
    // Read through locals: the compiler would otherwise reload them around every atomic load.
    const uint8_t* const source = block->data.get();
    uint8_t* const marks = image.data() + start;
    const uint32_t size = block->size;
    for (uint32_t i = 0; i < size; ++i) marks[i] = LoadSeenMark(source, i);
    index.push_back({block->nameOffset, static_cast<uint32_t>(block->name.size() + 2), block->size,
                     block->dataOffset});
  }
  const auto indexOffset = static_cast<uint32_t>(image.size());
  for (const IndexEntry& entry : index) AppendBytes(image, entry);
  const auto count = static_cast<int32_t>(index.size());
  std::memcpy(image.data() + 12, &count, 4);
  std::memcpy(image.data() + 16, &indexOffset, 4);
  return true;
}

bool SeenTextStore::LoadImage(std::span<const uint8_t> image) {
  if (image.size() < HeaderSize) return false;
  if (std::memcmp(image.data(), SeenTextMagic.data(), SeenTextMagic.size()) != 0) return false;
  int32_t count = 0;
  uint32_t indexOffset = 0;
  std::memcpy(&count, image.data() + 12, 4);
  std::memcpy(&indexOffset, image.data() + 16, 4);
  const uint64_t fileSize = image.size();
  if (count <= 0 || indexOffset > fileSize) return true;
  const uint64_t entries = std::min<uint64_t>(static_cast<uint64_t>(count), (fileSize - indexOffset) / sizeof(IndexEntry));

  std::lock_guard<std::mutex> guard(lock);
  // Blocks by folded name and size, so that a long index costs no more than its length.
  std::map<std::pair<std::string, uint32_t>, SeenTextBlock*> found;
  for (const auto& block : blocks) found.emplace(std::make_pair(FoldedKey(block->name), block->size), block.get());

  uint64_t bytesTaken = 0;
  for (uint64_t i = 0; i < entries; ++i) {
    IndexEntry entry;
    std::memcpy(&entry, image.data() + indexOffset + i * sizeof(IndexEntry), sizeof(entry));
    if (entry.nameOffset == 0 || entry.dataLength == 0) continue;
    if (entry.nameOffset >= fileSize) continue;
    if (uint64_t{entry.dataOffset} + entry.dataLength > fileSize) continue;
    const uint64_t nameEnd = std::min<uint64_t>(uint64_t{entry.nameOffset} + entry.nameLength, fileSize);
    if (nameEnd <= entry.nameOffset) continue;
    bytesTaken += (nameEnd - entry.nameOffset) + entry.dataLength;
    if (bytesTaken > fileSize) continue;  // more than a genuine file can hold: the index is hostile

    const uint8_t* nameBegin = image.data() + entry.nameOffset;
    const uint8_t* nameStop = std::find(nameBegin, image.data() + nameEnd, uint8_t{0});
    const std::string_view name(reinterpret_cast<const char*>(nameBegin), static_cast<size_t>(nameStop - nameBegin));
    auto key = std::make_pair(FoldedKey(name), entry.dataLength);
    auto at = found.find(key);
    SeenTextBlock* block = at != found.end() ? at->second : nullptr;
    if (block == nullptr) {
      block = Append(name, entry.dataLength);
      found.emplace(std::move(key), block);
    }
    std::memcpy(block->data.get(), image.data() + entry.dataOffset, entry.dataLength);
    unsaved.store(true, std::memory_order_release);
  }
  return true;
}

bool SeenTextStore::Load() {
  {
    std::lock_guard<std::mutex> guard(lock);
    if (!blocks.empty()) return true;  // loads only into an empty store
  }
  const std::string name = FileName();
  std::vector<uint8_t> image;
  if (ReadSystemFile(name, noRetry != 0, image) != SystemFileRead::Read) return false;
  if (!LoadImage(image)) {
    std::fprintf(stderr, "%s: not a seen-text file\n", name.c_str());
    return false;
  }
  return true;
}

bool SeenTextStore::Save() {
  {
    std::lock_guard<std::mutex> guard(lock);
    if (blocks.empty()) return true;  // an existing file is left unchanged
  }
  // Held from the check on: a save that finds nothing new answers only once an earlier save, on whichever
  // thread, has put its bytes on the disk.
  const SystemFileHold hold;
  // The file is written twice at exit and may be asked for by a script in between: when nothing has
  // changed since this store last wrote it, the file already holds these bytes. Only a write that
  // succeeded counts: while a refused write's box is open, another save still finds the store unsaved.
  if (unsaved.exchange(false, std::memory_order_acq_rel)) version.fetch_add(1, std::memory_order_acq_rel);
  const uint64_t taken = version.load(std::memory_order_acquire);
  if (versionInFile.load(std::memory_order_acquire) == taken) return true;
  std::vector<uint8_t> image;
  if (!BuildImage(image) || !ReplaceSystemFile(FileName(), noRetry != 0, image)) return false;
  // The file now holds this version, also when a later save wrote a newer one while this write's box was
  // open: the newer marks are then written again by the next save.
  versionInFile.store(taken, std::memory_order_release);
  return true;
}

}  // namespace core
