/*
 * Draws text with FreeType in the metrics font.h describes. Open starts a FreeType library, sizes
 * the em to the cell height (stretched horizontally for a requested width), opens the primary face
 * with two fall-backs and derives the ascent; Close or the next Open releases it all. FaceFor
 * picks the face for each character and opens fall-back faces on first need, Advance caches each
 * character's advance, and Draw loads, emboldens and renders each glyph and blends its coverage
 * into the target, clipped. Measuring and drawing change the shared Faces state (faces opened
 * late, the advance cache).
 */
#include "platform/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "platform/font_blend.h"
#include "platform/font_faces.h"

namespace platform {
namespace {

// The Windows CJK faces (MS Gothic, SimSun) put 220 of their 256 units above the baseline.
constexpr int32_t WindowsAscentUnits = 220;
// Example: a 24-pixel cell gives an ascent of (24 × 220 + 128) / 256 = 21.
constexpr int32_t WindowsCellUnits = 256;
// Emboldening widens strokes by one pixel in 24 of the em.
constexpr int32_t EmboldenPixelsPer = 24;

// GB2312 gets the Shift-JIS default face, and every other code page gets GB2312's.
std::string_view OtherDefaultFamily(CodePage codePage) {
  return DefaultFaceFamily(codePage == CodePage::Gb2312 ? CodePage::ShiftJis : CodePage::Gb2312);
}

// Coverage of column `column` of a glyph bitmap row.
unsigned Coverage(const FT_Bitmap& bitmap, const uint8_t* row, unsigned column) {
  // A mono bitmap packs eight pixels in a byte, the most significant bit first: column 10 reads
  // byte 1 with mask 0x20. A grey bitmap holds one coverage byte per pixel.
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (row[column >> 3] & (0x80 >> (column & 7))) != 0 ? 255 : 0;
  return row[column];
}

}  // namespace

// The library handle and the faces of an open font. Fall-back faces open on first need.
struct Font::Faces {
  struct Face {
    FT_Face face = nullptr;
    std::string family;
    // Keeps a fall-back that could not be opened from being searched for again at every character.
    bool tried = false;  // opening was attempted
  };

  FT_Library library = nullptr;
  Face primary;
  Face fallbacks[2];
  // The pixel size every face gets, kept here so that fall-backs opened later match the primary.
  int32_t cellHeight = 0;  // pixels
  int32_t emWidth = 0;     // horizontal em (pixels)
  bool embolden = false;
  CodePage codePage = CodePage::ShiftJis;
  // Advance's cache by character; cleared by CloseAll.
  std::unordered_map<char32_t, int32_t> advances;

  bool OpenFace(Face& slot, std::string_view family);
  void CloseFace(Face& slot);
  void CloseAll();
  // The face and glyph index that draw the character: the own face, then the fall-backs; the own face's
  // missing-glyph index when none has it.
  FT_Face FaceFor(char32_t character, uint32_t& glyphIndex);
  // Loads the glyph's outline, emboldened when asked for; rendered when smoothing is given.
  bool LoadGlyph(FT_Face face, uint32_t glyphIndex, const GlyphSmoothing* smoothing);
};

Font::Font() : faces(std::make_unique<Faces>()) {}

Font::~Font() { Close(); }

bool Font::IsOpen() const { return faces->primary.face != nullptr; }

const std::string& Font::FamilyName() const { return faces->primary.family; }

// The Font's own metrics are zeroed as well; openedSpec stays.
void Font::Close() {
  faces->CloseAll();
  cellHeight = ascent = 0;
}

void Font::Faces::CloseAll() {
  CloseFace(primary);
  for (Face& fallback : fallbacks) CloseFace(fallback);
  // The faces are released first, then the library that made them.
  if (library != nullptr) FT_Done_FreeType(library);
  library = nullptr;
  advances.clear();
  cellHeight = emWidth = 0;
}

void Font::Faces::CloseFace(Face& slot) {
  if (slot.face != nullptr) FT_Done_Face(slot.face);
  // Resetting the slot also clears `tried`, so fall-backs are searched again after a reopen.
  slot = Face{};
}

// `tried` is set before any step can fail, so a failed attempt counts as tried. Only scalable
// faces are taken, since the pixel size is arbitrary; the em becomes emWidth wide and cellHeight
// tall.
bool Font::Faces::OpenFace(Face& slot, std::string_view family) {
  slot.tried = true;
  FontFile file;
  if (!FindFontFile(family, file)) return false;
  FT_Face opened = nullptr;
  if (FT_New_Face(library, file.path.c_str(), file.index, &opened) != 0) return false;
  if (!FT_IS_SCALABLE(opened) ||
      FT_Set_Pixel_Sizes(opened, static_cast<FT_UInt>(emWidth), static_cast<FT_UInt>(cellHeight)) != 0) {
    FT_Done_Face(opened);
    return false;
  }
  slot.face = opened;
  slot.family = file.family;
  return true;
}

bool Font::Open(const FontSpec& spec) {
  // Releases any earlier library and faces before the new ones are made.
  Close();
  if (FT_Init_FreeType(&faces->library) != 0) {
    // Null, so that CloseAll never hands FreeType a library it did not make.
    faces->library = nullptr;
    return false;
  }
  openedSpec = spec;
  cellHeight = std::clamp(spec.height, 1, MaxFontPixels);
  faces->cellHeight = cellHeight;
  // Example: a width of 12 gives an em 24 pixels wide, so a full-width glyph is 24 pixels and a
  // half-width one 12. The width is capped at 2048 so the em stays within MaxFontPixels; a width
  // of 0 or below keeps the em square.
  faces->emWidth = spec.width > 0 ? 2 * std::min(spec.width, MaxFontPixels / 2) : cellHeight;
  faces->embolden = spec.weight >= 600;
  faces->codePage = spec.codePage;

  const std::string family = ResolveFaceFamily(spec.faceName, spec.codePage);
  Faces::Face& primary = faces->primary;
  // Three tries: the resolved family, the edition's default, then the other edition's default.
  if (!faces->OpenFace(primary, family) && !faces->OpenFace(primary, DefaultFaceFamily(spec.codePage)) &&
      !faces->OpenFace(primary, OtherDefaultFamily(spec.codePage))) {
    std::fprintf(stderr, "font: no face can be loaded for \"%s\"\n", spec.faceName.c_str());
    Close();
    return false;
  }
  const FT_Face face = primary.face;
  const int32_t above = face->ascender;
  const int32_t line = face->ascender - face->descender;
  // The ascender's share of the line, scaled to the cell and rounded. Example: ascender 880,
  // descender -120, 1000 units, cell 24: (24 × 880 + 500) / 1000 = 21. A line taller than the em
  // takes the Windows ratio instead.
  if (above > 0 && line > 0 && line <= face->units_per_EM) {
    ascent = static_cast<int32_t>((int64_t{cellHeight} * above + line / 2) / line);
  } else {
    ascent = (cellHeight * WindowsAscentUnits + WindowsCellUnits / 2) / WindowsCellUnits;
  }
  return true;
}

FT_Face Font::Faces::FaceFor(char32_t character, uint32_t& glyphIndex) {
  // Glyph index 0 is FreeType's missing glyph.
  glyphIndex = FT_Get_Char_Index(primary.face, character);
  if (glyphIndex != 0) return primary.face;
  const std::string_view familiesInOrder[] = {DefaultFaceFamily(codePage), OtherDefaultFamily(codePage)};
  for (int i = 0; i < 2; ++i) {
    Face& fallback = fallbacks[i];
    if (!fallback.tried) {
      // A fall-back family equal to the primary's is not opened a second time.
      if (familiesInOrder[i] == primary.family) {
        fallback.tried = true;  // the own face: nothing more to find there
      } else {
        (void)OpenFace(fallback, familiesInOrder[i]);
      }
    }
    if (fallback.face == nullptr) continue;
    uint32_t index = FT_Get_Char_Index(fallback.face, character);
    if (index != 0) {
      glyphIndex = index;
      return fallback.face;
    }
  }
  // No face has the character: the primary face's glyph 0 is drawn.
  glyphIndex = 0;
  return primary.face;
}

// May open fall-back faces; a face is named by the slot that holds it.
std::string Font::FamilyOf(char32_t character) {
  if (!IsOpen()) return {};
  uint32_t index = 0;
  FT_Face face = faces->FaceFor(character, index);
  if (face == faces->primary.face) return faces->primary.family;
  for (const Faces::Face& fallback : faces->fallbacks)
    if (fallback.face == face) return fallback.family;
  return faces->primary.family;
}

bool Font::Faces::LoadGlyph(FT_Face face, uint32_t glyphIndex, const GlyphSmoothing* smoothing) {
  // Mono hinting for aliased drawing; light hinting otherwise and for measuring (null smoothing).
  // FT_LOAD_NO_BITMAP skips embedded bitmaps, so an outline is loaded that can be emboldened.
  const FT_Int32 target = smoothing != nullptr && *smoothing == GlyphSmoothing::Aliased ? FT_LOAD_TARGET_MONO
                                                                                        : FT_LOAD_TARGET_LIGHT;
  if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_BITMAP | target) != 0) return false;
  FT_GlyphSlot glyph = face->glyph;
  if (embolden && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Strength in 26.6 units, at least 64 (one pixel): a 48-pixel cell gives 48 × 64 / 24 = 128,
    // two pixels.
    const FT_Pos strength = std::max<FT_Pos>(64, FT_Pos{cellHeight} * 64 / EmboldenPixelsPer);
    (void)FT_Outline_Embolden(&glyph->outline, strength);
  }
  if (smoothing == nullptr) return true;
  const FT_Render_Mode mode = *smoothing == GlyphSmoothing::Aliased ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
  return FT_Render_Glyph(glyph, mode) == 0;
}

// Loads without LoadGlyph, so the advance is never emboldened. 26.6 is rounded to pixels: an
// advance.x of 1530 gives (1530 + 32) >> 6 = 24. A glyph that fails to load caches 0.
int32_t Font::Advance(char32_t character) {
  if (!IsOpen()) return 0;
  auto known = faces->advances.find(character);
  if (known != faces->advances.end()) return known->second;
  uint32_t index = 0;
  FT_Face face = faces->FaceFor(character, index);
  int32_t advance = 0;
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) == 0) {
    advance = static_cast<int32_t>((face->glyph->advance.x + 32) >> 6);
  }
  faces->advances.emplace(character, advance);
  return advance;
}

TextExtent Font::Extent(std::u32string_view text) {
  TextExtent extent{0, cellHeight};
  int64_t sum = 0;
  for (char32_t character : text) sum += Advance(character);
  // Summed in 64 bits and capped at INT32_MAX, so a long text cannot wrap around.
  extent.cx = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
  return extent;
}

void Font::Draw(std::u32string_view text, int x, int y, uint32_t ink, const PixelTarget& target,
                GlyphSmoothing smoothing) {
  if (!IsOpen() || target.pixels == nullptr) return;
  // A 64-bit pen cannot overflow over a long text; a character whose pen has reached the right
  // edge ends the drawing.
  int64_t pen = x;
  const int64_t baseline = int64_t{y} + ascent;
  for (char32_t character : text) {
    if (pen >= target.width) break;
    uint32_t index = 0;
    FT_Face face = faces->FaceFor(character, index);
    const int32_t advance = Advance(character);
    if (faces->LoadGlyph(face, index, &smoothing)) {
      const FT_GlyphSlot glyph = face->glyph;
      const FT_Bitmap& bitmap = glyph->bitmap;
      const int64_t left = pen + glyph->bitmap_left;
      // bitmap_left and bitmap_top are offsets from the pen and the baseline; `top` is the target
      // row of the bitmap's first row.
      const int64_t top = baseline - glyph->bitmap_top;
      // The rows and columns of the bitmap that land inside the target.
      const int64_t firstRow = std::max<int64_t>(0, -top);
      // Example: top -3 with 20 rows in a 100-pixel target draws rows 3 to 19.
      const int64_t endRow = std::min<int64_t>(bitmap.rows, int64_t{target.height} - top);
      const int64_t firstColumn = std::max<int64_t>(0, -left);
      const int64_t endColumn = std::min<int64_t>(bitmap.width, int64_t{target.width} - left);
      for (int64_t row = firstRow; row < endRow; ++row) {
        const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        uint32_t* line = target.pixels + static_cast<size_t>(top + row) * target.pitch + (left + firstColumn);
        for (int64_t column = firstColumn; column < endColumn; ++column, ++line) {
          const unsigned coverage = Coverage(bitmap, source, static_cast<unsigned>(column));
          // A pixel with zero coverage keeps all four bytes; covered pixels get a fourth byte of 0
          // from BlendCoverage.
          if (coverage != 0) *line = BlendCoverage(*line, ink, coverage);
        }
      }
    }
    // The pen moves by the cached regular advance, also when the glyph failed to load.
    pen += advance;
  }
}

}  // namespace platform
