// Surface: the one picture type of the engine, with its colour plane, optional alpha plane and kind.
//
// A plane is plain 32-bit memory, one little-endian word per pixel read as 0x00RRGGBB (byte 0 blue, byte 1
// green, byte 2 red, byte 3 the fourth byte), rows stored top-down with an explicit byte pitch. Coordinates
// are picture coordinates, y = 0 the top row. The alpha plane holds, in each of its three colour bytes,
// 255 minus the opacity of the colour pixel at the same place: 0 opaque, 255 (white) fully transparent.
//
// Invariants: a pixel kind (Opaque to Sub) is set only while the colour plane exists; the alpha plane, when
// present, has the colour plane's size. Surfaces have no lock of their own: the layer surfaces are drawn
// and loaded under the engine lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/character_frame_table.h"
#include "graphics/pixel_plane.h"
#include "graphics/surface_kind.h"

namespace graphics {

class ImageTarget;

// The accelerated renderer's textures made from a surface. The renderer derives its tile array from this;
// the surface owns it and drops it whenever its pixels go away (Free, every load).
class TextureTileStore {
 public:
  virtual ~TextureTileStore() = default;
};

// Largest picture a surface takes: each side at most MaxSurfaceSide pixels and at most MaxSurfacePixels in
// all (128 MiB per plane). Files asking for more are refused before anything is allocated.
constexpr int32_t MaxSurfaceSide = 16384;
constexpr int64_t MaxSurfacePixels = int64_t{1} << 25;

// True when a width and height are positive and within the limits above.
bool SurfaceSizeAllowed(int64_t width, int64_t height);

class Surface {
 public:
  // Empty (kind 0, no planes), and registered in surfaceRegistry until destroyed.
  Surface();
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Frees the surface, then makes a colour plane of the size, all pixels 0, and sets kind Opaque. Width,
  // height and depth are stored even when it fails (a size outside the limits, or a depth other than 32).
  [[nodiscard]] bool Create(int width, int height, int bitsPerPixel = 32);
  // Create at 32 bits per pixel with every pixel `pixel` instead of 0 (what Create and then Fill give),
  // each word written once.
  [[nodiscard]] bool CreateFilled(int width, int height, uint32_t pixel);
  // Kind 0; both planes, both file names and the texture tiles are dropped. Width, height, depth,
  // maskMode and the frame table stay.
  void Free();
  // Replaces the alpha plane by a new one of the colour plane's size, all 0 (opaque). False without a
  // colour plane.
  [[nodiscard]] bool CreateAlphaPlane();
  // For kinds Alpha, Add and Sub: the whole alpha plane becomes 0x00FFFFFF (fully transparent).
  void ClearAlphaPlane();
  // Exchanges the colour and alpha planes; false (and nothing done) unless both exist.
  bool SwapPlanes();
  // Exchanges everything the two surfaces hold (pixels, size, kind, file names, frame table, mask mode,
  // texture tiles); each stays registered where it is. Lets a picture be loaded aside and put in place
  // in one short step.
  void Exchange(Surface& other);
  // Stores the pixel word into every pixel of the colour plane.
  void Fill(uint32_t pixel);
  // For kinds Opaque, Alpha, Add and Sub paints a rectangle (clipped to the surface) of the colour plane
  // with a colour given as 0x00BBGGRR; the fourth byte becomes 0. Other kinds: nothing.
  void FillRect(int x, int y, int width, int height, uint32_t colorRef);
  // A 24-bit bottom-up BMP file image of the colour plane (54-byte headers, rows padded to 4 bytes).
  // False without a colour plane.
  [[nodiscard]] bool EncodeBmp24(std::vector<uint8_t>& bytes) const;

  // Loading (see surface_loader.cpp and surface_file.cpp). A failed colour or container load leaves the
  // surface empty (kind 0); a failed alpha load leaves it as it was; never a pixel kind without pixels.
  // Colour image (or a whole ".mvg") from the archives or the disk, with the file-error and decode-error
  // boxes; the name is kept as the colour file name, also when the data could not be decoded.
  [[nodiscard]] bool LoadFile(std::string_view name);
  // An alpha image (BMP, PNG, or a whole ".mvg" that replaces the images) for a surface that has its
  // colour image, with the same boxes; an empty name does nothing (false).
  [[nodiscard]] bool LoadAlphaFile(std::string_view name);
  // LoadFile, then LoadAlphaFile when the colour image loaded; always false (callers ignore it).
  bool LoadFilePair(std::string_view colourName, std::string_view alphaName);
  // Frees, then decodes a BMP ("BM"), ".mvg" ("MVG") or PNG ("PNG" at bytes 1 to 3) file image.
  [[nodiscard]] bool LoadFromMemory(std::span<const uint8_t> data);
  // The colour image (and for a PNG with an alpha channel the alpha plane, kind Alpha).
  [[nodiscard]] bool LoadBmp(std::span<const uint8_t> data);
  [[nodiscard]] bool LoadPng(std::span<const uint8_t> data);
  // The blocks of a container over what the surface holds: colour image, alpha image (which needs a colour
  // image), frame table; version 2 makes the result ColourKey. Blocks outside the data fail the load;
  // image blocks in neither format are skipped.
  [[nodiscard]] bool LoadMvg(std::span<const uint8_t> data);
  // Fill the alpha plane from an image whose colours are the alpha values (white transparent), aligned at
  // the top-left corner and clipped to the colour plane; the rest stays opaque. Kind Alpha. False without
  // a colour plane.
  [[nodiscard]] bool LoadAlphaBmp(std::span<const uint8_t> data);
  [[nodiscard]] bool LoadAlphaPng(std::span<const uint8_t> data);

  SurfaceKind Kind() const { return kind; }
  // Sets a pixel kind only while the colour plane exists (false otherwise); Empty and the filter kinds
  // (a filter layer's surface has no pixels) are always taken.
  bool SetKind(SurfaceKind newKind);

  int Width() const { return width; }
  int Height() const { return height; }
  int BitsPerPixel() const { return bitsPerPixel; }
  bool HasColourPlane() const { return !colourPlane.empty(); }
  bool HasAlphaPlane() const { return !alphaPlane.empty(); }
  // Bytes from one row to the next (0 without a colour plane).
  size_t Pitch() const { return HasColourPlane() ? static_cast<size_t>(width) * 4 : 0; }

  // Row y of a plane (y = 0 the top row); null when the plane is absent or y is outside 0..height-1.
  // Valid until the plane is freed, swapped or recreated.
  uint32_t* Row(int y);
  const uint32_t* Row(int y) const;
  uint32_t* AlphaRow(int y);
  const uint32_t* AlphaRow(int y) const;
  // Whole planes, rows top-down (empty spans when absent).
  std::span<uint32_t> ColourPixels() { return colourPlane; }
  std::span<const uint32_t> ColourPixels() const { return colourPlane; }
  std::span<uint32_t> AlphaPixels() { return alphaPlane; }
  std::span<const uint32_t> AlphaPixels() const { return alphaPlane; }

  // The names the planes were loaded from (code-page bytes); empty when none.
  const std::string& ColourFileName() const { return colourFileName; }
  const std::string& AlphaFileName() const { return alphaFileName; }

  const CharacterFrameTable& FrameTable() const { return frameTable; }

  // Set by the rule-image transitions: 0 none, 1 hard mask, 2 soft mask.
  int32_t maskMode = 0;
  // The accelerated renderer's tiles of this surface; null in the software renderer. A cache of the pixels
  // that the renderer makes when it draws the surface, so a drawn (const) surface may fill it.
  mutable std::unique_ptr<TextureTileStore> textureTiles;

 private:
  // A decoder of one file format that writes its picture into a target.
  using ImageDecoder = bool (*)(std::span<const uint8_t> data, ImageTarget& target);
  // Frees, then decodes the picture straight into the planes (and the alpha plane when the picture has an
  // alpha channel): kind Opaque or Alpha. A failed decode leaves the surface empty.
  bool DecodeColourImage(std::span<const uint8_t> data, ImageDecoder decode);
  // Replaces the alpha plane by the decoded picture's colours, aligned at the top-left corner and clipped
  // to the colour plane (the rest opaque); kind Alpha. False without a colour plane, and when the decode
  // fails, which leaves the surface as it was.
  bool DecodeAlphaImage(std::span<const uint8_t> data, ImageDecoder decode);
  // The image part of LoadMvg: a BMP or PNG block as colour or as alpha; other content is skipped.
  bool LoadMvgImage(std::span<const uint8_t> block, bool asAlpha);
  // The common start of Create and CreateFilled: frees the surface and stores the size and depth; false
  // when they are outside the limits or the depth is not 32.
  bool StartCreate(int newWidth, int newHeight, int newBitsPerPixel);

  SurfaceKind kind = SurfaceKind::Empty;
  PixelPlane colourPlane;
  PixelPlane alphaPlane;
  int32_t bitsPerPixel = 0;
  int32_t height = 0;
  int32_t width = 0;
  std::string colourFileName;
  std::string alphaFileName;
  CharacterFrameTable frameTable;
};

}  // namespace graphics
