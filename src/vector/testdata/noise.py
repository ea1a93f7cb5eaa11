#!/usr/bin/env python3
"""Writes noise.txt: golden values of the grain helpers, computed from their
formulas with every single-precision step rounded to float32 through struct.

Each line is: kind, inputs, result; floats are written as the hexadecimal bit
patterns of float32 so that the test compares exact bits.
  hash2 i j result
  noise x y result
  tooth x y result
  jitter x y i result
"""
import math
import struct


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def bits(v):
    return struct.unpack("<I", struct.pack("<f", v))[0]


M = 0xFFFFFFFF


def hash2(i, j):
    a = (i * 0x9E3779B1) & M
    a ^= a >> 15
    h = (a + j * 0x85EBCA77) & M
    h ^= h >> 13
    h = (h * 0xC2B2AE3D) & M
    h ^= h >> 16
    return f32(float(h & 0xFFFFFF) / 16777215.0)


def smooth(t):
    return f32(f32(t * t) * f32(3 - f32(2 * t)))


def lerp(a, b, t):
    return f32(a + f32(f32(b - a) * t))


def noise(x, y):
    fx, fy = math.floor(x), math.floor(y)
    ix, iy = fx & M, fy & M
    tx, ty = f32(x - fx), f32(y - fy)
    sx, sy = smooth(tx), smooth(ty)
    c00, c10 = hash2(ix, iy), hash2((ix + 1) & M, iy)
    c01, c11 = hash2(ix, (iy + 1) & M), hash2((ix + 1) & M, (iy + 1) & M)
    return lerp(lerp(c00, c10, sx), lerp(c01, c11, sx), sy)


S, C = f32(math.sin(0.41015237421866746)), f32(math.cos(0.41015237421866746))


def tooth(x, y):
    q = f32(0.45)
    u = f32(f32(f32(x * C) + f32(y * S)) / q)
    v = f32(f32(f32(y * C) - f32(x * S)) / q)
    u2 = f32(f32(u * f32(2.17)) + f32(11.3))
    v2 = f32(f32(v * f32(2.17)) - f32(7.9))
    t = f32(f32(f32(0.65) * noise(u, v)) + f32(f32(0.35) * noise(u2, v2)))
    return min(max(t, 0.0), 1.0)


def jitter(x, y, i):
    h = ((i * 0x85EBCA6B) & M) ^ ((bits(x) * 0x9E3779B1) & M) ^ ((bits(y) * 0x9E3779B9) & M)
    h ^= h >> 13
    h = (h * 0x5BD1E995) & M
    h ^= h >> 15
    return f32(f32((h & 0xFFFF) * 2.0**-15) - 1)


pts = [f32(v) for v in (0, 1, -1, 0.5, -0.5, 2.999999, 3, -3.25, 17.125, -1e-7, 123.456, -987.654, 65535.5, 1e7)]
pairs = [(pts[k], pts[(k * 5 + 3) % len(pts)]) for k in range(len(pts))] + [(-2, -2), (0.999999, -0.000001)]
pairs = [(f32(a), f32(b)) for a, b in pairs]
lines = []
for i, j in [(0, 0), (1, 0), (0, 1), (7, 19), (0xFFFFFFFF, 1), (123456789, 987654321), (0x80000000, 0xFFFFFFFE)]:
    lines.append("hash2 %d %d %08x" % (i, j, bits(hash2(i, j))))
for x, y in pairs:
    lines.append("noise %08x %08x %08x" % (bits(x), bits(y), bits(noise(x, y))))
for x, y in pairs:
    lines.append("tooth %08x %08x %08x" % (bits(x), bits(y), bits(tooth(x, y))))
for k, (x, y) in enumerate(pairs):
    lines.append("jitter %08x %08x %d %08x" % (bits(x), bits(y), k * 7 - 20, bits(jitter(x, y, k * 7 - 20))))
open(__file__.replace("noise.py", "noise.txt"), "w").write("\n".join(lines) + "\n")
