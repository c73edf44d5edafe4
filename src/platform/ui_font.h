// The text face of the platform's own drawing (message boxes): found through fontconfig, drawn with
// FreeType. The face suits the edition's script: IPA Gothic for Japanese, WenQuanYi Zen Hei for Chinese.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/codepage.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace platform {

// UTF-8 to code points; a malformed sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

class UiFont {
 public:
  UiFont() = default;
  ~UiFont();
  UiFont(const UiFont&) = delete;
  UiFont& operator=(const UiFont&) = delete;

  // Opens the face for the code page's script at a pixel height. False when no face can be loaded.
  [[nodiscard]] bool Open(CodePage codePage, int pixelHeight);
  bool IsOpen() const { return face != nullptr; }
  // The family name of the loaded face ("IPAGothic", "WenQuanYi Zen Hei", ...).
  const std::string& FamilyName() const { return family; }

  // True when the face has a glyph of its own for the character.
  bool Covers(char32_t character) const;
  // Advance width of a text in pixels.
  int TextWidth(std::u32string_view text);
  int Ascent() const { return ascent; }
  int LineHeight() const { return lineHeight; }

  // Draws the text with its baseline at y, blending the colour (0x00RRGGBB) over 32-bit pixels, clipped to
  // the picture. pitch is in pixels.
  void Draw(std::u32string_view text, int x, int baselineY, uint32_t color, uint32_t* pixels, int width, int height,
            int pitch);

 private:
  FT_LibraryRec_* library = nullptr;
  FT_FaceRec_* face = nullptr;
  std::string family;
  int ascent = 0;
  int lineHeight = 0;
};

}  // namespace platform
