// The renderer contract, driven by a style of the tests' own: every page a
// filled shape with its free edges stroked.
#include "vector/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vector/svg.h"
#include "vector/test_util.h"

namespace vector {
namespace {

class flatStyle : public Renderer {
 public:
  std::string ID() const override { return "flat"; }
  std::string Name() const override { return "Flat"; }
  std::string Note() const override { return "pages as they are"; }
  std::vector<Param> Params() const override { return {}; }
  Scene Render(const Request& r) const override {
    Scene s = testing::sceneOf(layout(r), r.Frame, r.Look.Paper);
    s.W = r.Frame.W, s.H = r.Frame.H;
    return s;
  }
};

TEST(Contract, ScenesFollowTheRequest) {
  auto d = doc::New(6, 4);
  for (int x = 1; x < 5; x++) d->Layers[0]->Pixels[size_t(x + 6)] = testing::kBlue;
  const mesh::Model m = mesh::Build(*d);
  Values v;
  v.Set("paper.a", 255);
  v.Set("margin", 0.25f);
  Request r;
  r.Model = &m;
  r.Look = LookFrom(v);
  r.Frame = FrameFrom(v, &m, d->W, d->H);
  r.Hidden = HiddenFrom(v);
  r.Camera = testing::cameraAround(m, {0.3f, 0.5f, 1}, 3, OrthoFrom(v));

  const flatStyle style;
  const Scene none = style.Render(r);
  EXPECT_TRUE(none.Shapes.empty()) << "no surface, no shapes";
  EXPECT_EQ(none.W, 6);
  EXPECT_EQ(none.H, 4);
  EXPECT_EQ(none.Paper, (RGBA{0x36, 0x75, 0x5b, 255}));

  r.Surface = std::make_shared<Surface>(BuildSurface(&m));
  const Scene s = style.Render(r);
  ASSERT_FALSE(s.Shapes.empty());
  // Inside the margin: a quarter of the shorter side, 1 unit.
  for (const Shape& sh : s.Shapes)
    for (const auto& sub : sh.Subpaths)
      for (const Pt& p : sub) {
        EXPECT_GE(p.X, 1 - 1e-4f);
        EXPECT_LE(p.X, 5 + 1e-4f);
        EXPECT_GE(p.Y, 1 - 1e-4f);
        EXPECT_LE(p.Y, 3 + 1e-4f);
      }
  EXPECT_EQ(SVG(style.Render(r)), SVG(s)) << "styles hold no state";

  // Bad frames lay out on a 1 × 1 page with the margin clamped.
  r.Frame = {0, -2, 0.9f};
  for (const regionPage& p : layout(r).pages)
    for (const auto& loop : p.outline)
      for (const Pt& q : loop) {
        EXPECT_GE(q.X, 0.45f - 1e-4f);
        EXPECT_LE(q.X, 0.55f + 1e-4f);
      }
  // A camera of non-numbers still gives a document with numbers only.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  r.Frame = {6, 4, 0};
  r.Camera = {{nan, 0, 5}, {0, 0, 0}, {0, 1, 0}, false};
  const std::string text = SVG(style.Render(r));
  EXPECT_EQ(text.find("nan"), std::string::npos);
  EXPECT_EQ(text.find("inf"), std::string::npos);
}

TEST(Contract, CamerasAreEqualWhenAllFourFieldsAre) {
  const Camera a{{1, 2, 3}, {0, 0, 0}, {0, 1, 0}, false};
  Camera b = a;
  EXPECT_EQ(a, b);
  b.Ortho = true;
  EXPECT_NE(a, b);
  b = a;
  b.Up = {0, 0, 1};
  EXPECT_NE(a, b);
  b = a;
  b.Target.x = 0.5f;
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace vector
