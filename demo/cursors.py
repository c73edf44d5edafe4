#!/usr/bin/env python3
"""Draws the demo's mouse cursor and writes cursor files.

cur_file() writes a ".cur" (or, with type 1, ".ico") file image: the icon directory and each picture as a
device-independent bitmap with its AND mask. ani_file() wraps such files as the frames of an animated
".ani" cursor (a RIFF "ACON" form). Pixels are (r, g, b, a) tuples, rows top-down; a pixel with alpha 0
sets the AND mask.
"""
import struct


def _bitmap(width, height, bits, pixels):
    """The device-independent bitmap of one picture: header, palette, colour rows, mask rows (bottom-up)."""
    palette = []
    if bits <= 8:
        palette = [(0, 0, 0)]
        for r, g, b, _ in pixels:
            if (r, g, b) not in palette:
                palette.append((r, g, b))
        palette = palette[: 1 << bits]
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits, 0, 0, 0, 0, len(palette), 0)
    out = bytearray(header)
    for r, g, b in palette:
        out += bytes((b, g, r, 0))
    for y in range(height - 1, -1, -1):
        row = bytearray()
        acc, used = 0, 0
        for x in range(width):
            r, g, b, a = pixels[y * width + x]
            if bits == 32:
                row += bytes((b, g, r, a))
            elif bits == 24:
                row += bytes((b, g, r))
            else:
                index = palette.index((r, g, b)) if (r, g, b) in palette else 0
                acc, used = (acc << bits) | index, used + bits
                if used == 8:
                    row.append(acc)
                    acc, used = 0, 0
        if used:
            row.append(acc << (8 - used))
        row += bytes(-len(row) % 4)
        out += row
    for y in range(height - 1, -1, -1):
        row = bytearray((width + 7) // 8)
        for x in range(width):
            if pixels[y * width + x][3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        row += bytes(-len(row) % 4)
        out += row
    return bytes(out)


def cur_file(pictures, file_type=2):
    """pictures: (width, height, hotspot_x, hotspot_y, bits, pixels) tuples."""
    bitmaps = [_bitmap(w, h, bits, pixels) for w, h, _, _, bits, pixels in pictures]
    out = bytearray(struct.pack("<HHH", 0, file_type, len(pictures)))
    offset = 6 + 16 * len(pictures)
    for (w, h, hx, hy, _, _), bitmap in zip(pictures, bitmaps):
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, hx, hy, len(bitmap), offset)
        offset += len(bitmap)
    for bitmap in bitmaps:
        out += bitmap
    return bytes(out)


def _chunk(chunk_id, body):
    return chunk_id + struct.pack("<I", len(body)) + body + bytes(len(body) % 2)


def ani_file(frames, jiffies=10, rates=None, sequence=None, extra_chunks=False):
    """frames: ".cur" file images; rates: jiffies (1/60 s) per step; sequence: the frame of each step."""
    steps = len(sequence) if sequence else len(frames)
    flags = 1 | (2 if sequence else 0)
    body = b"ACON"
    if extra_chunks:
        body += _chunk(b"LIST", b"INFO" + _chunk(b"INAM", b"Morv demo\0"))
    body += _chunk(b"anih", struct.pack("<9I", 36, len(frames), steps, 0, 0, 0, 0, jiffies, flags))
    if rates:
        body += _chunk(b"rate", struct.pack(f"<{len(rates)}I", *rates))
    if sequence:
        body += _chunk(b"seq ", struct.pack(f"<{len(sequence)}I", *sequence))
    body += _chunk(b"LIST", b"fram" + b"".join(_chunk(b"icon", frame) for frame in frames))
    return b"RIFF" + struct.pack("<I", len(body)) + body


# The arrow's outline in pixels: the tip at (0, 0), down the left edge, the notch, the tail, back to the tip.
ARROW = [(-0.5, -1), (-0.5, 22), (5.5, 17), (9.5, 26), (13, 24.5), (9, 16), (16, 16)]


def _inside(polygon, x, y):
    """Even-odd test of a point against a polygon."""
    result = False
    for (x0, y0), (x1, y1) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            result = not result
    return result


def arrow_pixels(size=32, fill=(250, 214, 96), outline=(40, 28, 12)):
    """An arrow pointing up-left with its tip at (0, 0): a warm fill inside a dark outline."""
    inside = {(x, y) for y in range(size) for x in range(size) if _inside(ARROW, x + 0.5, y + 0.5)}
    pixels = []
    for y in range(size):
        for x in range(size):
            if (x, y) not in inside:
                pixels.append((0, 0, 0, 0))
                continue
            edge = x == 0 or any((x + dx, y + dy) not in inside for dx in (-1, 0, 1) for dy in (-1, 0, 1))
            pixels.append((*outline, 255) if edge else (*fill, 255))
    return pixels


def generated_cursors():
    """The demo's own normal cursor."""
    return {"arrow.cur": cur_file([(32, 32, 0, 0, 32, arrow_pixels())])}
