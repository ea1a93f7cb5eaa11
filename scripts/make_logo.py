#!/usr/bin/env python3
"""Draws the stacked logo (the mark above the name) as pixel art and writes it
as an 8-bit RGBA PNG of 640 x 713 pixels, using only the standard library.

    python3 scripts/make_logo.py src/ui/brand/stacked-logo.png

The mark is three offset sheets (a sprite's layers), the front one carrying a
V; the name is set in a 5 x 7 pixel font of our own. Both are drawn on a grid
of whole cells, so the picture stays crisp when scaled down.

    python3 scripts/make_logo.py --icons DIR

writes the program's icon, the mark alone, as DIR/<n>.png for every size the
desktop asks for (ICON_SIZES): each is drawn anew on the largest whole cell
that fits its square, not scaled from another. The build runs this.
"""
import os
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
MARK = 15  # the mark's grid, in cells a side
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def canvas(w, h):
    return [[(0, 0, 0, 0)] * w for _ in range(h)]


def cell(px, cx, cy, size, x0, y0, colour):
    for y in range(y0 + cy * size, y0 + (cy + 1) * size):
        row = px[y]
        for x in range(x0 + cx * size, x0 + (cx + 1) * size):
            row[x] = colour


def draw_mark(px, mark_cell, mx, my):
    for sx, sy, fill, edge in SHEETS:
        for j in range(SHEET):
            for i in range(SHEET):
                border = i in (0, SHEET - 1) or j in (0, SHEET - 1)
                cell(px, sx + i, sy + j, mark_cell, mx, my, edge if border else fill)
    for j, line in enumerate(V_MARK):
        for i, ch in enumerate(line):
            if ch == "1":
                cell(px, 1 + i, 8 + j, mark_cell, mx, my, INK)


def png(px):
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", len(px[0]), len(px), 8, 6, 0, 0, 0))
    out += chunk(b"IDAT", zlib.compress(raw, 9))
    out += chunk(b"IEND", b"")
    return out


def icon(n):
    """The mark on an n x n square, on whole cells, centred."""
    px = canvas(n, n)
    mark_cell = max(1, n // MARK)
    at = (n - MARK * mark_cell) // 2
    draw_mark(px, mark_cell, at, at)
    return px


def icons(folder):
    os.makedirs(folder, exist_ok=True)
    for n in ICON_SIZES:
        with open(os.path.join(folder, f"{n}.png"), "wb") as f:
            f.write(png(icon(n)))


def main(path):
    px = canvas(W, H)
    mark_cell = 28
    mx, my = (W - MARK * mark_cell) // 2, 60
    draw_mark(px, mark_cell, mx, my)

    name_cell = 14
    width = len(NAME) * 5 + (len(NAME) - 1)
    nx, ny = (W - width * name_cell) // 2, my + 15 * mark_cell + 60
    for k, ch in enumerate(NAME):
        for j, line in enumerate(GLYPHS[ch]):
            for i, bit in enumerate(line):
                if bit == "1":
                    cell(px, k * 6 + i, j, name_cell, nx, ny, INK)

    with open(path, "wb") as f:
        f.write(png(px))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--icons":
        icons(sys.argv[2])
    else:
        main(sys.argv[1] if len(sys.argv) > 1 else "src/ui/brand/stacked-logo.png")
