// Mist and smoke: their maths (drift wrapping, layer heights and order, the
// column's radius, the slices and their transforms), what a frame draws
// (headless), the programs' uniforms as an independent GLSL front end
// reflects them, and programs that do not build.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <sstream>

#include "gpu/registry.h"
#include "rl/core/rmath.h"
#include "rl/headless.h"
#include "testsupport.h"
#include "ui/test_util.h"
#include "views/view3d/grid3d.h"
#include "views/view3d/mist.h"
#include "views/view3d/smoke.h"

namespace views {
namespace {

TEST(MistMaths, DefaultsWrapsHeightsAndOrder) {
  // Clears the parameter store first, so mistParamsAt reads the defaults.
  gpu::ClearStoreForTesting();
  const mistParams p = mistParamsAt(0);
  EXPECT_FLOAT_EQ(p.Intensity, 0.4f);
  EXPECT_FLOAT_EQ(p.Height, 0.4f);
  EXPECT_NEAR(p.Scale, 6.112f, 1e-5);
  EXPECT_EQ(p.DriftA, 0);
  EXPECT_EQ(p.DriftB, 0);
  EXPECT_EQ(p.Churn, 0);

  struct wrapCase {
    double v;
    float want;
  };
  // wrapOnPeriod maps into [0, 8): 8 and -8 give 0 and -0.5 gives 7.5. The 16.000001 case expects
  // the double difference narrowed. A float near 16 cannot hold 1e-6, so this passes only if the
  // value is wrapped before it becomes a float.
  for (const wrapCase& c : {wrapCase{8, 0}, wrapCase{-0.5, 7.5f}, wrapCase{16.000001, float(16.000001 - 16)},
                            wrapCase{std::nextafter(8.0, 0.0), 0},  // rounds to 8.0f: wraps to 0
                            wrapCase{-8, 0}, wrapCase{3.25, 3.25f}}) {
    EXPECT_EQ(wrapOnPeriod(c.v, 8), c.want) << c.v;
  }
  // Bank B runs the other way at 0.65 of bank A's speed.
  const auto d = mistDrift(10);
  // Bank A drifts 0.055 per second, so 0.55 at t = 10; bank B is -0.55 × 0.65 = -0.3575, wrapped
  // to 7.6425.
  EXPECT_FLOAT_EQ(d[0], 0.55f);
  EXPECT_FLOAT_EQ(d[1], wrapOnPeriod(-0.3575, 8));

  // Six layers evenly inside height 0.4, each at its band's middle: (i + 0.5) × 0.4 / 6, so
  // 0.0333, then 0.1, and so on.
  const auto ys = mistLayerYs(0.4f);
  const float want[] = {0.0333333f, 0.1f, 0.1666667f, 0.2333333f, 0.3f, 0.3666667f};
  for (int i = 0; i < kMistLayers; ++i) EXPECT_NEAR(ys[size_t(i)], want[i], 1e-6) << i;

  using order = std::array<int, kMistLayers>;
  EXPECT_EQ(mistLayerOrder(5, ys), (order{0, 1, 2, 3, 4, 5}));  // eye above: the top layer last
  EXPECT_EQ(mistLayerOrder(0, ys), (order{5, 4, 3, 2, 1, 0}));  // at ground level: the bottom last
  const std::array<float, kMistLayers> even = {0, 1, 2, 3, 4, 5};
  // Eye at 2.5: distances are 2.5, 1.5, 0.5, 0.5, 1.5, 2.5. Farthest first gives the pairs (0,5),
  // (1,4), (2,3).
  EXPECT_EQ(mistLayerOrder(2.5f, even), (order{0, 5, 1, 4, 2, 3}));  // ties keep index order
  EXPECT_FLOAT_EQ(mistLayerSeed(3), 14.1f);
}

// The fog's lattice, as the fragment stage wraps it, with a floored modulo
// (GLSL's mod): the noise repeats on 8 for negative points too, so a bank
// whose drift wraps from just under 8 to 0 shows the same fog. (A truncated
// fmod would break the period across 0.)
double floorMod(double x, double m) { return x - m * std::floor(x / m); }
// The hash of a lattice point is the fractional part of a scaled sine, so it lies in [0, 1).
double latticeHash(double x, double y) {
  x = floorMod(x, 8), y = floorMod(y, 8);
  const double h = std::sin(x * 127.1 + y * 311.7) * 43758.5453;
  return h - std::floor(h);
}
double valueNoise(double x, double y) {
  // The smoothstep fade 3f² − 2f³ blends the four corners without a crease at the cell edges.
  const double ix = std::floor(x), iy = std::floor(y), fx = x - ix, fy = y - iy;
  const double ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
  auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
  return mix(mix(latticeHash(ix, iy), latticeHash(ix + 1, iy), ux),
             mix(latticeHash(ix, iy + 1), latticeHash(ix + 1, iy + 1), ux), uy);
}
// The weights sum to 1, so the sum stays in [0, 1). Each octave doubles or quadruples the
// coordinates, so a shift by 8 becomes 16 or 32, still a whole period.
double fbm(double x, double y) {
  return 0.52 * valueNoise(x, y) + 0.30 * valueNoise(2 * x + 17.3, 2 * y + 9.1) +
         0.18 * valueNoise(4 * x + 31.7, 4 * y + 47.9);
}

TEST(MistMaths, TheNoiseRepeatsOnItsPeriodAcrossZero) {
  for (double x : {-13.7, -0.25, 0.0, 2.5}) {
    for (double y : {-5.1, -0.001, 6.9}) {
      EXPECT_NEAR(fbm(x, y + 8), fbm(x, y), 1e-6) << x << "," << y;
      EXPECT_NEAR(fbm(x + 8, y + 8), fbm(x, y), 1e-6) << x << "," << y;
    }
  }
}

TEST(SmokeMaths, RadiusSweepAndViewDirection) {
  gpu::ClearStoreForTesting();
  // The expectations read as the farthest horizontal corner from the axis plus 1, never below 1.6.
  // A 3 × 4 box cornered at the origin gives 5 + 1 = 6.
  EXPECT_FLOAT_EQ(smokeRadiusFor({-1, 0, -1.5f}, {1, 2, 1.5f}), std::hypot(1.0f, 1.5f) + 1);
  EXPECT_FLOAT_EQ(smokeRadiusFor({-0.1f, 0, -0.1f}, {0.1f, 1, 0.1f}), 1.6f);
  EXPECT_FLOAT_EQ(smokeRadiusFor({0, 0, 0}, {3, 1, 4}), 6.0f);  // off the axis: the far corner
  EXPECT_FLOAT_EQ(smokeRadiusOf(nullptr), 1.6f);
  // Looking straight down, the slices sweep half the height; looking sideways, they sweep the
  // radius.
  EXPECT_FLOAT_EQ(smokeSweepRadius({0, -1, 0}, 2.5f, 1.15f), 1.15f / 2);
  EXPECT_FLOAT_EQ(smokeSweepRadius({1, 0, 0}, 2.5f, 1.15f), 2.5f);
  const smokeParams p = smokeParamsAt(0);
  const rl::Vector3 c = smokeCentre(p);
  EXPECT_FLOAT_EQ(c.y, -0.55f + 1.15f / 2);
  // With the eye at the centre the direction is undefined, so +z is expected as the fallback.
  const rl::Vector3 d = smokeViewDir(c, c);
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 0);
  EXPECT_EQ(d.z, 1);
  const rl::Vector3 down = smokeViewDir(c, {0, 10, 0});
  EXPECT_FLOAT_EQ(down.y, -1);
  struct q {
    float quality;
    int n;
  };
  // Truncated toward zero. NaN and negatives give no slices; huge values stop at a million.
  for (const q& k : {q{16, 16}, q{72.9f, 72}, q{0, 0}, q{-3, 0}, q{std::nanf(""), 0}, q{1e30f, 1000000}})
    EXPECT_EQ(smokeSliceCount(k.quality), k.n) << k.quality;
}

// Where the matrix sends a direction (w = 0).
rl::Vector3 dirThrough(const rl::Matrix& m, rl::Vector3 v) {
  // Subtracting the image of the origin removes the translation, leaving only the linear part.
  return rl::Vector3Subtract(rl::Vector3Transform(v, m), rl::Vector3Transform({0, 0, 0}, m));
}

TEST(SmokeSlices, EachFacesTheEyeCoversTheColumnAndTheyRunFarToNear) {
  std::mt19937 rng(48);
  std::normal_distribution<float> g;
  std::vector<rl::Vector3> dirs = {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}};
  // The fixed seed makes the 200 random directions the same on every run.
  for (int i = 0; i < 200; ++i) dirs.push_back(rl::Vector3Normalize({g(rng), g(rng), g(rng)}));
  const float R = 2.3f, H = 1.15f;
  const rl::Vector3 centre = {0, 0.02f, 0};
  for (const rl::Vector3 d : dirs) {
    SCOPED_TRACE(testing::Message() << d.x << " " << d.y << " " << d.z);
    const float size = 2 * smokeBoxRadius(R, H);
    const rl::Matrix m = smokeSliceTransform(d, size, {1, 2, 3});
    const rl::Vector3 up = dirThrough(m, {0, 1, 0});
    // The quad's local up is its normal. It must point back along -d, toward the eye, which sits
    // at centre − 9d.
    EXPECT_NEAR(up.x, -d.x, 1e-6);
    EXPECT_NEAR(up.y, -d.y, 1e-6);
    EXPECT_NEAR(up.z, -d.z, 1e-6);
    // The square spans size across, in the plane facing d: its inscribed
    // circle holds the column's bounding sphere cut at any depth.
    for (rl::Vector3 edge : {rl::Vector3{0.5f, 0, 0}, rl::Vector3{0, 0, 0.5f}}) {
      const rl::Vector3 e = dirThrough(m, edge);
      EXPECT_NEAR(rl::Vector3Length(e), size / 2, 1e-4);
      EXPECT_NEAR(rl::Vector3DotProduct(e, d), 0, 1e-4);
    }
    // sqrt(R² + H²/4) is the radius of the sphere around a cylinder of radius R and height H.
    EXPECT_GE(size / 2, std::sqrt(R * R + H * H / 4) - 1e-5f);
    const rl::Vector3 at = rl::Vector3Transform({0, 0, 0}, m);
    // Only x and z follow the given position; the slice's own height along d is not checked here.
    EXPECT_NEAR(at.x, 1, 1e-6);
    EXPECT_NEAR(at.z, 3, 1e-6);

    const int n = 16;
    std::array<rl::Vector3, n> cs{};
    const float sweep = smokeSweepRadius(d, R, H);
    smokeSliceCenters(centre, d, sweep, n, cs);
    const rl::Vector3 eye = rl::Vector3Subtract(centre, rl::Vector3Scale(d, 9));
    for (int i = 0; i < n; ++i) {
      // Slices i and n−1−i must straddle the centre evenly.
      const rl::Vector3 mid = rl::Vector3Scale(rl::Vector3Add(cs[size_t(i)], cs[size_t(n - 1 - i)]), 0.5f);
      EXPECT_NEAR(rl::Vector3Distance(mid, centre), 0, 1e-5) << i;
      if (i > 0) {
        EXPECT_LT(rl::Vector3Distance(eye, cs[size_t(i)]), rl::Vector3Distance(eye, cs[size_t(i - 1)]));
      }
    }
    // Centres sit at the middles of n equal bins across [−sweep, sweep]. The first is sweep −
    // sweep/n from the centre, 15/16 of sweep for n = 16.
    EXPECT_NEAR(rl::Vector3Distance(cs[0], centre), sweep * (1 - 1.0f / n), 1e-5);
  }
}

TEST(SmokeSlices, SixteenAndSeventyTwoSlicesAbsorbAlike) {
  const float sweep = 2.6f, density = 0.4f, intensity = 0.05f;
  auto transmittance = [&](int n) {
    double t = 1;
    // Each slice is as thick as one bin. The totals for 16 and 72 slices must agree, and staying
    // below 0.9 shows the absorption is not negligible.
    for (int i = 0; i < n; ++i) t *= 1 - smokeSliceAlpha(density, intensity, 2 * sweep / float(n));
    return t;
  };
  EXPECT_NEAR(transmittance(16), transmittance(72), 1e-5);
  EXPECT_LT(transmittance(16), 0.9);
}

class EffectDraw : public ui::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Each test starts from default parameters and the embedded shader sources.
    gpu::ClearStoreForTesting();
    SetMistSourceForTesting("", "");
    SetSmokeSourceForTesting("", "");
  }
  void TearDown() override {
    UnloadMistShader();
    UnloadSmokeShader();
    SetMistSourceForTesting("", "");
    SetSmokeSourceForTesting("", "");
    gpu::ClearStoreForTesting();
    UiTest::TearDown();
  }
};

TEST_F(EffectDraw, MistDrawsSixLayersFarthestFirstAndSmokeOneQuadPerSlice) {
  rl::ClearRecordedCalls();
  // The eye at height 5 is above every layer, so the mesh order should run bottom to top. m13
  // holds a mesh's y translation.
  drawGrid3D(kGroundMist, gridLookFor(kGroundMist), 3, {0, 5, 6}, 0);
  auto meshes = CallsOf(rl::CallKind::Mesh);
  ASSERT_EQ(meshes.size(), 6u);
  const auto ys = mistLayerYs(0.4f);
  for (size_t i = 0; i < meshes.size(); ++i) {
    EXPECT_EQ(meshes[i].segments, 4);
    EXPECT_FLOAT_EQ(meshes[i].transform.m13, ys[i]) << i;  // the eye is above: bottom first
  }
  for (float q : {16.0f, 72.0f}) {
    gpu::SetParam("smoke", "quality", q);
    rl::ClearRecordedCalls();
    drawGrid3D(kGroundSmoke, gridLookFor(kGroundSmoke), 3, {0, 2, 6}, 2.5f);
    // One quad per slice, so the mesh count equals the quality.
    EXPECT_EQ(CallsOf(rl::CallKind::Mesh).size(), size_t(q));
  }
  // The eye inside the column and exactly on its axis: finite matrices.
  for (rl::Vector3 eye : {smokeCentre(smokeParamsAt(0)), rl::Vector3{0, 9, 0}, rl::Vector3{0, -9, 0}}) {
    rl::ClearRecordedCalls();
    // An eye at the column's centre, or straight above or below it, gives degenerate view
    // directions. No matrix entry may become NaN or infinite.
    drawSmoke3D(0, eye, 1.6f);
    for (const rl::Call& c : CallsOf(rl::CallKind::Mesh))
      for (float v : rl::MatrixToFloatV(c.transform)) ASSERT_TRUE(std::isfinite(v));
  }
  // Released at shutdown: nothing is built or drawn again.
  UnloadMistShader();
  UnloadSmokeShader();
  // unload leaves tried set, so ensure answers false without rebuilding.
  EXPECT_FALSE(ensureMistShader());
  EXPECT_FALSE(ensureSmokeShader());
  rl::ClearRecordedCalls();
  drawGrid3D(kGroundMist, gridLookFor(kGroundMist), 3, {0, 5, 6}, 0);
  drawGrid3D(kGroundSmoke, gridLookFor(kGroundSmoke), 3, {0, 5, 6}, 0);
  EXPECT_TRUE(CallsOf(rl::CallKind::Mesh).empty());
}

TEST_F(EffectDraw, ProgramsThatDoNotBuildWarnOnceAndDrawNothing) {
  // This program has no uColor uniform, which ensure treats as a failed compile.
  const std::string_view empty = "#version 330\nvoid main() {}\n";
  SetMistSourceForTesting(empty, empty);
  SetSmokeSourceForTesting(empty, empty);
  testing::internal::CaptureStderr();
  // Warning level, so the failure message reaches the captured stderr; the level is restored
  // below.
  rl::SetTraceLogLevel(rl::LOG_WARNING);
  rl::ClearRecordedCalls();
  // Three frames per effect. The message must still appear once, since a failed build is never
  // retried.
  for (int i = 0; i < 3; ++i) {
    drawGrid3D(kGroundMist, gridLookFor(kGroundMist), i, {0, 3, 6}, 0);
    drawGrid3D(kGroundSmoke, gridLookFor(kGroundSmoke), i, {0, 3, 6}, 1.6f);
  }
  rl::SetTraceLogLevel(rl::LOG_ERROR);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(CallsOf(rl::CallKind::Mesh).empty());
  for (std::string_view line : {"VIEWS: the mist shader did not compile; 3D panes will draw no fog",
                                "VIEWS: the smoke shader did not compile; 3D panes will draw no smoke"}) {
    ASSERT_NE(err.find(line), std::string::npos) << err;
    // First and last occurrence at the same place means exactly one.
    EXPECT_EQ(err.find(line), err.rfind(line)) << line;  // once
  }
  EXPECT_FALSE(ensureMistShader());
  EXPECT_FALSE(ensureSmokeShader());
}

TEST(EffectPrograms, AGlslFrontEndReflectsTheUniformsWithTheirTypes) {
  if (!testsupport::HaveTool("glslangValidator")) GTEST_SKIP() << "glslangValidator is not installed";
  const std::string dir = std::string(VORLIE_SOURCE_DIR) + "/src/views/glsl/";
  using uniforms = std::set<std::pair<std::string, std::string>>;
  struct c {
    std::string frag;
    uniforms want;
  };
  // name -> GL type: 8b51 vec3, 8b52 vec4, 1406 float, 8b5c mat4.
  for (const c& k : {c{"mist.frag", {{"uColor", "8b51"}, {"uFog", "8b52"}, {"uDrift", "8b52"}, {"uSeed", "1406"},
                                     {"mvp", "8b5c"}, {"matModel", "8b5c"}}},
                     c{"smoke.frag", {{"uColor", "8b51"}, {"uSmoke", "8b52"}, {"uBox", "8b52"}, {"mvp", "8b5c"},
                                      {"matModel", "8b5c"}}}}) {
    std::string out;
    // Both fragment stages are linked with mist.vert. -l links the stages and -q prints the
    // reflection tables that are parsed below.
    ASSERT_EQ(testsupport::Run("glslangValidator -l -q " + testsupport::ShellQuote(dir + "mist.vert") + " " +
                                   testsupport::ShellQuote(dir + k.frag),
                               &out),
              0)
        << out;
    uniforms got;
    // Only text before the uniform block section is read, so block members are not counted as
    // loose uniforms.
    std::istringstream in(out.substr(0, out.find("Uniform block reflection")));
    for (std::string l; std::getline(in, l);) {
      // A uniform line carries the name before ": offset" and a hex GL type after "type ", up to
      // the next comma.
      const size_t colon = l.find(": offset");
      const size_t type = l.find("type ");
      if (colon == std::string::npos || type == std::string::npos) continue;
      // A matching line from the pipeline inputs ends the scan, so vertex attributes are not taken
      // for uniforms.
      if (l.find("Pipeline input") != std::string::npos) break;
      got.insert({l.substr(0, colon), l.substr(type + 5, l.find(',', type) - type - 5)});
    }
    EXPECT_EQ(got, k.want) << k.frag;
  }
}

}  // namespace
}  // namespace views
