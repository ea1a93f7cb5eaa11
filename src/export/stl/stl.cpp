#include "export/stl/stl.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace exporter::stl {

namespace {

// The six faces of a slot in the order they are tested: +z, −z, +x, −x, −y
// (the row above), +y (the row below).
enum { kNear, kFar, kRight, kLeft, kUp, kDown };

// Corners a, b, c, d of each face, counter-clockwise seen from outside, as
// bits: 1 picks x1 over x0, 2 yB over yT, 4 z1 over z0.
constexpr uint8_t kCorner[6][4] = {
    {2 | 4, 1 | 2 | 4, 1 | 4, 4},  // +z: x0 yB z1, x1 yB z1, x1 yT z1, x0 yT z1
    {2, 0, 1, 1 | 2},              // −z: x0 yB z0, x0 yT z0, x1 yT z0, x1 yB z0
    {1 | 2, 1, 1 | 4, 1 | 2 | 4},  // +x: x1 yB z0, x1 yT z0, x1 yT z1, x1 yB z1
    {2, 2 | 4, 4, 0},              // −x: x0 yB z0, x0 yB z1, x0 yT z1, x0 yT z0
    {0, 4, 1 | 4, 1},              // −y: x0 yT z0, x0 yT z1, x1 yT z1, x1 yT z0
    {2, 1 | 2, 1 | 2 | 4, 2 | 4},  // +y: x0 yB z0, x1 yB z0, x1 yB z1, x0 yB z1
};

// A cell holding spans, with what its faces depend on: its side neighbours'
// spans in test order (none outside the grid), and whether each neighbour
// holds the same span list as the cell, and so covers every slot of it.
struct cell {
  int x = 0, y = 0;
  std::span<const mesh::Span> spans;
  std::span<const mesh::Span> side[4];
  bool covers[4] = {};

  // Spans are sorted and never overlap: only the touching neighbour span can
  // hold the slot just past either end of span s.
  bool below(size_t s) const { return s > 0 && spans[s - 1].ZMax == spans[s].ZMin; }
  bool above(size_t s) const { return s + 1 < spans.size() && spans[s + 1].ZMin == spans[s].ZMax; }
};

// Calls fn(cell) for every cell holding spans, rows from the top, cells from
// the left.
template <class F>
void eachCell(const mesh::Columns& c, F&& fn) {
  const bool classes = c.Class.size() == size_t(c.W) * size_t(c.H);
  cell v;
  for (v.y = 0; v.y < c.H; v.y++) {
    for (v.x = 0; v.x < c.W; v.x++) {
      const int i = v.x + v.y * c.W;
      v.spans = c.Spans(i);
      if (v.spans.empty()) continue;
      const int side[4] = {v.x + 1 < c.W ? i + 1 : -1, v.x > 0 ? i - 1 : -1, v.y > 0 ? i - c.W : -1,
                           v.y + 1 < c.H ? i + c.W : -1};
      for (int k = 0; k < 4; k++) {
        v.side[k] = side[k] < 0 ? std::span<const mesh::Span>{} : c.Spans(side[k]);
        v.covers[k] = side[k] >= 0 && classes && c.Class[size_t(i)] > 0 &&
                      c.Class[size_t(side[k])] == c.Class[size_t(i)];
      }
      fn(v);
    }
  }
}

// Calls face(x, y, z, k) for every face k of a filled slot (x, y, z) whose
// neighbour slot is empty, slots in file order: rows, cells, spans, depths.
template <class F>
void eachFace(const mesh::Columns& c, F&& face) {
  eachCell(c, [&](const cell& v) {
    size_t at[4] = {};
    for (size_t s = 0; s < v.spans.size(); s++) {
      const mesh::Span& sp = v.spans[s];
      const bool below = v.below(s), above = v.above(s);
      for (int32_t z = sp.ZMin; z < sp.ZMax; z++) {
        if (z + 1 == sp.ZMax && !above) face(v.x, v.y, z, kNear);
        if (z == sp.ZMin && !below) face(v.x, v.y, z, kFar);
        for (int k = 0; k < 4; k++) {
          if (v.covers[k]) continue;
          // z only grows within a cell, so each neighbour's spans are
          // walked once.
          const std::span<const mesh::Span> n = v.side[k];
          while (at[k] < n.size() && n[at[k]].ZMax <= z) at[k]++;
          if (at[k] >= n.size() || n[at[k]].ZMin > z) face(v.x, v.y, z, kRight + k);
        }
      }
    }
  });
}

inline uint8_t* put(uint8_t* p, float v) {
  const uint32_t u = std::bit_cast<uint32_t>(v);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &u, 4);
  } else {
    p[0] = uint8_t(u), p[1] = uint8_t(u >> 8), p[2] = uint8_t(u >> 16), p[3] = uint8_t(u >> 24);
  }
  return p + 4;
}

inline uint8_t* put(uint8_t* p, mesh::Vec3 v) { return put(put(put(p, v.x), v.y), v.z); }

}  // namespace

mesh::Vec3 normal(mesh::Vec3 a, mesh::Vec3 b, mesh::Vec3 c) {
  const mesh::Vec3 u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z};
  const mesh::Vec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
  const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (len == 0) return n;
  return {n.x / len, n.y / len, n.z / len};
}

int64_t Triangles(const mesh::Columns& c) {
  // Counted span by span rather than slot by slot, so that a slab of absurd
  // depth is measured (and refused) at once.
  int64_t faces = 0;
  eachCell(c, [&](const cell& v) {
    for (size_t s = 0; s < v.spans.size(); s++) {
      const mesh::Span& sp = v.spans[s];
      const int64_t len = int64_t(sp.ZMax) - sp.ZMin;
      if (len <= 0) continue;
      faces += !v.below(s) + !v.above(s);
      for (int k = 0; k < 4; k++) {
        if (v.covers[k]) continue;
        int64_t covered = 0;
        for (const mesh::Span& n : v.side[k])
          covered += std::max<int64_t>(0, int64_t(std::min(n.ZMax, sp.ZMax)) - std::max(n.ZMin, sp.ZMin));
        faces += len - covered;
      }
    }
  });
  return 2 * faces;
}

base::Status Write(const mesh::Columns& c, const mesh::Place& place, const Sink& sink) {
  mesh::Place pl = place;
  pl.PixelsPerUnit = 1;  // one cell is one millimetre
  const int64_t count = Triangles(c);
  // One buffer of whole records (a face is two), handed on whenever the
  // next face would not fit.
  constexpr size_t kFace = 2 * kRecordSize;
  std::vector<uint8_t> out(std::min<uint64_t>(FileSize(count), kChunk));
  std::memcpy(out.data(), kHeader.data(), kHeader.size());
  const uint32_t n32 = uint32_t(count);
  out[kHeaderSize] = uint8_t(n32), out[kHeaderSize + 1] = uint8_t(n32 >> 8);
  out[kHeaderSize + 2] = uint8_t(n32 >> 16), out[kHeaderSize + 3] = uint8_t(n32 >> 24);
  uint8_t* p = out.data() + kHeaderSize + 4;
  base::Status st;
  eachFace(c, [&](int x, int y, int32_t z, int k) {
    if (!st) return;
    if (size_t(out.data() + out.size() - p) < kFace) {
      st = sink(std::span<const uint8_t>(out.data(), size_t(p - out.data())));
      p = out.data();
      if (!st) return;
    }
    const float xs[2] = {pl.X(float(x)), pl.X(float(x + 1))};
    const float ys[2] = {pl.Y(float(y)), pl.Y(float(y + 1))};
    const float zs[2] = {pl.Z(float(z)), pl.Z(float(z + 1))};
    mesh::Vec3 q[4];
    for (int j = 0; j < 4; j++) {
      const uint8_t b = kCorner[k][j];
      q[j] = pl.World({xs[b & 1], ys[(b >> 1) & 1], zs[(b >> 2) & 1]});
    }
    for (const auto& [a, b, d] : {std::array{0, 1, 2}, std::array{0, 2, 3}}) {
      p = put(p, normal(q[a], q[b], q[d]));
      p = put(put(put(p, q[a]), q[b]), q[d]);
      p[0] = p[1] = 0;  // the attribute word
      p += 2;
    }
  });
  if (!st) return st;
  return sink(std::span<const uint8_t>(out.data(), size_t(p - out.data())));
}

}  // namespace exporter::stl
