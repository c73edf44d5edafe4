// The ten font slots (`fontSlots`): the fonts story text, ruby, choices and previews are drawn with.
//
// A slot is a font description (the LOGFONT-shaped `logFont` of core/font_settings.h: height, width,
// weight, character set, face) with a canvas to draw on. Its `Surface` part is that canvas. To render a
// text the slot draws it onto the canvas, for the smoothed effects four times larger than the result, and
// box-averages the canvas down into a new surface that the sprite then owns: the colour plane carries the
// text colour (with the shadow or border colour for those effects), the alpha plane the coverage of the
// ink. The slot also measures texts (markup left out) and gives the two numbers the line layout advances
// by: the cell width (a single-byte character advances half of it) and the line pitch.
//
// Effects (the sprite's; below 1 the system record's defaultFontEffect):
//   1 plain: drawn at output size without smoothing;   2 smoothed: drawn at 4x and reduced;
//   3 drop shadow of "FontShadowThickSize" pixels;      4 border grown by "FontBorderThickSize";
//   any other value: plain.
// Colours given to the drawing (text, shadow and border colours in effects 3 and 4) are read 0x00BBGGRR;
// a colour filling a plane (the text colour in effects 1 and 2) is stored as the pixel word unchanged,
// which the surface reads 0x00RRGGBB. A shadow or border colour of -1 takes the record's default; when
// that is -1 too the shadow or border is drawn black.
//
// Glyphs are kept in the slot's GlyphCache: rendering the same character again in the same font, effect
// and colours hands out the surface rendered the first time.
//
// Threads: the engine thread draws and measures; the slot carries no lock.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/font_settings.h"
#include "graphics/surface.h"
#include "platform/font.h"
#include "text/glyph_cache.h"

namespace graphics {
class Sprite;
}  // namespace graphics

namespace text {

// Font effects of text sprites.
enum FontEffect : int32_t {
  FontEffectPlain = 1,
  FontEffectSmoothed = 2,
  FontEffectShadow = 3,
  FontEffectBorder = 4,
};

// Bytes of a text that Measure looks at (markup left out).
constexpr size_t MeasureLimit = 1023;

struct TextSize {
  int32_t width = 0;
  int32_t height = 0;
};

class FontSlot : public graphics::Surface {
 public:
  // Height 24, the edition's character set, supersampling factor 2, cell width and line pitch 24.
  FontSlot();

  // Gives the slot its construction values again, with the character set of the edition selected now; the
  // canvas, the opened fonts and the cached glyphs go.
  void SetConstructionDefaults();

  // Makes the canvas a 32-bit surface of that size (a size the surface refuses leaves no canvas pixels);
  // from then on the slot counts as having its canvas. Always true.
  bool CreateCanvas(int width, int height);
  // CreateCanvas with the height superSampleFactor × lfHeight, and the same width when
  // superSampleFactor × lfWidth is nonzero, else 0. Called after the font changes. Always true.
  bool ResetCanvas();
  bool HasCanvas() const { return canvasMade; }

  // The extent of a text as the line layout prints it, markup left out (at most MeasureLimit bytes): with
  // a cell width of 1 or more, half a cell per byte by the line pitch; otherwise the font's extent at output
  // size. False, with the size untouched, for an empty text.
  [[nodiscard]] bool Measure(std::string_view text, TextSize& size);
  // Renders the text in the sprite's colours and effect into a surface the sprite owns, and sets the
  // sprite's width, height and source rectangle. An empty text renders nothing. Always true.
  bool DrawTextSprite(graphics::Sprite& sprite, std::string_view text);

  // Glyph reuse is on by default; turning it off empties the cache and renders every glyph anew.
  void UseGlyphCache(bool on);
  const GlyphCache& Glyphs() const { return glyphCache; }

  // --- fields ---
  core::LogFont logFont;
  int32_t superSampleFactor = 2;  // factor of the last rendering (4 or 1); 2 after construction
  int32_t cellWidth = 24;  // advance of a double-byte character (pixels); 0 or less: measure with the font
  int32_t linePitch = 24;  // advance from one text line to the next (pixels)

 private:
  // The platform font for logFont at the factor (1 or 4), opened again when logFont has changed.
  platform::Font& FontAt(int32_t factor);
  // The canvas as a drawing target (no pixels before it is made).
  platform::PixelTarget CanvasTarget();
  // Empties the glyph cache when logFont is not the font its glyphs were drawn with.
  void CheckCacheFont();
  // The smoothed effects (2, 3, 4) and the plain one, into a new surface.
  GlyphCache::Glyph RenderSmoothed(std::u32string_view text, int32_t effect, uint32_t colour, int32_t effectColour,
                                   int32_t thickness);
  GlyphCache::Glyph RenderPlain(std::u32string_view text, uint32_t colour);

  bool canvasMade = false;
  platform::Font fonts[2];            // at output size and at four times
  core::LogFont fontsOpenedFor[2];    // the logFont each was opened for
  bool fontsOpened[2] = {false, false};
  GlyphCache glyphCache;
  core::LogFont cachedFont;  // the logFont the cached glyphs were drawn with
  bool cacheEnabled = true;
};

// The slots' settings as "System.dat" keeps them, and back: SetFontSettings gives every slot the
// settings of its entry.
core::FontSettingsTable GetFontSettings();
void SetFontSettings(const core::FontSettingsTable& settings);

// The slots are constructed before main() selects the edition; WinMain calls this once the edition is
// known so that the slots carry its character set. It also hands the slots' rendering and measures to the
// sprites and layers beneath (graphics/text_sprite_hooks.h).
void InitFontSlots();

extern FontSlot fontSlots[core::FontSlotCount];

// The slot of that number, or null outside 0 to 9.
FontSlot* FindFontSlot(int32_t slot);

// Stores a face name (code-page bytes) in a LOGFONT: at most 31 bytes, cut before a character that would
// not fit whole.
void StoreFaceName(core::LogFont& font, std::string_view face);

}  // namespace text
