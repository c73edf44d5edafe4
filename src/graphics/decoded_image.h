// A picture decoded from a file, and the target a decoder writes its picture into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace graphics {

struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  // width × height words, rows top-down, 0x00RRGGBB with the fourth byte the file gave (0 unless the file
  // has a fourth byte or an alpha channel).
  std::vector<uint32_t> pixels;
  // For images with an alpha channel: the alpha plane (255 − opacity in the three colour bytes, the
  // opacity in the fourth); empty otherwise.
  std::vector<uint32_t> alpha;
};

// Where a decoder puts a picture: the receiver makes the planes, the decoder writes every word of them
// (the pixel words as DecodedImage::pixels holds them, the alpha plane as DecodedImage::alpha), row by
// row, straight into their final place. After a failed decode the planes hold anything; the receiver
// drops them.
class ImageTarget {
 public:
  virtual ~ImageTarget() = default;
  // Called once, with a size the surface limits allow: makes the pixel plane and, when withAlpha, the
  // alpha plane (the image has an alpha channel). Their words need not be cleared. False when memory is
  // short.
  [[nodiscard]] virtual bool Allocate(int32_t width, int32_t height, bool withAlpha) = 0;
  // Row y (0 the top row, below the allocated height) of the pixel plane: width words.
  virtual uint32_t* PixelRow(int32_t y) = 0;
  // Row y of the alpha plane; null when the receiver keeps none (no alpha channel, or not wanted).
  virtual uint32_t* AlphaRow(int32_t y) = 0;
};

// The target that fills a DecodedImage (its planes cleared when made).
class DecodedImageTarget final : public ImageTarget {
 public:
  explicit DecodedImageTarget(DecodedImage& image) : image(image) {}
  bool Allocate(int32_t width, int32_t height, bool withAlpha) override;
  uint32_t* PixelRow(int32_t y) override { return image.pixels.data() + static_cast<size_t>(y) * image.width; }
  uint32_t* AlphaRow(int32_t y) override {
    return image.alpha.empty() ? nullptr : image.alpha.data() + static_cast<size_t>(y) * image.width;
  }

 private:
  DecodedImage& image;
};

}  // namespace graphics
