#!/usr/bin/env python3
"""Draws Outbreak's launcher icon at every Android density: a blood-red disc with a dark rim, a
pale crosshair and a green zombie eye in its centre. Standard library only; anti-aliased by 4x4
supersampling. Usage: make_icons.py RES_DIR (writes RES_DIR/mipmap-*/ic_launcher.png)."""
import math
import os
import struct
import sys
import zlib

DENSITIES = {"mdpi": 48, "hdpi": 72, "xhdpi": 96, "xxhdpi": 144, "xxxhdpi": 192}
SAMPLES = 4


def colour_at(x, y):
    """RGBA at a point of the unit icon, x and y in [-1, 1]."""
    r = math.hypot(x, y)
    if r > 0.96:
        return (0, 0, 0, 0)
    if r > 0.86:
        return (40, 6, 6, 255)  # rim
    # Crosshair: a ring and four ticks that stop short of the centre.
    ring = abs(r - 0.58) < 0.045
    tick = (abs(x) < 0.04 and 0.22 < abs(y) < 0.8) or (abs(y) < 0.04 and 0.22 < abs(x) < 0.8)
    if ring or tick:
        return (236, 228, 210, 255)
    # The eye: a green iris with a slit pupil.
    if (x / 0.2) ** 2 + (y / 0.13) ** 2 < 1.0:
        return (20, 20, 10, 255) if abs(x) < 0.035 else (120, 210, 60, 255)
    shade = int(150 - 70 * r)  # darker toward the rim
    return (shade, 14, 18, 255)


def render(size):
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter: none
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = ((px + (sx + 0.5) / SAMPLES) / size) * 2 - 1
                    y = ((py + (sy + 0.5) / SAMPLES) / size) * 2 - 1
                    c = colour_at(x, y)
                    a = c[3]
                    for i in range(3):
                        acc[i] += c[i] * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            rgb = [int(acc[i] / acc[3]) if acc[3] else 0 for i in range(3)]
            row += bytes(rgb + [int(round(alpha))])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icons.py RES_DIR")
    for density, size in DENSITIES.items():
        folder = os.path.join(sys.argv[1], "mipmap-" + density)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "ic_launcher.png"), "wb") as f:
            f.write(png(size, render(size)))


if __name__ == "__main__":
    main()
