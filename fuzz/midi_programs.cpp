// Feeds arbitrary bytes to the reader of a MIDI file's bank selects and program changes, as the MIDI player
// reads a piece before it plays, and checks that what it gives lies in the ranges of MIDI.
#include <cstdint>
#include <vector>

#include "platform/midi_programs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<platform::MidiProgramEvent> events;
  if (!platform::ReadMidiProgramEvents(data, size, events)) return 0;
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].channel > 15 || events[i].value > 127) __builtin_trap();
    if (i > 0 && events[i].tick < events[i - 1].tick) __builtin_trap();
  }
  return 0;
}
