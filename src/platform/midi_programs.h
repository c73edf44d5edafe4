// The bank selects and program changes of a standard MIDI file: what the MIDI player reads of a piece
// before it plays, to make the instruments it will ask for ready ahead of time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct MidiProgramEvent {
  enum class Kind : uint8_t { BankMsb, BankLsb, Program };
  uint64_t tick = 0;    // from the start of its track
  uint8_t channel = 0;  // 0 to 15
  Kind kind = Kind::Program;
  uint8_t value = 0;    // 0 to 127
};

// The events of every track (controllers 0 and 32, program changes) in the order of their ticks, events
// of one tick in the order of their tracks. The file is outside data: a track that breaks off, lies
// past the end of the file or holds a byte no event can start with is read up to there. False when the
// bytes do not start with a MIDI file's header.
[[nodiscard]] bool ReadMidiProgramEvents(const uint8_t* data, size_t size, std::vector<MidiProgramEvent>& out);

}  // namespace platform
