/*
 * Tests StampSprite and StampGlyph on fresh canvases: centring, empty pictures and missing layers,
 * transparent sprite cells, the lack of mirroring, Multiply blending with its zero-intensity and
 * once-per-pass rules, canvas growth for glyphs, and an erasing glyph clearing side colours,
 * checked again through undo. The helpers build solid sprites of one colour or stencils with every
 * flag set, and at() reads the active layer.
 */
#include "doc/sprite.h"

#include <gtest/gtest.h>

#include "doc/document.h"

namespace doc {
namespace {

constexpr Color kRed{200, 0, 0, 255}, kBlue{0, 0, 200, 255}, kWhite{255, 255, 255, 255};

Sprite solid(int w, int h, Color c) { return Sprite{w, h, std::vector<Color>(size_t(w * h), c)}; }
Stencil full(int w, int h) { return Stencil{w, h, std::vector<bool>(size_t(w * h), true)}; }

Color at(const Document& d, int x, int y) { return d.Layers[size_t(d.Active)]->Pixels[size_t(d.Index(x, y))]; }

TEST(Stamps, CentredOnTheCell) {
  struct Case {
    int size, lo, hi;
  } cases[] = {{4, 8, 11}, {3, 9, 11}, {1, 10, 10}};
  for (const auto& c : cases) {
    auto s = New(20, 20);
    EXPECT_TRUE(s->StampSprite(10, 10, solid(c.size, c.size, kRed)));
    auto g = New(20, 20);
    EXPECT_TRUE(g->StampGlyph(10, 10, full(c.size, c.size), kBlue));
    for (auto* d : {s.get(), g.get()})
      EXPECT_EQ(d->ContentBounds(0), Rect::Of(c.lo, c.lo, c.hi + 1, c.hi + 1)) << c.size;
  }
}

TEST(Stamps, EmptyPicturesAndMissingLayers) {
  auto d = New(8, 8);
  // Fewer entries than W·H: empty.
  EXPECT_TRUE((Sprite{2, 2, {kRed, kRed, kRed}}.Empty()));
  EXPECT_TRUE((Stencil{2, 2, {true, true, true}}.Empty()));
  EXPECT_TRUE((Stencil{0, 2, {}}.Empty()));
  EXPECT_FALSE(d->StampSprite(4, 4, Sprite{2, 2, {kRed, kRed, kRed}}));
  EXPECT_FALSE(d->StampGlyph(4, 4, Stencil{2, 2, {true, true, true}}, kRed));
  EXPECT_EQ(Sprite{}.At(0, 0), Color{});
  EXPECT_EQ(solid(1, 1, kRed).At(0, 0), kRed);
  EXPECT_EQ(solid(1, 1, kRed).At(1, 0), Color{});
  EXPECT_FALSE((Stencil{1, 1, {true}}.At(-1, 0)));
  d->Active = 3;
  EXPECT_FALSE(d->StampSprite(4, 4, solid(2, 2, kRed)));
  EXPECT_FALSE(d->StampGlyph(4, 4, full(2, 2), kRed));
}

TEST(Stamps, SpriteSkipsEmptyCellsAndIsNotMirrored) {
  auto d = New(8, 8);
  std::fill(d->Layers[0]->Pixels.begin(), d->Layers[0]->Pixels.end(), kWhite);
  d->Sym.On[int(Axis::Vertical)] = true;
  d->Sym.AxisX2 = 8;
  d->BeginStroke();
  // The 2 × 1 sprite at (1, 1) has its top-left at (0, 1), and its left cell is transparent. Cell
  // (6, 1) is where a mirror image of (1, 1) would land with this axis.
  EXPECT_TRUE(d->StampSprite(1, 1, Sprite{2, 1, {Color{}, kRed}}));
  d->Commit();
  EXPECT_EQ(at(*d, 0, 1), kWhite) << "transparent sprite cells leave the layer alone";
  EXPECT_EQ(at(*d, 1, 1), kRed);
  EXPECT_EQ(at(*d, 6, 1), kWhite) << "no mirror image";
  EXPECT_EQ(d->HistoryUse().steps, 1);
}

TEST(Stamps, BlendModes) {
  for (bool glyph : {false, true}) {
    auto d = New(8, 8);
    std::fill(d->Layers[0]->Pixels.begin(), d->Layers[0]->Pixels.end(), kWhite);
    // Cell (0, 0) is made empty; the 3 × 3 stamp at (1, 1) covers it from top-left (0, 0).
    d->Layers[0]->Pixels[0] = Color{};
    d->Tool.Blend = BlendMode::Multiply;
    d->Tool.Intensity = 0;
    auto stamp = [&](Color c) {
      return glyph ? d->StampGlyph(1, 1, full(3, 3), c) : d->StampSprite(1, 1, solid(3, 3, c));
    };
    // Rev must not move when a stamp at zero intensity writes nothing.
    uint64_t rev = d->Rev();
    EXPECT_FALSE(stamp(Color{128, 128, 128, 255})) << glyph;
    EXPECT_EQ(d->Rev(), rev);
    d->Tool.Intensity = 1;
    d->BeginStroke();
    EXPECT_TRUE(stamp(Color{128, 128, 128, 255}));
    // These cells were already written in this pass, so a second stamp changes nothing.
    EXPECT_FALSE(stamp(Color{128, 128, 128, 255})) << "once per pass";
    d->Commit();
    EXPECT_EQ(at(*d, 1, 1), (Color{128, 128, 128, 255}));
    EXPECT_EQ(at(*d, 0, 0), Color{}) << "empty cells stay empty when blending";
  }
}

TEST(StampGlyph, GrowsTheCanvasUnlessErasingOrBlending) {
  auto d = New(8, 8);
  d->AutoGrow = true;
  d->BeginStroke();
  // The top-left is (−2, −2); growing by 2 moves the glyph so that it lands whole on cells 0..3.
  EXPECT_TRUE(d->StampGlyph(0, 0, full(4, 4), kRed));  // top-left (-2, -2)
  d->Commit();
  EXPECT_EQ(d->W, 10);
  EXPECT_EQ(d->H, 10);
  EXPECT_EQ(d->ContentBounds(0), Rect::Of(0, 0, 4, 4)) << "lands whole";
  EXPECT_EQ(d->HistoryUse().steps, 1);

  // Erasing near the edge is clipped.
  d->BeginStroke();
  // Alpha 0 never grows the canvas. The top-left is (−2, 0), so the stamp is clipped to columns
  // 0..1 of rows 0..3 and clears the left half of the earlier square.
  EXPECT_TRUE(d->StampGlyph(0, 2, full(4, 4), Color{}));
  d->Commit();
  EXPECT_EQ(d->W, 10);
  EXPECT_EQ(d->ContentBounds(0), Rect::Of(2, 0, 4, 4));

  auto b = New(8, 8);
  b->AutoGrow = true;
  std::fill(b->Layers[0]->Pixels.begin(), b->Layers[0]->Pixels.end(), kWhite);
  b->Tool.Blend = BlendMode::Multiply;
  b->Tool.Intensity = 1;
  EXPECT_TRUE(b->StampGlyph(0, 0, full(4, 4), kRed));
  EXPECT_EQ(b->W, 8);

  // Growth stops at the largest canvas; the rest is clipped.
  auto big = New(250, 8);
  big->AutoGrow = true;
  // The glyph spans x 245..264 on a 250-wide canvas.
  EXPECT_TRUE(big->StampGlyph(255, 2, full(20, 2), kRed));
  EXPECT_EQ(big->W, kMaxCanvas);
}

TEST(StampGlyph, ErasingClearsSideColours) {
  auto d = New(4, 4);
  d->Layers[0]->Pixels[size_t(d->Index(1, 1))] = kRed;
  // Gives cell (1, 1) a side colour before erasing it.
  ASSERT_TRUE(d->PaintSide(0, 1, 1, kBlue));
  d->BeginStroke();
  EXPECT_TRUE(d->StampGlyph(1, 1, full(1, 1), Color{}));
  d->Commit();
  EXPECT_EQ(d->Layers[0]->SideAt(d->Index(1, 1)), Color{});
  // Undo brings the side colour back along with the cell.
  ASSERT_TRUE(d->Undo());
  EXPECT_EQ(d->Layers[0]->SideAt(d->Index(1, 1)), kBlue);
}

}  // namespace
}  // namespace doc
