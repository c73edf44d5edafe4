#!/usr/bin/env python3
"""Builds the bundled demo game into a game folder.

Usage: build.py OUT_DIR [--encoding cp932|gb2312]

The demo's sources live in demo/game as UTF-8 text. Scripts (".mvs") and "default.ini" are converted to the
edition's code page; pictures are generated here, sounds by sounds.py and the mouse cursor by cursors.py;
everything but "default.ini" is packed into "data01.mvc" with mvc_pack.py, so the demo runs from its archive
as a real game does.
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import cursors  # noqa: E402  (beside this file)
import sounds  # noqa: E402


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


def generated_pictures():
    # The system graphic: a small strip of gradient cells.
    return {"system.mvg": bmp_image(64, 16, lambda x, y: (x * 4, y * 16, 128))}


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
        for name, data in {**generated_pictures(), **sounds.generated_sounds(),
                           **cursors.generated_cursors()}.items():
            path = os.path.join(staging, name)
            with open(path, "wb") as f:
                f.write(data)
            items.append(f"{name}={path}")
        subprocess.run([sys.executable, os.path.join(HERE, "mvc_pack.py"), "--encoding", args.encoding,
                        os.path.join(args.out_dir, "data01.mvc"), *items], check=True)
    print(f"demo game built in {args.out_dir}")


if __name__ == "__main__":
    main()
