// Ray casting against the model.
#include <gtest/gtest.h>

#include <cmath>

#include "mesh/internal.h"
#include "mesh/model.h"

namespace mesh {
namespace {

// One world unit per cell, pivot top left: world x = column, y = −row.
std::unique_ptr<doc::Document> docAt(int w, int h) {
  auto d = doc::New(w, h);
  d->PixelsPerUnit = 1;
  d->Pivot = doc::Pivot::TopLeft;
  return d;
}

TEST(Pick, RayTriangleAndQuad) {
  const Vec3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
  auto [t, hit] = rayTriangle({0.2f, 0.2f, 5}, {0, 0, -1}, a, b, c);
  EXPECT_TRUE(hit);
  EXPECT_FLOAT_EQ(t, 5);
  EXPECT_TRUE(rayTriangle({0.2f, 0.2f, -5}, {0, 0, 1}, a, b, c).second) << "the back side is hit too";
  EXPECT_FALSE(rayTriangle({0.8f, 0.8f, 5}, {0, 0, -1}, a, b, c).second) << "outside";
  EXPECT_FALSE(rayTriangle({0.2f, 0.2f, 5}, {0, 0, 1}, a, b, c).second) << "behind the origin";
  EXPECT_FALSE(rayTriangle({0.2f, 0.2f, 5}, {1, 0, 0}, a, b, c).second) << "parallel";

  const std::array<Vec3, 4> quad{Vec3{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  auto [tq, hq] = RayQuad({0.9f, 0.9f, 2}, {0, 0, -1}, quad);
  EXPECT_TRUE(hq);
  EXPECT_FLOAT_EQ(tq, 2);
  auto [tm, hm] = RayQuad({2, 2, 2}, {0, 0, -1}, quad);
  EXPECT_FALSE(hm);
  EXPECT_TRUE(std::isinf(tm));
}

TEST(Pick, NearestFrontFacingQuad) {
  auto d = docAt(1, 1);
  d->Layers[0]->Pixels[0] = {1, 1, 1, 255};
  Model m = Build(*d);
  // Straight at the front: the front cap, cell (0, 0).
  auto [h, found] = m.Pick(nullptr, {0.5f, -0.5f, 10}, {0, 0, -1});
  ASSERT_TRUE(found);
  EXPECT_EQ(h.Face, Front);
  EXPECT_EQ(h.Quad, 0);
  EXPECT_FLOAT_EQ(h.Distance, 9);
  EXPECT_EQ(h.Point, (Vec3{0.5f, -0.5f, 1}));
  // Walls only: the ray runs edge-on along every wall, so nothing.
  auto [w, foundWall] = m.Pick(SideWalls, {0.5f, -0.5f, 10}, {0, 0, -1});
  EXPECT_FALSE(foundWall);
  EXPECT_TRUE(std::isinf(w.Distance));
  EXPECT_EQ(w.Quad, 0);
  // Grazing a wall's plane edge-on does not pick it.
  EXPECT_FALSE(m.Pick(SideWalls, {1, -0.5f, 10}, {0, 0, -1}).second);
  // Missing the model.
  EXPECT_FALSE(m.Pick(nullptr, {5, 5, 10}, {0, 0, -1}).second);
}

TEST(Pick, WallBehindTheFrontIsStillPickedByTheWallFilter) {
  // Cell 0 is a slab in front; cell 1 a slab further back, whose left wall
  // lies behind cell 0's front cap along the ray.
  auto d = docAt(2, 1);
  d->AddLayer("back", 2).ZOffset = -2;
  d->Layers[0]->Pixels[0] = {1, 1, 1, 255};
  d->Layers[1]->Pixels[1] = {2, 2, 2, 255};
  Model m = Build(*d);  // pivotZ = −1: cell 0 spans world z [0, 2], cell 1 [−2, 0]
  const Vec3 o{0.5f, -0.5f, 3}, dir{0.5f, 0, -4};
  auto [any, f1] = m.Pick(nullptr, o, dir);
  ASSERT_TRUE(f1);
  EXPECT_EQ(any.Face, Front);
  auto [wall, f2] = m.Pick(SideWalls, o, dir);
  ASSERT_TRUE(f2);
  EXPECT_EQ(wall.Face, Left);
  EXPECT_EQ(wall.Layer, 1);
  EXPECT_EQ(wall.X, 1);
  EXPECT_EQ(wall.Y, 0);
  EXPECT_NEAR(wall.Distance, 1, 1e-6);
}

TEST(Pick, CellOfAWallHitIsClampedIntoTheQuad) {
  auto d = docAt(6, 8);
  for (int y = 2; y <= 5; y++) d->Layers[0]->Pixels[size_t(3 + y * 6)] = {1, 1, 1, 255};
  Model m = Build(*d);
  auto [h, found] = m.Pick(SideWalls, {10, -5.99f, 0}, {-1, 0, 0});
  ASSERT_TRUE(found);
  EXPECT_EQ(h.Face, Right);
  EXPECT_EQ(h.X, 3);
  EXPECT_EQ(h.Y, 5);
  const Quad& q = m.Quads[size_t(h.Quad)];
  EXPECT_EQ(cellOf(m, q, {4, -6, 0}), (doc::Point{3, 5})) << "the bottom corner of the wall";
  EXPECT_EQ(cellOf(m, q, {4, -2, 0}), (doc::Point{3, 2}));
  Quad one = m.CellQuad(h.Quad, 3, 4);
  EXPECT_EQ(one, (Quad{Right, 0, 3, 4, 3, 4, q.ZMin, q.ZMax}));
}

TEST(Pick, EqualDistancesGoToTheEarlierQuad) {
  Model m;
  m.Quads = {{Front, 0, 0, 0, 0, 0, 2, 2}, {Front, 1, 0, 0, 0, 0, 2, 2}};
  auto [h, found] = m.Pick(nullptr, {0.5f, -0.5f, 5}, {0, 0, -1});
  ASSERT_TRUE(found);
  EXPECT_EQ(h.Quad, 0);
  EXPECT_EQ(h.Layer, 0);
}

}  // namespace
}  // namespace mesh
