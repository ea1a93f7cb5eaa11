// 3D mode, meshes and 3D immediate drawing, drawn into render textures under
// Xvfb and read back; and the same calls recorded headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "rl/headless.h"
#include "testsupport.h"
#include "rl/core/image.h"
#include "rl/rl.h"
#include "rl/core/rmath.h"

namespace rl {
namespace {

// Opaque black clear colour; a pixel of this colour means nothing was drawn there.
constexpr Color kBg{0, 0, 0, 255};

// One 160×120 window serves the whole suite and is opened only when DISPLAY is set. Each test
// skips when there is no display and fails when the window is not ready.
class Window3D : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    SetTraceLogLevel(LOG_WARNING);
    SetConfigFlags(0);
    InitWindow(160, 120, "rl 3d test");
  }
  static void TearDownTestSuite() {
    if (IsWindowReady()) CloseWindow();
  }
  void SetUp() override {
    if (testsupport::NoDisplay()) GTEST_SKIP() << "no display (the test set-up runs these under Xvfb)";
    ASSERT_TRUE(IsWindowReady()) << "no window with GL 3.3 core";
  }

  // Draws in 3D for the camera into a fresh w x h render texture; pixels top
  // row first.
  static Image Render3D(int w, int h, const Camera3D& cam, const std::function<void()>& draw) {
    const RenderTexture2D rt = LoadRenderTexture(w, h);
    EXPECT_NE(rt.id, 0u);
    BeginTextureMode(rt);
    ClearBackground(kBg);
    BeginMode3D(cam);
    draw();
    EndMode3D();
    EndTextureMode();
    // The read-back image comes out bottom row first; flipping it lets pixel coordinates match
    // GetWorldToScreenEx, which counts y downward.
    Image img = LoadImageFromTexture(rt.texture);
    ImageFlipVertical(&img);
    UnloadRenderTexture(rt);
    return img;
  }
};

// A square of side 2r in the plane z = z0, counter-clockwise seen from +z
// (reversed: clockwise).
void Square(Vector3 c, float r, Color col, bool reversed = false) {
  rlBegin(RL_QUADS);
  rlColor4ub(col.r, col.g, col.b, col.a);
  const Vector3 p[4] = {{c.x - r, c.y - r, c.z}, {c.x + r, c.y - r, c.z}, {c.x + r, c.y + r, c.z},
                        {c.x - r, c.y + r, c.z}};
  for (int i = 0; i < 4; ++i) {
    // reversed walks the corners 3, 2, 1, 0, turning the winding clockwise.
    const Vector3& v = p[reversed ? 3 - i : i];
    rlVertex3f(v.x, v.y, v.z);
  }
  rlEnd();
}

// Looks down -z from 10 units out, y up, with a 45 degree vertical field of view.
const Camera3D kFront{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 45, CAMERA_PERSPECTIVE};

// The camera sits off-axis at (1, 2, 10), and the target sizes vary, so both aspect and projection
// are exercised. The small red square must cover the pixel GetWorldToScreenEx predicts for its
// centre.
TEST_F(Window3D, QuadLandsWhereTheCameraMapsIt) {
  struct Case {
    int w, h, projection;
    Vector3 point;
  };
  const Case cases[] = {
      {64, 64, CAMERA_PERSPECTIVE, {1.2f, -0.7f, 0.5f}},
      {128, 64, CAMERA_PERSPECTIVE, {2.5f, 1.1f, -1}},
      {128, 64, CAMERA_ORTHOGRAPHIC, {-3, 1.5f, 2}},
  };
  for (const Case& c : cases) {
    Camera3D cam{{1, 2, 10}, {0, 0, 0}, {0, 1, 0}, c.projection == CAMERA_ORTHOGRAPHIC ? 8.0f : 45.0f,
                 c.projection};
    const Image img = Render3D(c.w, c.h, cam, [&] { Square(c.point, 0.08f, RED); });
    const Vector2 s = GetWorldToScreenEx(c.point, cam, c.w, c.h);
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " proj " +
                             std::to_string(c.projection);
    EXPECT_EQ(GetImageColor(img, int(s.x), int(s.y)), RED) << what;
    // Nothing else: the quad is small, so a pixel a few away is background.
    EXPECT_EQ(GetImageColor(img, int(s.x) + 6, int(s.y)), kBg) << what;
  }
}

// The near green square must win at the centre whichever square is drawn first.
TEST_F(Window3D, DepthTestDepthMaskAndCulling) {
  const Vector3 near{0, 0, 1}, far{0, 0, -1};
  for (const bool nearFirst : {true, false}) {
    const Image img = Render3D(64, 64, kFront, [&] {
      Square(nearFirst ? near : far, 1, nearFirst ? GREEN : BLUE);
      Square(nearFirst ? far : near, 1, nearFirst ? BLUE : GREEN);
    });
    EXPECT_EQ(GetImageColor(img, 32, 32), GREEN) << "near first " << nearFirst;
  }
  // With the depth mask off, the near quad leaves no depth: the far one,
  // drawn later, shows.
  Image img = Render3D(64, 64, kFront, [&] {
    rlDisableDepthMask();
    Square(near, 1, GREEN);
    rlEnableDepthMask();
    Square(far, 1, BLUE);
  });
  EXPECT_EQ(GetImageColor(img, 32, 32), BLUE);

  // Culling is on by default in 3D mode here, so the clockwise square leaves only background.
  img = Render3D(64, 64, kFront, [&] { Square({0, 0, 0}, 1, RED, true); });
  EXPECT_EQ(GetImageColor(img, 32, 32), kBg) << "clockwise quad culled";
  img = Render3D(64, 64, kFront, [&] {
    rlDisableBackfaceCulling();
    Square({0, 0, 0}, 1, RED, true);
    rlEnableBackfaceCulling();
  });
  EXPECT_EQ(GetImageColor(img, 32, 32), RED) << "clockwise quad with culling off";
}

TEST_F(Window3D, MeshGetsWorldNormalMatrix) {
  // Colours the world normal the shader computes from matNormal.
  const char* vs = R"(#version 330
in vec3 vertexPosition;
in vec3 vertexNormal;
uniform mat4 mvp;
uniform mat4 matNormal;
out vec3 n;
void main() { n = normalize((matNormal * vec4(vertexNormal, 0.0)).xyz); gl_Position = mvp * vec4(vertexPosition, 1.0); }
)";
  const char* fs = R"(#version 330
in vec3 n;
out vec4 finalColor;
void main() { finalColor = vec4(n * 0.5 + 0.5, 1.0); }
)";
  const Shader sh = LoadShaderFromMemory(vs, fs);
  ASSERT_FALSE(IsDefaultShader(sh));
  Mesh plane = GenMeshPlane(4, 4, 2, 3);
  // Resolution 2×3 gives 3×4 = 12 vertices and 2×3×2 = 12 triangles.
  EXPECT_EQ(plane.vertexCount, 12);
  EXPECT_EQ(plane.triangleCount, 12);
  ASSERT_NE(plane.vaoId, 0u);
  Material mat = LoadMaterialDefault();
  mat.shader = sh;
  // The plane faces +y; turned a quarter about x it faces the camera (+z),
  // and scaled unevenly the normal must still come out unit and along +z.
  const Matrix turn = MatrixMultiply(MatrixScale(1, 1, 3), MatrixRotateX(PI / 2));
  const Image img = Render3D(64, 64, kFront, [&] { DrawMesh(plane, mat, turn); });
  // The colour is n × 0.5 + 0.5, so r and g near 128 mean the normal's x and y are near 0, and b
  // at 255 means it points along +z.
  const Color c = GetImageColor(img, 32, 32);
  EXPECT_NEAR(c.r, 128, 2);
  EXPECT_NEAR(c.g, 128, 2);
  EXPECT_EQ(c.b, 255);
  // Untransformed and flat: the default material draws it white from above.
  const Camera3D top{{0, 10, 0.01f}, {0, 0, 0}, {0, 1, 0}, 45, CAMERA_PERSPECTIVE};
  const Image flat = Render3D(64, 64, top, [&] { DrawMesh(plane, LoadMaterialDefault(), MatrixIdentity()); });
  EXPECT_EQ(GetImageColor(flat, 32, 32), WHITE);
  // The batch still draws after a direct mesh draw.
  const Image after = Render3D(64, 64, kFront, [&] {
    DrawMesh(plane, mat, turn);
    Square({0, 0, 1}, 0.5f, RED);
  });
  EXPECT_EQ(GetImageColor(after, 32, 32), RED);
  UnloadMesh(plane);
  EXPECT_EQ(plane.vaoId, 0u);
  UnloadShader(sh);
}

// The 2×1 texture is red on the left and blue on the right, stretched over x from -2 to 2. So x =
// -1 samples u = 0.25 (red) and x = 1 samples u = 0.75 (blue).
TEST_F(Window3D, TexturedQuadAndLine) {
  Image pic = GenImageColor(2, 1, RED);
  ImageDrawPixel(&pic, 1, 0, BLUE);
  const Texture2D tex = LoadTextureFromImage(pic);
  const Image img = Render3D(64, 64, kFront, [&] {
    rlSetTexture(tex.id);
    rlBegin(RL_QUADS);
    rlColor4ub(255, 255, 255, 255);
    rlTexCoord2f(0, 1);
    rlVertex3f(-2, -1, 0);
    rlTexCoord2f(1, 1);
    rlVertex3f(2, -1, 0);
    rlTexCoord2f(1, 0);
    rlVertex3f(2, 1, 0);
    rlTexCoord2f(0, 0);
    rlVertex3f(-2, 1, 0);
    rlEnd();
    rlSetTexture(0);
    DrawLine3D({-3, 2.5f, 0}, {3, 2.5f, 0}, GREEN);
  });
  const Vector2 left = GetWorldToScreenEx({-1, 0, 0}, kFront, 64, 64);
  const Vector2 right = GetWorldToScreenEx({1, 0, 0}, kFront, 64, 64);
  EXPECT_EQ(GetImageColor(img, int(left.x), int(left.y)), RED);
  EXPECT_EQ(GetImageColor(img, int(right.x), int(right.y)), BLUE);
  const Vector2 line = GetWorldToScreenEx({0, 2.5f, 0}, kFront, 64, 64);
  bool found = false;
  // The one-pixel line is checked in the row GetWorldToScreenEx predicts and the rows just above
  // and below it.
  for (int dy = -1; dy <= 1; ++dy) found = found || GetImageColor(img, int(line.x), int(line.y) + dy) == GREEN;
  EXPECT_TRUE(found) << "line near y " << line.y;
  UnloadTexture(tex);
}

// Expects exactly five calls, in order; the rlBegin to rlEnd triangle is recorded as one Vertices
// call. The 1×1 plane at resolution 1 has 4 vertices, hence segments 4, and m13 holds the y of the
// translation.
TEST(Headless3D, CallsAreRecorded) {
  SetTraceLogLevel(LOG_WARNING);
  InitHeadless(320, 200);
  Mesh plane = GenMeshPlane(1, 1, 1, 1);
  // A headless upload still gives the mesh a nonzero id.
  EXPECT_NE(plane.vaoId, 0u);
  Material mat = LoadMaterialDefault();
  ClearRecordedCalls();
  BeginMode3D(kFront);
  DrawMesh(plane, mat, MatrixTranslate(1, 2, 3));
  DrawLine3D({1, 2, 3}, {4, 5, 6}, RED);
  rlBegin(RL_TRIANGLES);
  rlVertex3f(0, 0, 1);
  rlVertex3f(1, 0, 2);
  rlVertex3f(0, 1, 3);
  rlEnd();
  EndMode3D();
  const auto& calls = RecordedCalls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].kind, CallKind::BeginMode3D);
  EXPECT_EQ(calls[0].points3[0], kFront.position);
  EXPECT_EQ(calls[0].radius, 45);
  EXPECT_EQ(calls[1].kind, CallKind::Mesh);
  EXPECT_EQ(calls[1].segments, 4);
  EXPECT_EQ(calls[1].shader, LoadShaderDefault().id);
  EXPECT_EQ(calls[1].transform.m13, 2);
  EXPECT_EQ(calls[2].kind, CallKind::Line3D);
  EXPECT_EQ(calls[2].points3[1], (Vector3{4, 5, 6}));
  EXPECT_EQ(calls[3].kind, CallKind::Vertices);
  EXPECT_EQ(calls[3].points3[2], (Vector3{0, 1, 3}));
  EXPECT_EQ(calls[4].kind, CallKind::EndMode3D);
  EXPECT_EQ(GetMaxTextureSize(), 16384);
  SetMaxTextureSizeOverride(64);
  EXPECT_EQ(GetMaxTextureSize(), 64);
  // Override 0 restores the default answer for later tests.
  SetMaxTextureSizeOverride(0);
  UnloadMesh(plane);
  CloseWindow();
}

}  // namespace
}  // namespace rl
