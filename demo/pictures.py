#!/usr/bin/env python3
"""Draws the demo's pictures: the system graphic, the first scene's background and its character.

The background is an evening sky over two hills with a low sun (an RGB PNG of the game's size); the
character is a small figure with soft edges (an RGBA PNG whose alpha channel cuts it out). png_image()
writes the PNG files with zlib, row filter 0.
"""
import math
import struct
import zlib

WIDTH, HEIGHT = 640, 480
CHARACTER_WIDTH, CHARACTER_HEIGHT = 200, 320


def png_image(width, height, rows, alpha):
    """A PNG file image of 8-bit RGB (or RGBA with alpha) rows of bytes, top-down."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def bmp_image(width, height, pixel):
    """A 24-bit bottom-up BMP of the size; pixel(x, y) gives (r, g, b) with y counted from the top."""
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_size - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    header = b"BM" + struct.pack("<IHHI", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    return header + info + data


def _mix(a, b, t):
    return tuple(int(round(p + (q - p) * t)) for p, q in zip(a, b))


def background_pixel(x, y):
    """Sky from deep blue to orange, a sun near the horizon, two hills in front."""
    horizon = 330
    sky = _mix((40, 60, 140), (250, 170, 90), min(1.0, y / horizon))
    sun = math.hypot(x - 470, y - 300)
    if sun < 46:
        sky = _mix((255, 240, 180), sky, max(0.0, (sun - 40) / 6))
    far = horizon + 40 * math.sin(x / 90.0)
    near = 380 + 30 * math.sin(x / 60.0 + 1.3)
    if y >= near:
        return _mix((60, 110, 50), (30, 70, 30), min(1.0, (y - near) / 100))
    if y >= far:
        return _mix((110, 120, 150), (80, 100, 110), min(1.0, (y - far) / 60))
    return sky


def _coverage(distance):
    """Alpha of an edge: opaque inside, fading over two pixels outside."""
    return max(0.0, min(1.0, 1.0 - distance / 2.0))


def character_pixel(x, y):
    """(r, g, b, a): a head, a body in a coat and two legs, with soft outlines."""
    cx = CHARACTER_WIDTH / 2
    head = math.hypot(x - cx, y - 60) - 38
    body = max(abs(x - cx) - (40 + (y - 110) * 0.25), abs(y - 185) - 80)
    legs = max(abs(abs(x - cx) - 22) - 12, abs(y - 290) - 30)
    inside = min(head, body, legs)
    alpha = _coverage(inside + 2.0)
    if alpha == 0.0:
        return (0, 0, 0, 0)
    if inside == head:
        colour = (90, 50, 30) if y < 44 else (250, 215, 190)  # hair above the face
    elif inside == body:
        colour = _mix((200, 60, 70), (140, 30, 50), (y - 105) / 160)
    else:
        colour = (50, 50, 70)
    return colour + (int(round(alpha * 255)),)


def _picture_png(width, height, pixel, alpha):
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            row += bytes(pixel(x, y))
        rows.append(row)
    return png_image(width, height, rows, alpha)


def generated_pictures():
    return {
        # The system graphic: a small strip of gradient cells.
        "system.mvg": bmp_image(64, 16, lambda x, y: (x * 4, y * 16, 128)),
        "scene_bg.png": _picture_png(WIDTH, HEIGHT, background_pixel, False),
        "scene_chara.png": _picture_png(CHARACTER_WIDTH, CHARACTER_HEIGHT, character_pixel, True),
    }
