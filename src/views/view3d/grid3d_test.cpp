// The ground: style keys, the look and uniform values per style, the time
// functions, which mesh each grid draws (headless), the program's uniforms
// as an independent GLSL front end reflects them, and a program that does
// not build.
#include "views/view3d/grid3d.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "gpu/registry.h"
#include "rl/headless.h"
#include "testsupport.h"
#include "ui/test_util.h"

namespace views {
namespace {

// Keys are case-sensitive; empty, miscased and unknown text all parse to Delicate, and every
// style's key parses back to that style.
TEST(GroundStyles, KeysParseAndUnknownTextIsDelicate) {
  struct c {
    std::string_view text;
    GridStyle want;
  };
  for (const c& k : {c{"none", kGroundNone}, c{"delicate", kGroundDelicate}, c{"retro", kGroundRetro},
                     c{"surface", kGroundSurface}, c{"mist", kGroundMist}, c{"smoke", kGroundSmoke},
                     c{"", kGroundDelicate}, c{"Retro", kGroundDelicate}, c{"lava", kGroundDelicate}}) {
    EXPECT_EQ(ParseGridStyle(k.text), k.want) << k.text;
  }
  for (GridStyle s = 0; s < kGridStyles; ++s) EXPECT_EQ(ParseGridStyle(GridStyleKey(s)), s);
  EXPECT_EQ(GridStyleNames()[kGroundRetro], "Retro-future");
  // 9 is out of range; notes fall back to Retro, not Delicate.
  EXPECT_EQ(GridStyleNote(9), GridStyleNote(kGroundRetro));
  EXPECT_EQ(gridShaderID(kGroundNone), "");
  EXPECT_EQ(gridShaderID(kGroundSurface), "grid-surface");
  Prefs p;
  // The preferences accessor also maps a stored 9 to Delicate.
  p.Grid3D = 9;
  EXPECT_EQ(p.grid3D(), kGroundDelicate);
}

TEST(GroundStyles, TimeFunctionsWrapOnExactPeriods) {
  EXPECT_NEAR(gridDrift(1), 0.28, 1e-12);
  // One full wrap (5/0.28 s) plus one second gives the same 0.28 as t = 1.
  EXPECT_NEAR(gridDrift(5 / 0.28 + 1), 0.28, 1e-9);
  EXPECT_NEAR(gridDrift(-1), 5 - 0.28, 1e-12);
  EXPECT_NEAR(neonPulse(1.5), 1.0, 1e-12);  // sin peaks a quarter period in
  // Three quarters of the 6 s period puts sin at -1, the 0.78 floor.
  EXPECT_NEAR(neonPulse(4.5), 0.78, 1e-12);
  // 0.6 × 10 = 6 is below 2π, so the wrap leaves it unchanged.
  EXPECT_NEAR(scanPhase(10), std::fmod(6.0, 2 * M_PI), 1e-12);
  EXPECT_GE(wavePhase(100, -0.8), 0);
  EXPECT_LT(wavePhase(100, -0.8), 2 * M_PI);
  EXPECT_NEAR(gridSurfaceOffset(3.25), -0.25, 1e-12);
  EXPECT_NEAR(gridSurfaceOffset(-0.25), -0.75, 1e-12);
  // With e0 == e1 the step is 0 below the edge and 1 at it.
  EXPECT_EQ(smoothstep(1, 1, 0.5), 0);
  EXPECT_EQ(smoothstep(1, 1, 1), 1);
  EXPECT_EQ(smoothstep(2, 1, 5), 1);
  EXPECT_NEAR(smoothstep(0, 1, 0.5), 0.5, 1e-12);
  // The two edges of the floor fade for a swell of 0.6: fully solid at 0.35, gone at -1.55.
  EXPECT_EQ(gridFloorOpacity(0.35, 0.6), 1);
  EXPECT_EQ(gridFloorOpacity(-(2 * 0.6 + 0.35), 0.6), 0);
  EXPECT_GT(gridFloorOpacity(0, 0.6), 0);
  EXPECT_LT(gridFloorOpacity(0, 0.6), 1);
}

class GroundParams : public ::testing::Test {
 protected:
  // Clearing the store around each test returns every parameter to its default, so `SetParam`
  // calls do not leak between tests.
  void SetUp() override { gpu::ClearStoreForTesting(); }
  void TearDown() override { gpu::ClearStoreForTesting(); }
};

TEST_F(GroundParams, EachStyleFillsTheTable) {
  gridParams p;
  // None, mist, smoke and both out-of-range values all return false.
  for (GridStyle s : {kGroundNone, kGroundMist, kGroundSmoke, -1, kGridStyles}) {
    EXPECT_FALSE(gridParamsFor(s, gridLookFor(s), 0, &p)) << s;
  }

  ASSERT_TRUE(gridParamsFor(kGroundDelicate, gridLookFor(kGroundDelicate), 7, &p));
  EXPECT_EQ(p.MinorAlpha, 0.20f);
  EXPECT_EQ(p.Drift, 0);
  EXPECT_EQ(p.Pulse, 1);
  EXPECT_FALSE(p.Terrain);
  // The default brightness of 100 gives strength 1.
  EXPECT_FLOAT_EQ(p.Strength, 1.0f);  // brightness 100

  const gridLook retro = gridLookFor(kGroundRetro);
  // The default wave is 0, so Retro draws flat.
  EXPECT_EQ(retro.Wave, 0);
  EXPECT_FALSE(retro.NoLines);
  ASSERT_TRUE(gridParamsFor(kGroundRetro, retro, 1, &p));
  EXPECT_EQ(p.MajorAlpha, 0.85f);
  EXPECT_FLOAT_EQ(p.Drift, 0.28f);
  EXPECT_FALSE(p.Terrain);  // no swell: the flat quad
  // The default line width reads as 0.4.
  EXPECT_FLOAT_EQ(p.MinorHalfPx, 0.85f * 0.4f);

  gpu::SetParam("grid-retro", "wave", 50);
  ASSERT_TRUE(gridParamsFor(kGroundRetro, gridLookFor(kGroundRetro), 1, &p));
  EXPECT_TRUE(p.Terrain);
  EXPECT_FALSE(p.Floor);
  // Wave 50: 0.5 × 0.2 = 0.1, tripled to 0.3.
  EXPECT_FLOAT_EQ(p.WaveAmp, 3 * 0.5f * 0.2f);

  ASSERT_TRUE(gridParamsFor(kGroundSurface, gridLookFor(kGroundSurface), 1, &p));
  EXPECT_TRUE(p.Terrain && p.Floor);
  EXPECT_GT(p.MinorAlpha, 0);
  // Lines off zeroes every lattice alpha but keeps the floor.
  gpu::SetParamOn("grid-surface", "lines", false);
  const gridLook bare = gridLookFor(kGroundSurface);
  EXPECT_TRUE(bare.NoLines);
  ASSERT_TRUE(gridParamsFor(kGroundSurface, bare, 1, &p));
  EXPECT_EQ(p.MinorAlpha + p.MajorAlpha + p.MinorHalo + p.Crossing, 0);
  EXPECT_TRUE(p.Floor);
}

// Every row except None has a `Draw` and a registered shader, and each WhileSpeed row's shader has
// a "speed" parameter.
TEST_F(GroundParams, EachRowIsTunedByARegisteredShaderAndMovesAsItsRowSays) {
  for (GridStyle s = kGroundNone; s < kGridStyles; ++s) {
    const Ground& g = GroundOf(s);
    SCOPED_TRACE(g.Key);
    EXPECT_EQ(ParseGridStyle(g.Key), s);
    EXPECT_EQ(g.Draw == nullptr, s == kGroundNone);
    if (s == kGroundNone) continue;
    ASSERT_NE(gpu::Shader(g.Shader), nullptr);
    if (g.Moves == Ground::Motion::WhileSpeed) {
      EXPECT_NE(gpu::ParamOf(g.Shader, "speed"), nullptr);
    }
  }
  // Pointer equality shows both invalid styles read the very Delicate row.
  EXPECT_EQ(&GroundOf(-1), &GroundOf(kGroundDelicate));
  EXPECT_EQ(&GroundOf(kGridStyles), &GroundOf(kGroundDelicate));

  struct c {
    GridStyle s;
    float speed;  // of mist and smoke
    bool moves;
  };
  for (const c& k : {c{kGroundNone, 50, false}, c{kGroundDelicate, 50, false}, c{kGroundRetro, 0, true},
                     c{kGroundSurface, 0, true}, c{kGroundMist, 0, false}, c{kGroundMist, 1, true},
                     c{kGroundSmoke, 0, false}, c{kGroundSmoke, 1, true}, c{-1, 50, false},
                     c{kGridStyles, 50, false}}) {
    // Both speeds are set in every case; the grid rows ignore them, so Retro moves even at speed
    // 0.
    gpu::SetParam("mist", "speed", k.speed);
    gpu::SetParam("smoke", "speed", k.speed);
    EXPECT_EQ(groundMoves(k.s), k.moves) << k.s << " at speed " << k.speed;
  }
}

// Restores the built-in sources and releases the program after each test, so the next test builds
// it afresh.
class GroundDraw : public ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    gpu::ClearStoreForTesting();
    SetGridSourceForTesting("", "");
  }
  void TearDown() override {
    UnloadGridShader();
    SetGridSourceForTesting("", "");
    gpu::ClearStoreForTesting();
    UiTest::TearDown();
  }
};

TEST_F(GroundDraw, RetroDrawsTheQuadWithoutSwellAndTheFloorWithIt) {
  rl::ClearRecordedCalls();
  drawGrid3D(kGroundRetro, gridLookFor(kGroundRetro), 0, {0, 3, 6}, 0);
  EXPECT_EQ(LastGridMeshForTesting(), 1);
  auto meshes = CallsOf(rl::CallKind::Mesh);
  ASSERT_EQ(meshes.size(), 1u);
  // The recorded mesh call counts 4 for the flat quad and 33×33 for the 32-subdivision floor.
  EXPECT_EQ(meshes[0].segments, 4);  // one quad
  gpu::SetParam("grid-retro", "wave", 10);
  rl::ClearRecordedCalls();
  drawGrid3D(kGroundRetro, gridLookFor(kGroundRetro), 0, {0, 3, 6}, 0);
  EXPECT_EQ(LastGridMeshForTesting(), 2);
  meshes = CallsOf(rl::CallKind::Mesh);
  ASSERT_EQ(meshes.size(), 1u);
  EXPECT_EQ(meshes[0].segments, 33 * 33);
  // None, mist and smoke draw no grid mesh, so `lastMesh` stays 0.
  for (GridStyle s : {kGroundNone, kGroundMist, kGroundSmoke}) {
    drawGrid3D(s, gridLookFor(s), 0, {0, 3, 6}, 0);
    EXPECT_EQ(LastGridMeshForTesting(), 0);
  }
}

TEST_F(GroundDraw, AProgramThatDoesNotBuildWarnsOnceAndDrawsNothing) {
  SetGridSourceForTesting("#version 330\nvoid main() {}\n", "#version 330\nvoid main() {}\n");
  testing::internal::CaptureStderr();
  // Warning level lets the build warning reach the captured stderr; it is lowered again before
  // reading.
  rl::SetTraceLogLevel(rl::LOG_WARNING);
  drawGrid3D(kGroundDelicate, gridLookFor(kGroundDelicate), 0, {0, 3, 6}, 0);
  // The second draw does not retry the build, so the warning appears exactly once.
  drawGrid3D(kGroundDelicate, gridLookFor(kGroundDelicate), 0, {0, 3, 6}, 0);
  rl::SetTraceLogLevel(rl::LOG_ERROR);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(LastGridMeshForTesting(), 0);
  const std::string line = "VIEWS: the ground-grid shader did not compile; 3D panes will draw no grid";
  ASSERT_NE(err.find(line), std::string::npos) << err;
  EXPECT_EQ(err.find(line), err.rfind(line));  // once
}

TEST(GroundProgram, AGlslFrontEndReflectsTheUniformsWithTheirTypes) {
  // Skipped where the validator is not installed.
  if (!testsupport::HaveTool("glslangValidator")) GTEST_SKIP() << "glslangValidator is not installed";
  const std::string dir = std::string(VORLIE_SOURCE_DIR) + "/src/views/glsl/";
  std::string out;
  ASSERT_EQ(testsupport::Run("glslangValidator -l -q " + testsupport::ShellQuote(dir + "grid.vert") + " " +
                                 testsupport::ShellQuote(dir + "grid.frag"),
                             &out),
            0)
      << out;
  // name -> GL type: 8b51 vec3, 8b52 vec4, 1406 float, 8b5c mat4.
  std::set<std::pair<std::string, std::string>> got;
  // Only the text before the uniform-block section is parsed.
  std::istringstream in(out.substr(0, out.find("Uniform block reflection")));
  for (std::string l; std::getline(in, l);) {
    const size_t colon = l.find(": offset");
    const size_t type = l.find("type ");
    if (colon == std::string::npos || type == std::string::npos) continue;
    // The name is the text before ": offset", and the type is the hex after "type " up to the next
    // comma.
    got.insert({l.substr(0, colon), l.substr(type + 5, l.find(',', type) - type - 5)});
  }
  const std::set<std::pair<std::string, std::string>> want = {
      {"uColor", "8b51"}, {"uEye", "8b51"},   {"uLine", "8b52"},  {"uGlow", "8b52"},
      {"uAnim", "8b52"},  {"uAtmos", "8b52"}, {"uFloor", "8b52"}, {"uWave", "8b52"},
      {"uFloorFade", "1406"}, {"mvp", "8b5c"}, {"matModel", "8b5c"}};
  // Set equality demands exactly these uniforms, none missing and none extra.
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace views
