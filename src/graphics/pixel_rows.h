// Row converters of the picture decoders: the samples of one stored row, as a file holds them after its
// decoder, into pixel words and alpha-plane words.
//
// A pixel word reads 0x00RRGGBB with the fourth byte above (the opacity where the row has one, else 0);
// an alpha-plane word holds the opacity in the fourth byte and 255 − opacity in the three colour bytes.
// Every function writes `count` words to each output and reads exactly the input bytes of `count` pixels.
// Where the processor has AVX2 the bulk of a row goes through it (chosen once at run time); the result is
// the same word for word.
#pragma once

#include <cstddef>
#include <cstdint>

namespace graphics::pixel_rows {

// How the words reach memory. Writing through the caches first reads every cache line it writes to; a
// picture larger than the caches gains by bypassing them (Streaming), a small one that is drawn soon
// after by staying in them (Cached). Streaming stores reach other threads in order only after
// FinishStores, which a decoder calls once after its last row.
enum class Stores { Cached, Streaming };

void FinishStores(Stores stores);

// Streaming for pictures of 4 MiB per plane and more (1920 × 1080 is 8 MiB), which outgrow the caches
// of most processors once their planes, their file and the rest of a scene are counted.
inline Stores StoresFor(int64_t width, int64_t height) {
  return width * height >= (int64_t{1} << 20) ? Stores::Streaming : Stores::Cached;
}

// The alpha-plane word of an opacity (0..255).
inline uint32_t AlphaWord(uint32_t opacity) { return (opacity << 24) | ((255 - opacity) * 0x010101u); }

// R, G, B bytes (PNG order); the fourth byte 0.
void FromRgb(const uint8_t* in, uint32_t* out, size_t count, Stores stores = Stores::Cached);
// B, G, R bytes (BMP order); the fourth byte 0.
void FromBgr(const uint8_t* in, uint32_t* out, size_t count, Stores stores = Stores::Cached);
// R, G, B, A bytes: the opacity A goes into the fourth byte, and into the alpha plane when alpha is not null.
void FromRgba(const uint8_t* in, uint32_t* out, uint32_t* alpha, size_t count, Stores stores = Stores::Cached);
// Grey levels, one byte each: the level in all three colour bytes, the fourth byte 0.
void FromGrey(const uint8_t* in, uint32_t* out, size_t count, Stores stores = Stores::Cached);
// Grey level and opacity byte pairs, as FromGrey and FromRgba.
void FromGreyAlpha(const uint8_t* in, uint32_t* out, uint32_t* alpha, size_t count, Stores stores = Stores::Cached);
// One byte per pixel looked up in a table of 256 pixel words.
void FromIndices(const uint8_t* in, uint32_t* out, size_t count, const uint32_t* table,
                 Stores stores = Stores::Cached);

}  // namespace graphics::pixel_rows
