/*
 * Tests for the texture brush and the stroke entry points. They cover how texels tile at any scale
 * and sign, and that a stamp keeps a cell's alpha and leaves empty cells alone. They check that
 * unusable textures and zero strength are refused, that each cell is tinted once per stroke unless
 * build-up is on, that stamps follow the mirror axes without growing the canvas, and that other
 * tools ignore a loaded texture.
 */
#include <gtest/gtest.h>

#include <memory>

#include "doc/document.h"
#include "doc/test_util.h"

namespace doc {
namespace {

constexpr Color kA{10, 0, 0, 255}, kB{20, 0, 0, 255}, kC{30, 0, 0, 255}, kD{40, 0, 0, 255};
constexpr Color kWhite{255, 255, 255, 255};

std::shared_ptr<Texture> tex(int w, int h, std::vector<Color> px) {
  auto t = std::make_shared<Texture>();
  t->W = w;
  t->H = h;
  t->Pixels = std::move(px);
  return t;
}

void fillLayer(Document& d, Color c) { std::fill(d.Layers[0]->Pixels.begin(), d.Layers[0]->Pixels.end(), c); }

// A document holding the texture brush with intensity 1 in Normal mode.
std::unique_ptr<Document> textured(int w, int h, std::shared_ptr<Texture> t, int scale = 1) {
  auto d = New(w, h);
  d->Tool.Kind = ToolKind::TextureBrush;
  d->Tool.UseTexture(std::move(t), "tex");
  d->Tool.TexScale = scale;
  d->Tool.Intensity = 1;
  return d;
}

TEST(Texel, TilesFromTheOriginInEveryDirection) {
  auto t2 = tex(2, 2, {kA, kB, kC, kD});
  std::vector<Color> six(6);
  for (int i = 0; i < 6; i++) six[size_t(i)] = Color{uint8_t(i), 0, 0, 255};
  auto t3 = tex(3, 2, six);
  // At scale 2, (−3, 0) floors to column −2, which wraps to 0 (kA), and scales 0 and −5 act as 1.
  // In the 3 × 2 texture, (−5, 7) lands on column 1, row 1: texel 4.
  struct Case {
    const Texture* t;
    int x, y, scale;
    Color want;
  } cases[] = {
      {t2.get(), 0, 0, 2, kA},   {t2.get(), 1, 1, 2, kA},   {t2.get(), 2, 0, 2, kB},  {t2.get(), 3, 3, 2, kD},
      {t2.get(), 4, 0, 2, kA},   {t2.get(), -1, 0, 2, kB},  {t2.get(), -2, 0, 2, kB}, {t2.get(), -3, 0, 2, kA},
      {t2.get(), -1, -1, 1, kD}, {t2.get(), -1, -1, 0, kD}, {t2.get(), 0, -1, -5, kC},
      {t3.get(), -5, 7, 1, six[4]}, {t3.get(), -3, -2, 1, six[0]}, {t3.get(), -7, 0, 3, six[0]},
  };
  for (const auto& c : cases) EXPECT_EQ(c.t->Texel(c.x, c.y, c.scale), c.want) << c.x << "," << c.y << " s" << c.scale;
  // Fewer texels than W·H, or no size: not usable, the zero colour.
  EXPECT_EQ(tex(2, 2, {kA, kB, kC})->Texel(0, 0, 1), Color{});
  EXPECT_EQ(tex(0, 2, {kA})->Texel(0, 0, 1), Color{});
}

TEST(TextureBrush, StampsTheTilingKeepingAlpha) {
  auto d = textured(8, 8, tex(2, 2, {kA, kB, kC, kD}), 2);
  fillLayer(*d, Color{255, 255, 255, 200});
  d->Tool.Size = 8;  // covers 0..7 around (4, 4)
  d->BeginStroke();
  EXPECT_TRUE(d->StrokeAt(4, 4, Color{}));
  d->Commit();
  // Full-alpha texels at strength 1 give each cell the texel's colour but keep the layer's alpha
  // of 200; (3, 1) falls in texel block (1, 0), kB.
  EXPECT_EQ(at(*d, 0, 0), (Color{10, 0, 0, 200}));
  EXPECT_EQ(at(*d, 3, 1), (Color{20, 0, 0, 200}));
  EXPECT_EQ(at(*d, 1, 2), (Color{30, 0, 0, 200}));
  EXPECT_EQ(at(*d, 7, 7), (Color{40, 0, 0, 200}));
  // The whole stroke makes one history step.
  EXPECT_EQ(d->HistoryUse().steps, 1);
}

TEST(TextureBrush, LeavesEmptyCellsAndTransparentTexelsAlone) {
  auto d = textured(4, 4, tex(1, 1, {kA}));
  // The layer starts empty and the stamp leaves transparent cells as they are.
  EXPECT_FALSE(d->Stamp(1, 1)) << "empty layer";
  EXPECT_EQ(at(*d, 1, 1), Color{});

  auto c = textured(4, 4, tex(1, 1, {Color{0, 0, 0, 0}}));
  fillLayer(*c, kWhite);
  c->BeginStroke();
  EXPECT_FALSE(c->Stamp(1, 1));
  c->Commit();
  EXPECT_EQ(at(*c, 1, 1), kWhite);

  // Half-transparent texel: half the way at intensity 1.
  auto h = textured(4, 4, tex(1, 1, {Color{0, 0, 0, 128}}));
  fillLayer(*h, kWhite);
  h->BeginStroke();
  EXPECT_TRUE(h->Stamp(1, 1));
  EXPECT_EQ(at(*h, 1, 1), (Color{127, 127, 127, 255}));
}

TEST(TextureBrush, RefusesBadTexturesAndZeroIntensity) {
  struct Case {
    std::shared_ptr<Texture> t;
    float intensity;
  } cases[] = {
      {nullptr, 1}, {tex(2, 2, {kA, kB, kC}), 1}, {tex(-1, 1, {kA}), 1}, {tex(1, 1, {kA}), 0},
  };
  // Each case fails a different check in Stamp: no texture, too few texels, negative width or zero
  // intensity.
  for (auto& c : cases) {
    auto d = textured(4, 4, c.t);
    d->Tool.Intensity = c.intensity;
    fillLayer(*d, kWhite);
    uint64_t rev = d->Rev();
    d->BeginStroke();
    EXPECT_FALSE(d->StrokeAt(1, 1, kA));
    EXPECT_FALSE(d->StrokeTo(0, 0, 3, 3, kA));
    d->Commit();
    EXPECT_EQ(d->Rev(), rev);
  }
}

// Within one stroke each cell is tinted once unless build-up is on; the
// first dab of a segment repeats the last of the one before.
TEST(TextureBrush, TintsOncePerStroke) {
  for (bool buildUp : {false, true}) {
    auto d = textured(8, 1, tex(1, 1, {Color{0, 0, 0, 255}}));
    // Rate 1 times intensity 0.5 gives strength 0.5 either way, so only the once-per-stroke check
    // differs.
    d->Tool.Intensity = 0.5f;
    d->Tool.BuildUp = buildUp;
    d->Tool.BuildUpRate = 1;
    fillLayer(*d, kWhite);
    d->BeginStroke();
    EXPECT_TRUE(d->StrokeAt(0, 0, Color{}));
    EXPECT_TRUE(d->StrokeTo(0, 0, 3, 0, Color{}));
    // Without build-up every cell on the way back was already tinted in this stroke. With it, cell
    // 1 is tinted twice and cell 0, the first dab and an end of both segments, three times,
    // halving toward black each time.
    EXPECT_EQ(d->StrokeTo(3, 0, 0, 0, Color{}), buildUp);
    d->Commit();
    uint8_t once = 128, twice = 64, thrice = 32;
    EXPECT_EQ(at(*d, 1, 0).r, buildUp ? twice : once) << buildUp;
    EXPECT_EQ(at(*d, 0, 0).r, buildUp ? thrice : once) << buildUp;
    EXPECT_EQ(at(*d, 4, 0), kWhite);
  }
}

TEST(StrokeEntry, OtherToolsPaintWithTheBrush) {
  auto d = New(8, 8);
  // The texture is loaded but the tool stays the default brush, so the strokes paint the given
  // colours.
  d->Tool.UseTexture(tex(1, 1, {kA}), "tex");
  EXPECT_TRUE(d->StrokeAt(1, 1, kB));
  EXPECT_EQ(at(*d, 1, 1), kB);
  EXPECT_TRUE(d->StrokeTo(1, 1, 5, 1, kC));
  for (int x = 1; x <= 5; x++) EXPECT_EQ(at(*d, x, 1), kC);
}

TEST(TextureBrush, IsMirroredAndNeverGrows) {
  auto d = textured(8, 4, tex(1, 1, {kA}));
  fillLayer(*d, kWhite);
  d->AutoGrow = true;
  d->Sym.On[int(Axis::Vertical)] = true;
  // The axis at x = 4 mirrors (0, 0) to (7, 0). Both (−3, −3) and its image lie off the canvas,
  // and stamping does not grow it even with AutoGrow on.
  d->Sym.AxisX2 = 8;
  EXPECT_TRUE(d->Stamp(0, 0));
  EXPECT_EQ(at(*d, 0, 0), kA);
  EXPECT_EQ(at(*d, 7, 0), kA);
  EXPECT_FALSE(d->Stamp(-3, -3));
  EXPECT_EQ(d->W, 8);
}

}  // namespace
}  // namespace doc
