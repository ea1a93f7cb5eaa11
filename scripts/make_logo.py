#!/usr/bin/env python3
"""Draws the stacked logo (the mark above the name) as pixel art and writes it
as an 8-bit RGBA PNG of 640 x 713 pixels, using only the standard library.

    python3 scripts/make_logo.py src/ui/brand/stacked-logo.png

The mark is three offset sheets (a sprite's layers), the front one carrying a
V; the name is set in a 5 x 7 pixel font of our own. Both are drawn on a grid
of whole cells, so the picture stays crisp when scaled down.
"""
import struct
import sys
import zlib

W, H = 640, 713

SHEETS = [  # (cell x, cell y, fill, edge), back to front, on a 15 x 15 grid
    (6, 0, (59, 130, 246, 255), (30, 64, 175, 255)),
    (3, 3, (139, 92, 246, 255), (76, 29, 149, 255)),
    (0, 6, (236, 72, 153, 255), (131, 24, 67, 255)),
]
SHEET = 9
V_MARK = ["1.....1", "1.....1", ".1...1.", ".1...1.", "..1.1..", "...1..."]
INK = (245, 245, 240, 255)

GLYPHS = {
    "V": ["1...1", "1...1", "1...1", "1...1", "1...1", ".1.1.", "..1.."],
    "o": [".....", ".....", ".111.", "1...1", "1...1", "1...1", ".111."],
    "r": [".....", ".....", "1.11.", "11..1", "1....", "1....", "1...."],
    "l": [".11..", "..1..", "..1..", "..1..", "..1..", "..1..", ".111."],
    "i": ["..1..", ".....", ".11..", "..1..", "..1..", "..1..", ".111."],
    "e": [".....", ".....", ".111.", "1...1", "11111", "1....", ".1111"],
}
NAME = "Vorlie"


def main(path):
    px = [[(0, 0, 0, 0)] * W for _ in range(H)]

    def cell(cx, cy, size, x0, y0, colour):
        for y in range(y0 + cy * size, y0 + (cy + 1) * size):
            row = px[y]
            for x in range(x0 + cx * size, x0 + (cx + 1) * size):
                row[x] = colour

    mark_cell = 28
    mx, my = (W - 15 * mark_cell) // 2, 60
    for sx, sy, fill, edge in SHEETS:
        for j in range(SHEET):
            for i in range(SHEET):
                border = i in (0, SHEET - 1) or j in (0, SHEET - 1)
                cell(sx + i, sy + j, mark_cell, mx, my, edge if border else fill)
    for j, line in enumerate(V_MARK):
        for i, ch in enumerate(line):
            if ch == "1":
                cell(1 + i, 8 + j, mark_cell, mx, my, INK)

    name_cell = 14
    width = len(NAME) * 5 + (len(NAME) - 1)
    nx, ny = (W - width * name_cell) // 2, my + 15 * mark_cell + 60
    for k, ch in enumerate(NAME):
        for j, line in enumerate(GLYPHS[ch]):
            for i, bit in enumerate(line):
                if bit == "1":
                    cell(k * 6 + i, j, name_cell, nx, ny, INK)

    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "src/ui/brand/stacked-logo.png")
