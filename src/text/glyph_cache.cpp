/*
 * Keeps rendered glyphs in a hash map keyed by text and drawing settings: Find looks one up, and
 * Store adds one, emptying the whole map once it is full.
 */
#include "text/glyph_cache.h"

#include <functional>

#include "graphics/surface.h"

namespace text {

size_t GlyphCache::KeyHash::operator()(const Key& key) const {
  size_t hash = std::hash<std::string_view>()(key.text);
  for (uint32_t part : {static_cast<uint32_t>(key.effect), key.colour, static_cast<uint32_t>(key.effectColour),
                        static_cast<uint32_t>(key.thickness)}) {
    hash ^= std::hash<uint32_t>()(part) + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
  }
  return hash;
}

const GlyphCache::Glyph* GlyphCache::Find(const Key& key) const {
  auto found = glyphs.find(key);
  return found != glyphs.end() ? &found->second : nullptr;
}

void GlyphCache::Store(Key key, Glyph glyph) {
  // At Capacity the whole map is dropped, not one glyph, and sprites keep their surfaces; a key
  // already present has its glyph replaced.
  if (glyphs.size() >= Capacity) glyphs.clear();
  glyphs.insert_or_assign(std::move(key), std::move(glyph));
}

}  // namespace text
