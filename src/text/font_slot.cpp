#include "text/font_slot.h"

#include "resources/edition.h"

namespace text {

FontSlot fontSlots[FontSlotCount];

FontSlot::FontSlot() { SetConstructionDefaults(); }

void FontSlot::SetConstructionDefaults() {
  logFont = LogFont{};
  logFont.lfHeight = 24;
  logFont.lfCharSet = resources::FontCharSet();
  superSampleFactor = 2;
  cellWidth = 24;
  linePitch = 24;
}

void InitFontSlots() {
  for (FontSlot& slot : fontSlots) slot.SetConstructionDefaults();
}

}  // namespace text
