// Picture sizes and pixels, without a GPU: the size rules, where a canvas
// lands in a frame, compositing one colour over another, and the backdrop
// and block blit against a naive per-pixel reference on seeded images.
#include "views/view3d/shot.h"

#include <gtest/gtest.h>

#include <random>

#include "doc/document.h"
#include "i18n/i18n.h"
#include "rl/headless.h"
#include "rl/rl.h"

namespace views {
namespace {

// Each case's size follows from the long edge and the shape's aspect, rounded half up. Wide 1080
// gives 1080 × 9/16 = 607.5, so 608; a 300 × 200 view at 512 gives 512 × 200/300 ≈ 341.3, so 341;
// a 200 × 300 view at 1000 gives 666.7 on the short side, so 667. An unknown shape falls back to
// the view's aspect, and a 10000 × 1 view's short side of 0.001 is raised to one pixel.
TEST(ShotSize, ShapesAndViews) {
  struct Case {
    const char* name;
    ShotShape s;
    int l, vw, vh;
    int w, h;
  } cases[] = {
      {"wide 1080 rounds 607.5 up", ShotWide, 1080, 0, 0, 1080, 608},
      {"tall 720", ShotTall, 720, 0, 0, 405, 720},
      {"view 300 x 200 at 512", ShotView, 512, 300, 200, 512, 341},
      {"a view of no size is square", ShotView, 512, 0, 0, 512, 512},
      {"a long edge of 0 is one pixel", ShotView, 0, 300, 200, 1, 1},
      {"square of a long edge of 0", ShotSquare, 0, 0, 0, 1, 1},
      {"800 x 600 view at 1024", ShotView, 1024, 800, 600, 1024, 768},
      {"wide at 1024", ShotWide, 1024, 800, 600, 1024, 576},
      {"tall at 1024", ShotTall, 1024, 800, 600, 576, 1024},
      {"square at 1024", ShotSquare, 1024, 800, 600, 1024, 1024},
      {"a tall view", ShotView, 1000, 200, 300, 667, 1000},
      {"an unknown shape fits the view", ShotShape(7), 100, 200, 100, 100, 50},
      {"a hair-thin view keeps a pixel", ShotView, 10, 10000, 1, 10, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShotSize(c.s, c.l, c.vw, c.vh), std::make_pair(c.w, c.h)) << c.name;
  }
  // A page twice as wide as high (the line art's sizes are floats).
  EXPECT_EQ(FitLong(2048, 64, 32), std::make_pair(2048, 1024));
  // An aspect side of zero makes FitLong return a square l × l rather than divide by it.
  EXPECT_EQ(FitLong(2048, 64.0f, 0.0f), std::make_pair(2048, 2048));
}

// Shape keys match exactly: "Wide" and "round" both fall back to ShotView, as the empty key does.
TEST(ShotSize, KeysAndSupersampling) {
  struct Case {
    std::string_view key;
    ShotShape s;
  } cases[] = {{"view", ShotView}, {"square", ShotSquare}, {"wide", ShotWide}, {"tall", ShotTall},
               {"", ShotView},     {"Wide", ShotView},     {"round", ShotView}};
  for (const Case& c : cases) EXPECT_EQ(ParseShotShape(c.key), c.s) << c.key;
  // Every shape survives a trip through its key and back.
  for (int s = 0; s < kShotShapes; ++s) EXPECT_EQ(ParseShotShape(Key(ShotShape(s))), s);
  // ShotShapeNames translates through the catalog, so the language is fixed first to make the
  // expected strings hold.
  i18n::Set("en");
  EXPECT_EQ(ShotShapeNames(), (std::vector<std::string>{"Same as the view", "Square", "Wide (16:9)", "Tall (9:16)"}));
  // The doubled long edge must fit 4096: 2048 × 2 = 4096 gives 2, while 2049 × 2 = 4098 gives 1,
  // whichever side is long.
  EXPECT_EQ(superSample(2048, 10), 2);
  EXPECT_EQ(superSample(10, 2048), 2);
  EXPECT_EQ(superSample(2049, 10), 1);
}

// overFlat composites straight-alpha colours. For half red over opaque white, the white shows
// through by 127/255, so green and blue become 127. For two halves, the alpha is 128 + 128 ×
// 127/255, about 191.
TEST(OverFlat, Cases) {
  struct Case {
    const char* name;
    rl::Color s, d, want;
  } cases[] = {
      {"half red over opaque white", {255, 0, 0, 128}, {255, 255, 255, 255}, {255, 127, 127, 255}},
      {"opaque over anything", {255, 0, 0, 255}, {0, 90, 200, 77}, {255, 0, 0, 255}},
      {"over fully transparent", {10, 20, 30, 40}, {200, 200, 200, 0}, {10, 20, 30, 40}},
      {"two halves", {255, 0, 0, 128}, {0, 0, 255, 128}, {171, 0, 84, 191}},
      {"nothing over nothing", {0, 0, 0, 0}, {5, 5, 5, 0}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const rl::Color got = overFlat(c.s, c.d);
    EXPECT_EQ((std::array{got.r, got.g, got.b, got.a}), (std::array{c.want.r, c.want.g, c.want.b, c.want.a}))
        << c.name;
  }
}

// k is the largest whole factor fitting both sides, and the leftover is split with the odd pixel
// going right and bottom. For 32 in 512 × 288, k = min(16, 9) = 9, giving 288 × 288 with x0 = (512
// − 288)/2 = 112. For 300 × 100 in 256 × 144, no factor fits, so it shrinks to 256 × 85 with y0 =
// 29. A 2 × 2 canvas at k = 2 in 5 × 5 keeps x0 = 0.
TEST(CanvasFit, WholeFactorsAndShrinks) {
  struct Case {
    const char* name;
    int cw, ch, w, h;
    canvasPlace want;
  } cases[] = {
      {"32 in 512 square", 32, 32, 512, 512, {16, 512, 512, 0, 0}},
      {"32 in 512 x 288", 32, 32, 512, 288, {9, 288, 288, 112, 0}},
      {"256 in 200 x 200, smooth", 256, 256, 200, 200, {0, 200, 200, 0, 0}},
      {"300 x 100 in 256 x 144", 300, 100, 256, 144, {0, 256, 85, 0, 29}},
      {"odd remainder right and bottom", 2, 2, 5, 5, {2, 4, 4, 0, 0}},
      {"odd remainder of 3", 2, 2, 7, 7, {3, 6, 6, 0, 0}},
      {"a 1-wide remainder stays right", 3, 3, 10, 10, {3, 9, 9, 0, 0}},
  };
  for (const Case& c : cases) {
    const canvasPlace p = canvasFit(c.cw, c.ch, c.w, c.h);
    EXPECT_EQ((std::array{p.k, p.sw, p.sh, p.x0, p.y0}),
              (std::array{c.want.k, c.want.sw, c.want.sh, c.want.x0, c.want.y0}))
        << c.name;
  }
}

// Alpha is 0 for a quarter of pixels, 255 for a quarter, and random for the rest, so both shortcut
// paths and the blend get exercised.
rl::Image randomImage(std::mt19937& rng, int w, int h) {
  rl::Image img;
  img.width = w;
  img.height = h;
  img.data.resize(size_t(w) * size_t(h) * 4);
  std::uniform_int_distribution<int> byte(0, 255), pick(0, 3);
  for (size_t i = 0; i < img.data.size(); i += 4) {
    for (int c = 0; c < 3; ++c) img.data[i + size_t(c)] = uint8_t(byte(rng));
    // Many fully transparent and opaque pixels, the cases with shortcuts.
    const int k = pick(rng);
    img.data[i + 3] = k == 0 ? 0 : k == 1 ? 255 : uint8_t(byte(rng));
  }
  return img;
}

// Reads pixel x, y of a row-major RGBA image, four bytes per pixel.
rl::Color at(const rl::Image& img, int x, int y) {
  const uint8_t* p = &img.data[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

bool same(rl::Color a, rl::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The seeded generator makes every run see the same images, so a failing pixel can be reproduced.
TEST(Backdrop, FillAndUnderMatchANaiveReference) {
  std::mt19937 rng(7);
  const Backdrop backdrops[] = {
      {{0, 0, 0, 0}, 0, {}},
      {{39, 40, 34, 255}, 0, {}},
      {{200, 200, 200, 255}, 8, {150, 150, 150, 255}},
      {{255, 255, 255, 255}, 3, {10, 20, 30, 128}},
  };
  for (const Backdrop& bg : backdrops) {
    for (auto [w, h] : {std::pair{1, 1}, {17, 9}, {40, 33}}) {
      SCOPED_TRACE(testing::Message() << "cell " << bg.Cell << " size " << w << "x" << h);
      rl::Image f = randomImage(rng, w, h);
      bg.fill(f);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // The checker picks Other when the cell indices sum to odd: with cell 8, pixel (8, 0) is
          // Other and (0, 0) is Tone.
          const rl::Color want = !bg.Chequered() ? bg.Tone : ((x / bg.Cell + y / bg.Cell) % 2 ? bg.Other : bg.Tone);
          ASSERT_TRUE(same(at(f, x, y), want)) << x << "," << y;
        }
      const rl::Image src = randomImage(rng, w, h);
      rl::Image u = src;
      bg.under(&u);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const rl::Color p = at(src, x, y);
          rl::Color want = p;
          // Only a chequered backdrop changes the picture here. Transparent pixels take the cell
          // colour outright, partial ones are composited over it, and opaque ones stay.
          if (bg.Chequered() && p.a != 255) want = p.a == 0 ? bg.At(x, y) : overFlat(p, bg.At(x, y));
          ASSERT_TRUE(same(at(u, x, y), want)) << x << "," << y;
        }
    }
  }
  // Filling an image with no pixels must leave it empty and not write anything.
  rl::Image empty;
  Backdrop{{1, 2, 3, 4}, 8, {}}.fill(empty);
  EXPECT_TRUE(empty.data.empty());
}

// Each source pixel becomes a k × k block at x0, y0, clipped to the frame. A k of 0 or less acts
// as 1, and fully transparent source pixels leave the backdrop untouched.
TEST(Backdrop, BlitBlocksMatchesANaiveReference) {
  std::mt19937 rng(11);
  const Backdrop bg{{240, 240, 240, 255}, 4, {180, 180, 180, 255}};
  struct Case {
    int sw, sh, k, x0, y0, w, h;
  } cases[] = {{5, 4, 3, 2, 1, 20, 16}, {6, 6, 2, -3, -2, 9, 9}, {3, 3, 0, 1, 1, 5, 5}, {4, 4, 5, 10, 12, 16, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " k " << c.k << " at " << c.x0 << "," << c.y0);
    const rl::Image src = randomImage(rng, c.sw, c.sh);
    rl::Image dst;
    reuseNRGBA(dst, c.w, c.h);
    bg.fill(dst);
    blitBlocks(dst, c.x0, c.y0, src, c.k, bg);
    const int k = c.k <= 0 ? 1 : c.k;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        // A negative offset is marked −1 before dividing, because integer division truncates
        // toward zero: (−1)/2 would wrongly give source column 0.
        const int sx = (x - c.x0) >= 0 ? (x - c.x0) / k : -1, sy = (y - c.y0) >= 0 ? (y - c.y0) / k : -1;
        rl::Color want = bg.At(x, y);
        if (sx >= 0 && sy >= 0 && sx < c.sw && sy < c.sh) {
          const rl::Color p = at(src, sx, sy);
          if (p.a != 0) want = overFlat(p, bg.At(x, y));
        }
        ASSERT_TRUE(same(at(dst, x, y), want)) << x << "," << y;
      }
  }
}

// Sizes are refused before any texture is asked for.
TEST(ShotFilm, BadSizesFailBeforeAnyTexture) {
  // The headless back end records GL calls, which lets the test show that no texture was asked
  // for.
  rl::InitHeadless(64, 64);
  struct Case {
    int w, h;
    const char* err;
  } cases[] = {{0, 10, "the picture has to be at least one pixel"},
               {10, -1, "the picture has to be at least one pixel"},
               {8193, 10, "the picture has to be at most 8192 pixels on a side"},
               {16384, 16384, "the picture has to be at most 8192 pixels on a side"}};
  for (const Case& c : cases) {
    ShotFilm film;
    // The recording is cleared for each case so that only this render's calls are counted.
    rl::ClearRecordedCalls();
    auto got = film.render(c.w, c.h, [](rl::Rectangle) {}, Backdrop{});
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().What(), c.err);
    EXPECT_TRUE(rl::RecordedCalls().empty()) << "no texture call";
    EXPECT_FALSE(film.Holding());
  }
  rl::CloseWindow();
}

// A 4 × 2 canvas in 8 × 8 gets k = min(8/4, 8/2) = 2, filling 8 × 4 with y0 = (8 − 4)/2 = 2. Pixel
// 7 is cell (3, 1), so its block covers x 6–7 and y 4–5.
TEST(CanvasFilm, FramesReuseTheirImages) {
  auto d = doc::New(4, 2);
  d->Layers[0]->Pixels[0] = {255, 0, 0, 255};
  d->Layers[0]->Pixels[7] = {0, 0, 255, 128};
  CanvasFilm film;
  const Backdrop bg{{0, 0, 0, 0}, 0, {}};
  auto img = film.Frame(d.get(), 8, 8, bg);
  ASSERT_TRUE(img.has_value()) << img.error().What();
  const uint8_t* before = (*img)->data.data();
  // 4 x 2 in 8 x 8: twice, centred vertically (y0 = 2).
  EXPECT_TRUE(same(at(**img, 0, 2), {255, 0, 0, 255}));
  EXPECT_TRUE(same(at(**img, 1, 3), {255, 0, 0, 255}));
  EXPECT_TRUE(same(at(**img, 7, 5), {0, 0, 255, 128}));
  EXPECT_TRUE(same(at(**img, 0, 0), {0, 0, 0, 0}));
  // A second frame of the same size must hand back the same pixel buffer rather than a fresh one.
  img = film.Frame(d.get(), 8, 8, bg);
  ASSERT_TRUE(img.has_value());
  EXPECT_EQ((*img)->data.data(), before) << "the same frame image";
  // A missing document and a zero-width frame are each refused with their own message.
  EXPECT_EQ(film.Frame(nullptr, 8, 8, bg).error().What(), "there is no canvas to record");
  EXPECT_EQ(film.Frame(d.get(), 0, 8, bg).error().What(), "the frame has to be at least one pixel");
}

}  // namespace
}  // namespace views
