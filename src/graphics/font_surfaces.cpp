/*
 * Defines the two font surfaces and loads a named file into each, discarding the loader's result.
 */
#include "graphics/font_surfaces.h"

namespace graphics {

Surface graphicFontSurface;
Surface originalFontSurface;

bool LoadGraphicFontSurface(std::string_view name) {
  (void)graphicFontSurface.LoadFile(name);
  // True even when LoadFile fails, so callers cannot detect a failed load.
  return true;
}

bool LoadOriginalFontSurface(std::string_view name) {
  (void)originalFontSurface.LoadFile(name);
  return true;
}

}  // namespace graphics
