#include "platform/font_faces.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/ui_font.h"

namespace platform {
namespace {

struct FaceMapping {
  std::string_view windowsName;  // UTF-8, as games write it
  std::string_view family;       // the installed family that stands in for it
};

constexpr std::string_view IpaGothic = "IPAGothic";
constexpr std::string_view IpaPGothic = "IPAPGothic";
constexpr std::string_view IpaMincho = "IPAMincho";
constexpr std::string_view IpaPMincho = "IPAPMincho";
constexpr std::string_view WenQuanYi = "WenQuanYi Zen Hei";

// Japanese names and their Latin forms map to the IPA families, the proportional "P" names to the
// proportional ones; every Chinese name maps to WenQuanYi.
constexpr FaceMapping faceTable[] = {
    {"ＭＳ ゴシック", IpaGothic},   {"MS Gothic", IpaGothic},
    {"ＭＳ Ｐゴシック", IpaPGothic}, {"MS PGothic", IpaPGothic},
    {"ＭＳ 明朝", IpaMincho},       {"MS Mincho", IpaMincho},
    {"ＭＳ Ｐ明朝", IpaPMincho},     {"MS PMincho", IpaPMincho},
    {"宋体", WenQuanYi},            {"SimSun", WenQuanYi},
    {"新宋体", WenQuanYi},          {"NSimSun", WenQuanYi},
    {"黑体", WenQuanYi},            {"SimHei", WenQuanYi},
    {"楷体", WenQuanYi},            {"楷体_GB2312", WenQuanYi},
    {"KaiTi", WenQuanYi},           {"KaiTi_GB2312", WenQuanYi},
    {"仿宋", WenQuanYi},            {"仿宋_GB2312", WenQuanYi},
    {"FangSong", WenQuanYi},        {"FangSong_GB2312", WenQuanYi},
    {"微软雅黑", WenQuanYi},        {"Microsoft YaHei", WenQuanYi},
};

// The form names are compared in: no blanks (ASCII or ideographic), full-width ASCII forms read as
// ASCII, ASCII letters in lower case.
std::u32string Normalised(std::string_view utf8) {
  std::u32string out;
  for (char32_t c : DecodeUtf8(utf8)) {
    // Full-width forms U+FF01..U+FF5E lie 0xFEE0 above ASCII "!".."~": "Ｍ" (U+FF2D) becomes "M",
    // then "m".
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
    if (c == U' ' || c == 0x3000 || c == U'\t') continue;
    if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
    out.push_back(c);
  }
  return out;
}

bool SameFamilyName(std::string_view a, std::string_view b) { return Normalised(a) == Normalised(b); }

struct FontLookup {
  bool found = false;
  // Fontconfig returns its closest font even for an unknown name, so this tells a real match from
  // a substitute.
  bool exact = false;  // one of the matched font's family names is the name asked for
  FontFile file;
};

// Asks fontconfig for the family. A configuration of our own, freed afterwards, leaves fontconfig's
// shared one to whoever else uses it.
FontLookup MatchFamily(const std::string& family) {
  FontLookup lookup;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return lookup;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) {
    FcConfigDestroy(config);
    return lookup;
  }
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // The configuration's rules and the defaults fill in the pattern before FcFontMatch.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  if (match == nullptr) return lookup;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
    lookup.found = true;
    lookup.file.path = reinterpret_cast<const char*>(file);
    int index = 0;
    // The face's index within a collection file; 0 when fontconfig gives none.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) lookup.file.index = index;
    FcChar8* name = nullptr;
    // The first family name is the default; a name equal to the one asked for, after normalising,
    // replaces it with the installed spelling and marks the lookup exact.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
      if (name == nullptr) continue;
      std::string_view matched(reinterpret_cast<const char*>(name));
      if (i == 0) lookup.file.family = std::string(matched);
      if (SameFamilyName(matched, family)) {
        lookup.exact = true;
        lookup.file.family = std::string(matched);
      }
    }
  }
  FcPatternDestroy(match);
  return lookup;
}

// Fontconfig's matching reads its caches each time; the answers are kept for the run.
FontLookup LookUp(std::string_view family) {
  static std::mutex lock;
  static std::map<std::string, FontLookup, std::less<>> known;
  std::lock_guard<std::mutex> hold(lock);
  auto found = known.find(family);
  if (found != known.end()) return found->second;
  FontLookup lookup = MatchFamily(std::string(family));
  known.emplace(std::string(family), lookup);
  return lookup;
}

}  // namespace

std::string_view DefaultFaceFamily(CodePage codePage) {
  return codePage == CodePage::Gb2312 ? WenQuanYi : IpaGothic;
}

// An empty or all-blank name maps to nothing. Both sides are normalised, so "ms gothic" and
// "MSGothic" find "MS Gothic".
std::string_view MappedFaceFamily(std::string_view faceNameUtf8) {
  std::u32string name = Normalised(faceNameUtf8);
  if (name.empty()) return {};
  for (const FaceMapping& mapping : faceTable) {
    if (Normalised(mapping.windowsName) == name) return mapping.family;
  }
  return {};
}

std::string ResolveFaceFamily(std::string_view faceNameUtf8, CodePage codePage) {
  std::string_view mapped = MappedFaceFamily(faceNameUtf8);
  if (!mapped.empty()) return std::string(mapped);
  // Requires an exact match, since fontconfig's closest substitute is found for any name; the
  // family comes back in its installed spelling.
  if (!Normalised(faceNameUtf8).empty() && IsInstalledFamily(faceNameUtf8)) {
    return LookUp(faceNameUtf8).file.family;
  }
  return std::string(DefaultFaceFamily(codePage));
}

// Takes any match, exact or not.
bool FindFontFile(std::string_view family, FontFile& found) {
  FontLookup lookup = LookUp(family);
  if (!lookup.found) return false;
  found = lookup.file;
  return true;
}

bool IsInstalledFamily(std::string_view family) {
  FontLookup lookup = LookUp(family);
  return lookup.found && lookup.exact;
}

// Lists the first family name of every font that covers Chinese (zh-cn) for GB2312 and Japanese
// otherwise, sorted and without duplicates; empty when fontconfig cannot be loaded.
std::vector<std::string> ListFontFamilies(CodePage codePage) {
  std::vector<std::string> families;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return families;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcLangSet* languages = FcLangSetCreate();
  FcFontSet* fonts = nullptr;
  if (pattern != nullptr && objects != nullptr && languages != nullptr) {
    const char* language = codePage == CodePage::Gb2312 ? "zh-cn" : "ja";
    (void)FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>(language));
    (void)FcPatternAddLangSet(pattern, FC_LANG, languages);
    fonts = FcFontList(config, pattern, objects);
  }
  for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch && name != nullptr)
      families.emplace_back(reinterpret_cast<const char*>(name));
  }
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  if (languages != nullptr) FcLangSetDestroy(languages);
  if (objects != nullptr) FcObjectSetDestroy(objects);
  if (pattern != nullptr) FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  std::sort(families.begin(), families.end());
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}

}  // namespace platform
