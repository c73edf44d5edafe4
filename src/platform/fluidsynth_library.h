// FluidSynth's functions as the MIDI player calls them, from its library opened at the first piece
// (runtime_library.h). For the platform layer's MIDI code.
#pragma once

#include <fluidsynth.h>

#include "platform/runtime_library.h"

namespace platform {

#define MORV_FLUIDSYNTH_FUNCTIONS(X)                                                                          \
  X(delete_fluid_player) X(delete_fluid_settings) X(delete_fluid_synth) X(fluid_player_add_mem)               \
  X(fluid_player_get_current_tick) X(fluid_player_get_status) X(fluid_player_get_total_ticks)                 \
  X(fluid_player_play) X(fluid_player_stop) X(fluid_preset_get_banknum) X(fluid_preset_get_num)               \
  X(fluid_set_log_function) X(fluid_settings_setint) X(fluid_settings_setnum) X(fluid_settings_setstr)        \
  X(fluid_synth_all_sounds_off) X(fluid_synth_cc) X(fluid_synth_get_channel_preset)                           \
  X(fluid_synth_pin_preset) X(fluid_synth_program_change) X(fluid_synth_sfload) X(fluid_synth_system_reset)   \
  X(fluid_synth_unpin_preset) X(fluid_synth_write_float) X(new_fluid_player) X(new_fluid_settings)            \
  X(new_fluid_synth)

struct FluidSynthFunctions {
  MORV_FLUIDSYNTH_FUNCTIONS(MORV_RUNTIME_MEMBER)
};

// The functions, the library opened (and its log silenced but for errors) at the first call; null when it
// cannot be opened or lacks a function, which is said once. Any thread; the functions stay valid to the end.
const FluidSynthFunctions* FluidSynth();

}  // namespace platform
