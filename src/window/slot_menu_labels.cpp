#include "window/slot_menu_labels.h"

namespace window {

// Filled by the popup menu (the items 48000 + slot and 49000 + slot).
void SetSlotMenuLabel(int32_t, std::string_view, bool) {}

}  // namespace window
