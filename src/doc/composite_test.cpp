#include "doc/composite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "doc/document.h"
#include "doc/test_util.h"

namespace doc {
namespace {

// The composite as plainly written: one division per channel. The fast one
// must give exactly these bytes.
std::vector<uint8_t> plainComposite(const Document& d) {
  int w = std::max(d.W, 0), h = std::max(d.H, 0);
  size_t n = size_t(w) * size_t(h);
  std::vector<uint8_t> rgba(n * 4, 0);
  bool solo = d.AnySolo();
  const Float* f = d.Floating();
  const Float* hide = f && f->FromLayer() ? f : nullptr;
  for (int li : d.DepthOrder()) {
    const Layer& l = *d.Layers[size_t(li)];
    if (!(l.Opacity > 0) || !(solo ? l.Solo : l.Visible) || l.Pixels.size() != n) continue;
    float op = std::min(l.Opacity, 1.0f);
    uint8_t* px = rgba.data();
    for (size_t i = 0; i < n; i++, px += 4) {
      Color c = l.Pixels[i];
      if (c.a == 0) continue;
      if (hide && hide->SourceID == l.ID && hide->holds(int(i % size_t(w)), int(i / size_t(w)))) continue;
      unsigned a = op >= 1 ? c.a : unsigned(float(c.a) * op);
      if (a == 255) {
        px[0] = c.r, px[1] = c.g, px[2] = c.b, px[3] = 255;
        continue;
      }
      unsigned keep = px[3] * (255 - a) / 255;
      unsigned outA = keep + a;
      if (outA == 0) {
        px[0] = px[1] = px[2] = px[3] = 0;
        continue;
      }
      px[0] = uint8_t((c.r * a + px[0] * keep) / outA);
      px[1] = uint8_t((c.g * a + px[1] * keep) / outA);
      px[2] = uint8_t((c.b * a + px[2] * keep) / outA);
      px[3] = uint8_t(outA);
    }
  }
  return rgba;
}

// The first differing pixel, for a readable failure.
::testing::AssertionResult samePicture(const Document& d, const std::vector<uint8_t>& got,
                                       const std::vector<uint8_t>& want) {
  if (got.size() != want.size())
    return ::testing::AssertionFailure() << "size " << got.size() << ", want " << want.size();
  for (size_t i = 0; i < got.size(); i += 4)
    for (size_t k = 0; k < 4; k++)
      if (got[i + k] != want[i + k])
        return ::testing::AssertionFailure()
               << "pixel (" << (i / 4) % size_t(d.W) << ", " << (i / 4) / size_t(d.W) << ") channel " << k << ": "
               << int(got[i + k]) << ", want " << int(want[i + k]);
  return ::testing::AssertionSuccess();
}

TEST(Composite, ReciprocalDivisionIsExact) {
  for (int d = 1; d <= 255; d++) {
    float rcp = 1.0f / float(d);
    for (int n = 0; n <= 255 * d; n++)
      if (divByRcp(float(n), rcp) != n / d) FAIL() << n << " / " << d << " gave " << divByRcp(float(n), rcp);
  }
}

// Every pair of (picture alpha, cell alpha) under several opacities, with
// colours that change from pixel to pixel.
TEST(Composite, EveryAlphaPairMatchesPlainDivision) {
  for (float op : {1.0f, 0.999f, 0.5f, 0.3f, 0.01f, 7.0f}) {
    SCOPED_TRACE(op);
    auto d = New(256, 256);
    d->AddLayer("top", 2).ZOffset = 1;
    std::mt19937 rng(uint32_t(op * 1000));
    for (int y = 0; y < 256; y++)
      for (int x = 0; x < 256; x++) {
        uint32_t c = rng(), e = rng();
        put(*d, x, y, {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(x)}, 0);
        put(*d, x, y, {uint8_t(e), uint8_t(e >> 8), uint8_t(e >> 16), uint8_t(y)}, 1);
      }
    d->Layers[1]->Opacity = op;
    std::vector<uint8_t> img;
    d->Composite(img);
    EXPECT_TRUE(samePicture(*d, img, plainComposite(*d)));
  }
}

// A random document: sizes that leave odd row tails, layers at random depths
// with empty, opaque and translucent cells, opacities inside and outside
// 0..1, hidden and soloed layers.
std::unique_ptr<Document> randomDoc(std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto d = New(pick(1, 70), pick(1, 40));
  int layers = pick(1, 7);
  for (int k = 1; k < layers; k++) d->AddLayer("l", pick(1, 3));
  const float opacities[] = {1, 1, 1, 0.5f, 0.25f, 0.77f, 0.004f, 0, -0.5f, 1.5f,
                             std::numeric_limits<float>::quiet_NaN()};
  for (auto& l : d->Layers) {
    l->ZOffset = pick(-3, 3);
    l->Opacity = opacities[pick(0, 10)];
    l->Visible = pick(0, 4) > 0;
    l->Solo = pick(0, 9) == 0;
    int style = pick(0, 2);  // mostly opaque, mostly translucent, anything
    for (Color& c : l->Pixels) {
      uint32_t v = rng();
      int kind = pick(0, 3);
      uint8_t a = kind == 0 ? 0 : style == 0 ? (kind < 3 ? 255 : uint8_t(v >> 24)) : uint8_t(v >> 24);
      if (style == 1 && kind == 1) a = 255;
      c = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), a};
    }
  }
  return d;
}

TEST(Composite, RandomDocumentsMatchPlainDivision) {
  std::mt19937 rng(20261212);
  for (int round = 0; round < 300; round++) {
    SCOPED_TRACE(round);
    auto d = randomDoc(rng);
    std::vector<uint8_t> img(3, 7);  // a picture of the wrong size is replaced
    d->Composite(img);
    ASSERT_TRUE(samePicture(*d, img, plainComposite(*d)));
  }
}

// Re-compositing a rectangle after its cells changed gives the whole
// composite of the new document, and leaves the rest of the picture alone.
TEST(Composite, RectangleMatchesWholePicture) {
  std::mt19937 rng(99);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 200; round++) {
    SCOPED_TRACE(round);
    auto d = randomDoc(rng);
    std::vector<uint8_t> img;
    d->Composite(img);
    // Cells are changed only inside r, which may reach past the canvas.
    Rect r = Rect::Of(pick(-3, d->W), pick(-3, d->H), 0, 0);
    r.Max = {r.Min.X + pick(0, 12), r.Min.Y + pick(0, 12)};
    Layer& l = *d->Layers[size_t(pick(0, int(d->Layers.size()) - 1))];
    Rect in = r.Intersect(Rect::Of(0, 0, d->W, d->H));
    for (int y = in.Min.Y; y < in.Max.Y; y++)
      for (int x = in.Min.X; x < in.Max.X; x++) {
        uint32_t v = rng();
        l.Pixels[size_t(d->Index(x, y))] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 31 ? 0 : v >> 24)};
      }
    d->Composite(img, r);
    ASSERT_TRUE(samePicture(*d, img, plainComposite(*d)));
  }
}

// A lifted floating paste hides its cells of its layer, whole or in part
// (a lasso mask), and only those.
TEST(Composite, LiftedFloatHidesItsCells) {
  auto d = New(12, 10);
  d->AddLayer("top", 2).ZOffset = 1;
  std::mt19937 rng(5);
  for (int li = 0; li < 2; li++)
    for (Color& c : d->Layers[size_t(li)]->Pixels) {
      uint32_t v = rng();
      c = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(li == 0 ? 255 : v >> 24)};
    }
  d->SetActive(1);
  d->SelectPath({{2, 1}, {10, 1}, {2, 9}});
  ASSERT_NE(d->FloatSelection(), nullptr);
  ASSERT_TRUE(d->Floating() && d->Floating()->FromLayer());

  std::vector<uint8_t> img;
  d->Composite(img);
  std::vector<uint8_t> want = plainComposite(*d);
  ASSERT_TRUE(samePicture(*d, img, want));
  int hidden = 0;
  for (int i = 0; i < d->W * d->H; i++) hidden += d->Floating()->holds(i % d->W, i / d->W);
  EXPECT_GT(hidden, 10);
  EXPECT_LT(hidden, 8 * 9) << "the lasso leaves some of the box in place";

  for (Rect r : {Rect::Of(0, 0, 12, 10), Rect::Of(3, 2, 7, 5), Rect::Of(9, 0, 12, 10), Rect::Of(0, 8, 5, 9)}) {
    std::vector<uint8_t> part = img;
    for (int y = r.Min.Y; y < r.Max.Y; y++)
      for (int x = r.Min.X; x < r.Max.X; x++) part[size_t(d->Index(x, y)) * 4 + 1] ^= 0x5a;  // stale bytes
    d->Composite(part, r);
    EXPECT_TRUE(samePicture(*d, part, want));
  }
}

}  // namespace
}  // namespace doc
