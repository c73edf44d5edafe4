// Text fonts shaped like GDI's: a face by its Windows name, a cell height, an average character width and a
// weight; text extents and glyphs drawn into 32-bit pixels. Backed by FreeType, faces found through
// fontconfig (platform/font_faces.h).
//
// Metrics follow the Windows faces that games name (MS Gothic, MS Mincho, SimSun): the em square is as
// tall as the cell, so a full-width character is `height` pixels wide and a half-width one half of that.
// A width asks for GDI's average character width, half a full-width character: the em is stretched
// horizontally to twice the width. The extent of a text is the sum of its glyphs' advances by the cell
// height. The baseline lies where the face puts its ascender within the cell, or, for faces whose line is
// taller than their em (WenQuanYi), 220/256 of the cell from its top, as in the Windows faces.
//
// A character the face lacks is taken from the edition's default face, and then from the other edition's
// default face, so that Japanese and Chinese text never draws as boxes. Weights of 600 and more draw
// emboldened outlines when the face has no bold of its own (the IPA and WenQuanYi faces have none); the
// advances stay those of the regular face.
//
// Threads: a Font is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace platform {

// Largest cell height and character width a font is made with (pixels); larger requests are capped.
constexpr int32_t MaxFontPixels = 4096;

struct FontSpec {
  std::string faceName;  // UTF-8 Windows face name; empty: the edition's default face
  int32_t height = 24;   // cell height in pixels; below 1 is taken as 1
  int32_t width = 0;     // average character width in pixels (half a full-width character); 0: the face's own
  int32_t weight = 0;    // 0 or 400 regular; 600 and more bold
  CodePage codePage = CodePage::ShiftJis;  // the edition, which chooses the default and fall-back faces

  bool operator==(const FontSpec&) const = default;
};

struct TextExtent {
  int32_t cx = 0;  // sum of the advances (pixels)
  int32_t cy = 0;  // cell height (pixels)
};

// 32-bit pixels (0x00RRGGBB words) that text is drawn into; pitch counts pixels from one row to the next.
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  size_t pitch = 0;
};

enum class GlyphSmoothing {
  AntiAliased,  // coverage in 256 levels
  Aliased,      // each pixel inked or not
};

class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Opens the face the FontSpec names at its size. False, with the font closed, when no face can be loaded.
  [[nodiscard]] bool Open(const FontSpec& spec);
  void Close();
  bool IsOpen() const;
  // The FontSpec the font was opened with (unchanged by the caps).
  const FontSpec& Spec() const { return openedSpec; }
  // The family that draws the face's own characters.
  const std::string& FamilyName() const;
  // The cell height and the distance from the cell's top to the baseline (pixels).
  int32_t CellHeight() const { return cellHeight; }
  int32_t Ascent() const { return ascent; }

  // The family whose glyph draws the character (the face, or a fall-back face).
  std::string FamilyOf(char32_t character);
  // Advance of one character (pixels).
  int32_t Advance(char32_t character);
  // Advances summed, by the cell height; (0, cell height) for an empty text.
  TextExtent Extent(std::u32string_view text);
  // Draws the text with the top-left corner of its first cell at (x, y): every pixel a glyph covers moves
  // toward the ink (0x00RRGGBB) by its coverage; the fourth byte becomes 0. Clipped to the target.
  void Draw(std::u32string_view text, int x, int y, uint32_t ink, const PixelTarget& target, GlyphSmoothing smoothing);

 private:
  // The FreeType library, the opened faces and the advances measured so far (font.cpp).
  struct Faces;
  std::unique_ptr<Faces> faces;
  FontSpec openedSpec;
  int32_t cellHeight = 0;
  int32_t ascent = 0;
};

}  // namespace platform
