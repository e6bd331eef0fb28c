#!/usr/bin/env python3
"""Writes the settings popup's button pictures as PNG files beside this script: flat rounded panels, bright
for the chosen state and dim for the other, 96x48 pixels, RGBA. Run it again after changing a colour."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTH, HEIGHT, RADIUS = 96, 48, 10


def png(name, rgb):
    rows = []
    for y in range(HEIGHT):
        row = bytearray([0])
        for x in range(WIDTH):
            # Corners outside the rounding are transparent.
            cx = min(max(x, RADIUS), WIDTH - 1 - RADIUS)
            cy = min(max(y, RADIUS), HEIGHT - 1 - RADIUS)
            inside = (x - cx) ** 2 + (y - cy) ** 2 <= RADIUS**2
            row += bytes(rgb) + bytes([255 if inside else 0])
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    body = chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name + ".png"), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + body)


png("MusicOnEnabled", (70, 190, 90))
png("MusicOnDisabled", (60, 70, 80))
png("MusicOffEnabled", (200, 80, 70))
png("MusicOffDisabled", (60, 70, 80))
png("QualityEnabled", (240, 190, 60))
png("QualityDisabled", (60, 70, 80))
