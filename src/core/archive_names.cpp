#include "core/archive_names.h"

#include <algorithm>
#include <queue>

namespace core {
namespace {

// Reads the file through one buffer, refilled only when a byte outside it is asked for. A refill reads no
// further than the caller says it needs, so names stored between large data blocks cost what they hold.
class ChunkReader {
 public:
  ChunkReader(platform::File& file, uint64_t fileSize) : file(file), fileSize(fileSize), buffer(BufferSize) {}

  // The byte at position; needed is the end of the range the caller is reading (a refill stops there).
  // False when the position lies outside the file or the file cannot be read.
  bool ByteAt(uint64_t position, uint64_t needed, uint8_t& byte) {
    if (position < start || position - start >= length) {
      if (position >= fileSize) return false;
      needed = std::min(needed, fileSize);
      const uint64_t want = std::min<uint64_t>(std::max<uint64_t>(needed, position + 1) - position, BufferSize);
      if (!file.Seek(static_cast<int64_t>(position)) || !file.Read(buffer.data(), static_cast<size_t>(want)))
        return false;
      start = position;
      length = want;
    }
    byte = buffer[static_cast<size_t>(position - start)];
    return true;
  }

 private:
  static constexpr uint64_t BufferSize = 64 * 1024;
  platform::File& file;
  uint64_t fileSize;
  std::vector<uint8_t> buffer;
  uint64_t start = 0;
  uint64_t length = 0;
};

// A name being read: its stored range and, once placed, where its text lies in the kept bytes.
struct PendingName {
  uint64_t offset = 0;
  uint64_t end = 0;   // offset + stored length
  size_t index = 0;   // into the ranges
  size_t start = 0;   // of its text in the kept bytes
  size_t kept = 0;    // bytes of its text
};

}  // namespace

bool ReadArchiveNames(platform::File& file, uint64_t fileSize, std::span<const ArchiveNameRange> ranges,
                      std::vector<char>& bytes, std::vector<std::string_view>& names) {
  bytes.clear();
  names.assign(ranges.size(), std::string_view());

  std::vector<PendingName> pending;
  pending.reserve(ranges.size());
  for (size_t i = 0; i < ranges.size(); ++i)
    if (ranges[i].length > 0) pending.push_back({ranges[i].offset, ranges[i].offset + ranges[i].length, i});
  std::sort(pending.begin(), pending.end(),
            [](const PendingName& a, const PendingName& b) { return a.offset < b.offset; });

  // One sweep over the file in offset order. A name is open from its first byte until its first zero byte
  // or the end of its range; every byte read while some name is open is kept once and shared by all the
  // names open at that moment. Bytes that no open name covers are skipped without reading.
  const auto endsLater = [&](size_t a, size_t b) { return pending[a].end > pending[b].end; };
  std::priority_queue<size_t, std::vector<size_t>, decltype(endsLater)> open(endsLater);
  uint64_t openEnd = 0;  // the furthest end among the open names
  const auto closeTop = [&](uint64_t at) {
    PendingName& name = pending[open.top()];
    name.kept = static_cast<size_t>(at - name.offset);
    open.pop();
  };

  ChunkReader reader(file, fileSize);
  size_t next = 0;
  uint64_t position = 0;
  while (next < pending.size() || !open.empty()) {
    if (open.empty()) {
      position = std::max(position, pending[next].offset);
      openEnd = 0;
    }
    for (; next < pending.size() && pending[next].offset <= position; ++next) {
      pending[next].start = bytes.size();
      openEnd = std::max(openEnd, pending[next].end);
      open.push(next);
    }
    while (!open.empty() && pending[open.top()].end <= position) closeTop(pending[open.top()].end);
    if (open.empty()) continue;

    uint8_t byte = 0;
    if (!reader.ByteAt(position, openEnd, byte)) return false;
    if (byte == 0) {
      while (!open.empty()) closeTop(position);
    } else {
      bytes.push_back(static_cast<char>(byte));
    }
    ++position;
  }

  for (const PendingName& name : pending) names[name.index] = std::string_view(bytes.data() + name.start, name.kept);
  return true;
}

}  // namespace core
