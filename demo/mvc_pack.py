#!/usr/bin/env python3
"""Packs files into a ".mvc" data archive.

Usage: mvc_pack.py [--encoding ENC] OUT.mvc ITEM...

Each ITEM is a file, stored under its base name, or NAME=PATH, storing the file PATH under NAME. Names are
stored in the game's code page (cp932 unless --encoding says otherwise, e.g. gb2312), each followed by a
zero byte. The archive is a 24-byte header (16 bytes not examined, then the index offset and the index size,
unsigned 32-bit little-endian), the names and data, and at the end the index: one 20-byte record per entry
(name offset, name length counting its zero, data offset, data length, a reserved zero).
"""
import argparse
import os
import struct
import sys

HEADER_SIZE = 24
RECORD = struct.Struct("<5I")
LIMIT = 0xFFFFFFFF


def parse_item(item):
    name, sep, path = item.partition("=")
    if sep:
        return name, path
    return os.path.basename(item), item


def pack(items, encoding):
    out = bytearray(HEADER_SIZE)
    records = []
    for name, path in items:
        with open(path, "rb") as f:
            data = f.read()
        stored = name.encode(encoding) + b"\0"
        name_offset = len(out)
        out += stored
        data_offset = len(out)
        out += data
        records.append((name_offset, len(stored), data_offset, len(data), 0))
    index_offset = len(out)
    for record in records:
        out += RECORD.pack(*record)
    index_size = len(records) * RECORD.size
    if len(out) > LIMIT:
        raise ValueError("archive would exceed 4 GiB")
    struct.pack_into("<II", out, 16, index_offset, index_size)
    return bytes(out)


def main(argv):
    parser = argparse.ArgumentParser(description="Packs files into a .mvc data archive.")
    parser.add_argument("--encoding", default="cp932", help="code page of the stored names (default cp932)")
    parser.add_argument("output")
    parser.add_argument("items", nargs="+", metavar="FILE|NAME=PATH")
    args = parser.parse_args(argv)
    items = [parse_item(item) for item in args.items]
    names = [name for name, _ in items]
    if any(not name for name in names):
        parser.error("every entry needs a name")
    try:
        archive = pack(items, args.encoding)
    except (OSError, UnicodeEncodeError, ValueError) as error:
        print(f"mvc_pack: {error}", file=sys.stderr)
        return 1
    tmp = args.output + ".tmp"
    with open(tmp, "wb") as f:
        f.write(archive)
    os.replace(tmp, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
