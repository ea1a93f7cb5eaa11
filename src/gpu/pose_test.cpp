// Brick and pose matrices, and picking through the camera (no GL).
#include "gpu/pose.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "mesh/model.h"
#include "rl/core/camera.h"
#include "rl/core/rmath.h"

namespace gpu {
namespace {

const doc::Orientation kOrients[] = {doc::Orientation::Extruded, doc::Orientation::Stacked};

// The world point of every cell corner goes back to that corner.
TEST(Pose, BrickMatrixInvertsThePlacement) {
  for (const doc::Orientation o : kOrients) {
    const mesh::Place pl{4, 3.5f, 6, 1.5f, o};
    const rl::Matrix b = brickMatrix(pl);
    for (int z = -2; z <= 2; ++z) {
      for (int y = 0; y <= 5; ++y) {
        for (int x = 0; x <= 7; ++x) {
          // Place.Z counts half cells; brick space whole cells.
          const rl::Vector3 w = pl.World({pl.X(float(x)), pl.Y(float(y)), pl.Z(float(2 * z))});
          const rl::Vector3 c = rl::Vector3Transform(w, b);
          EXPECT_NEAR(c.x, x, 1e-5f) << int(o);
          EXPECT_NEAR(c.y, y, 1e-5f) << int(o);
          EXPECT_NEAR(c.z, z, 1e-5f) << int(o);
        }
      }
    }
  }
}

// The matrix moves points exactly as the placement's own pose does.
TEST(Pose, PoseMatrixMovesLikeThePlacement) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> u(-1, 1);
  for (int i = 0; i < 200; ++i) {
    const mesh::Place pl{1 + 15 * (u(rng) + 1), 20 * u(rng), 20 * u(rng), 3 * u(rng), kOrients[i % 2]};
    const doc::Xform x{10 * u(rng), 10 * u(rng), 360 * u(rng), i % 5 == 0 ? 0 : 1 + u(rng)};
    const rl::Matrix m = PoseMatrix(pl, x);
    for (int k = 0; k < 5; ++k) {
      const rl::Vector3 p{3 * u(rng), 3 * u(rng), 3 * u(rng)};
      const rl::Vector3 want = pl.PoseWorld(x, p), got = rl::Vector3Transform(p, m);
      const std::string what = "case " + std::to_string(i);
      EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
      EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
      EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
    }
  }
}

TEST(Pose, QuarterTurnIsExactAndScaleZeroIsOne) {
  for (const doc::Orientation o : kOrients) {
    const mesh::Place pl{1, 0, 0, 0, o};
    const rl::Matrix q = PoseMatrix(pl, doc::Xform{0, 0, 90, 0});
    const rl::Vector3 want = pl.PoseWorld(doc::Xform{0, 0, 90, 0}, {1, 0, 0});
    const rl::Vector3 got = rl::Vector3Transform({1, 0, 0}, q);
    EXPECT_EQ(got, want) << "exact, no rounding";
    EXPECT_EQ(rl::MatrixToFloatV(PoseMatrix(pl, doc::Xform{2, 3, 30, 0})),
              rl::MatrixToFloatV(PoseMatrix(pl, doc::Xform{2, 3, 30, 1})));
    const auto id = rl::MatrixToFloatV(PoseMatrix(pl, doc::Xform{}));
    EXPECT_EQ(id, rl::MatrixToFloatV(rl::MatrixIdentity()));
  }
}

// Each painted cell's front-cap centre, projected by a camera and turned back
// into a ray through that exact point, picks that cell's front cap. A lone
// cell's centre lies on the diagonal its cap's two triangles share.
TEST(Pose, PickingThroughTheCamera) {
  auto d = doc::New(8, 6);
  d->PixelsPerUnit = 4;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      if ((x + y) % 3 != 0) d->Layers[0]->Pixels[size_t(x + y * 8)] = {200, 40, 90, 255};
    }
  }
  const mesh::Model m = mesh::Build(*d);
  const mesh::Place pl = m.Place();
  const rl::Vector3 centre = rl::Vector3Scale(rl::Vector3Add(m.Min, m.Max), 0.5f);
  const float angles[][2] = {{0, 0}, {30, 10}, {-45, -20}, {10, 45}, {-20, -50}, {50, 0}};
  for (const auto& a : angles) {
    const float yaw = a[0] * rl::DEG2RAD, pitch = a[1] * rl::DEG2RAD;
    for (const int projection : {rl::CAMERA_PERSPECTIVE, rl::CAMERA_ORTHOGRAPHIC}) {
      rl::Camera3D cam;
      cam.target = centre;
      cam.position = rl::Vector3Add(
          centre,
          rl::Vector3Scale({std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)}, 6));
      cam.fovy = projection == rl::CAMERA_PERSPECTIVE ? 45 : 4;
      cam.projection = projection;
      for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
          if ((x + y) % 3 == 0) continue;
          const float zFront = pl.Z(float(2 * d->Layers[0]->ZOffset + d->Layers[0]->Depth));
          const rl::Vector3 p = pl.World({pl.X(x + 0.5f), pl.Y(y + 0.5f), zFront});
          const rl::Vector2 s = rl::GetWorldToScreenEx(p, cam, 640, 480);
          const rl::Ray r = rl::GetScreenToWorldRayEx(s, cam, 640, 480);
          const auto [hit, found] = m.Pick(nullptr, r.position, r.direction);
          ASSERT_TRUE(found) << x << "," << y;
          EXPECT_EQ(hit.Face, mesh::Front) << a[0] << "/" << a[1] << " cell " << x << "," << y;
          EXPECT_EQ(hit.X, x) << a[0] << "/" << a[1];
          EXPECT_EQ(hit.Y, y) << a[0] << "/" << a[1];
        }
      }
    }
  }
}

}  // namespace
}  // namespace gpu
