// Which installed font family draws a face that a game names the Windows way, and where its file is.
//
// Games name Windows faces ("ＭＳ ゴシック", "MS Mincho", "宋体"). Fontconfig on Debian does not resolve
// these by itself (it falls back to an unrelated Latin font), so the faces games use are mapped here
// explicitly, in their Japanese, Chinese and English spellings: MS Gothic to IPAGothic, MS PGothic to
// IPAPGothic, MS Mincho to IPAMincho, MS PMincho to IPAPMincho, and the Chinese Windows faces to
// WenQuanYi Zen Hei. Names are compared without spaces, with full-width Latin letters read as ASCII and
// ASCII case ignored, so "ＭＳゴシック" and "ms gothic" are the same face. A name that is not in the table
// but is the family name of an installed font is that font; an empty or unknown name is the edition's
// default face.
//
// Threads: any; the lookups of installed fonts are remembered behind a lock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"

namespace platform {

// The default face of an edition: "IPAGothic" (Shift-JIS) or "WenQuanYi Zen Hei" (GB2312).
std::string_view DefaultFaceFamily(CodePage codePage);

// The family that draws a face name (UTF-8) in the edition of the code page.
std::string ResolveFaceFamily(std::string_view faceNameUtf8, CodePage codePage);

// The family of the table for a face name, or empty when the name is not in the table.
std::string_view MappedFaceFamily(std::string_view faceNameUtf8);

struct FontFile {
  std::string path;
  int index = 0;       // face index inside a collection file
  std::string family;  // the family fontconfig matched
};

// The file of an installed family, as fontconfig matches it (its best substitute when the family itself
// is missing). False when fontconfig finds no font at all.
[[nodiscard]] bool FindFontFile(std::string_view family, FontFile& found);

// True when an installed font has exactly this family name (ASCII case ignored).
bool IsInstalledFamily(std::string_view family);

// The installed families that cover the edition's script (Japanese for Shift-JIS, Simplified Chinese for
// GB2312), as fontconfig lists them: each font's first family name (UTF-8), once each, sorted.
std::vector<std::string> ListFontFamilies(CodePage codePage);

}  // namespace platform
