#include "text/font_slot.h"

#include "resources/edition.h"

namespace text {

FontSlot fontSlots[core::FontSlotCount];

FontSlot::FontSlot() { SetConstructionDefaults(); }

void FontSlot::SetConstructionDefaults() {
  logFont = core::LogFont{};
  logFont.lfHeight = 24;
  logFont.lfCharSet = resources::FontCharSet();
  superSampleFactor = 2;
  cellWidth = 24;
  linePitch = 24;
}

core::FontSettingsTable GetFontSettings() {
  core::FontSettingsTable settings;
  for (int k = 0; k < core::FontSlotCount; ++k) {
    settings[k].logFont = fontSlots[k].logFont;
    settings[k].cellWidth = fontSlots[k].cellWidth;
    settings[k].linePitch = fontSlots[k].linePitch;
  }
  return settings;
}

void SetFontSettings(const core::FontSettingsTable& settings) {
  for (int k = 0; k < core::FontSlotCount; ++k) {
    fontSlots[k].logFont = settings[k].logFont;
    fontSlots[k].cellWidth = settings[k].cellWidth;
    fontSlots[k].linePitch = settings[k].linePitch;
  }
}

void InitFontSlots() {
  for (FontSlot& slot : fontSlots) slot.SetConstructionDefaults();
}

}  // namespace text
