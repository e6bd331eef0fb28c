#!/usr/bin/env python3
"""Writes the character textures as PNG files beside this script: 8 x 8 RGBA pictures, a plain cloth and a
camouflage pattern, made here. Run it again after changing a recipe."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 8


def png(path, pixel):
    """`pixel(x, y)` gives (r, g, b, a), 0..255, y from the top."""
    rows = b""
    for y in range(SIZE):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(SIZE))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                  chunk(b"IEND", b""))


def camo(x, y):
    greens = [(74, 92, 52, 255), (110, 120, 70, 255), (52, 60, 40, 255)]
    return greens[(x * 3 + y * 5 + (x * y) % 3) % 3]


png(os.path.join(HERE, "Plain.png"), lambda x, y: (58, 72, 110, 255))
png(os.path.join(HERE, "Camo.png"), camo)
