// The bank selects and program changes read from a MIDI file ahead of playing it: in the order of their
// ticks across tracks, through running status, meta events and system exclusive messages, and up to where
// a damaged file breaks off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/midi_programs.h"

namespace {

using Kind = platform::MidiProgramEvent::Kind;
using Bytes = std::vector<uint8_t>;

// A chunk: its type, its stated length (the bytes' own when negative) and its bytes.
Bytes Chunk(const char* type, const Bytes& bytes, long statedLength = -1) {
  const auto length = static_cast<uint32_t>(statedLength < 0 ? static_cast<long>(bytes.size()) : statedLength);
  Bytes out(type, type + 4);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(length >> shift));
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}
Bytes File(const std::vector<Bytes>& chunks) {
  Bytes out = Chunk("MThd", {0, 1, 0, static_cast<uint8_t>(chunks.size()), 0x01, 0xE0});
  for (const Bytes& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
  return out;
}

// The events as text: "tick:channel:kind=value" each, kind M (bank MSB), L (bank LSB) or P (program).
std::string Text(const std::vector<platform::MidiProgramEvent>& events) {
  std::string out;
  for (const auto& e : events) {
    const char kind = e.kind == Kind::BankMsb ? 'M' : e.kind == Kind::BankLsb ? 'L' : 'P';
    out += std::to_string(e.tick) + ":" + std::to_string(e.channel) + ":" + kind + "=" + std::to_string(e.value) + " ";
  }
  return out;
}

TEST(MidiPrograms, ReadsBankSelectsAndProgramChangesInTheOrderOfTheirTicks) {
  struct Case {
    const char* what;
    Bytes file;
    std::string expected;
  };
  const Case cases[] = {
      {"two tracks, merged by tick; notes and other controllers left out",
       File({Chunk("MTrk",
                   {0x00, 0xB1, 0x00, 0x08, 0x83, 0x60, 0xC1, 0x04, 0x00, 0x91, 0x3C, 0x64, 0x00, 0xFF, 0x2F, 0x00}),
             Chunk("MTrk", {0x81, 0x70, 0xC9, 0x10, 0x00, 0xB0, 0x07, 0x64, 0x81, 0x70, 0xC0, 0x30})}),
       "0:1:M=8 240:9:P=16 480:1:P=4 480:0:P=48 "},
      {"running status; a meta event and a system exclusive message skipped, ending the running status",
       File({Chunk("MTrk", {0x00, 0xB2, 0x00, 0x01, 0x00, 0x20, 0x02, 0x00, 0xC2, 0x05, 0x00, 0x06, 0x00, 0xFF,
                            0x03, 0x02, 'h', 'i', 0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7, 0x00, 0xC3, 0x07, 0x00, 0x08})}),
       "0:2:M=1 0:2:L=2 0:2:P=5 0:2:P=6 0:3:P=7 0:3:P=8 "},
      {"data with no status after a meta event ends the track",
       File({Chunk("MTrk", {0x00, 0xC0, 0x01, 0x00, 0xFF, 0x2F, 0x00, 0x00, 0x02}), Chunk("MTrk", {0x00, 0xC5, 0x09})}),
       "0:0:P=1 0:5:P=9 "},
      {"other chunks skipped; a track stated longer than the file read to its end",
       File({Chunk("XFIH", {0xC0, 0x01}), Chunk("MTrk", {0x00, 0xC4, 0x02, 0x00, 0xC4}, 1000)}), "0:4:P=2 "},
      {"a message cut short, a meta event longer than its track and a five-byte delta end their tracks",
       File({Chunk("MTrk", {0x00, 0xC6, 0x03, 0x00, 0xB6, 0x00}),
             Chunk("MTrk", {0x00, 0xC7, 0x04, 0x00, 0xFF, 0x01, 0x7F, 0x00}),
             Chunk("MTrk", {0x00, 0xC8, 0x05, 0x80, 0x80, 0x80, 0x80, 0x00, 0xC8, 0x06})}),
       "0:6:P=3 0:7:P=4 0:8:P=5 "},
      {"a system message that no file holds ends the track",
       File({Chunk("MTrk", {0x00, 0xCA, 0x0A, 0x00, 0xF8, 0x00, 0xCA, 0x0B})}), "0:10:P=10 "},
  };
  for (const Case& c : cases) {
    std::vector<platform::MidiProgramEvent> events;
    ASSERT_TRUE(platform::ReadMidiProgramEvents(c.file.data(), c.file.size(), events)) << c.what;
    EXPECT_EQ(Text(events), c.expected) << c.what;
  }

  std::vector<platform::MidiProgramEvent> events;
  const Bytes notMidi = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
  EXPECT_FALSE(platform::ReadMidiProgramEvents(notMidi.data(), notMidi.size(), events));
  EXPECT_FALSE(platform::ReadMidiProgramEvents(notMidi.data(), 3, events));
}

}  // namespace
