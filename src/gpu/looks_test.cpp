// The material styles under Xvfb: the programs against the registry (with
// glslangValidator and with the driver), each look against its formulas
// evaluated here in double precision, alpha, the smoothstep mends, a broken
// program, and a picture of the four styles for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>

#include "embed/embed.h"
#include "gpu/mesh.h"
#include "gpu/pose.h"
#include "gpu/registry.h"
#include "rl/core/image.h"
#include "rl/core/rmath.h"
#include "gpu/test_window.h"
#include "testsupport.h"

namespace gpu {
namespace {

// Registry ids of the three styled programs, each also the stem of its embedded fragment file
// under gpu/glsl.
const char* const kFrags[] = {"marshmallow", "golden-pellam", "lampula"};

// Fixed uniforms of each program besides its parameter rows, with GL's type
// numbers: float 0x1406, vec3 0x8b51, mat4 0x8b5c.
const std::map<std::string, std::map<std::string, int>> kFixed = {
    {"marshmallow", {{"uEye", 0x8b51}, {"uBlobCentre", 0x8b51}, {"uBlobRadius", 0x8b51}}},
    {"golden-pellam", {{"uEye", 0x8b51}, {"uTime", 0x1406}, {"uBrick", 0x8b5c}}},
    {"lampula",
     {{"uEye", 0x8b51}, {"uTime", 0x1406}, {"uBrick", 0x8b5c}, {"uBlobCentre", 0x8b51}, {"uBlobRadius", 0x8b51}}},
};

// Every uniform "u…" each program declares as active is a registry row of the
// right type or one of its fixed uniforms, and every row is there.
TEST(Programs, ReflectedUniformsMatchTheRegistry) {
  // The reflection check needs the external validator, so the test is skipped rather than failed
  // when it is not installed.
  if (!testsupport::HaveTool("glslangValidator")) GTEST_SKIP() << "glslangValidator missing (glslang-tools)";
  const std::string dir = std::string(VORLIE_SOURCE_DIR) + "/src/gpu/glsl/";
  for (const char* frag : kFrags) {
    std::string out;
    // Links the shared vertex stage with each fragment program (-l) and prints the reflection of
    // the linked pair (-q), so only uniforms the linked program keeps are listed.
    ASSERT_EQ(testsupport::Run({"glslangValidator", "-l", "-q", dir + "material.vert", dir + frag + ".frag"}, &out), 0)
        << frag << ": " << out;
    // Only the text before the uniform block section is searched, so block members are not
    // mistaken for plain uniforms.
    const std::string uniforms = out.substr(0, out.find("Uniform block reflection"));
    std::map<std::string, int> got;
    static const std::regex line(R"((\w+): offset -?\d+, type ([0-9a-f]+))");
    for (auto m = std::sregex_iterator(uniforms.begin(), uniforms.end(), line); m != std::sregex_iterator(); ++m) {
      // The type is captured as hex digits and read in base 16: "8b51" becomes 0x8b51, the vec3
      // number above.
      got[(*m)[1]] = std::stoi((*m)[2], nullptr, 16);
    }
    std::map<std::string, int> want = kFixed.at(frag);
    // Colour rows must be vec3 and every other row a float, the same split the drawing code
    // follows when it sends values.
    for (const Param& p : Shader(frag)->Params) want[p.Uniform()] = p.Kind == ParamKind::Colour ? 0x8b51 : 0x1406;
    for (const auto& [name, type] : want) {
      ASSERT_TRUE(got.contains(name)) << frag << " lacks " << name;
      EXPECT_EQ(got[name], type) << frag << " " << name;
    }
    for (const auto& [name, type] : got) {
      // Only names of the form u plus a capital letter count as this program's own uniforms.
      // Anything else in the reflection is ignored, so the check is not broken by uniforms
      // supplied from elsewhere.
      if (name.size() > 1 && name[0] == 'u' && std::isupper(static_cast<unsigned char>(name[1]))) {
        EXPECT_TRUE(want.contains(name)) << frag << " has an extra uniform " << name;
      }
    }
  }
}

// ---- drawing ------------------------------------------------------------------

struct D3 {
  // A double-precision vector, so the reference formulas carry less rounding than the driver does.
  double x = 0, y = 0, z = 0;
};
D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator*(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
// Component-wise product, the GLSL meaning of vec3 * vec3.
D3 operator*(D3 a, D3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
D3 operator/(D3 a, D3 b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
double Dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
D3 Cross(D3 a, D3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Len(D3 a) { return std::sqrt(Dot(a, a)); }
D3 Norm(D3 a) { return a * (1 / Len(a)); }
D3 Mix(D3 a, D3 b, double t) { return a + (b - a) * t; }
// Per-component mix: each axis blends by its own weight, as GLSL mix(vec3, vec3, vec3) does.
D3 Mix(D3 a, D3 b, D3 t) { return a + (b - a) * t; }
D3 Abs(D3 a) { return {std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)}; }
D3 Min(D3 a, D3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
D3 Max(D3 a, D3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
D3 Floor(D3 a) { return {std::floor(a.x), std::floor(a.y), std::floor(a.z)}; }
D3 Fract(D3 a) { return a - Floor(a); }
D3 Of(rl::Vector3 v) { return {v.x, v.y, v.z}; }
D3 Splat(double v) { return {v, v, v}; }
double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// GLSL smoothstep is undefined when the edges are equal, so the caller names the value to use
// then. Reversed edges ramp downward: Smooth(0.2, 0, 0.05) gives t = 0.75 and returns 0.84375.
double Smooth(double e0, double e1, double x, double same) {
  if (e0 == e1) return same;
  const double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
// Mirrors i about the unit normal n, as GLSL reflect does.
D3 Reflect(D3 i, D3 n) { return i - n * (2 * Dot(n, i)); }
D3 Col(std::string_view id, std::string_view key) {
  const rl::Color c = ParamColorOf(id, key);
  return {c.r / 255.0, c.g / 255.0, c.b / 255.0};
}
// Rec. 601 luma weights, used to turn a colour into its brightness.
const D3 kLuma{0.299, 0.587, 0.114};
// raylib's m0, m4, m8 form the first row, so this is the upper-left 3 x 3 times v.
D3 M3(const rl::Matrix& m, D3 v) {  // upper-left 3 x 3
  return {m.m0 * v.x + m.m4 * v.y + m.m8 * v.z, m.m1 * v.x + m.m5 * v.y + m.m9 * v.z,
          m.m2 * v.x + m.m6 * v.y + m.m10 * v.z};
}
D3 M3T(const rl::Matrix& m, D3 v) {  // its transpose
  return {m.m0 * v.x + m.m1 * v.y + m.m2 * v.z, m.m4 * v.x + m.m5 * v.y + m.m6 * v.z,
          m.m8 * v.x + m.m9 * v.y + m.m10 * v.z};
}
// The brick hash in single precision, as the program computes it.
D3 Hash(D3 id) {
  // Kept in float with floor at each step, so the cell's random values round as on the GPU. A
  // double version could land on the other side of a fract.
  float p[3] = {float(id.x), float(id.y), float(id.z)};
  const float k[3] = {0.1031f, 0.1030f, 0.0973f};
  for (int i = 0; i < 3; ++i) {
    p[i] *= k[i];
    p[i] -= std::floor(p[i]);
  }
  // A single scalar, added to every component before the final products.
  const float d = p[0] * (p[1] + 33.33f) + p[1] * (p[0] + 33.33f) + p[2] * (p[2] + 33.33f);
  for (float& v : p) v += d;
  const float r[3] = {(p[0] + p[1]) * p[2], (p[0] + p[0]) * p[1], (p[1] + p[0]) * p[0]};
  return {r[0] - std::floor(r[0]), r[1] - std::floor(r[1]), r[2] - std::floor(r[2])};
}

// What a fragment sees: its colour, world point and normal, the camera and
// the model's box and lattice.
struct Frag {
  // Texel colour in 0..1, with the alpha kept apart.
  D3 tex;
  double alpha = 1;
  // World point, surface normal, camera position and model box corners. The box gives the blob
  // centre and radius and the lamp orbit.
  D3 world, normal, eye, lo, hi;
  rl::Matrix brick;
  double t = 0;
};

// Reference Marshmallow colour for one fragment, with every tuning value read live from the
// registry.
D3 Marshmallow(const Frag& f) {
  auto P = [](std::string_view k) { return double(ParamValueOf("marshmallow", k)); };
  const D3 light = Norm({P("lightX"), P("lightY"), P("lightZ")});
  const double lum = Dot(f.tex, kLuma);
  // Desaturate toward luma by desat, then lift toward white by lift.
  D3 base = Mix(f.tex, Splat(lum), P("desat"));
  base = Mix(base, Splat(1), P("lift"));
  const D3 v = Norm(f.eye - f.world);
  // Half-extents are floored at 1e-4, so a box with no depth on one axis does not divide by zero.
  const D3 centre = (f.lo + f.hi) * 0.5, radius = Max((f.hi - f.lo) * 0.5, Splat(1e-4));
  const D3 blob = Norm((f.world - centre) / radius);
  // The shading normal bends from the surface normal toward the direction from the box centre, by
  // the round weight.
  const D3 n = Norm(Mix(Norm(f.normal), blob, P("round")));
  // Wrap lighting: with wrap 0.5 and n·l = -0.2 the result is 0.3 / 1.5 = 0.2, so faces turned
  // slightly away still get light.
  const double diff = std::max((Dot(n, light) + P("wrap")) / (1 + P("wrap")), 0.0);
  D3 col = base * (P("ambient") + P("diffuse") * diff);
  const double fres = std::pow(1 - Clamp01(Dot(n, v)), P("rimPow"));
  col = Mix(col, Splat(1), fres * P("rimGain"));
  const D3 h = Norm(light + v);
  // Sheen uses the half vector between light and eye, and is added after the rim blend.
  col = col + Splat(std::pow(std::max(Dot(n, h), 0.0), P("sheenPow")) * P("sheenGain"));
  return Min(col, Splat(1));
}

// Reference Golden Pellam colour: a lit cell inside each brick of the lattice, with seams, a
// flicker and tone mapping.
D3 Golden(const Frag& f) {
  auto P = [](std::string_view k) { return double(ParamValueOf("golden-pellam", k)); };
  auto C = [](std::string_view k) { return Col("golden-pellam", k); };
  const D3 key = Norm({P("keyX"), P("keyY"), P("keyZ")});
  const double lum = Dot(f.tex, kLuma);
  const D3 nf = Norm(f.normal), v = Norm(f.eye - f.world);
  // The normal taken into brick space, where a face normal is one axis.
  const D3 nb = Norm(M3(f.brick, nf));
  const D3 b = Of(rl::Vector3Transform({float(f.world.x), float(f.world.y), float(f.world.z)}, f.brick));
  // The point is moved 0.002 inward along the normal, so a point on a face falls in its own cell
  // and not in the neighbouring one.
  const D3 inside = b - nb * 0.002;
  const D3 id = Floor(inside), q = inside - id, rnd = Hash(id);
  D3 d = q - Splat(0.5);
  // Along the face normal the offset is pushed to ±0.5. On a front face, nb = (0, 0, 1) makes d.z
  // exactly 0.5 while d.x and d.y keep their in-face offsets.
  d = Mix(d, nb * 0.5, Abs(nb));
  const double r = Len(d);
  // Maps distance from the cell centre onto 0..1 across the face: 0.5 at the face centre and
  // sqrt(0.75) at a face corner (offset (0.5, 0.5, 0.5)).
  const double t = Clamp01((r - 0.5) / (std::sqrt(0.75) - 0.5));
  const double core = std::pow(1 - t, P("core"));
  // Distance to the nearest face edge. The normal's own axis gets |nb| added, so that axis never
  // wins the minimum.
  const D3 e = Min(q, Splat(1) - q) + Abs(nb);
  const double edge = std::min({e.x, e.y, e.z});
  // Reversed edges make the bevel 1 at the edge and 0 beyond bevel width. A zero width takes the
  // equal-edge value 0, so there is no chamfer.
  const D3 bevel = d * (Splat(1) - Abs(nb)) * (Smooth(P("bevel"), 0, edge, 0) * P("bevelAmt"));
  const D3 nbc = Norm(nb + bevel + (rnd - Splat(0.5)) * P("facet"));
  // The tilted brick-space normal goes back to world space through the transpose.
  const D3 n = Norm(M3T(f.brick, nbc));
  const double ph = rnd.x * 6.2831853;
  // Three sines at different rates, each phase-shifted by the cell's random x, so neighbouring
  // cells flicker out of step.
  const double jit = 0.58 * std::sin(f.t * P("rateA") + ph) + 0.30 * std::sin(f.t * P("rateB") + 2.3 * ph) +
                     0.12 * std::sin(f.t * P("rateC") + 4.7 * ph);
  const double sp = P("swellPitch");
  const double sw = std::sin(f.t * P("swellRate") + Dot(b, {sp, 1.3 * sp, 0.75 * sp}));
  const double flicker = 1 + P("jitter") * jit + P("swell") * sw;
  // When darkLo equals darkHi this is a hard step: 1 from darkLo upward and 0 below it. That
  // matches the limit of the ramp as the edges close.
  const double alive = Smooth(P("darkLo"), P("darkHi"), lum, lum >= P("darkLo") ? 1 : 0);
  const double burn = std::pow(Clamp01(lum), P("burn"));
  const double seam = Smooth(0, P("seam"), edge, 1);
  const double lamp = core * seam * flicker;
  // Glass glow, lamp pool and wick all scale with flicker. The ember term only shows on dark
  // texels, where alive is below 1.
  D3 col = C("flame") * (P("glass") * burn * flicker) + C("flame") * (lamp * P("pool") * burn * alive) +
           C("flame") * (std::pow(1 - t, P("wickPow")) * seam * flicker * P("wick") * alive) +
           C("ember") * (lamp * P("emberGlow") * (1 - alive));
  const double fres = std::pow(1 - Clamp01(Dot(n, v)), P("rimPow"));
  const D3 refl = Reflect(v * -1, n);
  col = col + Mix(C("ground"), C("sky"), Clamp01(refl.y * 0.5 + 0.5)) * (fres * P("envGain"));
  const D3 hv = Norm(key + v);
  col = col + C("sky") * (std::pow(std::max(Dot(n, hv), 0.0), P("specPow")) * P("specGain"));
  col = Max(col, Splat(0));
  // Exposure tone map 1 - exp(-c·e): 0 stays 0, and large values approach 1 without clipping.
  return {1 - std::exp(-col.x * P("exposure")), 1 - std::exp(-col.y * P("exposure")),
          1 - std::exp(-col.z * P("exposure"))};
}

// Reference Lampula colour: three orbiting coloured lamps, corner sparks and edge darkening on the
// brick lattice.
D3 Lampula(const Frag& f) {
  auto P = [](std::string_view k) { return double(ParamValueOf("lampula", k)); };
  auto C = [](std::string_view k) { return Col("lampula", k); };
  const D3 c = f.tex;
  const double sat = std::max({c.x, c.y, c.z}) - std::min({c.x, c.y, c.z});
  // A factor above 1 pushes the colour away from grey. Duller colours (small sat) are pushed more.
  const D3 base = Mix(Splat(Dot(c, kLuma)), c, 1 + P("vibrance") * (1 - sat));
  const D3 n = Norm(f.normal), v = Norm(f.eye - f.world);
  const D3 nb = Norm(M3(f.brick, n));
  const D3 b = Of(rl::Vector3Transform({float(f.world.x), float(f.world.y), float(f.world.z)}, f.brick));
  const D3 q = Fract(b - nb * 0.002);
  D3 d = q - Splat(0.5);
  d = Mix(d, nb * 0.5, Abs(nb));
  // The helper up vector is chosen away from the normal, so the cross product never vanishes.
  const D3 up = std::fabs(nb.y) > 0.5 ? D3{0, 0, 1} : D3{0, 1, 0};
  const D3 t1 = Norm(Cross(up, nb)), t2 = Cross(nb, t1);
  const double fx = Dot(d, t1), fy = Dot(d, t2);
  auto sign = [](double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; };
  // Offset from the nearest face corner in the face plane. The sign picks the corner on each side
  // of the cell centre.
  const double rx = fx - sign(fx) * 0.5, ry = fy - sign(fy) * 0.5;
  const double cd = std::hypot(rx, ry);
  const D3 nCorner = Norm(M3T(f.brick, Norm(nb + (t1 * fx + t2 * fy) * P("cornerTilt"))));
  const D3 centre = (f.lo + f.hi) * 0.5, radius = (f.hi - f.lo) * 0.5;
  // The orbit radius scales with the model's largest half-extent.
  const double orbit = std::max({radius.x, radius.y, radius.z}) * P("orbitDist");
  // With orbitOn at 0 the phase is 0 at every time, so the lamps stand still.
  const double phase = f.t * P("orbitRate") * P("orbitOn");
  D3 lit = base * P("ambient"), gloss, spark;
  for (int i = 0; i < 3; ++i) {
    // Lamps are spaced a third of a turn apart around the box centre, lifted by orbitLift.
    const double a = phase + i * 6.2831853 / 3;
    const D3 lamp = centre + D3{std::cos(a), P("orbitLift"), std::sin(a)} * orbit;
    const D3 toLamp = lamp - f.world;
    const double dist = Len(toLamp);
    const D3 L = toLamp * (1 / std::max(dist, 1e-4));
    const std::string k = "lamp" + std::to_string(i);
    const D3 colour = C(k) * P(k + "On");
    const double dn = dist / std::max(orbit, 1e-4);
    // Distance is measured in orbit radii. At dn = 1 and falloff 1 the attenuation is 1 / 2.
    const double atten = 1 / (1 + dn * dn * P("falloff"));
    const double diff = std::max((Dot(n, L) + P("wrap")) / (1 + P("wrap")), 0.0);
    lit = lit + base * colour * (diff * P("diffuse") * atten);
    const double trans = std::pow(std::max(Dot(L * -1, v), 0.0), P("transPow"));
    lit = lit + base * colour * (trans * P("transGain") * P("transOn") * atten);
    const D3 hv = Norm(L + v);
    gloss = gloss + colour * (std::pow(std::max(Dot(n, hv), 0.0), P("specPow")) * P("specGain") * P("specOn") * atten);
    spark = spark + colour * (std::pow(std::max(Dot(nCorner, hv), 0.0), P("glintPow")) * atten);
  }
  const double fres = std::pow(1 - Clamp01(Dot(n, v)), P("fresPow"));
  const D3 refl = Reflect(v * -1, n);
  D3 col = lit + gloss + Mix(C("ground"), C("sky"), Clamp01(refl.y * 0.5 + 0.5)) * (fres * P("envGain") * P("envOn"));
  // atan2(0, 0) is pinned to 0 for a fragment exactly on a corner.
  const double ang = rx == 0 && ry == 0 ? 0 : std::atan2(ry, rx);
  const double star = std::pow(std::fabs(std::cos(ang * 2)), P("spike"));
  col = col + spark * (std::exp(-cd * P("rayFall")) * star * P("sparkGain") * P("sparkOn"));
  const D3 e = Min(q, Splat(1) - q) + Abs(nb);
  // Darkens within 0.10 of a face edge, fully at the edge itself.
  col = col * (1 - P("edge") * P("edgeOn") * (1 - Smooth(0, 0.10, std::min({e.x, e.y, e.z}), 0)));
  col = Max(col, Splat(0));
  return {1 - std::exp(-col.x * P("exposure")), 1 - std::exp(-col.y * P("exposure")),
          1 - std::exp(-col.z * P("exposure"))};
}

constexpr int kSize = 65;
// One colour per cell of the 3 x 3 test document, in row-major order from the top row.
const rl::Color kPatch[9] = {{220, 60, 40, 255},  {40, 200, 90, 255},   {50, 80, 230, 255},
                             {240, 220, 60, 255}, {128, 128, 128, 255}, {200, 90, 210, 255},
                             {20, 20, 30, 255},   {250, 250, 250, 255}, {90, 160, 200, 255}};

class Looks : public WindowSuite {
 protected:
  // Each test starts from the embedded programs, marked untried, so a build or warning in one test
  // does not carry into the next.
  void SetUp() override {
    WindowSuite::SetUp();
    if (Stopped()) return;
    ClearStoreForTesting();
    for (const ModelStyle s : {ModelStyle::Marshmallow, ModelStyle::GoldenPellam, ModelStyle::Lampula}) {
      SetStyleSourceForTesting(s, "");
    }
    doc_ = doc::New(3, 3);
    // One unit per pixel and the pivot at the centre put the 3 x 3 patch around the origin, in
    // front of camera_.
    doc_->PixelsPerUnit = 1;
    doc_->Pivot = doc::Pivot::Centre;
    for (int i = 0; i < 9; ++i) {
      const rl::Color c = kPatch[i];
      doc_->Layers[0]->Pixels[size_t(i)] = {c.r, c.g, c.b, c.a};
    }
    model_ = mesh::Build(*doc_);
    mesh_.Update(model_);
  }
  void TearDown() override {
    mesh_.Unload();
    ClearStoreForTesting();
  }

  // The patch in the style, blended as given, straight on; top row first.
  rl::Image Draw(ModelStyle style, double t = 0, bool replace = false) {
    // Draws the patch model with the fixture camera.
    return DrawOf(mesh_, camera_, style, t, replace);
  }
  // A mesh seen by a camera, in the same way.
  static rl::Image DrawOf(Mesh& mesh, const rl::Camera3D& camera, ModelStyle style, double t = 0,
                          bool replace = false) {
    const rl::RenderTexture2D rt = rl::LoadRenderTexture(kSize, kSize);
    rl::BeginTextureMode(rt);
    rl::ClearBackground(rl::BLANK);
    if (replace) {
      // ONE, ZERO blending writes the fragment's colour and alpha as computed, instead of blending
      // it over the cleared background.
      rl::BeginBlendMode(rl::BLEND_CUSTOM);
      rl::rlSetBlendFactors(rl::RL_ONE, rl::RL_ZERO, rl::RL_FUNC_ADD);
    }
    rl::BeginMode3D(camera);
    mesh.DrawScene(camera, style, t);
    rl::EndMode3D();
    if (replace) rl::EndBlendMode();
    rl::EndTextureMode();
    rl::Image img = rl::LoadImageFromTexture(rt.texture);
    // The render target is read bottom row first, so the image is flipped to put the top row
    // first.
    rl::ImageFlipVertical(&img);
    rl::UnloadRenderTexture(rt);
    return img;
  }

  // The fragment under the pixel (x, y): the front cap's point on the ray
  // through the pixel's centre.
  Frag FragAt(int x, int y, double t) const {
    // The ray through the pixel centre, matching where the rasteriser samples.
    const rl::Ray r = rl::GetScreenToWorldRayEx({x + 0.5f, y + 0.5f}, camera_, kSize, kSize);
    const double front = model_.Max.z;
    // Ray parameter where the ray meets the front cap plane z = model_.Max.z.
    const double k = (front - r.position.z) / r.direction.z;
    Frag f;
    f.world = Of(r.position) + Of(r.direction) * k;
    const rl::Vector3 cell =
        rl::Vector3Transform({float(f.world.x), float(f.world.y), float(f.world.z)}, brickMatrix(model_.Place()));
    const rl::Color c = kPatch[int(cell.y) * 3 + int(cell.x)];
    f.tex = {c.r / 255.0, c.g / 255.0, c.b / 255.0};
    // Every sampled fragment lies on the front cap, so its normal faces the camera along +z.
    f.normal = {0, 0, 1};
    f.eye = Of(camera_.position);
    f.lo = Of(model_.Min);
    f.hi = Of(model_.Max);
    f.brick = brickMatrix(model_.Place());
    f.t = t;
    return f;
  }

  // A pixel well inside the face of cell (cx, cy) at fraction (qx, qy) of it.
  rl::Vector2 PixelOf(int cx, int cy, float qx, float qy) const {
    const mesh::Place pl = model_.Place();
    // Cell coordinates plus a fraction go through the model's place to a world point on the front
    // cap, then project to a pixel.
    const rl::Vector3 w = pl.World({pl.X(cx + qx), pl.Y(cy + qy), model_.Max.z});
    return rl::GetWorldToScreenEx(w, camera_, kSize, kSize);
  }

  std::unique_ptr<doc::Document> doc_;
  mesh::Model model_;
  Mesh mesh_;
  // Straight down the z axis at distance 6, so the front cap fills the middle of the frame.
  rl::Camera3D camera_{{0, 0, 6}, {0, 0, 0}, {0, 1, 0}, 45, rl::CAMERA_PERSPECTIVE};
};

// Compiles each program directly with the driver, bypassing the lazy build, and checks that every
// fixed and registry uniform survives linking.
TEST_F(Looks, EveryUniformHasALocationInTheCompiledProgram) {
  for (const char* frag : kFrags) {
    const rl::Shader sh = rl::LoadShaderFromMemory(embed::Text("gpu/glsl/material.vert"),
                                                   embed::Text(std::string("gpu/glsl/") + frag + ".frag"));
    // A non-default handle means the program built.
    ASSERT_FALSE(rl::IsDefaultShader(sh)) << frag;
    for (const auto& [name, type] : kFixed.at(frag)) EXPECT_GE(rl::GetShaderLocation(sh, name), 0) << frag << name;
    for (const Param& p : Shader(frag)->Params) EXPECT_GE(rl::GetShaderLocation(sh, p.Uniform()), 0) << frag << p.Key;
    rl::UnloadShader(sh);
  }
}

// The flat draw must show each cell's atlas colour at its centre.
TEST_F(Looks, FlatIsTheAtlasColourAndOtherValuesDrawFlat) {
  const rl::Image flat = Draw(ModelStyle::Flat);
  for (int cy = 0; cy < 3; ++cy) {
    for (int cx = 0; cx < 3; ++cx) {
      const rl::Vector2 p = PixelOf(cx, cy, 0.5f, 0.5f);
      EXPECT_EQ(rl::GetImageColor(flat, int(p.x), int(p.y)), kPatch[cy * 3 + cx]) << cx << "," << cy;
    }
  }
  // Style 7 is none of the three styled values, so BeginStyle returns false and the draw is flat.
  EXPECT_EQ(Draw(ModelStyle(7)).data, flat.data);
  EXPECT_NE(Draw(ModelStyle::GoldenPellam).data, flat.data);
  // A flat draw after a styled one must match, so the styled program does not stay bound.
  EXPECT_EQ(Draw(ModelStyle::Flat).data, flat.data) << "the default program is back after a styled draw";
  EXPECT_NE(Draw(ModelStyle::Lampula).data, flat.data);
  EXPECT_EQ(Draw(ModelStyle::Flat).data, flat.data);
}

// Each look at three pixels well inside brick faces against its formulas,
// with the defaults and with a tuned set.
TEST_F(Looks, PixelsFollowTheFormulas) {
  // Pairs each style with its reference formula.
  struct Look {
    ModelStyle style;
    D3 (*eval)(const Frag&);
  };
  const Look looks[] = {
      {ModelStyle::Marshmallow, Marshmallow}, {ModelStyle::GoldenPellam, Golden}, {ModelStyle::Lampula, Lampula}};
  // Each row is cell x, cell y and the fraction across the cell, chosen well inside a face and
  // away from seams.
  const float spots[3][4] = {{0, 0, 0.3f, 0.3f}, {1, 2, 0.7f, 0.25f}, {2, 1, 0.25f, 0.7f}};
  for (const bool tuned : {false, true}) {
    double t = 0;
    // Tuned values move the formulas onto other branches: full rounding, a wider seam and bevel, a
    // new flame colour, lamps in orbit and sharper spikes. A nonzero time makes the orbit and
    // flicker count.
    if (tuned) {
      SetParam("marshmallow", "round", 1);
      SetParam("marshmallow", "desat", 0.6f);
      SetParam("golden-pellam", "seam", 0.2f);
      SetParam("golden-pellam", "bevel", 0.15f);
      SetParamColor("golden-pellam", "flame", {120, 200, 255, 255});
      SetParamOn("lampula", "orbitOn", true);
      SetParamColor("lampula", "lamp1", {40, 90, 250, 255});
      SetParam("lampula", "spike", 2);
      t = 2.5;
    }
    for (const Look& look : looks) {
      const rl::Image img = Draw(look.style, t, true);  // colour as computed, not blended
      for (const auto& s : spots) {
        const rl::Vector2 p = PixelOf(int(s[0]), int(s[1]), s[2], s[3]);
        const int x = int(p.x), y = int(p.y);
        const D3 want = look.eval(FragAt(x, y, t));
        const rl::Color got = rl::GetImageColor(img, x, y);
        const std::string what = std::string(Key(look.style)) + (tuned ? " tuned" : " defaults") + " at " +
                                 std::to_string(x) + "," + std::to_string(y);
        // Three levels of 255 absorb float-versus-double rounding and the 8-bit readback.
        EXPECT_NEAR(got.r, want.x * 255, 3) << what;
        EXPECT_NEAR(got.g, want.y * 255, 3) << what;
        EXPECT_NEAR(got.b, want.z * 255, 3) << what;
      }
    }
  }
}

TEST_F(Looks, AlphaIsKept) {
  // Every texel at half alpha, so the styles' alpha handling shows through replace blending.
  for (auto& c : doc_->Layers[0]->Pixels) c.a = 128;
  model_ = mesh::Build(*doc_);
  mesh_.Update(model_);
  const rl::Vector2 p = PixelOf(1, 1, 0.3f, 0.3f);
  for (const ModelStyle s :
       {ModelStyle::Flat, ModelStyle::Marshmallow, ModelStyle::GoldenPellam, ModelStyle::Lampula}) {
    const rl::Image img = Draw(s, 0, true);
    // The test expects Lampula to write 0.8 of the texel alpha: 128 × 0.8 = 102.4, rounded to 102.
    // Every other style keeps 128.
    const int want = s == ModelStyle::Lampula ? int(std::lround(128 * 0.8)) : 128;
    EXPECT_NEAR(rl::GetImageColor(img, int(p.x), int(p.y)).a, want, 1) << Key(s);
  }
}

TEST_F(Looks, EqualEdgesTakeTheValueTheSliderApproaches) {
  // A zero-width bevel is the equal-edge case; it must match a bevel of any width with no
  // strength.
  SetParam("golden-pellam", "bevel", 0);
  const rl::Image noWidth = Draw(ModelStyle::GoldenPellam);
  SetParam("golden-pellam", "bevel", 0.26f);
  SetParam("golden-pellam", "bevelAmt", 0);
  EXPECT_EQ(Draw(ModelStyle::GoldenPellam).data, noWidth.data) << "no chamfer width is no chamfer";
  // Resets Golden Pellam's rows before the dark-range check, so the bevel changes above do not
  // carry over.
  ResetShader("golden-pellam");
  SetParam("golden-pellam", "darkLo", 0.3f);
  SetParam("golden-pellam", "darkHi", 0.3f);
  const rl::Image step = Draw(ModelStyle::GoldenPellam);
  // Opening the edges by 0.0001 must change no channel by more than 2, so the step matches the
  // ramp it approaches.
  SetParam("golden-pellam", "darkHi", 0.3001f);
  const rl::Image ramp = Draw(ModelStyle::GoldenPellam);
  int worst = 0;
  for (size_t i = 0; i < step.data.size(); ++i) worst = std::max(worst, std::abs(step.data[i] - ramp.data[i]));
  EXPECT_LE(worst, 2);
}

TEST_F(Looks, ABrokenProgramWarnsOnceAndDrawsFlat) {
  // Text that cannot compile, installed through the test hook, which also clears the tried flag.
  SetStyleSourceForTesting(ModelStyle::Marshmallow, "#version 330\nthis is not GLSL\n");
  const rl::Image flat = Draw(ModelStyle::Flat);
  testing::internal::CaptureStderr();
  rl::Image last;
  // Five styled draws: only the first tries to build, and every one falls back to flat.
  for (int i = 0; i < 5; ++i) last = Draw(ModelStyle::Marshmallow);
  const std::string err = testing::internal::GetCapturedStderr();
  auto count = [&](const std::string& s) {
    size_t n = 0;
    for (size_t at = err.find(s); at != std::string::npos; at = err.find(s, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("GPU: the marshmallow shader did not compile; the model will draw flat"), 1u) << err;
  // The driver's compile messages appear once, showing the program was not rebuilt on later draws.
  EXPECT_EQ(count("SHADER:"), 1u) << "built once: " << err;
  EXPECT_EQ(last.data, flat.data);
}

// With the orbit off the lamps stand still whatever the time; on, they move.
TEST_F(Looks, LampsCircleOnlyWhenAsked) {
  // With the orbit off, time 0 and time 7.3 must give the same picture.
  const rl::Image still = Draw(ModelStyle::Lampula, 0, true);
  EXPECT_EQ(Draw(ModelStyle::Lampula, 7.3, true).data, still.data);
  SetParamOn("lampula", "orbitOn", true);
  // With the orbit on, time 0 still has phase 0, so the picture is unchanged.
  EXPECT_EQ(Draw(ModelStyle::Lampula, 0, true).data, still.data) << "phase 0 at time 0";
  EXPECT_NE(Draw(ModelStyle::Lampula, 7.3, true).data, still.data);
}

// After shutdown's unloading every style draws flat and nothing is built again.
TEST_F(Looks, UnloadedStylesDrawFlatForTheRestOfTheRun) {
  const rl::Image flat = Draw(ModelStyle::Flat);
  ASSERT_NE(Draw(ModelStyle::GoldenPellam).data, flat.data);
  // Unloading leaves tried set, so the following draws neither rebuild nor warn; stderr stays
  // empty.
  UnloadShaders();
  testing::internal::CaptureStderr();
  for (const ModelStyle s : {ModelStyle::Marshmallow, ModelStyle::GoldenPellam, ModelStyle::Lampula}) {
    EXPECT_EQ(Draw(s).data, flat.data) << Key(s);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A small sprite in the four styles side by side, kept for a person to look at.
TEST_F(Looks, PictureOfTheFourStyles) {
  auto d = doc::New(12, 12);
  d->PixelsPerUnit = 6;
  d->Pivot = doc::Pivot::Centre;
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      const int dx = 2 * x - 11, dy = 2 * y - 11;
      // A disc mask: dx and dy run over odd values -11..11, so corner pixels (121 + 121 = 242)
      // fall outside the limit of 130.
      if (dx * dx + dy * dy > 130) continue;
      // Two dark pixels on row 4 make the eyes.
      const bool eye = (x == 4 || x == 7) && y == 4;
      d->Layers[0]->Pixels[size_t(x + 12 * y)] =
          eye ? doc::Color{30, 30, 40, 255} : doc::Color{uint8_t(240 - 8 * y), uint8_t(120 + 9 * x), 90, 255};
    }
  }
  const mesh::Model m = mesh::Build(*d);
  Mesh gm;
  gm.Update(m);
  const rl::Camera3D cam{{1.6f, 1.1f, 3.2f}, {0, 0, 0}, {0, 1, 0}, 45, rl::CAMERA_PERSPECTIVE};
  rl::Image out = rl::GenImageColor(1024, 256, rl::BLACK);
  const ModelStyle styles[] = {ModelStyle::Flat, ModelStyle::Marshmallow, ModelStyle::GoldenPellam,
                               ModelStyle::Lampula};
  for (int i = 0; i < 4; ++i) {
    const rl::RenderTexture2D rt = rl::LoadRenderTexture(256, 256);
    rl::BeginTextureMode(rt);
    rl::ClearBackground(rl::Color{24, 22, 30, 255});
    rl::BeginMode3D(cam);
    gm.DrawScene(cam, styles[i], 1.0);
    rl::EndMode3D();
    rl::EndTextureMode();
    rl::Image img = rl::LoadImageFromTexture(rt.texture);
    rl::ImageFlipVertical(&img);
    rl::UnloadRenderTexture(rt);
    for (int y = 0; y < 256; ++y) {
      // Each 256-pixel row goes into the style's quarter of the 1024-wide strip, starting at byte
      // (y × 1024 + i × 256) × 4.
      std::copy_n(&img.data[size_t(y) * 256 * 4], 256 * 4, &out.data[(size_t(y) * 1024 + size_t(i) * 256) * 4]);
    }
  }
  gm.Unload();
  const std::string path = std::string(VORLIE_BINARY_DIR) + "/test-output/gpu/styles.png";
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(rl::ExportImage(out, path).has_value());
  // The size check runs only when the image tool is installed.
  if (testsupport::HaveTool("identify")) {
    std::string info;
    ASSERT_EQ(testsupport::Run({"identify", "-format", "%wx%h", path}, &info), 0);
    EXPECT_EQ(info, "1024x256");
  }
}

// The GPU buffers and texture of a patched model: after strokes that add,
// move and remove quads and recolour cells, the patched mesh draws exactly
// what a mesh given the whole model draws, flat and shaded.
TEST_F(Looks, APatchedModelDrawsAsTheWholeModel) {
  // Seen from the front and above, the whole drawing in view.
  const rl::Camera3D kSide{{12, 16, 26}, {0, 8, 0}, {0, 1, 0}, 45, rl::CAMERA_PERSPECTIVE};
  // A fixed seed, so the strokes and any failure repeat run to run.
  std::mt19937 rng(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto d = doc::New(20, 16);
  d->AddLayer("b", 2);
  d->AddLayer("c", 2);
  d->PixelsPerUnit = 1;
  for (size_t k = 0; k < d->Layers.size(); ++k) {
    d->Layers[k]->ZOffset = int(k);
    for (size_t i = 0; i < d->Layers[k]->Pixels.size(); ++i)
      if (pick(0, 1)) d->Layers[k]->Pixels[i] = {uint8_t(pick(0, 255)), uint8_t(pick(0, 255)), uint8_t(40 * k), 255};
  }
  // Touching the document and taking the dirty rectangle clears it, so the first build starts
  // clean.
  d->Touch();
  d->TakeDirty();
  mesh::Model m = mesh::BuildReusing(*d, nullptr, {}, 0);
  Mesh patched;
  patched.Update(m);
  int patches = 0;
  rl::Image last;
  for (int step = 0; step < 12; ++step) {
    // A short line on any layer: painting empty cells, erasing, or both.
    d->SetActive(pick(0, 2));
    d->Tool.Size = pick(1, 2);
    // About two strokes in three paint; the rest use the empty colour and erase.
    const doc::Color c = pick(0, 2) ? doc::Color{uint8_t(pick(0, 255)), 200, 90, 255} : doc::Color{};
    d->BeginStroke();
    d->PaintLine(pick(0, 19), pick(0, 15), pick(0, 19), pick(0, 15), c);
    d->Commit();
    const doc::Rect changed = d->TakeDirty();
    m = mesh::BuildReusing(*d, &m, changed, 0);
    patched.UpdateChanged(m, changed);
    // Counts strokes that were patched in place rather than uploaded whole.
    patches += patched.LastPatched();
    Mesh whole;
    // A fresh mesh given the whole model is the reference picture for this step.
    whole.Update(m);
    for (const ModelStyle style : {ModelStyle::Flat, ModelStyle::GoldenPellam}) {
      last = DrawOf(patched, kSide, style, 0.25);
      // Compared in the flat style and in a brick-lattice style at the same time, so both buffers
      // and shading must match.
      ASSERT_EQ(last.data, DrawOf(whole, kSide, style, 0.25).data) << "step " << step << " style " << int(style);
    }
    whole.Unload();
  }
  // Most of the 12 strokes must take the patch path, or the comparison would only test whole
  // uploads.
  EXPECT_GE(patches, 8) << "most strokes patch the buffers";
  patched.Unload();
  const std::string path = std::string(VORLIE_BINARY_DIR) + "/test-output/gpu/patched.png";
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The final patched picture is kept for a person to look at.
  ASSERT_TRUE(rl::ExportImage(last, path).has_value());
}

}  // namespace
}  // namespace gpu
