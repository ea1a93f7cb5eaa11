#!/usr/bin/env python3
"""Reference draws of the generators' random source, in plain Python big
integers, for the generate tests to compare against.

PCG with a 128-bit LCG state and the DXSM output; a seed s starts the state
at hi = s, lo = s ^ 0x9e3779b97f4a7c15. Prints, for each seed, one line:
  seed u1..u5 f1 f2 f3 below8 below10 below(2^63+1)
(all numbers decimal; the floats as their numerator over 2^24). Each group
starts from a fresh source.

With the argument "scatter" it prints instead the sideways push of sown
points (one line per point and direction):
  px py dx dy scatter qx qy
where the segment runs from (0, 0) to (dx, dy), the source is seeded from
the point (hi = px as unsigned 64-bit ^ 0x9e3779b97f4a7c15, lo = py as
unsigned 64-bit + 0x85ebca6b), and every step is taken in float32.
"""
import math
import struct
import sys

M64 = (1 << 64) - 1
M128 = (1 << 128) - 1
MUL = 0x2360ed051fc65da44385df649fccf645
INC = 0x5851f42d4c957f2d14057b7ef767814f


class PCG:
    def __init__(self, hi, lo):
        self.state = (hi << 64) | lo

    def uint64(self):
        self.state = (self.state * MUL + INC) & M128
        hi, lo = self.state >> 64, self.state & M64
        hi ^= hi >> 32
        hi = (hi * 0xda942042e4dd58b5) & M64
        hi ^= hi >> 48
        hi = (hi * (lo | 1)) & M64
        return hi

    def float_num(self):
        return (self.uint64() >> 32) & 0xFFFFFF

    def below(self, n):
        if n & (n - 1) == 0:
            return self.uint64() & (n - 1)
        p = self.uint64() * n
        if p & M64 < n:
            thresh = ((1 << 64) - n) % n
            while p & M64 < thresh:
                p = self.uint64() * n
        return p >> 64


def seeded(s):
    return PCG(s, s ^ 0x9e3779b97f4a7c15)


def main():
    first = PCG(1, 2).uint64()
    assert first == 0xc4f5a58656eef510, hex(first)
    for s in (0, 1, M64):
        out = [s]
        g = seeded(s)
        out += [g.uint64() for _ in range(5)]
        g = seeded(s)
        out += [g.float_num() for _ in range(3)]
        for n in (8, 10, (1 << 63) + 1):
            out.append(seeded(s).below(n))
        print(" ".join(str(v) for v in out))
    # Many draws below 2^63 + 1 from one source: about half are rejected.
    g = seeded(7)
    print("many", " ".join(str(g.below((1 << 63) + 1)) for _ in range(8)))


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def round_away(v):
    return int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1)


def scatter_point(px, py, dx, dy, scatter):
    fx, fy = f32(dx), f32(dy)
    length = f32(math.hypot(fx, fy))
    nx, ny = f32(-fy / length), f32(fx / length)
    g = PCG((px & M64) ^ 0x9e3779b97f4a7c15, ((py & M64) + 0x85ebca6b) & M64)
    u = f32(((g.uint64() >> 32) & 0xFFFFFF) / float(1 << 24))
    offset = f32(f32(2 * u - 1) * scatter)
    return px + round_away(f32(nx * offset)), py + round_away(f32(ny * offset))


def scatter_table():
    points = [(0, 0), (1, 0), (0, 1), (-1, -1), (5, 9), (17, 3), (31, 31), (-7, 12), (100, -250), (255, 255),
              (-4096, 77), (12, -12), (2, 200), (63, 64), (1000, 1000), (-1, 0), (0, -1), (40, 8), (9, 40),
              (-123456, 654321)]
    directions = [(1, 0), (0, -1), (3, 4), (-5, 12)]
    for i, (px, py) in enumerate(points):
        for dx, dy in directions:
            scatter = 4.0 if i % 2 == 0 else 7.5
            qx, qy = scatter_point(px, py, dx, dy, scatter)
            print(px, py, dx, dy, scatter, qx, qy)


if __name__ == "__main__":
    if sys.argv[1:] == ["scatter"]:
        scatter_table()
    else:
        main()
