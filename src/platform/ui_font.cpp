/*
 * Measures and draws UTF-8 text for the platform's own drawing with one FreeType face, found by
 * FindFontFile for the code page's default family. DecodeUtf8 turns UTF-8 into code points first.
 * Open must succeed before the other calls do anything: until then Covers is false, TextWidth
 * gives 0 and Draw draws nothing. Draw blends each glyph's coverage over the caller's pixels
 * through BlendCoverage and clips it to the picture.
 */
#include "platform/ui_font.h"

#include "platform/font_blend.h"
#include "platform/font_faces.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace platform {
std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    // The length comes from the lead byte's high bits: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3
    // and 11110xxx 4. A continuation byte or 0xF8 and above gives 0; for example 0xE3 >> 4 is 0xE,
    // so 3.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // A bad or cut-off sequence yields one U+FFFD and moves on one byte, so the next byte is
    // looked at again as a possible lead.
    if (length == 0 || i + length > utf8.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Keeps the lead's payload bits: 0x7F >> 2 is 0x1F for two bytes, 0x0F for three and 0x07 for
    // four.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      code = (code << 6) | (next & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF and
    // surrogates.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!valid || code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(code);
    i += length;
  }
  return out;
}

UiFont::~UiFont() {
  if (face != nullptr) FT_Done_Face(face);
  if (library != nullptr) FT_Done_FreeType(library);
}

bool UiFont::Open(CodePage codePage, int pixelHeight) {
  const bool chinese = codePage == CodePage::Gb2312;
  FontFile file;
  if (!FindFontFile(DefaultFaceFamily(chinese ? CodePage::Gb2312 : CodePage::ShiftJis), file)) return false;
  // The library is made once and kept for later Opens; it is reset to null on failure so that a
  // later Open tries again.
  if (library == nullptr && FT_Init_FreeType(&library) != 0) {
    library = nullptr;
    return false;
  }
  FT_Face opened = nullptr;
  if (FT_New_Face(library, file.path.c_str(), file.index, &opened) != 0) return false;
  if (FT_Set_Pixel_Sizes(opened, 0, static_cast<FT_UInt>(pixelHeight)) != 0) {
    FT_Done_Face(opened);
    return false;
  }
  // The old face is replaced only once the new one is sized, so a failed Open leaves the previous
  // face in use.
  if (face != nullptr) FT_Done_Face(face);
  face = opened;
  family = file.family;
  // The metrics are 26.6 fixed point: 896 >> 6 is 14 pixels.
  ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  lineHeight = std::max(pixelHeight, static_cast<int>(face->size->metrics.height >> 6));
  return true;
}

bool UiFont::Covers(char32_t character) const {
  return face != nullptr && FT_Get_Char_Index(face, character) != 0;
}

int UiFont::TextWidth(std::u32string_view text) {
  if (face == nullptr) return 0;
  int width = 0;
  for (char32_t character : text) {
    // A character that fails to load adds no width, just as Draw skips it.
    if (FT_Load_Char(face, character, FT_LOAD_DEFAULT) != 0) continue;
    width += static_cast<int>(face->glyph->advance.x >> 6);
  }
  return width;
}

void UiFont::Draw(std::u32string_view text, int x, int baselineY, uint32_t color, uint32_t* pixels, int width,
                  int height, int pitch) {
  if (face == nullptr) return;
  int penX = x;
  for (char32_t character : text) {
    if (FT_Load_Char(face, character, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot glyph = face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    const int left = penX + glyph->bitmap_left;
    const int top = baselineY - glyph->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const int y = top + static_cast<int>(row);
      if (y < 0 || y >= height) continue;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const int px = left + static_cast<int>(column);
        if (px < 0 || px >= width) continue;
        const unsigned coverage = bitmap.buffer[row * bitmap.pitch + column];
        if (coverage == 0) continue;
        uint32_t& pixel = pixels[static_cast<size_t>(y) * pitch + px];
        pixel = BlendCoverage(pixel, color, coverage);
      }
    }
    penX += static_cast<int>(glyph->advance.x >> 6);
  }
}

}  // namespace platform
