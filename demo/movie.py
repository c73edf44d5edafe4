#!/usr/bin/env python3
"""Generates the demo's opening movie with the ffmpeg program (Debian's ffmpeg): four seconds of an evening
sky whose colours turn slowly, fading in from black and out to black, with a soft chime of a C major chord
on each second. MPEG-1 video and MPEG audio layer II in an MPEG program stream, 640×480 at 25 pictures a
second.

The game plays it with MoviePlay from its folder (a movie is read as a file, not from the archive).
"""
import os
import shutil
import subprocess
import tempfile

SECONDS = 4
# The sky: deep blue at the top to evening orange at the horizon, turning slowly.
SKY = ("gradients=s=640x480:r=25:d={d}:n=3:c0=0x0b1030:c1=0x4a2a70:c2=0xe0804a:x0=320:y0=0:x1=320:y1=480:"
       "speed=0.004,fade=t=in:st=0:d=0.8,fade=t=out:st={out}:d=0.8,format=yuv420p")
# A chime on each second: the notes of a C major chord, each decaying within the second.
CHIME = ("aevalsrc=exprs='0.25*exp(-3*mod(t,1))*(sin(2*PI*523.25*t)+0.6*sin(2*PI*659.25*t)+0.5*sin(2*PI*783.99*t))'"
         ":s=44100:c=stereo:d={d},afade=t=out:st={out}:d=0.8")


def opening_movie():
    """The bytes of "opening.mpg"; raises when the ffmpeg program is missing or fails."""
    ffmpeg = shutil.which("ffmpeg")
    if ffmpeg is None:
        raise RuntimeError("movie.py: the ffmpeg program is needed for the opening movie (scripts/install-deps)")
    out = SECONDS - 0.8
    with tempfile.TemporaryDirectory() as staging:
        target = os.path.join(staging, "opening.mpg")
        subprocess.run([ffmpeg, "-nostdin", "-loglevel", "error", "-y",
                        "-f", "lavfi", "-i", SKY.format(d=SECONDS, out=out),
                        "-f", "lavfi", "-i", CHIME.format(d=SECONDS, out=out),
                        "-c:v", "mpeg1video", "-q:v", "5", "-c:a", "mp2", "-b:a", "128k",
                        "-f", "mpeg", target], check=True)
        with open(target, "rb") as f:
            return f.read()


def generated_movies():
    """File name in the game folder → bytes of every movie the demo plays."""
    return {"opening.mpg": opening_movie()}
