#include "platform/midi_programs.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr size_t ChunkHeaderSize = 8;

uint32_t BigEndian32(const uint8_t* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

// A track's bytes, read forward; every read stays within them.
class TrackReader {
 public:
  TrackReader(const uint8_t* data, size_t size) : data(data), size(size) {}

  bool AtEnd() const { return pos >= size; }
  uint8_t Peek() const { return data[pos]; }
  bool Byte(uint8_t& out) {
    if (pos >= size) return false;
    out = data[pos++];
    return true;
  }
  // A variable-length quantity: at most four bytes of seven bits each.
  bool Quantity(uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t byte = 0;
      if (!Byte(byte)) return false;
      out = (out << 7) | (byte & 0x7F);
      if ((byte & 0x80) == 0) return true;
    }
    return false;
  }
  bool Skip(uint32_t bytes) {
    if (bytes > size - pos) return false;
    pos += bytes;
    return true;
  }

 private:
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
};

// Reads one track's events into out, up to its end or the first thing that cannot be read.
void ReadTrack(TrackReader track, std::vector<MidiProgramEvent>& out) {
  uint64_t tick = 0;
  uint8_t status = 0;  // the running status: the last channel message's status byte, 0 when none
  while (!track.AtEnd()) {
    uint32_t delta = 0;
    if (!track.Quantity(delta)) return;
    tick += delta;
    if (track.AtEnd()) return;
    const uint8_t first = track.Peek();
    if (first == 0xFF || first == 0xF0 || first == 0xF7) {
      // A meta event (with its type) or a system exclusive message: its length, then its bytes. Either
      // ends the running status.
      uint8_t ignored = 0;
      uint32_t length = 0;
      if (!track.Byte(ignored) || (first == 0xFF && !track.Byte(ignored)) || !track.Quantity(length) ||
          !track.Skip(length))
        return;
      status = 0;
      continue;
    }
    if (first >= 0xF0) return;  // no other system message belongs in a file
    if (first & 0x80) {
      status = first;
      (void)track.Skip(1);
    }
    if (status == 0) return;  // data without a status
    const uint8_t type = status & 0xF0;
    const auto channel = static_cast<uint8_t>(status & 0x0F);
    uint8_t data1 = 0, data2 = 0;
    if (!track.Byte(data1)) return;
    if (type != 0xC0 && type != 0xD0 && !track.Byte(data2)) return;
    using Kind = MidiProgramEvent::Kind;
    if (type == 0xC0) out.push_back({tick, channel, Kind::Program, static_cast<uint8_t>(data1 & 0x7F)});
    if (type == 0xB0 && (data1 == 0 || data1 == 32))
      out.push_back({tick, channel, data1 == 0 ? Kind::BankMsb : Kind::BankLsb, static_cast<uint8_t>(data2 & 0x7F)});
  }
}

}  // namespace

bool ReadMidiProgramEvents(const uint8_t* data, size_t size, std::vector<MidiProgramEvent>& out) {
  out.clear();
  if (size < ChunkHeaderSize || std::memcmp(data, "MThd", 4) != 0) return false;
  // Chunk after chunk; only tracks are read, and a chunk that runs past the end is read to the end.
  for (size_t at = 0; size - at >= ChunkHeaderSize;) {
    const uint8_t* chunk = data + at;
    const size_t length = std::min<size_t>(BigEndian32(chunk + 4), size - at - ChunkHeaderSize);
    if (std::memcmp(chunk, "MTrk", 4) == 0) ReadTrack(TrackReader(chunk + ChunkHeaderSize, length), out);
    at += ChunkHeaderSize + length;
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const MidiProgramEvent& a, const MidiProgramEvent& b) { return a.tick < b.tick; });
  return true;
}

}  // namespace platform
