#!/usr/bin/env python3
"""Generates the demo's sounds: a click (a synthesised WAVE file) and its music, an intro and a loop that
the game streams, synthesised here and encoded to Ogg Vorbis with oggenc (Debian's vorbis-tools).

Without oggenc the music is kept as WAVE data under the same names: the game then cannot stream it and
loads it whole instead, which it does for any file whose first bytes are a WAVE header.
"""
import array
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

RATE = 44100


def wave_image(samples, channels=2):
    """A 16-bit PCM WAVE file of interleaved samples."""
    data = array.array("h", samples)
    if sys.byteorder != "little":
        data.byteswap()
    body = data.tobytes()
    fmt = struct.pack("<HHIIHH", 1, channels, RATE, RATE * 2 * channels, 2 * channels, 16)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(body)) + b"WAVE" +
            b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(body)) + body)


def click():
    """A short percussive click: a decaying 2 kHz burst, 40 ms."""
    frames = RATE * 40 // 1000
    out = []
    for i in range(frames):
        envelope = math.exp(-i / (RATE * 0.006))
        v = int(14000 * envelope * math.sin(2 * math.pi * 2000 * i / RATE))
        out += (v, v)
    return wave_image(out)


NOTES = {"C4": 261.63, "E4": 329.63, "G4": 392.00, "A4": 440.00, "C5": 523.25, "D5": 587.33, "E5": 659.25,
         "F4": 349.23, "B4": 493.88, "G5": 783.99}


def melody(notes, beat_seconds=0.25):
    """Soft tones of a simple melody over a held fifth, left and right slightly apart."""
    out = []
    for name, beats in notes:
        frequency = NOTES[name]
        frames = int(RATE * beat_seconds * beats)
        for i in range(frames):
            t = i / RATE
            envelope = min(1.0, i / (RATE * 0.01)) * math.exp(-t * 3.0)
            tone = math.sin(2 * math.pi * frequency * t) + 0.3 * math.sin(4 * math.pi * frequency * t)
            drone = 0.25 * (math.sin(2 * math.pi * 130.81 * t) + math.sin(2 * math.pi * 196.0 * t))
            left = int(7000 * (envelope * tone + drone))
            right = int(7000 * (envelope * tone * 0.8 + drone))
            out += (left, right)
    return out


def music():
    intro = melody([("C4", 2), ("E4", 2), ("G4", 2), ("C5", 2)])
    loop = melody([("A4", 1), ("C5", 1), ("E5", 2), ("D5", 1), ("C5", 1), ("B4", 2),
                   ("G4", 1), ("A4", 1), ("C5", 2), ("E5", 1), ("D5", 1), ("C5", 2)])
    return wave_image(intro), wave_image(loop)


def encode_ogg(wave, staging, name):
    """The Ogg Vorbis encoding of a WAVE image, or the image itself when oggenc is missing."""
    encoder = shutil.which("oggenc")
    if encoder is None:
        print(f"sounds.py: oggenc not found, {name} stays WAVE data", file=sys.stderr)
        return wave
    source = os.path.join(staging, name + ".wav")
    target = os.path.join(staging, name)
    with open(source, "wb") as f:
        f.write(wave)
    subprocess.run([encoder, "-Q", "-q", "3", "-o", target, source], check=True)
    with open(target, "rb") as f:
        return f.read()


def generated_sounds():
    """Archive name → bytes of every sound the demo uses."""
    intro, loop = music()
    with tempfile.TemporaryDirectory() as staging:
        return {
            "click.wav": click(),
            "music_intro.ogg": encode_ogg(intro, staging, "music_intro.ogg"),
            "music_loop.ogg": encode_ogg(loop, staging, "music_loop.ogg"),
        }
