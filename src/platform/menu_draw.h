// Drawing the open popups of a tracked menu over the owner's picture, with the platform's own font.
// UI thread. Private to the platform layer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/menu_tracker.h"
#include "platform/ui_font.h"

namespace platform {

// Pixel height of the menu font.
constexpr int MenuFontPixels = 14;

// The menu's colours (0x00RRGGBB).
constexpr uint32_t MenuFace = 0xF0F0F0;
constexpr uint32_t MenuBorderColour = 0x646464;
constexpr uint32_t MenuTextColour = 0x000000;
constexpr uint32_t MenuGreyColour = 0xA0A0A0;
constexpr uint32_t MenuHighlightFace = 0x3399FF;
constexpr uint32_t MenuHighlightText = 0xFFFFFF;

// Text measures of the font, for laying menus out.
MenuMetrics MetricsOf(UiFont& font);

// Draws the popups (the tracked menu first, submenus over it) into the picture: 0x00RRGGBB pixels,
// width × height, pitch pixels from row to row. Everything outside the popups' frames is left alone.
void DrawMenuPopups(UiFont& font, const std::vector<OpenPopup>& popups, uint32_t* pixels, int width, int height,
                    int pitch);

}  // namespace platform
