// The colour census, median cut, the mapper and dithering.
#include "movie/quantise.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace movie {
namespace {

using rl::Color;

// A frame of the given colours, each repeated `each` times.
std::vector<uint8_t> Frame(const std::vector<Color>& cols, int each = 1) {
  std::vector<uint8_t> f;
  for (const Color& c : cols)
    for (int i = 0; i < each; i++) f.insert(f.end(), {c.r, c.g, c.b, c.a});
  return f;
}

// r and g together take i's low 16 bits, so every colour differs for n up to 65536.
std::vector<Color> Distinct(int n) {
  std::vector<Color> cols;
  for (int i = 0; i < n; i++) cols.push_back({uint8_t(i), uint8_t(i >> 8), uint8_t(i * 37), 255});
  return cols;
}

TEST(Census, ExactColoursSortedWithTransparencyLast) {
  std::vector<Color> cols;
  // The reds run from 90 to 200 and are all distinct, so red alone sets the sorted order.
  for (int i = 11; i >= 0; i--) cols.push_back({uint8_t(200 - i * 10), uint8_t(i * 20), uint8_t(i % 3), 255});
  cols.push_back({9, 9, 9, 0});
  cols.push_back({1, 2, 3, 127});  // below the threshold: transparent
  census c;
  c.take(Frame(cols, 3));
  const palette p = c.Palette();
  // Twelve opaque colours plus one transparent entry, which takes both alpha 0 and alpha 127.
  ASSERT_EQ(p.colors.size(), 13u);
  EXPECT_TRUE(p.exact);
  EXPECT_EQ(p.transparent, 12);
  EXPECT_EQ(p.colors[12], (Color{0, 0, 0, 0}));
  for (size_t i = 1; i < 12; i++) {
    const auto key = [](Color x) { return std::tuple(x.r, x.g, x.b); };
    EXPECT_LT(key(p.colors[i - 1]), key(p.colors[i]));
  }
  mapper m(p.colors, p.exact);
  paletted out;
  std::vector<int32_t> scratch;
  const std::vector<uint8_t> f = Frame(cols, 3);
  // The frame is passed as one row whose width is its pixel count.
  quantise(f, int(f.size() / 4), 1, m, p.transparent, out, scratch);
  for (size_t i = 0; i < out.pix.size(); i++) {
    const uint8_t* s = &f[i * 4];
    const Color got = p.colors[out.pix[i]];
    if (s[3] < 128) {
      EXPECT_EQ(out.pix[i], 12);
    } else {
      EXPECT_EQ(got, (Color{s[0], s[1], s[2], 255})) << i;
    }
  }
}

TEST(Census, PaletteCases) {
  struct Case {
    const char* name;
    std::vector<uint8_t> frame;
    size_t size;
    int transparent;
    bool exact;
    bool exactMode;
  } cases[] = {
      {"300 colours", Frame(Distinct(300)), 256, -1, false, true},
      {"no opaque pixel", Frame({{5, 5, 5, 0}, {1, 1, 1, 127}}), 2, 1, true, true},
      {"alpha 128 counts", Frame({{7, 8, 9, 128}}), 1, -1, true, true},
      {"4096 colours", Frame(Distinct(4096)), 256, -1, false, true},
      {"4097 colours spill", Frame(Distinct(4097)), 256, -1, false, false},
  };
  // 300 colours stay in exact mode but exceed 256, so the palette is median cut and not exact;
  // with no opaque pixel, the black placeholder comes before the transparent entry at index 1;
  // 4096 colours still fit the table and the 4097th spills.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    census cen;
    cen.take(c.frame);
    const palette p = cen.Palette();
    EXPECT_EQ(p.colors.size(), c.size);
    EXPECT_EQ(p.transparent, c.transparent);
    EXPECT_EQ(p.exact, c.exact);
    EXPECT_EQ(cen.exactMode(), c.exactMode);
  }
  census none;
  none.take(Frame({{5, 5, 5, 0}}));
  EXPECT_EQ(none.Palette().colors, (std::vector<Color>{{0, 0, 0, 255}, {0, 0, 0, 0}}));
  census opaque;
  opaque.take(Frame({{7, 8, 9, 128}}));
  EXPECT_EQ(opaque.Palette().colors, (std::vector<Color>{{7, 8, 9, 255}}));
}

TEST(Census, SpillsIntoBucketCentres) {
  census c;
  std::vector<Color> cols;
  // The channels step through 17 × 17 × 18 combinations, so all 5000 colours are distinct and
  // exceed 4096.
  for (int i = 0; i < 5000; i++)
    cols.push_back({uint8_t(i % 17), uint8_t(i / 17 % 17 * 15), uint8_t(i / 289 * 14), 255});
  // A repeat of the first colour, counted after the spill into bucket 0 alongside it.
  cols.push_back({0, 0, 0, 255});
  c.take(Frame(cols, 2));
  EXPECT_FALSE(c.exactMode());
  const auto sw = c.swatches();
  ASSERT_FALSE(sw.empty());
  EXPECT_EQ(sw[0].col, (Color{4, 4, 4, 255})) << "the darkest bucket's centre";
  EXPECT_EQ(countOf(sw), 2u * 5001u) << "no pixel lost in the spill";
  for (const swatch& s : sw) EXPECT_EQ(s.col, colorOfBucket(bucketOf(s.col)));
  for (size_t i = 1; i < sw.size(); i++) EXPECT_LT(bucketOf(sw[i - 1].col), bucketOf(sw[i].col));
}

TEST(MedianCut, CutsWhereTheCountsSay) {
  auto sw = [](std::vector<uint32_t> counts) {
    std::vector<swatch> s;
    for (size_t i = 0; i < counts.size(); i++) s.push_back({{uint8_t(10 * i), 0, 0, 255}, counts[i]});
    return s;
  };
  // [5, 1, 1] splits after the first swatch, [1, 1, 5] after the second.
  const auto a = medianCut(sw({5, 1, 1}), 2);
  // Counts [5, 1, 1]: half of 7 is 3 and the first count already exceeds it, so the clamped cut
  // gives boxes {r 0} of 5 and {r 10, 20} averaging 15.
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].col.r, 0);
  EXPECT_EQ(a[0].n, 5u);
  EXPECT_EQ(a[1].col.r, 15);
  const auto b = medianCut(sw({1, 1, 5}), 2);
  ASSERT_EQ(b.size(), 2u);
  // Counts [1, 1, 5] pass half at index 2: boxes {0, 10} average 5 and {20} stays.
  EXPECT_EQ(b[0].col.r, 5);
  EXPECT_EQ(b[1].col.r, 20);
  EXPECT_EQ(medianCut(sw({1, 2}), 0).size(), 1u) << "a limit below 1 counts as 1";
  // Three swatches under a limit of 8 come back as they are.
  EXPECT_EQ(medianCut(sw({3, 2, 1}), 8).size(), 3u);
  // The count-weighted mean rounds down; ties of range go to the lower channel.
  const swatch avg = averageOf(std::vector<swatch>{{{0, 1, 255, 255}, 1}, {{3, 2, 0, 255}, 2}});
  // Red (0·1 + 3·2)/3 = 2, green (1 + 4)/3 = 1, blue 255/3 = 85.
  EXPECT_EQ(avg.col, (Color{2, 1, 85, 255}));
  EXPECT_EQ(averageOf({}).col, (Color{0, 0, 0, 255}));
  // All three ranges are 9, so red (0) wins the tie; next, blue's 10 beats 9.
  EXPECT_EQ(widestAxis(std::vector<swatch>{{{0, 0, 0, 255}, 1}, {{9, 9, 9, 255}, 1}}), 0);
  EXPECT_EQ(widestAxis(std::vector<swatch>{{{0, 0, 0, 255}, 1}, {{9, 9, 10, 255}, 1}}), 2);
}

TEST(Mapper, TheFirstLookupInACubeDecidesForTheCube) {
  const std::vector<Color> pal = {{0, 0, 0, 255}, {0, 0, 0, 0}, {3, 3, 3, 255}};
  mapper a(pal, false);
  // Index 1 is transparent and skipped; (3, 3, 3) matches index 2 exactly and that answer is
  // cached for cube (0, 0, 0).
  EXPECT_EQ(a.of(3, 3, 3), 2);
  EXPECT_EQ(a.of(0, 0, 0), 2) << "same 4x4x4 cube as (3, 3, 3)";
  mapper b(pal, false);
  // Here (0, 0, 0) is looked up first and the cube takes index 0, even for (3, 3, 3).
  EXPECT_EQ(b.of(0, 0, 0), 0);
  EXPECT_EQ(b.of(3, 3, 3), 0);
  // (4, 4, 4) lies in the next cube, at squared distance 3 from index 2 against 48 from index 0.
  EXPECT_EQ(b.of(4, 4, 4), 2);
  mapper noOpaque({{1, 1, 1, 0}}, false);
  // With no opaque entry the search falls back to 0.
  EXPECT_EQ(noOpaque.search(9, 9, 9), 0);
  mapper exact(pal, true);
  EXPECT_EQ(exact.of(3, 3, 3), 2);
  EXPECT_EQ(exact.of(1, 1, 1), 0) << "a colour not in the table";
}

// Floyd-Steinberg written plainly from its description: a full error plane,
// a map for the cube cache.
std::vector<uint8_t> ReferenceDither(const std::vector<uint8_t>& f, int w, int h, const std::vector<Color>& pal,
                                     int transparent) {
  // One padding column on each side and a spare row let every neighbour be written without checks.
  std::vector<std::array<int, 3>> err(size_t(w + 2) * size_t(h + 1), {0, 0, 0});
  auto at = [&](int x, int y) -> std::array<int, 3>& { return err[size_t(y) * size_t(w + 2) + size_t(x + 1)]; };
  std::map<int, int> cache;
  auto search = [&](int r, int g, int b) {
    // The same 4×4×4 cube key as the mapper, so the first lookup in a cube decides it here too.
    const int key = (r >> 2) * 4096 + (g >> 2) * 64 + (b >> 2);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    int best = 0;
    long bestD = 1L << 62;
    for (size_t i = 0; i < pal.size(); i++) {
      if (pal[i].a == 0) continue;
      const long d = long(r - pal[i].r) * (r - pal[i].r) + long(g - pal[i].g) * (g - pal[i].g) +
                     long(b - pal[i].b) * (b - pal[i].b);
      if (d < bestD) bestD = d, best = int(i);
    }
    return cache[key] = best;
  };
  std::vector<uint8_t> out(size_t(w) * size_t(h), 0);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const uint8_t* p = &f[(size_t(y) * size_t(w) + size_t(x)) * 4];
      if (p[3] < 128) {
        if (transparent >= 0) out[size_t(y * w + x)] = uint8_t(transparent);
        continue;
      }
      int c[3];
      // Integer division truncates toward zero, as in ditherInto.
      for (int k = 0; k < 3; k++) c[k] = std::clamp(p[k] + at(x, y)[size_t(k)] / 16, 0, 255);
      const int idx = search(c[0], c[1], c[2]);
      out[size_t(y * w + x)] = uint8_t(idx);
      const int pc[3] = {pal[size_t(idx)].r, pal[size_t(idx)].g, pal[size_t(idx)].b};
      for (int k = 0; k < 3; k++) {
        const int e = c[k] - pc[k];
        at(x + 1, y)[size_t(k)] += 7 * e;
        at(x - 1, y + 1)[size_t(k)] += 3 * e;
        at(x, y + 1)[size_t(k)] += 5 * e;
        at(x + 1, y + 1)[size_t(k)] += e;
      }
    }
  return out;
}

TEST(Dither, MatchesAPlainReferenceIndexForIndex) {
  std::mt19937 rng(11);
  for (int round = 0; round < 6; round++) {
    // Widths 3 to 22, heights 2 to 13.
    const int w = 3 + int(rng() % 20), h = 2 + int(rng() % 12);
    std::vector<uint8_t> f(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < f.size(); i++) f[i] = uint8_t(rng());
    // About one pixel in five gets alpha below 128.
    for (size_t i = 3; i < f.size(); i += 4) f[i] = (rng() % 5 == 0) ? uint8_t(rng() % 128) : 255;
    std::vector<Color> pal;
    for (int i = 0; i < 6; i++) pal.push_back({uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255});
    pal.push_back({0, 0, 0, 0});
    mapper m(pal, false);
    paletted out;
    std::vector<int32_t> scratch;
    // Index 6 is the transparent entry appended last.
    quantise(f, w, h, m, 6, out, scratch);
    EXPECT_EQ(out.pix, ReferenceDither(f, w, h, pal, 6)) << "round " << round << " " << w << "x" << h;
  }
}

TEST(Dither, RunsOnEveryFrameOfAManyColourPalette) {
  // 300 colours are reduced, so the frames are dithered, not looked up.
  census c;
  const std::vector<uint8_t> f = Frame(Distinct(300));
  c.take(f);
  const palette p = c.Palette();
  mapper m(p.colors, p.exact);
  ASSERT_FALSE(m.exact());
  paletted out;
  std::vector<int32_t> scratch;
  // The 300 pixels are laid out as 30 × 10.
  quantise(f, 30, 10, m, p.transparent, out, scratch);
  EXPECT_EQ(out.pix.size(), 300u);
  for (uint8_t i : out.pix) EXPECT_LT(i, 256);
}

}  // namespace
}  // namespace movie
