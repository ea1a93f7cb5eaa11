#include "rl/core/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "rl/core/rmath.h"

namespace rl {
namespace {

Vector3 At(const Ray& r, float t) { return Vector3Add(r.position, Vector3Scale(r.direction, t)); }

// Random cameras of both projections looking at random targets, with up never
// along the view: a point on the ray under a pixel projects back to that pixel.
// Points between half and twice the camera distance: a float world point
// nearer the eye than that cannot hold its direction to 0.01 px.
TEST(CameraTest, RaysAndProjectionAreInverse) {
  std::mt19937 rng(20261212);
  std::uniform_real_distribution<float> unit(-1, 1), fov(20, 90), dist(0.35f, 300), size(0, 1);
  for (int iter = 0; iter < 400; ++iter) {
    Camera3D cam;
    cam.projection = iter % 2 ? CAMERA_ORTHOGRAPHIC : CAMERA_PERSPECTIVE;
    cam.target = {unit(rng) * 2, unit(rng) * 2, unit(rng) * 2};
    Vector3 view = Vector3Normalize({unit(rng), unit(rng), unit(rng)});
    if (Vector3Length(view) < 0.5f) view = {0, 0, 1};
    const float d = dist(rng);
    cam.position = Vector3Add(cam.target, Vector3Scale(view, d));
    Vector3 up;
    do {
      up = Vector3Normalize({unit(rng), unit(rng), unit(rng)});
    } while (std::fabs(Vector3DotProduct(up, view)) > 0.9f || Vector3Length(up) < 0.5f);
    cam.up = up;
    cam.fovy = cam.projection == CAMERA_ORTHOGRAPHIC ? d * 0.8f : fov(rng);
    const int w = 1 + int(size(rng) * 2559), h = 1 + int(size(rng) * 1599);
    const std::string what = "camera " + std::to_string(iter) + " viewport " + std::to_string(w) + "x" +
                             std::to_string(h);

    const Vector2 centre = GetWorldToScreenEx(cam.target, cam, w, h);
    EXPECT_NEAR(centre.x, w / 2.0f, 0.01f) << what;
    EXPECT_NEAR(centre.y, h / 2.0f, 0.01f) << what;

    const Vector2 p{size(rng) * float(w), size(rng) * float(h)};
    const Ray ray = GetScreenToWorldRayEx(p, cam, w, h);
    EXPECT_NEAR(Vector3Length(ray.direction), 1.0f, 1e-5f) << what;
    if (cam.projection == CAMERA_ORTHOGRAPHIC) {
      const Vector3 fwd = Vector3Normalize(Vector3Subtract(cam.target, cam.position));
      EXPECT_NEAR(Vector3DotProduct(ray.direction, fwd), 1.0f, 1e-6f) << what;
    } else {
      EXPECT_TRUE(Vector3Equals(ray.position, cam.position)) << what;
    }
    for (const float t : {0.5f * d, d, 2.0f * d}) {
      const Vector2 back = GetWorldToScreenEx(At(ray, t), cam, w, h);
      EXPECT_NEAR(back.x, p.x, 0.01f) << what << " t " << t;
      EXPECT_NEAR(back.y, p.y, 0.01f) << what << " t " << t;
    }
  }
}

// The usual screen conventions: above the target is a smaller y, right of it
// (seen from the camera) a larger x.
TEST(CameraTest, ScreenConventions) {
  struct Case {
    const char* name;
    int projection;
    Vector3 offset;
    bool xGrows, yGrows;  // compared with the centre
  };
  const Case cases[] = {
      {"perspective above", CAMERA_PERSPECTIVE, {0, 1, 0}, false, false},
      {"perspective right", CAMERA_PERSPECTIVE, {1, 0, 0}, true, false},
      {"orthographic below", CAMERA_ORTHOGRAPHIC, {0, -1, 0}, false, true},
      {"orthographic left", CAMERA_ORTHOGRAPHIC, {-1, 0, 0}, false, false},
  };
  for (const Case& c : cases) {
    const Camera3D cam{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 45, c.projection};
    const Vector2 mid = GetWorldToScreenEx({0, 0, 0}, cam, 200, 100);
    const Vector2 p = GetWorldToScreenEx(c.offset, cam, 200, 100);
    if (c.offset.x != 0) {
      EXPECT_EQ(p.x > mid.x, c.xGrows) << c.name;
    }
    if (c.offset.y != 0) {
      EXPECT_EQ(p.y > mid.y, c.yGrows) << c.name;
    }
    EXPECT_NEAR(c.offset.x != 0 ? p.y : p.x, c.offset.x != 0 ? mid.y : mid.x, 1e-3f) << c.name;
  }
}

// The projection matrix agrees with the analytic mapping.
TEST(CameraTest, ProjectionMatrixMatchesWorldToScreen) {
  for (const int projection : {CAMERA_PERSPECTIVE, CAMERA_ORTHOGRAPHIC}) {
    const Camera3D cam{{3, 4, 9}, {0.5f, -1, 0}, {0, 1, 0}, 40, projection};
    const Matrix mvp = MatrixMultiply(GetCameraMatrix(cam), GetCameraProjection(cam, 128.0 / 64.0));
    const Vector3 p{1.5f, 0.25f, -2};
    const float x = mvp.m0 * p.x + mvp.m4 * p.y + mvp.m8 * p.z + mvp.m12;
    const float y = mvp.m1 * p.x + mvp.m5 * p.y + mvp.m9 * p.z + mvp.m13;
    const float w = mvp.m3 * p.x + mvp.m7 * p.y + mvp.m11 * p.z + mvp.m15;
    const Vector2 s = GetWorldToScreenEx(p, cam, 128, 64);
    EXPECT_NEAR((x / w + 1) * 64, s.x, 1e-3f) << projection;
    EXPECT_NEAR((1 - y / w) * 32, s.y, 1e-3f) << projection;
  }
}

}  // namespace
}  // namespace rl
