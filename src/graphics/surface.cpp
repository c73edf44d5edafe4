/*
 * Makes, frees, exchanges and edits a surface's colour and alpha planes. Each surface joins
 * surfaceRegistry when it is constructed and leaves it when it is destroyed. Create and
 * CreateFilled both begin with StartCreate, which frees the surface and stores the new size and
 * depth even when it refuses them. Only a successful allocation sets kind Opaque, so a failure
 * leaves the surface Empty. Row and AlphaRow find row y at y × width words into the plane and
 * return null outside it, so callers must check the result.
 */
#include "graphics/surface.h"

#include <algorithm>
#include <new>
#include <utility>

#include "graphics/surface_registry.h"
#include "platform/memory_reuse.h"

namespace graphics {

bool SurfaceSizeAllowed(int64_t width, int64_t height) {
  // The product is taken in 64 bits: 16384 × 16384 passes both side checks but gives 2^28 pixels,
  // which is over the 2^25 limit.
  return width > 0 && height > 0 && width <= MaxSurfaceSide && height <= MaxSurfaceSide &&
         width * height <= MaxSurfacePixels;
}

Surface::Surface() { surfaceRegistry.Add(this); }

Surface::~Surface() {
  surfaceRegistry.Remove(this);
  Free();
}

bool Surface::StartCreate(int newWidth, int newHeight, int newBitsPerPixel) {
  // Freeing comes first, so a refused size leaves the surface without pixels rather than with old
  // pixels under new dimensions.
  Free();
  width = newWidth;
  height = newHeight;
  bitsPerPixel = newBitsPerPixel;
  return newBitsPerPixel == 32 && SurfaceSizeAllowed(newWidth, newHeight);
}

bool Surface::Create(int newWidth, int newHeight, int newBitsPerPixel) {
  if (!StartCreate(newWidth, newHeight, newBitsPerPixel)) return false;
  try {
    // StartCreate has already capped the size at 2^25 pixels, so this size_t product cannot
    // overflow.
    colourPlane = ZeroedPixelPlane(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight));
  } catch (const std::bad_alloc&) {
    colourPlane = {};
    return false;
  }
  kind = SurfaceKind::Opaque;
  return true;
}

bool Surface::CreateFilled(int newWidth, int newHeight, uint32_t pixel) {
  if (!StartCreate(newWidth, newHeight, 32)) return false;
  // The plane is built aside, so a failed resize leaves colourPlane empty and kind still Empty
  // from Free.
  PixelPlane plane;
  try {
    plane.resize(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Fresh pages made ready in one call cost the kernel less than a fault for each.
  platform::PrepareLargeForWriting(plane.data(), plane.size() * sizeof(uint32_t));
  std::fill(plane.begin(), plane.end(), pixel);
  colourPlane = std::move(plane);
  kind = SurfaceKind::Opaque;
  return true;
}

void Surface::Exchange(Surface& other) {
  std::swap(kind, other.kind);
  colourPlane.swap(other.colourPlane);
  alphaPlane.swap(other.alphaPlane);
  std::swap(bitsPerPixel, other.bitsPerPixel);
  std::swap(height, other.height);
  std::swap(width, other.width);
  colourFileName.swap(other.colourFileName);
  alphaFileName.swap(other.alphaFileName);
  std::swap(frameTable, other.frameTable);
  std::swap(maskMode, other.maskMode);
  textureTiles.swap(other.textureTiles);
}

void Surface::Free() {
  kind = SurfaceKind::Empty;
  colourPlane = {};
  alphaPlane = {};
  colourFileName.clear();
  alphaFileName.clear();
  textureTiles.reset();
}

bool Surface::CreateAlphaPlane() {
  // The old alpha plane goes first, so a failure leaves no alpha plane rather than a stale one.
  alphaPlane = {};
  if (!HasColourPlane()) return false;
  try {
    alphaPlane = ZeroedPixelPlane(colourPlane.size());
  } catch (const std::bad_alloc&) {
    alphaPlane = {};
    return false;
  }
  return true;
}

void Surface::ClearAlphaPlane() {
  if (kind != SurfaceKind::Alpha && kind != SurfaceKind::Add && kind != SurfaceKind::Sub) return;
  // 0x00FFFFFF holds 255 in each colour byte, which is full transparency in this alpha convention.
  std::fill(alphaPlane.begin(), alphaPlane.end(), 0x00FFFFFFu);
}

bool Surface::SwapPlanes() {
  if (!HasColourPlane() || !HasAlphaPlane()) return false;
  colourPlane.swap(alphaPlane);
  return true;
}

void Surface::Fill(uint32_t pixel) { std::fill(colourPlane.begin(), colourPlane.end(), pixel); }

void Surface::FillRect(int x, int y, int rectWidth, int rectHeight, uint32_t colorRef) {
  if (kind != SurfaceKind::Opaque && kind != SurfaceKind::Alpha && kind != SurfaceKind::Add &&
      kind != SurfaceKind::Sub)
    return;
  if (!HasColourPlane()) return;
  int64_t left = std::max<int64_t>(x, 0);
  int64_t top = std::max<int64_t>(y, 0);
  // The ends are computed in 64 bits, so x + width cannot overflow. For example, x = -5 with width
  // 10 paints columns 0 to 4.
  int64_t right = std::min<int64_t>(int64_t{x} + rectWidth, width);
  int64_t bottom = std::min<int64_t>(int64_t{y} + rectHeight, height);
  if (left >= right || top >= bottom) return;
  // A brush colour is 0x00BBGGRR; the pixel word reads 0x00RRGGBB.
  uint32_t pixel = ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
  for (int64_t row = top; row < bottom; ++row) {
    uint32_t* line = Row(static_cast<int>(row));
    std::fill(line + left, line + right, pixel);
  }
}

bool Surface::SetKind(SurfaceKind newKind) {
  // Empty and the filter kinds are accepted without pixels, because a filter layer's surface has
  // none.
  if (newKind != SurfaceKind::Empty && !IsFilterKind(newKind) && !HasColourPlane()) return false;
  kind = newKind;
  return true;
}

uint32_t* Surface::Row(int y) {
  if (colourPlane.empty() || y < 0 || y >= height) return nullptr;
  return colourPlane.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
}

// The const overload reuses the non-const one, which only computes a pointer and writes nothing.
const uint32_t* Surface::Row(int y) const { return const_cast<Surface*>(this)->Row(y); }

uint32_t* Surface::AlphaRow(int y) {
  if (alphaPlane.empty() || y < 0 || y >= height) return nullptr;
  return alphaPlane.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
}

const uint32_t* Surface::AlphaRow(int y) const { return const_cast<Surface*>(this)->AlphaRow(y); }

}  // namespace graphics
