// Corners, the triangle soup and the export texture sheet.
#include <gtest/gtest.h>

#include "mesh/model.h"

namespace mesh {
namespace {

// Compares each component within 1e-6 and labels any failure with what.
void expectNear(Vec3 got, Vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-6) << what;
  EXPECT_NEAR(got.y, want.y, 1e-6) << what;
  EXPECT_NEAR(got.z, want.z, 1e-6) << what;
}

// One opaque red pixel at 16 pixels per unit with a centred pivot, so the cell spans ±1/32 in x
// and y.
std::unique_ptr<doc::Document> oneCell() {
  auto d = doc::New(1, 1);
  d->Layers[0]->Pixels[0] = {255, 0, 0, 255};
  d->PixelsPerUnit = 16;
  d->Pivot = doc::Pivot::Centre;
  return d;
}

TEST(Corners, FrontCapOfOneCell) {
  auto d = oneCell();
  Model m = Build(*d);
  // One cell gives six quads, and index 0 is the front cap.
  ASSERT_EQ(m.Quads.size(), 6u);
  Corners c = m.Corners(m.Quads[0]);
  const float h = 1.0f / 32, z = 1.0f / 16;
  expectNear(c.P[0], {-h, -h, z}, "corner 0");
  expectNear(c.P[1], {h, -h, z}, "corner 1");
  expectNear(c.P[2], {h, h, z}, "corner 2");
  expectNear(c.P[3], {-h, h, z}, "corner 3");
  EXPECT_EQ(c.N, (Vec3{0, 0, 1}));
  // The cap samples the whole front texel; the atlas is 1 × 2.
  EXPECT_EQ(c.UV[0], (std::array<float, 2>{0, 0.5f}));
  EXPECT_EQ(c.UV[2], (std::array<float, 2>{1, 0}));

  // Stacked orientation turns the normal to +y, and each corner's z becomes minus its flat y.
  d->Orientation = doc::Orientation::Stacked;
  Model s = Build(*d);
  Corners t = s.Corners(s.Quads[0]);
  EXPECT_EQ(t.N, (Vec3{0, 1, 0}));
  for (int k = 0; k < 4; k++) EXPECT_FLOAT_EQ(t.P[size_t(k)].z, -c.P[size_t(k)].y) << k;
}

TEST(Corners, WallsSampleTheSideBand) {
  auto d = oneCell();
  Model m = Build(*d);
  // Right wall: the texel centre across, the side band's rows along.
  Corners r = m.Corners(m.Quads[2]);
  // With the 1 × 2 atlas, uc is the centre of column 0 (0.5) and the side band spans v 0.5 to 1,
  // so corner 0 sits at the band's bottom.
  EXPECT_EQ(r.UV[0], (std::array<float, 2>{0.5f, 1}));
  EXPECT_EQ(r.UV[1], (std::array<float, 2>{0.5f, 0.5f}));
  // Top wall: the side row's texel centre.
  Corners t = m.Corners(m.Quads[4]);
  // The centre of side row 0 is 0.75, midway between 0.5 and 1.
  EXPECT_EQ(t.UV[0], (std::array<float, 2>{0, 0.75f}));
  EXPECT_EQ(t.UV[2], (std::array<float, 2>{1, 0.75f}));
}

TEST(Soup, ListsAndStorageReuse) {
  auto d = oneCell();
  Model m = Build(*d);
  std::vector<float> p, n, uv;
  const std::vector<int32_t> none;
  // An empty list yields empty arrays, and no list yields all six quads.
  m.SoupInto(&none, p, n, uv);
  EXPECT_TRUE(p.empty() && n.empty() && uv.empty());
  m.SoupInto(nullptr, p, n, uv);
  EXPECT_EQ(p.size(), 6u * 18);
  EXPECT_EQ(n.size(), 6u * 18);
  EXPECT_EQ(uv.size(), 6u * 12);
  // Growing from empty to the exact size left the capacity equal to the size, so the shorter call
  // below fits without reallocating.
  EXPECT_EQ(p.capacity(), 6u * 18);
  const float* kept = p.data();
  const std::vector<int32_t> two = {4, 1};
  m.SoupInto(&two, p, n, uv);
  // The same buffer survives, and the list's order is kept, so quad 4 comes before quad 1.
  EXPECT_EQ(p.data(), kept);
  ASSERT_EQ(p.size(), 2u * 18);
  // Vertices 0, 1, 2, 0, 2, 3 of the top wall come first.
  Corners top = m.Corners(m.Quads[4]);
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int v = 0; v < 6; v++) {
    EXPECT_EQ((Vec3{p[size_t(3 * v)], p[size_t(3 * v + 1)], p[size_t(3 * v + 2)]}), top.P[size_t(order[v])]);
    EXPECT_EQ((Vec3{n[size_t(3 * v)], n[size_t(3 * v + 1)], n[size_t(3 * v + 2)]}), top.N);
  }
}

TEST(Sheet, GridSizes) {
  struct testCase {
    int layers, cw, ch;
    std::array<int, 3> want;  // cols, width, height
  };
  // For {1, 4, 64}, 1 and 2 columns give sheets taller than wide, and 4 columns reach 4 * layers,
  // so the one-row fallback is max(16, 64) wide.
  const std::vector<testCase> cases = {
      {1, 16, 16, {2, 32, 16}},
      {3, 16, 16, {4, 64, 32}},
      {1, 4, 64, {4, 64, 64}},  // tall canvases end one block high
      {0, 8, 8, {1, 8, 8}},
  };
  for (const testCase& c : cases)
    EXPECT_EQ(sheetGrid(c.layers, c.cw, c.ch), c.want) << c.layers << " layers " << c.cw << "x" << c.ch;
  // nextPow2 never returns less than 1.
  EXPECT_EQ(nextPow2(0), 1);
  EXPECT_EQ(nextPow2(5), 8);
}

TEST(Sheet, BlocksFacesAndGeometry) {
  // Three layers of 16 × 16 make six blocks, laid out 4 × 2 as a 64 × 32 sheet.
  auto d = doc::New(16, 16);
  d->AddLayer("b", 2);
  d->AddLayer("c", 2);
  d->Layers[2]->Pixels[17] = {1, 2, 3, 255};  // cell (1, 1) of layer 2
  Model m = Build(*d);
  Sheet s = m.Sheet();
  EXPECT_EQ(s.W, 64);
  EXPECT_EQ(s.H, 32);
  EXPECT_EQ(s.cols, 4);
  ASSERT_EQ(s.Faces.size(), m.Quads.size());
  // Block 4 (layer 2's front band) is at (0, 16), block 5 at (16, 16).
  auto px = [&](int x, int y) {
    const uint8_t* p = s.Img.data.data() + (size_t(y) * size_t(s.W) + size_t(x)) * 4;
    return doc::Color{p[0], p[1], p[2], p[3]};
  };
  // Layer 2's pixel appears in its front block at its own offset (1, 1). The side block 5 is
  // checked at the same offset.
  EXPECT_EQ(px(1, 17), (doc::Color{1, 2, 3, 255}));
  EXPECT_EQ(px(17, 17), (doc::Color{0, 1, 1, 255}));
  // Only layer 2 has pixels, so every quad's texels lie in the second row of blocks: caps in block
  // 4 (x 0 to 16) and walls in block 5 (x 16 to 32).
  for (size_t i = 0; i < m.Quads.size(); i++) {
    const Quad& q = m.Quads[i];
    int ox = IsCap(q.Face) ? 0 : 16;
    for (const auto& t : s.Faces[i].Tex) {
      EXPECT_GE(t[0], ox);
      EXPECT_LE(t[0], ox + 16);
      EXPECT_GE(t[1], 16);
      EXPECT_LE(t[1], 32);
    }
  }
  // The front cap: texels (1, 2) (2, 2) (2, 1) (1, 1) of block 4.
  EXPECT_EQ(s.Faces[0].Tex, (std::array<std::array<int, 2>, 4>{{{1, 18}, {2, 18}, {2, 17}, {1, 17}}}));
  // (32, 16) on a 64 × 32 sheet maps to half of each dimension.
  EXPECT_EQ(s.UV({32, 16}), (std::array<float, 2>{0.5f, 0.5f}));

  const std::vector<int32_t> pick = {2, 0};
  // Two picked faces give eight vertices: 24 position floats, 16 UV floats, and indices starting
  // at 4 for the second face. Position 12 is the first vertex of the second pick, face 0.
  Geometry g = s.Geometry(&pick);
  EXPECT_EQ(g.Positions.size(), 24u);
  EXPECT_EQ(g.UVs.size(), 16u);
  EXPECT_EQ(g.Indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
  EXPECT_EQ(g.Positions[12], s.Faces[0].Pos[0].x);
  EXPECT_EQ(s.Geometry(nullptr).Indices.size(), 6 * s.Faces.size());
}

}  // namespace
}  // namespace mesh
