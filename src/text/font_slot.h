// The ten font slots (`fontSlots`): the font description each slot draws story text with.
//
// This module holds the description part of a slot: its LOGFONT-shaped `logFont` (core/font_settings.h),
// the cell width and line pitch that the line layout advances by, and the supersampling factor.
// Rendering is added beside it.
#pragma once

#include <cstdint>

#include "core/font_settings.h"

namespace text {

class FontSlot {
 public:
  // Height 24, the edition's character set, supersampling factor 2, cell width and line pitch 24.
  FontSlot();

  // Gives the slot its construction values again, with the character set of the edition selected now.
  void SetConstructionDefaults();

  core::LogFont logFont;
  int32_t superSampleFactor = 2;  // factor of the last rendering (4 or 1); 2 after construction
  int32_t cellWidth = 24;  // advance of a double-byte character (pixels); 0 or less: measure with the font
  int32_t linePitch = 24;  // advance from one text line to the next (pixels)
};

// The slots' settings as "System.dat" keeps them, and back: SetFontSettings gives every slot the
// settings of its entry.
core::FontSettingsTable GetFontSettings();
void SetFontSettings(const core::FontSettingsTable& settings);

// The slots are constructed before main() selects the edition; WinMain calls this once the edition is
// known so that the slots carry its character set.
void InitFontSlots();

extern FontSlot fontSlots[core::FontSlotCount];

}  // namespace text
