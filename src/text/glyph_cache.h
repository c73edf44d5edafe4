// The glyphs a font slot has rendered, so that a page of text renders each distinct glyph once.
//
// A glyph is found by what its picture depends on besides the slot's font (which the slot compares and
// empties the cache for when it changes): the character or text, the effect, the text colour, the shadow
// or border colour the effect draws with and the shadow or border size. The rendered surface is shared:
// every sprite that shows the glyph holds it (Sprite::OwnSurface), and the cache holds it too until it
// is emptied. Surfaces handed out are never changed afterwards.
//
// The cache holds at most Capacity glyphs; storing one more empties it first (the sprites keep theirs).
// Threads: the owning slot's (the engine thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace graphics {
class Surface;
}  // namespace graphics

namespace text {

class GlyphCache {
 public:
  static constexpr size_t Capacity = 4096;

  struct Key {
    std::string text;        // code-page bytes of the character or text
    int32_t effect = 0;      // the effect drawn (1 to 4)
    uint32_t colour = 0;     // text colour as the sprite gives it
    int32_t effectColour = 0;  // shadow or border colour drawn; 0 for effects without one
    int32_t thickness = 0;   // shadow offset or border size; 0 for effects without one

    bool operator==(const Key&) const = default;
  };

  struct Glyph {
    std::shared_ptr<graphics::Surface> surface;  // the rendered picture (may be empty for a zero-size box)
    int32_t width = 0;
    int32_t height = 0;
  };

  // The glyph stored under the key, or null. Valid until the next Store or Clear.
  const Glyph* Find(const Key& key) const;
  void Store(Key key, Glyph glyph);
  void Clear() { glyphs.clear(); }
  size_t Size() const { return glyphs.size(); }

 private:
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  std::unordered_map<Key, Glyph, KeyHash> glyphs;
};

}  // namespace text
