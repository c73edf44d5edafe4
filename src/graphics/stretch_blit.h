// Scaled copies between surfaces with a box-filtered (area-averaging) resample.
#pragma once

namespace graphics {

class Surface;

// Resamples the source rectangle (sx, sy, sw × sh) of an Opaque surface onto the destination rectangle
// (dx, dy, dw × dh): each destination pixel is the area-weighted average of the source pixels it covers,
// rounded to the nearest level, with the fourth byte 0. Parts of the destination rectangle outside the
// destination are not drawn; source samples outside the source take the nearest edge pixel. Compared with a
// halftone stretch of the same rectangles, each channel is within 1 level where both pictures are flat and
// may differ by more across sharp edges when enlarging (the box filter has no smoothing kernel).
// False without drawing when sw < sx or sh < sy, when a size is not positive, when a source size exceeds
// 2^24, or when the source is not Opaque.
bool StretchBlitSurface(Surface* dest, int dx, int dy, int dw, int dh, const Surface* source, int sx, int sy, int sw,
                        int sh);

}  // namespace graphics
