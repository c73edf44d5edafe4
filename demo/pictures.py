#!/usr/bin/env python3
"""Draws the demo's pictures: the system graphic, the title screen, the message window with its buttons, the
first scene's background and its character.

The system graphic is an ".mvg" container whose character 0 is the key-wait icon: a small arrow that bobs
in four frames. The title's background is a night sky fading into dusk with a few stars; the title stands
on a translucent band, and the message window is a dark translucent plate (both RGBA). The scene's
background is an evening sky over two hills with a low sun (an RGB PNG of the game's size); the character
is a small figure with soft edges (an RGBA PNG whose alpha channel cuts it out). The message window's
buttons (history, skip, auto, hide) stand on a tab above its plate: the tab is a picture of its own, and
the buttons' images are the characters of an ".mvg" whose table holds each button's normal and focused
look. png_image() writes the PNG files with zlib, row filter 0.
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


def dusk_pixel(x, y):
    """The scene later in the evening: the same sky and hills, darker and bluer."""
    return _mix(background_pixel(x, y), (20, 24, 60), 0.45)


def rule_wipe_pixel(x, y):
    """The rule picture of the wipe at the choice: bright at the top left, dark at the bottom right, so the
    new picture sweeps in diagonally, with a ripple along its edge."""
    level = 255 - (x + y) * 255 / (WIDTH + HEIGHT - 2) + 6 * math.sin(x / 11.0)
    grey = max(0, min(255, int(level)))
    return (grey, grey, grey)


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


# The buttons of the message window, in the order of their characters in "message_buttons.mvg": button i
# has character 2i (normal) and 2i + 1 (under the mouse). The script places them side by side on the tab
# ("message_buttons.png"), BUTTON_STEP pixels apart from BUTTON_MARGIN on.
BUTTON_LABELS = ("LOG", "SKIP", "AUTO", "HIDE")
BUTTON_WIDTH, BUTTON_HEIGHT = 56, 18
BUTTON_MARGIN, BUTTON_STEP = 4, 58
BUTTON_TAB_WIDTH = 2 * BUTTON_MARGIN + len(BUTTON_LABELS) * BUTTON_STEP - (BUTTON_STEP - BUTTON_WIDTH)
BUTTON_TAB_HEIGHT = BUTTON_HEIGHT + 4
BUTTON_STILL_MS = 1000

# A 5 x 7 pixel font for the labels, one string of five bits per row.
_LETTERS = {
    "A": ("01110", "10001", "10001", "11111", "10001", "10001", "10001"),
    "D": ("11110", "10001", "10001", "10001", "10001", "10001", "11110"),
    "E": ("11111", "10000", "10000", "11110", "10000", "10000", "11111"),
    "G": ("01110", "10001", "10000", "10111", "10001", "10001", "01111"),
    "H": ("10001", "10001", "10001", "11111", "10001", "10001", "10001"),
    "I": ("01110", "00100", "00100", "00100", "00100", "00100", "01110"),
    "K": ("10001", "10010", "10100", "11000", "10100", "10010", "10001"),
    "L": ("10000", "10000", "10000", "10000", "10000", "10000", "11111"),
    "O": ("01110", "10001", "10001", "10001", "10001", "10001", "01110"),
    "P": ("11110", "10001", "10001", "11110", "10000", "10000", "10000"),
    "S": ("01111", "10000", "10000", "01110", "00001", "00001", "11110"),
    "T": ("11111", "00100", "00100", "00100", "00100", "00100", "00100"),
    "U": ("10001", "10001", "10001", "10001", "10001", "10001", "01110"),
}
_LETTER_SCALE = 2  # each font pixel is 2 x 2 picture pixels
_LETTER_ADVANCE = 6 * _LETTER_SCALE


def _label_covers(label, x, y):
    """True when (x, y) of a button's cell lies on a pixel of its label, centred in the cell."""
    left = (BUTTON_WIDTH - (len(label) * _LETTER_ADVANCE - _LETTER_SCALE)) // 2
    top = (BUTTON_HEIGHT - 7 * _LETTER_SCALE) // 2
    column, row = (x - left) // _LETTER_SCALE, (y - top) // _LETTER_SCALE
    if x < left or row < 0 or row >= 7:
        return False
    letter, bit = divmod(column, 6)
    return letter < len(label) and bit < 5 and _LETTERS[label[letter]][row][bit] == "1"


def button_pixel(x, y):
    """(r, g, b, a) of the buttons' strip: a row of normal buttons (pale letters on a dark field with a rim)
    above a row of the same buttons under the mouse (light letters on a brighter field)."""
    label = BUTTON_LABELS[x // BUTTON_WIDTH]
    focused = y >= BUTTON_HEIGHT
    cx, cy = x % BUTTON_WIDTH, y % BUTTON_HEIGHT
    if _label_covers(label, cx, cy):
        return (255, 240, 170, 255) if focused else (210, 210, 230, 255)
    if cx in (0, BUTTON_WIDTH - 1) or cy in (0, BUTTON_HEIGHT - 1):
        return (200, 200, 220, 200) if focused else (120, 120, 150, 170)
    return (70, 70, 130, 230) if focused else (20, 20, 45, 190)


def button_tab_pixel(x, y):
    """The tab that carries the buttons: the message window's dark plate with a light rim, open at the
    foot where it meets the plate."""
    if y == 0 or x in (0, BUTTON_TAB_WIDTH - 1):
        return (200, 200, 220, 200)
    return (10, 10, 30, 170)


def _button_frames():
    """The frame table of the buttons: per button its normal character, then its focused one, each a
    single still cell, characters split by an all-zero record."""
    records = []
    for i in range(len(BUTTON_LABELS)):
        for row in (0, 1):
            if records:
                records.append((0,) * 8)
            records.append((i * BUTTON_WIDTH, row * BUTTON_HEIGHT, BUTTON_WIDTH, BUTTON_HEIGHT,
                            BUTTON_STILL_MS, 0, 0, 0))
    return records


PETAL_WIDTH, PETAL_HEIGHT = 7, 6
PETAL_TONES = ((255, 190, 215), (250, 170, 200), (255, 215, 230))


def petal_pixel(x, y):
    """(r, g, b, a) of the petal strip: in each cell an oval petal of the cell's tone, with a notch at its tip."""
    cx, cy = PETAL_WIDTH / 2 - 0.5, PETAL_HEIGHT / 2 - 0.5
    px = x % PETAL_WIDTH
    inside = ((px - cx) / 3.4) ** 2 + ((y - cy) / 2.6) ** 2
    if inside > 1 or (px == PETAL_WIDTH - 1 and y == int(cy)):
        return (0, 0, 0, 0)
    return PETAL_TONES[x // PETAL_WIDTH] + (int(round(230 * min(1.0, 1.6 - inside))),)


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
        # The title's petals: character i falls on the i-th petal layer.
        "petals.mvg": mvg_container(
            _picture_png(PETAL_WIDTH * len(PETAL_TONES), PETAL_HEIGHT, petal_pixel, True),
            [rec for i in range(len(PETAL_TONES))
             for rec in ([(0,) * 8] if i else []) + [(i * PETAL_WIDTH, 0, PETAL_WIDTH, PETAL_HEIGHT, 1000, 0, 0, 0)]]),
        "title_plate.png": _picture_png(TITLE_PLATE_WIDTH, TITLE_PLATE_HEIGHT, title_plate_pixel, True),
        "message_window.png": _picture_png(MESSAGE_WINDOW_WIDTH, MESSAGE_WINDOW_HEIGHT, message_window_pixel, True),
        "message_buttons.png": _picture_png(BUTTON_TAB_WIDTH, BUTTON_TAB_HEIGHT, button_tab_pixel, True),
        "message_buttons.mvg": mvg_container(
            _picture_png(len(BUTTON_LABELS) * BUTTON_WIDTH, 2 * BUTTON_HEIGHT, button_pixel, True), _button_frames()),
        "scene_bg.png": _picture_png(WIDTH, HEIGHT, background_pixel, False),
        "scene_chara.png": _picture_png(CHARACTER_WIDTH, CHARACTER_HEIGHT, character_pixel, True),
        "scene_dusk.png": _picture_png(WIDTH, HEIGHT, dusk_pixel, False),
        "rule_wipe.png": _picture_png(WIDTH, HEIGHT, rule_wipe_pixel, False),
    }
