// Rig groups, island poses and bones, posing points and the matrices.
#include <gtest/gtest.h>

#include <cmath>

#include "mesh/internal.h"
#include "mesh/model.h"

namespace mesh {
namespace {

// Each component is checked within 1e-5.
void expectNear(Vec3 got, Vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-5) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5) << what;
}

void expectMatNear(const Mat4& a, const Mat4& b, const char* what) {
  for (size_t i = 0; i < 16; i++) EXPECT_NEAR(a.M[i], b.M[i], 1e-5) << what << " element " << i;
}

TEST(Pose, PointsMoveInTheCanvasPlane) {
  // A translation of 16 canvas pixels comes out as 1 world unit, so pixels per unit is 16 here.
  Place p{16, 8, 16, 0, doc::Orientation::Extruded};  // 16 × 16, bottom centre
  expectNear(p.PoseWorld(doc::Xform{16, 0, 0, 0}, {0, 0, 0}), {1, 0, 0}, "offset");
  expectNear(p.PoseWorld(doc::Xform{0, 0, 90, 0}, {0, 0, 0}), {-1.5f, 0.5f, 0}, "quarter turn");
  // PoseWorld passes the depth through untouched.
  expectNear(p.PoseWorld(doc::Xform{0, 0, 90, 0}, {0, 0, 3}), {-1.5f, 0.5f, 3}, "depth kept");
  // The translation 5, 5 cancels in PoseWorldDir. Only the quarter turn and the fourth field act,
  // taking unit x to (0, −2, 0).
  expectNear(p.PoseWorldDir(doc::Xform{5, 5, 90, 2}, {1, 0, 0}), {0, -2, 0}, "direction");
  // A default Xform must give exactly the identity.
  expectMatNear(p.PoseMatrix(doc::Xform{}), Mat4::Identity(), "zero transform");
  expectNear(p.CanvasOrigin(), {p.X(0), p.Y(0), 0}, "canvas origin");

  Place s = p;
  // The stacked orientation sends the points through a different Upright and World, so the matrix
  // is checked against that path too.
  s.Orient = doc::Orientation::Stacked;
  // The pose matrix agrees with PoseWorld on any point.
  doc::Xform x{3, -2, 30, 1.5f};
  Mat4 m = s.PoseMatrix(x);
  // PoseWorld is affine here, so a matrix built from the posed unit axes and origin reproduces it
  // at any point.
  for (Vec3 w : {Vec3{0.3f, -0.2f, 0.7f}, Vec3{-1, 2, 0.5f}}) expectNear(m.Point(w), s.PoseWorld(x, w), "matrix");
  expectNear(s.CanvasOrigin(), s.World({s.X(0), s.Y(0), 0}), "stacked origin");
}

TEST(Mat4, InverseAndMul) {
  Mat4 m = Mat4::Identity();
  // The first three columns swap x and y with scales 2, −3 and 0.5. The fourth column adds the
  // translation (1, 2, 3).
  m.SetCol(0, {0, 2, 0});
  m.SetCol(1, {-3, 0, 0});
  m.SetCol(2, {0, 0, 0.5f});
  m.SetCol(3, {1, 2, 3});
  auto [inv, ok] = Mat4::Inverse(m);
  ASSERT_TRUE(ok);
  expectMatNear(Mat4::Mul(m, inv), Mat4::Identity(), "m × m⁻¹");
  expectMatNear(Mat4::Mul(inv, m), Mat4::Identity(), "m⁻¹ × m");
  // Mul applies its right side first.
  Mat4 t = Translation({1, 0, 0});
  // t moves the origin to (1, 0, 0) before m acts, which shows that t is applied first.
  expectNear(Mat4::Mul(m, t).Point({0, 0, 0}), m.Point({1, 0, 0}), "order");

  Mat4 flat = m;
  flat.SetCol(2, {0, 0, 0});
  auto [bad, ok2] = Mat4::Inverse(flat);
  EXPECT_FALSE(ok2);
  // A singular matrix reports false and hands back the identity.
  EXPECT_EQ(bad, Mat4::Identity());
  // A NaN entry must also count as not invertible.
  flat.SetCol(2, {0, 0, NAN});
  EXPECT_FALSE(Mat4::Inverse(flat).second);
}

TEST(Mat4, Decompose) {
  // A mirrored x column: negative x scale, proper rotation (here none).
  Mat4 m = Mat4::Identity();
  m.SetCol(0, {-2, 0, 0});
  m.SetCol(1, {0, 3, 0});
  m.SetCol(2, {0, 0, 4});
  m.SetCol(3, {5, 6, 7});
  TRS t = Decompose(m);
  EXPECT_EQ(t.T, (std::array<float, 3>{5, 6, 7}));
  EXPECT_EQ(t.S, (std::array<float, 3>{-2, 3, 4}));
  // The identity quaternion is written x, y, z, w with w last.
  EXPECT_EQ(t.R, (std::array<float, 4>{0, 0, 0, 1}));

  // Quarter turns about each axis take each branch of the conversion.
  const float h = std::sqrt(0.5f);
  struct testCase {
    Vec3 c0, c1, c2;
    std::array<float, 4> q;
  };
  const std::vector<testCase> cases = {
      {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, h, h}},    // +90° about z
      {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0, 0}},   // 180° about x
      {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0, 0}},   // 180° about y
      {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, 1, 0}},   // 180° about z
  };
  for (const testCase& c : cases) {
    std::array<float, 4> q = quatOf(c.c0, c.c1, c.c2);
    for (size_t i = 0; i < 4; i++) EXPECT_NEAR(q[i], c.q[i], 1e-6);
  }
  // A zero column keeps its unit axis.
  Mat4 z = Mat4::Identity();
  z.SetCol(1, {0, 0, 0});
  TRS tz = Decompose(z);
  // A zero column gives scale 0 on that axis but no rotation.
  EXPECT_EQ(tz.S, (std::array<float, 3>{1, 0, 1}));
  EXPECT_EQ(tz.R, (std::array<float, 4>{0, 0, 0, 1}));
}

// Three one-cell islands A (0, 0), B (2, 0) and C (4, 0) on one layer.
struct rigFixture {
  // The canvas is 5 by 1, one row, so a quad's X0 names its cell.
  std::unique_ptr<doc::Document> d = doc::New(5, 1);
  Model m;

  rigFixture() {
    // Columns 0, 2 and 4 are painted, and the empty cells between keep them apart.
    for (int x : {0, 2, 4}) d->Layers[0]->Pixels[size_t(x)] = {9, 9, 9, 255};
    m = Build(*d);
    // The islands are replaced by hand: island k holds cell 2k. attributeIslands then matches the
    // quads against these islands.
    m.Islands.clear();
    m.Islands.resize(3);
    const char* names[3] = {"A", "B", "C"};
    for (int k = 0; k < 3; k++) {
      m.Islands[size_t(k)].LayerID = d->Layers[0]->ID;
      m.Islands[size_t(k)].Layer = 0;
      m.Islands[size_t(k)].Name = names[k];
      m.Islands[size_t(k)].Cells = {2 * k};
    }
    attributeIslands(m, *d);
  }
  std::vector<int32_t> quadsAt(int x) const {
    std::vector<int32_t> out;
    for (size_t q = 0; q < m.Quads.size(); q++)
      if (m.Quads[q].X0 == x) out.push_back(int32_t(q));
    return out;
  }
};

// With no rig, the group, pose, bone and sheet results all fall back to defaults.
TEST(Rig, WithoutARigOneGroupHoldsEveryQuad) {
  rigFixture f;
  auto groups = f.m.RigGroups(*f.d);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].size(), f.m.Quads.size());
  EXPECT_EQ(f.m.IslandPoses(*f.d), std::vector<doc::Xform>(3));
  EXPECT_EQ(f.m.IslandBones(*f.d), std::vector<int>(3, 0));
  Sheet a = f.m.Sheet(), b = f.m.SheetPosed(*f.d);
  ASSERT_EQ(a.Faces.size(), b.Faces.size());
  for (size_t i = 0; i < a.Faces.size(); i++) EXPECT_EQ(a.Faces[i].Pos, b.Faces[i].Pos);

  auto parts = f.m.Parts(*f.d);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[1].Name, "B");
  // "base" is the name of the single layer that doc::New creates.
  EXPECT_EQ(parts[1].Layer, "base");
  EXPECT_EQ(parts[1].Cells, 1);
  EXPECT_EQ(parts[1].Quads, f.quadsAt(2));
}

TEST(Rig, FirstReferenceTakesTheIslandLastPartPosesIt) {
  rigFixture f;
  f.d->Rig = std::make_unique<doc::Rig>();
  doc::Rig& r = *f.d->Rig;
  const int layer = f.d->Layers[0]->ID;
  int bone = r.AddBone(0, "arm", doc::Xform{}, 4);
  r.AddPart("one", {{layer, 0}});
  // Part one claims A first, so part two gets only B in RigGroups. The poses and bones of both A
  // and B come from part two, the last to name them.
  r.AddPart("two", {{layer, 0}, {layer, 2}, {layer, 1}});  // A again, B, and a cell of no island
  ASSERT_TRUE(r.BindPart(2, bone));
  r.Bones[0].Pose = doc::Xform{3, 0, 0, 0};

  auto groups = f.m.RigGroups(*f.d);
  // There are two parts plus the leftover group, which ends up holding C.
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0], f.quadsAt(0));
  EXPECT_EQ(groups[1], f.quadsAt(2));
  EXPECT_EQ(groups[2], f.quadsAt(4));

  auto poses = f.m.IslandPoses(*f.d);
  ASSERT_EQ(poses.size(), 3u);
  EXPECT_EQ(poses[0], (doc::Xform{3, 0, 0, 1}));
  EXPECT_EQ(poses[1], poses[0]);
  EXPECT_TRUE(poses[2].IsIdentity());
  EXPECT_EQ(f.m.IslandBones(*f.d), (std::vector<int>{bone, bone, 0}));

  // The posed sheet moves A and B by three cells, not C; texels stay.
  Sheet rest = f.m.Sheet(), posed = f.m.SheetPosed(*f.d);
  // A pose of 3 canvas pixels moves the world position by 3 / pixelsPerUnit.
  const float step = 3 / f.m.pixelsPerUnit;
  for (size_t i = 0; i < rest.Faces.size(); i++) {
    // C's quads are the ones at X0 4, and they stay where they are.
    float dx = f.m.Quads[i].X0 == 4 ? 0 : step;
    for (size_t k = 0; k < 4; k++) EXPECT_NEAR(posed.Faces[i].Pos[k].x, rest.Faces[i].Pos[k].x + dx, 1e-5);
    EXPECT_EQ(posed.Faces[i].Tex, rest.Faces[i].Tex);
    expectNear(posed.Faces[i].N, rest.Faces[i].N, "normal");
  }
}

}  // namespace
}  // namespace mesh
