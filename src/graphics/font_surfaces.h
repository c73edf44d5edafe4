// The two process-wide font pictures: the graphic font and the original font, whose character cells
// become glyph sprites.
#pragma once

#include <string_view>

#include "graphics/surface.h"

namespace graphics {

extern Surface graphicFontSurface;
extern Surface originalFontSurface;

// Surface::LoadFile into the font surface; true (failures are reported by the loader's boxes).
bool LoadGraphicFontSurface(std::string_view name);
bool LoadOriginalFontSurface(std::string_view name);

}  // namespace graphics
