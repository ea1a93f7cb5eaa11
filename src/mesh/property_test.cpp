// The built surface against a brute-force voxel model written here from the
// rules of the editor, sharing nothing with the builder: random documents,
// both build modes, both orientations.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "mesh/model.h"

namespace mesh {
namespace {

// (face, layer, x, y, z): one exposed unit face. Caps name their plane,
// walls the half-cell slice [z, z+1) they cover.
using unitFace = std::tuple<int, int, int, int, int>;

struct voxels {
  int w, h, zlo, zhi;
  std::vector<int> owner;  // layer per (x, y, z), −1 empty

  int at(int x, int y, int z) const {
    if (x < 0 || y < 0 || x >= w || y >= h || z < zlo || z >= zhi) return -1;
    return owner[size_t(((z - zlo) * h + y) * w + x)];
  }
};

voxels voxelise(const doc::Document& d, int mode) {
  voxels v{d.W, d.H, 0, 0, {}};
  bool solo = false;
  for (const auto& l : d.Layers) solo = solo || l->Solo;
  std::vector<int> built;
  for (size_t k = 0; k < d.Layers.size(); k++) {
    const doc::Layer& l = *d.Layers[k];
    bool on = mode == 1 ? l.Visible : solo ? l.Solo : l.Visible;
    if (on && l.Depth > 0) built.push_back(int(k));
  }
  v.zlo = -64, v.zhi = 64;
  v.owner.assign(size_t(v.w * v.h * (v.zhi - v.zlo)), -1);
  for (int z = v.zlo; z < v.zhi; z++)
    for (int y = 0; y < v.h; y++)
      for (int x = 0; x < v.w; x++) {
        int best = -1, bestFront = 0;
        for (int k : built) {
          const doc::Layer& l = *d.Layers[size_t(k)];
          int lo = 2 * l.ZOffset - l.Depth, hi = 2 * l.ZOffset + l.Depth;
          if (l.Pixels[size_t(x + y * v.w)].a == 0 || z < lo || z >= hi) continue;
          if (best < 0 || hi > bestFront || (hi == bestFront && k > best)) best = k, bestFront = hi;
        }
        v.owner[size_t(((z - v.zlo) * v.h + y) * v.w + x)] = best;
      }
  return v;
}

std::multiset<unitFace> exposed(const voxels& v) {
  std::multiset<unitFace> out;
  for (int z = v.zlo; z < v.zhi; z++)
    for (int y = 0; y < v.h; y++)
      for (int x = 0; x < v.w; x++) {
        int L = v.at(x, y, z);
        if (L < 0) continue;
        if (v.at(x, y, z + 1) < 0) out.insert({0, L, x, y, z + 1});
        if (v.at(x, y, z - 1) < 0) out.insert({1, L, x, y, z});
        if (v.at(x + 1, y, z) < 0) out.insert({2, L, x, y, z});
        if (v.at(x - 1, y, z) < 0) out.insert({3, L, x, y, z});
        if (v.at(x, y - 1, z) < 0) out.insert({4, L, x, y, z});
        if (v.at(x, y + 1, z) < 0) out.insert({5, L, x, y, z});
      }
  return out;
}

std::multiset<unitFace> covered(const std::vector<Quad>& quads) {
  std::multiset<unitFace> out;
  for (const Quad& q : quads)
    for (int y = q.Y0; y <= q.Y1; y++)
      for (int x = q.X0; x <= q.X1; x++) {
        if (q.Face <= 1) {
          out.insert({q.Face, q.Layer, x, y, q.ZMin});
          continue;
        }
        for (int z = q.ZMin; z < q.ZMax; z++) out.insert({q.Face, q.Layer, x, y, z});
      }
  return out;
}

std::unique_ptr<doc::Document> randomDoc(std::mt19937& rng, int maxLayers = 4, int maxSide = 16) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int w = pick(1, maxSide), h = pick(1, maxSide), layers = pick(1, maxLayers);
  auto d = doc::New(w, h);
  for (int k = 1; k < layers; k++) d->AddLayer("l", 2);
  int fill = pick(1, 9);  // density in tenths
  for (auto& l : d->Layers) {
    l->Depth = pick(0, 4) == 0 ? 0 : pick(1, 4);
    l->ZOffset = pick(-3, 3);
    l->Visible = pick(0, 4) != 0;
    l->Solo = pick(0, 5) == 0;
    for (auto& c : l->Pixels)
      if (pick(0, 9) < fill) c = doc::Color{uint8_t(pick(0, 255)), 9, 9, uint8_t(pick(1, 255))};
  }
  d->Orientation = pick(0, 1) ? doc::Orientation::Stacked : doc::Orientation::Extruded;
  d->Pivot = doc::Pivot(pick(0, 2));
  const float ppus[] = {1, 2, 16, 0.5f};
  d->PixelsPerUnit = ppus[pick(0, 3)];
  return d;
}

TEST(Property, QuadsCoverExactlyTheExposedFacesOfTheVoxels) {
  for (int seed = 1; seed <= 300; seed++) {
    std::mt19937 rng{uint32_t(seed)};
    // A few documents with more layers than the builder resolves by table
    // (above 10) or by combination at all (above 64).
    auto d = seed <= 290 ? randomDoc(rng) : randomDoc(rng, seed % 2 ? 80 : 16, 6);
    const int mode = seed % 2;
    Model m = BuildReusing(*d, nullptr, doc::Rect{}, mode);
    voxels v = voxelise(*d, mode);

    std::multiset<unitFace> got = covered(m.Quads), want = exposed(v);
    ASSERT_EQ(got, want) << "seed " << seed;
    ASSERT_EQ(std::set<unitFace>(got.begin(), got.end()).size(), got.size()) << "a face twice, seed " << seed;
    // Caps come first, walls after.
    size_t firstWall = 0;
    while (firstWall < m.Quads.size() && m.Quads[firstWall].Face <= 1) firstWall++;
    for (size_t q = firstWall; q < m.Quads.size(); q++) ASSERT_GE(m.Quads[q].Face, 2) << "seed " << seed;

    // The soup: outward winding, and its volume by the divergence theorem.
    std::vector<float> pos, nor, uv;
    m.SoupInto(nullptr, pos, nor, uv);
    ASSERT_EQ(pos.size(), m.Quads.size() * 18);
    double vol = 0;
    for (size_t t = 0; t < pos.size(); t += 9) {
      double p[3][3];
      for (int k = 0; k < 3; k++)
        for (int c = 0; c < 3; c++) p[k][c] = pos[t + size_t(3 * k + c)];
      double e1[3], e2[3], n[3];
      for (int c = 0; c < 3; c++) e1[c] = p[1][c] - p[0][c], e2[c] = p[2][c] - p[0][c];
      n[0] = e1[1] * e2[2] - e1[2] * e2[1];
      n[1] = e1[2] * e2[0] - e1[0] * e2[2];
      n[2] = e1[0] * e2[1] - e1[1] * e2[0];
      double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      ASSERT_GT(len, 0) << "seed " << seed;
      double dot = (n[0] * nor[t] + n[1] * nor[t + 1] + n[2] * nor[t + 2]) / len;
      ASSERT_GT(dot, 0.999) << "triangle " << t / 9 << " winds inward, seed " << seed;
      vol += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
              p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) /
             6;
    }
    int64_t cells = 0;
    for (int o : v.owner) cells += o >= 0;
    const double u = 1.0 / m.pixelsPerUnit;
    const double want3 = double(cells) * u * u * u * 0.5;
    ASSERT_NEAR(vol, want3, 1e-4 * std::max(1.0, want3)) << "seed " << seed;

    // The outward side of every face is empty and its normal is the face's.
    for (size_t q = 0; q < m.Quads.size(); q++) {
      Vec3 want = m.Place().World(FaceNormal(m.Quads[q].Face));
      ASSERT_EQ((Vec3{nor[q * 18], nor[q * 18 + 1], nor[q * 18 + 2]}), want);
    }

    // The bounds hold every corner and are reached.
    if (!m.Quads.empty()) {
      float lo[3] = {pos[0], pos[1], pos[2]}, hi[3] = {pos[0], pos[1], pos[2]};
      for (size_t k = 0; k < pos.size(); k++) {
        lo[k % 3] = std::min(lo[k % 3], pos[k]);
        hi[k % 3] = std::max(hi[k % 3], pos[k]);
      }
      EXPECT_EQ(m.Min, (Vec3{lo[0], lo[1], lo[2]})) << "seed " << seed;
      EXPECT_EQ(m.Max, (Vec3{hi[0], hi[1], hi[2]})) << "seed " << seed;
    }

    // Every quad lies wholly in the island it is attributed to.
    ASSERT_EQ(m.QuadIsland.size(), m.Quads.size());
    for (size_t q = 0; q < m.Quads.size(); q++) {
      const Quad& Q = m.Quads[q];
      const int32_t k = m.QuadIsland[q];
      ASSERT_GE(k, 0) << "seed " << seed;
      const doc::Island& is = m.Islands[size_t(k)];
      ASSERT_EQ(is.LayerID, d->Layers[size_t(Q.Layer)]->ID);
      for (int y = Q.Y0; y <= Q.Y1; y++)
        for (int x = Q.X0; x <= Q.X1; x++) ASSERT_TRUE(is.Has(x + y * d->W)) << "seed " << seed << " quad " << q;
    }

    // Columns agree with the voxels slice by slice.
    for (int y = 0; y < d->H; y++)
      for (int x = 0; x < d->W; x++)
        for (int z = v.zlo; z < v.zhi; z++) ASSERT_EQ(m.Columns->Occupied(x, y, z), v.at(x, y, z) >= 0);
  }
}

// Greedy caps: a cap's first row cannot run further right, because the next
// cell is either off its plane or taken by an earlier rectangle.
TEST(Property, CapsRunAsFarRightAsTheyCan) {
  for (int seed = 1000; seed < 1100; seed++) {
    std::mt19937 rng{uint32_t(seed)};
    auto d = randomDoc(rng);
    Model m = Build(*d);
    std::map<std::tuple<int, int, int>, std::vector<int>> planes;  // quad index per cell, −1 none
    for (size_t k = 0; k < m.Quads.size(); k++) {
      const Quad& q = m.Quads[k];
      if (q.Face > 1) continue;
      auto& g = planes[{q.Face, q.Layer, q.ZMin}];
      g.resize(size_t(d->W * d->H), -1);
      for (int y = q.Y0; y <= q.Y1; y++)
        for (int x = q.X0; x <= q.X1; x++) g[size_t(x + y * d->W)] = int(k);
    }
    for (size_t k = 0; k < m.Quads.size(); k++) {
      const Quad& q = m.Quads[k];
      if (q.Face > 1 || q.X1 + 1 >= d->W) continue;
      int next = planes[{q.Face, q.Layer, q.ZMin}][size_t(q.X1 + 1 + q.Y0 * d->W)];
      EXPECT_LT(next, int(k)) << "seed " << seed << " quad " << k;
    }
  }
}

}  // namespace
}  // namespace mesh
