/*
 * Holds the ten global font slots and the settings that move between them and the system record.
 * Each slot opens its platform fonts lazily and reopens them only when its logFont changes, and it
 * makes its canvas on first use. Measuring prefers the fixed cell width and falls back to the
 * font's own extent. StoreFaceName writes face names so that whole-struct comparisons of LogFonts
 * stay exact.
 */
#include "text/font_slot.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/saturate.h"
#include "resources/edition.h"
#include "text/text_markup.h"
#include "text/text_sprite_rendering.h"

namespace text {

FontSlot fontSlots[core::FontSlotCount];

namespace {

// Compares every byte of the struct, padding included, so any difference counts as a font change.
bool SameFont(const core::LogFont& a, const core::LogFont& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

FontSlot::FontSlot() { SetConstructionDefaults(); }

void FontSlot::SetConstructionDefaults() {
  // The canvas and opened fonts are dropped before the values reset, so nothing drawn with the old
  // font survives.
  Free();
  canvasMade = false;
  for (int which = 0; which < 2; ++which) {
    fonts[which].Close();
    fontsOpened[which] = false;
  }
  glyphCache.Clear();
  cacheEnabled = true;
  logFont = core::LogFont{};
  logFont.lfHeight = 24;
  logFont.lfCharSet = resources::FontCharSet();
  superSampleFactor = 2;
  cellWidth = 24;
  linePitch = 24;
}

bool FontSlot::CreateCanvas(int width, int height) {
  (void)Create(width, height);  // a size the surface refuses leaves the canvas without pixels
  // Set even when Create fails, so Measure does not keep retrying a refused size.
  canvasMade = true;
  return true;
}

bool FontSlot::ResetCanvas() {
  // Computed in 64 bits and saturated. With factor 2 and lfHeight 24 the height is 48; lfWidth 12
  // gives a 48 × 48 canvas, lfWidth 0 a width of 0.
  const int32_t height = platform::SaturateToInt32(int64_t{superSampleFactor} * logFont.lfHeight);
  const int32_t width = int64_t{superSampleFactor} * logFont.lfWidth != 0 ? height : 0;
  return CreateCanvas(width, height);
}

platform::Font& FontSlot::FontAt(int32_t factor) {
  // Factor 1 uses the first font; every other factor shares the second.
  const int which = factor == 1 ? 0 : 1;
  platform::Font& font = fonts[which];
  if (fontsOpened[which] && SameFont(fontsOpenedFor[which], logFont)) return font;
  const char* face = logFont.lfFaceName.data();
  platform::FontSpec spec;
  spec.faceName = platform::ToUtf8(std::string_view(face, strnlen(face, logFont.lfFaceName.size())));
  spec.height = std::max(platform::SaturateToInt32(int64_t{logFont.lfHeight} * factor), 0);
  // For lfWidth 12 at factor 4 the width is 24. A negative height or width becomes 0.
  spec.width = std::max(platform::SaturateToInt32(int64_t{logFont.lfWidth} * factor / 2), 0);
  spec.weight = logFont.lfWeight;
  spec.codePage = platform::CurrentCodePage();
  (void)font.Open(spec);  // without any face the font stays closed: it measures 0 and draws nothing
  // Recorded even when Open fails, so a face that will not open is retried only after logFont
  // changes.
  fontsOpenedFor[which] = logFont;
  fontsOpened[which] = true;
  return font;
}

platform::PixelTarget FontSlot::CanvasTarget() {
  platform::PixelTarget target;
  if (!HasColourPlane()) return target;
  target.pixels = Row(0);
  target.width = Width();
  target.height = Height();
  target.pitch = static_cast<size_t>(Width());
  return target;
}

bool FontSlot::Measure(std::string_view text, TextSize& size) {
  // The canvas is made on the first measure, even when the text is empty.
  if (!canvasMade) (void)ResetCanvas();
  if (text.empty()) return false;
  std::string copied = StripMarkup(text, MeasureLimit);
  if (cellWidth >= 1) {
    // Byte count after markup is stripped: 4 bytes with cell width 24 give width 48 and the line
    // pitch as height.
    size.width = platform::SaturateToInt32(static_cast<int64_t>(copied.size()) * cellWidth / 2);
    size.height = linePitch;
    return true;
  }
  platform::TextExtent extent = FontAt(1).Extent(platform::ToUtf32(copied));
  size.width = extent.cx;
  size.height = extent.cy;
  return true;
}

void FontSlot::UseGlyphCache(bool on) {
  cacheEnabled = on;
  if (!on) glyphCache.Clear();
}

void FontSlot::CheckCacheFont() {
  // Glyphs drawn with another logFont are dropped before they can be handed out again.
  if (SameFont(cachedFont, logFont)) return;
  glyphCache.Clear();
  cachedFont = logFont;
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
    // Only the description and advances change; the fonts reopen on their next use because logFont
    // differs, but the canvas is not remade here.
    fontSlots[k].logFont = settings[k].logFont;
    fontSlots[k].cellWidth = settings[k].cellWidth;
    fontSlots[k].linePitch = settings[k].linePitch;
  }
}

void InitFontSlots() {
  for (FontSlot& slot : fontSlots) slot.SetConstructionDefaults();
  InstallTextSpriteRendering();
}

FontSlot* FindFontSlot(int32_t slot) {
  if (slot < 0 || slot >= core::FontSlotCount) return nullptr;
  return &fontSlots[slot];
}

void StoreFaceName(core::LogFont& font, std::string_view face) {
  size_t kept = 0;
  while (kept < face.size()) {
    const size_t length = CharacterLength(face, kept);
    // Leaves room for the terminator. With 30 bytes kept, a 2-byte character would reach 32 > 31,
    // so it is cut.
    if (kept + length > core::FaceNameSize - 1) break;
    kept += length;
  }
  // Zeroing the whole array keeps the bytes after the name equal, which the bytewise SameFont
  // relies on.
  font.lfFaceName.fill('\0');
  std::copy_n(face.begin(), kept, font.lfFaceName.begin());
}

}  // namespace text
