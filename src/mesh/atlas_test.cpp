// The colour atlas: layout, texel contents, rectangle refreshes and reuse
// across rebuilds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "doc/paint.h"
#include "mesh/internal.h"
#include "mesh/model.h"

namespace mesh {
namespace {

doc::Color texel(const Atlas& a, int x, int row) {
  const uint8_t* p = a.Img.data.data() + (size_t(row) * size_t(a.W) + size_t(x)) * 4;
  return {p[0], p[1], p[2], p[3]};
}

std::unique_ptr<doc::Document> threeLayers() {
  auto d = doc::New(4, 2);
  d->AddLayer("b", 2);
  d->AddLayer("c", 2);
  return d;
}

TEST(Atlas, LayoutOfThreeLayers) {
  auto d = threeLayers();
  Atlas a = BuildAtlas(*d);
  EXPECT_EQ(a.W, 4);
  EXPECT_EQ(a.H, 12);
  EXPECT_EQ(a.Img.width, 4);
  EXPECT_EQ(a.Img.height, 12);
  EXPECT_EQ(a.Img.data.size(), 4u * 12 * 4);
  EXPECT_EQ(a.FrontBlock(1), 4);
  EXPECT_EQ(a.SideBlock(1), 6);
  EXPECT_FLOAT_EQ(a.u(1), 0.25f);
  EXPECT_FLOAT_EQ(a.vCenter(5), 5.5f / 12);
}

TEST(Atlas, TexelContents) {
  auto d = threeLayers();
  d->Shade = 0.65f;
  doc::Layer& l = *d->Layers[1];
  l.Pixels[1] = {200, 100, 50, 255};          // cell (1, 0)
  l.Pixels[6] = {10, 20, 30, 128};            // cell (2, 1), half transparent
  d->Layers[2]->Pixels[0] = {7, 7, 7, 0};     // empty despite its colour
  Atlas a = BuildAtlas(*d);
  EXPECT_EQ(texel(a, 1, a.FrontBlock(1)), (doc::Color{200, 100, 50, 255}));
  EXPECT_EQ(texel(a, 1, a.SideBlock(1)), (doc::Color{130, 65, 32, 255}));
  EXPECT_EQ(texel(a, 2, a.FrontBlock(1) + 1), (doc::Color{10, 20, 30, 128}));
  EXPECT_EQ(texel(a, 2, a.SideBlock(1) + 1), (doc::Color{6, 13, 19, 128}));
  EXPECT_EQ(texel(a, 0, a.FrontBlock(2)), (doc::Color{}));
  EXPECT_EQ(texel(a, 0, a.SideBlock(2)), (doc::Color{}));
  EXPECT_TRUE(a.HasPartialAlpha());
  l.Pixels[6].a = 255;
  a.Update(*d);
  EXPECT_FALSE(a.HasPartialAlpha());

  // A side colour of its own changes only that cell's side texel; clearing
  // it returns to the shaded front colour.
  std::vector<uint8_t> before = a.Img.data;
  d->BeginSideStroke(1);
  ASSERT_TRUE(d->PaintSide(1, 1, 0, {1, 2, 3, 255}));
  d->Commit();
  a.UpdateRect(*d, d->TakeDirty());
  EXPECT_EQ(texel(a, 1, a.SideBlock(1)), (doc::Color{1, 2, 3, 255}));
  size_t changed = 0;
  for (size_t i = 0; i < before.size(); i += 4) changed += std::memcmp(&before[i], &a.Img.data[i], 4) != 0;
  EXPECT_EQ(changed, 1u);
  d->BeginSideStroke(1);
  ASSERT_TRUE(d->PaintSide(1, 1, 0, {0, 0, 0, 0}));
  d->Commit();
  a.UpdateRect(*d, d->TakeDirty());
  EXPECT_EQ(a.Img.data, before);

  // Erasing clears both texels.
  l.Pixels[1] = {};
  a.UpdateRect(*d, doc::Rect::Of(1, 0, 2, 1));
  EXPECT_EQ(texel(a, 1, a.FrontBlock(1)), (doc::Color{}));
  EXPECT_EQ(texel(a, 1, a.SideBlock(1)), (doc::Color{}));
}

// The wall texels every way the atlas may take them (those this processor
// has), against the shade of each channel worked out here cell by cell:
// every channel value, empty cells (which may keep their RGB) and partly
// transparent ones, with and without side colours of their own, a row that
// leaves a tail to each way, and factors whose products the processor must
// not round otherwise than the table (0.65 · 20 lies just below 13 and
// rounds up to it; 0.65 · 180 lies just below 117 and does not), as well as
// none, negative, not a number, infinite and beyond 255.
TEST(Atlas, SideTexelsEveryWayAreTheShadedChannels) {
  const float factors[] = {0.65f, 1.0f, 0.5f, 1.0558080f, 2.5f, 1e-30f, 0.0f, -1.0f, NAN, INFINITY, 300.0f};
  const int n = 3 * 256 + 7;
  std::vector<doc::Color> px(static_cast<size_t>(n)), own(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) {
    const uint8_t a = i % 5 == 0 ? 0 : i % 3 == 0 ? uint8_t(1 + i % 254) : 255;
    px[size_t(i)] = {uint8_t(i), uint8_t(i * 7 + 3), uint8_t(255 - i), a};
    own[size_t(i)] = i % 4 == 0 ? doc::Color{9, uint8_t(i), 7, uint8_t(1 + i % 200)} : doc::Color{uint8_t(i), 1, 2, 0};
  }
  for (float f : factors)
    for (const doc::Color* sc : {static_cast<const doc::Color*>(nullptr), static_cast<const doc::Color*>(own.data())}) {
      std::vector<uint8_t> want;
      for (int i = 0; i < n; i++) {
        const doc::Color c = px[size_t(i)];
        const doc::Color w = c.a == 0                  ? doc::Color{}
                             : sc && sc[i].a != 0      ? sc[i]
                                                       : doc::Color{doc::ShadeChannel(c.r, f), doc::ShadeChannel(c.g, f),
                                                                    doc::ShadeChannel(c.b, f), c.a};
        want.insert(want.end(), {w.r, w.g, w.b, w.a});
      }
      int ways = 0;
      for (int way = 0; way < 3; way++) {
        std::vector<uint8_t> got(size_t(n) * 4, 0xAB);
        if (!sideTexels(way, px.data(), sc, n, f, got.data())) continue;
        ways++;
        EXPECT_EQ(got, want) << "factor " << f << ", way " << way << (sc ? ", side colours" : "");
      }
      EXPECT_GE(ways, 2);
    }
}

TEST(Atlas, UpdateRectRewritesExactlyItsRows) {
  struct testCase {
    const char* name;
    doc::Rect r;
    doc::Rect clipped;  // empty when wholly outside
  };
  const std::vector<testCase> cases = {
      {"inside", doc::Rect::Of(1, 1, 3, 2), doc::Rect::Of(1, 1, 3, 2)},
      {"partly outside", doc::Rect::Of(-5, -1, 2, 1), doc::Rect::Of(0, 0, 2, 1)},
      {"wholly outside", doc::Rect::Of(4, 0, 9, 2), {}},
      {"empty", doc::Rect::Of(2, 1, 2, 2), {}},
  };
  for (const testCase& c : cases) {
    auto d = threeLayers();
    for (size_t k = 0; k < d->Layers.size(); k++)
      for (size_t i = 0; i < 8; i++) d->Layers[k]->Pixels[i] = {uint8_t(i * 30), uint8_t(k * 80), 90, 255};
    const Atlas fresh = BuildAtlas(*d);
    Atlas a = fresh;
    std::fill(a.Img.data.begin(), a.Img.data.end(), 0xAB);
    a.UpdateRect(*d, c.r);
    std::vector<std::pair<int, int>> rows = a.RowSpans(c.r);
    if (c.clipped.Empty()) {
      EXPECT_TRUE(rows.empty()) << c.name;
    } else {
      std::vector<std::pair<int, int>> want;
      for (int L = 0; L < 3; L++) {
        want.emplace_back(2 * L * 2 + c.clipped.Min.Y, 2 * L * 2 + c.clipped.Max.Y);
        want.emplace_back((2 * L + 1) * 2 + c.clipped.Min.Y, (2 * L + 1) * 2 + c.clipped.Max.Y);
      }
      EXPECT_EQ(rows, want) << c.name;
    }
    for (int row = 0; row < a.H; row++)
      for (int x = 0; x < a.W; x++) {
        bool inRows = false;
        for (auto [lo, hi] : rows) inRows = inRows || (row >= lo && row < hi);
        bool inside = inRows && x >= c.clipped.Min.X && x < c.clipped.Max.X;
        doc::Color want = inside ? texel(fresh, x, row) : doc::Color{0xAB, 0xAB, 0xAB, 0xAB};
        ASSERT_EQ(texel(a, x, row), want) << c.name << " at " << x << "," << row;
      }
  }
}

TEST(Atlas, RebuildReusesTheAtlasWhileSizeAndLayerCountHold) {
  auto d = threeLayers();
  d->Layers[0]->Pixels[0] = {9, 9, 9, 255};
  Model first = BuildReusing(*d, nullptr, {}, 0);
  const Atlas* shared = first.Atlas.get();

  // A shape change with a colour change at (3, 1): same atlas object, the
  // dirty rectangle refreshed.
  d->SetActive(0);
  d->BeginStroke();
  d->Paint(3, 1, {50, 60, 70, 255});
  d->Commit();
  Model second = BuildReusing(*d, &first, d->TakeDirty(), 0);
  EXPECT_EQ(second.Atlas.get(), shared);
  EXPECT_EQ(texel(*second.Atlas, 3, second.Atlas->FrontBlock(0) + 1), (doc::Color{50, 60, 70, 255}));
  EXPECT_EQ(second.Atlas->Img.data, BuildAtlas(*d).Img.data);

  // A new layer or a new canvas size makes a new atlas.
  d->AddLayer("d", 2);
  Model third = BuildReusing(*d, &second, {}, 0);
  EXPECT_NE(third.Atlas.get(), shared);
  EXPECT_EQ(third.Atlas->H, 16);
  ASSERT_TRUE(d->ResizeAnchored(5, 2, doc::Anchor::TopLeft));
  Model fourth = BuildReusing(*d, &third, {}, 0);
  EXPECT_NE(fourth.Atlas.get(), third.Atlas.get());
  EXPECT_EQ(fourth.Atlas->W, 5);
  // Refreshing an atlas made for another canvas size (a caller's mistake)
  // stays inside the atlas and leaves the mismatched layers blank.
  Atlas stale = BuildAtlas(*d);
  ASSERT_TRUE(d->ResizeAnchored(9, 7, doc::Anchor::Centre));
  stale.UpdateRect(*d, doc::Rect::Of(0, 0, 9, 7));
  EXPECT_EQ(stale.Img.data.size(), size_t(stale.W) * size_t(stale.H) * 4);
  EXPECT_FALSE(stale.HasPartialAlpha());
  // No previous model, or one without an atlas.
  Model bare;
  EXPECT_TRUE(BuildReusing(*d, &bare, {}, 0).Atlas);
}

}  // namespace
}  // namespace mesh
