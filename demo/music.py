#!/usr/bin/env python3
"""Generates the demo's title music: a Standard MIDI File (format 0, one track) that the game plays with
MIDIPlay and that repeats until MIDIStop. A soft melody on the General MIDI harp over held chords on the
strings, 8 bars of 4 beats at 96 beats a minute (20 s).
"""
import struct

TICKS_PER_BEAT = 480
BEATS_PER_MINUTE = 96

HARP = 46
STRINGS = 48

# MIDI keys.
KEYS = {"C3": 48, "F3": 53, "G3": 55, "A3": 57, "C4": 60, "E4": 64, "F4": 65, "G4": 67, "A4": 69, "B4": 71,
        "C5": 72, "D5": 74, "E5": 76}

# (key, beats) of the melody on channel 0, two bars a row; the chords on channel 1 change every bar.
MELODY = [("E4", 1), ("G4", 1), ("C5", 2), ("B4", 1), ("A4", 1), ("G4", 2),
          ("A4", 1), ("C5", 1), ("E5", 2), ("D5", 1), ("C5", 1), ("A4", 2),
          ("F4", 1), ("A4", 1), ("C5", 2), ("B4", 1), ("G4", 1), ("D5", 2),
          ("E5", 1), ("D5", 1), ("C5", 1), ("B4", 1), ("C5", 4)]
CHORDS = [("C3", "G3", "E4"), ("A3", "E4", "C4"), ("F3", "C4", "A4"), ("G3", "B4", "D5"),
          ("C3", "G3", "E4"), ("A3", "E4", "C4"), ("F3", "C4", "A4"), ("C3", "G3", "E4")]


def variable_length(value):
    """A MIDI variable-length quantity."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def title_music():
    """The bytes of "title.mid"."""
    events = []  # (tick, order, bytes): note-offs sort before note-ons at the same tick
    tick = 0
    for name, beats in MELODY:
        length = beats * TICKS_PER_BEAT
        events.append((tick, 1, bytes([0x90, KEYS[name], 84])))
        events.append((tick + length * 9 // 10, 0, bytes([0x80, KEYS[name], 0])))
        tick += length
    bar = 4 * TICKS_PER_BEAT
    for index, chord in enumerate(CHORDS):
        for name in chord:
            events.append((index * bar, 1, bytes([0x91, KEYS[name], 48])))
            events.append(((index + 1) * bar - 1, 0, bytes([0x81, KEYS[name], 0])))
    events.sort(key=lambda e: (e[0], e[1]))

    body = bytearray()
    body += b"\x00\xff\x51\x03" + (60_000_000 // BEATS_PER_MINUTE).to_bytes(3, "big")
    body += bytes([0x00, 0xC0, HARP, 0x00, 0xC1, STRINGS])
    last = 0
    for when, _, message in events:
        body += variable_length(when - last) + message
        last = when
    body += b"\x00\xff\x2f\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS_PER_BEAT)
    return header + b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def generated_music():
    """Archive name → bytes of the demo's MIDI music."""
    return {"title.mid": title_music()}
