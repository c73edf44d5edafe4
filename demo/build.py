#!/usr/bin/env python3
"""Builds the bundled demo game into a game folder.

Usage: build.py OUT_DIR [--encoding cp932|gb2312]

The demo's sources live in demo/game as UTF-8 text. Scripts (".mvs") and "default.ini" are converted to the
edition's code page; pictures are drawn by pictures.py, sounds by sounds.py, the title's MIDI music by music.py
and the mouse cursor by cursors.py; everything but "default.ini" is packed into "data01.mvc" with mvc_pack.py,
so the demo runs from its archive as a real game does. The opening movie, made by movie.py with the ffmpeg
program, lies in the game folder beside the archive, where a game's movies are read from.
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import cursors  # noqa: E402  (beside this file)
import movie  # noqa: E402
import music  # noqa: E402
import pictures  # noqa: E402
import sounds  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out_dir")
    parser.add_argument("--encoding", default="cp932")
    args = parser.parse_args()
    os.makedirs(args.out_dir, exist_ok=True)
    source_dir = os.path.join(HERE, "game")

    with tempfile.TemporaryDirectory() as staging:
        items = []
        for name in sorted(os.listdir(source_dir)):
            with open(os.path.join(source_dir, name), encoding="utf-8") as f:
                text = f.read()
            data = text.replace("\n", "\r\n").encode(args.encoding)
            if name == "default.ini":
                with open(os.path.join(args.out_dir, name), "wb") as f:
                    f.write(data)
                continue
            path = os.path.join(staging, name)
            with open(path, "wb") as f:
                f.write(data)
            items.append(f"{name}={path}")
        for name, data in {**pictures.generated_pictures(), **sounds.generated_sounds(),
                           **music.generated_music(), **cursors.generated_cursors()}.items():
            path = os.path.join(staging, name)
            with open(path, "wb") as f:
                f.write(data)
            items.append(f"{name}={path}")
        for name, data in movie.generated_movies().items():
            with open(os.path.join(args.out_dir, name), "wb") as f:
                f.write(data)
        subprocess.run([sys.executable, os.path.join(HERE, "mvc_pack.py"), "--encoding", args.encoding,
                        os.path.join(args.out_dir, "data01.mvc"), *items], check=True)
    print(f"demo game built in {args.out_dir}")


if __name__ == "__main__":
    main()
