#!/usr/bin/env python3
"""Draws the demo's pictures: the system graphic, the title screen, the message window, the first scene's
background and its character.

The system graphic is an ".mvg" container whose character 0 is the key-wait icon: a small arrow that bobs
in four frames. The title's background is a night sky fading into dusk with a few stars; the title stands
on a translucent band, and the message window is a dark translucent plate (both RGBA). The scene's
background is an evening sky over two hills with a low sun (an RGB PNG of the game's size); the character
is a small figure with soft edges (an RGBA PNG whose alpha channel cuts it out). png_image() writes the
PNG files with zlib, row filter 0.
"""
import math
import random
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


ICON_SIDE = 16
ICON_FRAMES = (0, 1, 2, 1)  # how far the arrow has sunk in each frame
ICON_FRAME_MS = 150
MESSAGE_WINDOW_WIDTH, MESSAGE_WINDOW_HEIGHT = 600, 100
TITLE_PLATE_WIDTH, TITLE_PLATE_HEIGHT = 400, 150


def mvg_container(colour, frames):
    """An ".mvg" file: the 64-byte header, the colour image, and the frame table of the records
    (x, y, width, height, duration in ms, animation mode, reserved, control)."""
    table = b"".join(struct.pack("<8i", *record) for record in frames)
    header = bytearray(64)
    header[0:3] = b"MVG"
    struct.pack_into("<HI", header, 6, 1, 64)
    struct.pack_into("<II", header, 0x28, 64, len(colour))
    struct.pack_into("<II", header, 0x38, 64 + len(colour), len(table))
    return bytes(header) + colour + table


def icon_pixel(x, y):
    """(r, g, b, a) of the key-wait icon strip: in each cell a downward arrow, pale with a dark rim, sunk by
    the cell's frame."""
    cx = ICON_SIDE / 2 - 0.5
    top = 3 + ICON_FRAMES[x // ICON_SIDE]
    half_width = (top + 9 - y) * 0.6
    inside = min(y - top, half_width - abs(x % ICON_SIDE - cx))  # pixels from the nearest edge
    if inside < -1:
        return (0, 0, 0, 0)
    if inside < 0.5:
        return (40, 30, 60, 255)
    return (255, 245, 200, 255)


_STARS = {(random.Random(7 * i).randrange(WIDTH), random.Random(7 * i + 1).randrange(300)) for i in range(90)}


def title_pixel(x, y):
    """Night sky into dusk near the horizon, with stars always in the same places."""
    sky = _mix((10, 14, 40), (120, 70, 110), (y / HEIGHT) ** 1.6)
    if (x, y) in _STARS:
        return _mix(sky, (255, 255, 230), 0.9)
    return sky


def message_window_pixel(x, y):
    """Black at two-thirds opacity with a light rim and rounded corners."""
    w, h, r = MESSAGE_WINDOW_WIDTH, MESSAGE_WINDOW_HEIGHT, 8
    dx = max(r - x, x - (w - 1 - r), 0)
    dy = max(r - y, y - (h - 1 - r), 0)
    outside = math.hypot(dx, dy) - r
    if outside > 0.5:
        return (0, 0, 0, 0)
    if outside > -1.5:
        return (200, 200, 220, 200)
    return (10, 10, 30, 170)


def title_plate_pixel(x, y):
    """A band of dusk that fades out toward its left and right ends, a thin light line above and below."""
    fade = min(1.0, min(x, TITLE_PLATE_WIDTH - 1 - x) / 80)
    if y in (4, TITLE_PLATE_HEIGHT - 5):
        return (230, 210, 240, int(round(200 * fade)))
    return (20, 10, 40, int(round(120 * fade)))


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
        # The system graphic: character 0 is the key-wait icon.
        "system.mvg": mvg_container(
            _picture_png(ICON_SIDE * len(ICON_FRAMES), ICON_SIDE, icon_pixel, True),
            [(i * ICON_SIDE, 0, ICON_SIDE, ICON_SIDE, ICON_FRAME_MS, 0, 0, 0) for i in range(len(ICON_FRAMES))]),
        "title_bg.png": _picture_png(WIDTH, HEIGHT, title_pixel, False),
        "title_plate.png": _picture_png(TITLE_PLATE_WIDTH, TITLE_PLATE_HEIGHT, title_plate_pixel, True),
        "message_window.png": _picture_png(MESSAGE_WINDOW_WIDTH, MESSAGE_WINDOW_HEIGHT, message_window_pixel, True),
        "scene_bg.png": _picture_png(WIDTH, HEIGHT, background_pixel, False),
        "scene_chara.png": _picture_png(CHARACTER_WIDTH, CHARACTER_HEIGHT, character_pixel, True),
    }
