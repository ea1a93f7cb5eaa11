// The STL bytes read back by a reader of the test's own, checked against
// hand-made columns and, over random documents, against a naive voxel
// model of the drawing: closed, consistently wound, outward, right volume.
#include "export/stl/stl.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "mesh/model.h"

namespace exporter::stl {
namespace {

using V = std::array<float, 3>;

// The whole file through a memory sink, each piece checked against the
// chunk limit.
std::vector<uint8_t> inMemory(const mesh::Columns& c, const mesh::Place& place) {
  std::vector<uint8_t> out;
  const base::Status st = Write(c, place, [&](std::span<const uint8_t> b) -> base::Status {
    EXPECT_LE(b.size(), kChunk);
    out.insert(out.end(), b.begin(), b.end());
    return {};
  });
  EXPECT_TRUE(st.has_value());
  return out;
}

struct triangle {
  V n, a, b, c;
  uint16_t attribute = 0;
};

struct stlFile {
  std::string header;  // the first 80 bytes
  uint32_t count = 0;
  std::vector<triangle> tris;
};

float f32(const uint8_t* p) {
  const uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

stlFile read(const std::vector<uint8_t>& b) {
  stlFile f;
  EXPECT_GE(b.size(), 84u);
  if (b.size() < 84) return f;
  f.header.assign(b.begin(), b.begin() + 80);
  f.count = uint32_t(b[80]) | uint32_t(b[81]) << 8 | uint32_t(b[82]) << 16 | uint32_t(b[83]) << 24;
  EXPECT_EQ(b.size(), 84 + 50 * size_t(f.count));
  for (size_t at = 84; at + 50 <= b.size(); at += 50) {
    triangle t;
    V* vs[4] = {&t.n, &t.a, &t.b, &t.c};
    for (int k = 0; k < 4; k++)
      for (int j = 0; j < 3; j++) (*vs[k])[size_t(j)] = f32(b.data() + at + size_t(12 * k + 4 * j));
    t.attribute = uint16_t(b[at + 48] | b[at + 49] << 8);
    f.tris.push_back(t);
  }
  return f;
}

// Per axis, the smallest and largest corner coordinate.
std::pair<V, V> extent(const stlFile& f) {
  V lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
  for (const triangle& t : f.tris)
    for (const V& p : {t.a, t.b, t.c})
      for (size_t k = 0; k < 3; k++) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
  return {lo, hi};
}

// Columns of w × h cells from per-cell span lists (ZMin, ZMax).
mesh::Columns columns(int w, int h, const std::vector<std::vector<std::pair<int, int>>>& cells) {
  std::vector<std::vector<mesh::Span>> lists;
  for (const auto& spans : cells) {
    lists.emplace_back();
    for (auto [lo, hi] : spans) lists.back().push_back({lo, hi, 0});
  }
  return mesh::ColumnsOf(w, h, lists);
}

TEST(STLWrite, HandMadeColumns) {
  using cells = std::vector<std::vector<std::pair<int, int>>>;
  struct testCase {
    const char* name;
    int w, h;
    cells spans;
    doc::Orientation orient;
    uint32_t tris;
    V size;  // extent of the solid per axis
  };
  const testCase cases[] = {
      {"one voxel", 1, 1, {{{0, 1}}}, doc::Orientation::Extruded, 12, {1, 1, 0.5f}},
      {"two cells side by side", 2, 1, {{{0, 1}}, {{0, 1}}}, doc::Orientation::Extruded, 20, {2, 1, 0.5f}},
      {"a four-slot column", 1, 1, {{{0, 4}}}, doc::Orientation::Extruded, 36, {1, 1, 2}},
      {"touching spans of two layers", 1, 1, {{{0, 2}, {2, 4}}}, doc::Orientation::Extruded, 36, {1, 1, 2}},
      {"a gap between two spans", 1, 1, {{{0, 1}, {2, 3}}}, doc::Orientation::Extruded, 24, {1, 1, 1.5f}},
      {"an empty cell beside a full one", 2, 1, {{}, {{0, 1}}}, doc::Orientation::Extruded, 12, {1, 1, 0.5f}},
      {"lying: depth becomes height", 1, 1, {{{0, 4}}}, doc::Orientation::Stacked, 36, {1, 2, 1}},
  };
  for (const testCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The scale is ignored (one cell is one millimetre); the pivot moves the
    // solid but does not change its size.
    const mesh::Place place{16, 0.5f, 3, 1, c.orient};
    const std::vector<uint8_t> bytes = inMemory(columns(c.w, c.h, c.spans), place);
    EXPECT_EQ(Triangles(columns(c.w, c.h, c.spans)), int64_t(c.tris));
    stlFile f = read(bytes);
    EXPECT_EQ(f.count, c.tris);
    EXPECT_EQ(bytes.size(), 84 + 50 * size_t(c.tris));
    EXPECT_EQ(f.header, std::string(kHeader) + std::string(50, '\0'));
    for (const triangle& t : f.tris) EXPECT_EQ(t.attribute, 0);
    auto [lo, hi] = extent(f);
    for (size_t k = 0; k < 3; k++) EXPECT_FLOAT_EQ(hi[k] - lo[k], c.size[k]) << "axis " << k;
  }
  // The sizes of the smallest files.
  EXPECT_EQ(inMemory(columns(1, 1, {{{0, 1}}}), {}).size(), 684u);
  EXPECT_EQ(inMemory(columns(1, 1, {{{0, 2}}}), {}).size(), 1084u);
  EXPECT_EQ(inMemory(columns(1, 1, {{{0, 4}}}), {}).size(), 1884u);
  EXPECT_EQ(inMemory(columns(2, 2, {{}, {}, {}, {}}), {}).size(), 84u);
}

TEST(STLWrite, PlacementMovesEveryCorner) {
  // Cell (1, 0) of a 2 × 1 canvas, slots 2..3; pivot (1, 1, 0.5): x from 0
  // to 1, y from 0 to 1 (rows grow downwards), z from 0.5 to 1.5.
  const mesh::Columns c = columns(2, 1, {{}, {{2, 4}}});
  auto [lo, hi] = extent(read(inMemory(c, {1, 1, 1, 0.5f, doc::Orientation::Extruded})));
  EXPECT_EQ(lo, (V{0, 0, 0.5f}));
  EXPECT_EQ(hi, (V{1, 1, 1.5f}));
  // Lying: (x, y, z) becomes (x, z, −y).
  std::tie(lo, hi) = extent(read(inMemory(c, {1, 1, 1, 0.5f, doc::Orientation::Stacked})));
  EXPECT_EQ(lo, (V{0, 0.5f, -1}));
  EXPECT_EQ(hi, (V{1, 1.5f, 0}));
}

TEST(STLNormal, UnitRightHandedOrZero) {
  const mesh::Vec3 n = normal({0, 0, 0}, {2, 0, 0}, {0, 3, 0});
  EXPECT_EQ(n.x, 0);
  EXPECT_EQ(n.y, 0);
  EXPECT_EQ(n.z, 1);
  const mesh::Vec3 z = normal({1, 1, 1}, {2, 2, 2}, {3, 3, 3});
  EXPECT_EQ(z.x, 0);
  EXPECT_EQ(z.y, 0);
  EXPECT_EQ(z.z, 0);
}

// The drawing as a set of filled slots, straight from its layers: every
// painted cell of a visible layer with some depth fills the slots
// 2·ZOffset − Depth ≤ z < 2·ZOffset + Depth.
std::set<std::tuple<int, int, int>> voxels(const doc::Document& d) {
  std::set<std::tuple<int, int, int>> out;
  for (const auto& l : d.Layers) {
    if (!l->Visible || l->Depth <= 0) continue;
    for (int y = 0; y < d.H; y++)
      for (int x = 0; x < d.W; x++)
        if (l->Pixels[size_t(x + y * d.W)].a != 0)
          for (int z = 2 * l->ZOffset - l->Depth; z < 2 * l->ZOffset + l->Depth; z++) out.insert({x, y, z});
  }
  return out;
}

std::unique_ptr<doc::Document> randomDoc(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto d = doc::New(pick(1, 12), pick(1, 12));
  const int layers = pick(1, 3);
  for (int k = 1; k < layers; k++) d->AddLayer("l", 1);
  for (auto& l : d->Layers) {
    l->Depth = pick(0, 4);
    l->ZOffset = pick(-2, 2);
    l->Visible = pick(0, 5) != 0;
    const int fill = pick(1, 9);
    for (doc::Color& c : l->Pixels)
      if (pick(0, 9) < fill) c = {200, 10, 10, 255};
  }
  d->Orientation = pick(0, 1) ? doc::Orientation::Stacked : doc::Orientation::Extruded;
  d->Pivot = doc::Pivot(pick(0, 2));
  return d;
}

TEST(STLWrite, RandomDrawingsGiveClosedOutwardSolids) {
  std::mt19937 rng(20261212);
  int solids = 0;
  for (int round = 0; round < 300; round++) {
    auto d = randomDoc(rng);
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << d->W << " x " << d->H);
    const mesh::Model m = mesh::Build(*d);
    ASSERT_TRUE(m.Columns);
    const std::set<std::tuple<int, int, int>> vox = voxels(*d);
    size_t exposed = 0;
    for (auto [x, y, z] : vox)
      for (auto [dx, dy, dz] : {std::array{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}})
        exposed += !vox.count({x + dx, y + dy, z + dz});
    const stlFile f = read(inMemory(*m.Columns, m.Place()));
    ASSERT_EQ(f.count, 2 * exposed);
    if (vox.empty()) continue;
    solids++;

    // Back from world space to slot space: undo the orientation, then the
    // pivot (one cell a unit, slots half a cell deep).
    const bool lying = d->Orientation == doc::Orientation::Stacked;
    auto filled = [&](V w) {
      const V c = lying ? V{w[0], -w[2], w[1]} : w;
      return vox.count({int(std::floor(c[0] + m.pivotX)), int(std::floor(m.pivotY - c[1])),
                        int(std::floor((c[2] + m.pivotZ) * 2))}) > 0;
    };
    std::map<std::pair<V, V>, int> edges;  // directed edge → uses
    double volume = 0;
    for (const triangle& t : f.tris) {
      for (auto [p, q] : {std::pair{t.a, t.b}, {t.b, t.c}, {t.c, t.a}}) edges[{p, q}]++;
      const double ax = t.a[0], ay = t.a[1], az = t.a[2], bx = t.b[0], by = t.b[1], bz = t.b[2], cx = t.c[0],
                   cy = t.c[1], cz = t.c[2];
      volume += (ax * (by * cz - bz * cy) - ay * (bx * cz - bz * cx) + az * (bx * cy - by * cx)) / 6;
      const double len = std::sqrt(t.n[0] * t.n[0] + t.n[1] * t.n[1] + t.n[2] * t.n[2]);
      ASSERT_NEAR(len, 1, 1e-6);
      // Just off the middle of the triangle: filled behind it, empty in front.
      V mid, in, out;
      for (size_t k = 0; k < 3; k++) {
        mid[k] = (t.a[k] + t.b[k] + t.c[k]) / 3;
        in[k] = mid[k] - 0.01f * t.n[k];
        out[k] = mid[k] + 0.01f * t.n[k];
      }
      ASSERT_TRUE(filled(in)) << "normal points into empty space";
      ASSERT_FALSE(filled(out)) << "normal points into the solid";
    }
    // Closed and consistently wound: every directed edge is matched by as
    // many uses the other way.
    for (const auto& [e, uses] : edges) {
      auto back = edges.find({e.second, e.first});
      ASSERT_TRUE(back != edges.end() && back->second == uses) << "open or flipped edge";
    }
    EXPECT_NEAR(volume, 0.5 * double(vox.size()), 1e-3 * double(vox.size()));
  }
  EXPECT_GT(solids, 200);
}

}  // namespace
}  // namespace exporter::stl
