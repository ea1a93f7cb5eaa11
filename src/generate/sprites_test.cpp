// The six generators checked on their pixels: each one's edge cases, a
// property test over random requests, and golden sprites whose digests are
// committed, so that every build (optimised or not) grows the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "base/file.h"
#include "base/hash.h"
#include "generate/generate.h"
#include "rl/core/image.h"
#include "testsupport.h"

namespace generate {
namespace {

const std::vector<doc::Color> kShelf = {{30, 30, 50, 255}, {90, 140, 70, 255}, {230, 230, 190, 255}};

doc::Sprite Grow(std::string_view id, int w, int h, uint64_t seed, const ValueMap& over = {},
                 const std::vector<doc::Color>& colors = kShelf) {
  const Generator& g = ByID(id);
  return g.Grow(Request{w, h, seed, colors, Values(g, &over)});
}

// The shelf index of a pixel, −1 for transparent, −2 for anything else.
int Index(const doc::Sprite& s, int x, int y, const std::vector<doc::Color>& colors = kShelf) {
  const doc::Color c = s.At(x, y);
  if (c == doc::Color{}) return -1;
  for (size_t i = 0; i < colors.size(); ++i) {
    if (colors[i] == c) return int(i);
  }
  return -2;
}

bool Opaque(const doc::Sprite& s, int x, int y) { return s.At(x, y).a != 0; }

// On, with a neighbour off or outside.
bool Edge(const doc::Sprite& s, int x, int y) {
  return Opaque(s, x, y) &&
         (!Opaque(s, x - 1, y) || !Opaque(s, x + 1, y) || !Opaque(s, x, y - 1) || !Opaque(s, x, y + 1));
}

int Count(const doc::Sprite& s, auto pred) {
  int n = 0;
  for (int y = 0; y < s.H; ++y) {
    for (int x = 0; x < s.W; ++x) n += pred(x, y) ? 1 : 0;
  }
  return n;
}

std::vector<std::string> Ids() {
  std::vector<std::string> out;
  for (const Generator* g : All()) out.push_back(g->ID());
  return out;
}

TEST(Sprites, EmptyShelfAndTinySizes) {
  for (const std::string& id : Ids()) {
    for (auto [w, h] : {std::pair{7, 9}, std::pair{24, 16}}) {
      doc::Sprite s = Grow(id, w, h, 5, {}, {});
      ASSERT_EQ(s.W, w);
      ASSERT_EQ(s.H, h);
      ASSERT_EQ(s.Pixels.size(), size_t(w * h));
      EXPECT_EQ(Count(s, [&](int x, int y) { return s.At(x, y) != doc::Color{}; }), 0) << id;
    }
    for (auto [w, h] : {std::pair{0, 0}, std::pair{-3, 5}, std::pair{1, 1}, std::pair{1, 2}}) {
      doc::Sprite s = Grow(id, w, h, 5);
      EXPECT_EQ(s.W, std::max(w, 1)) << id;
      EXPECT_EQ(s.H, std::max(h, 1)) << id;
      EXPECT_EQ(s.Pixels.size(), size_t(s.W * s.H)) << id;
    }
  }
}

TEST(Sprites, VaryZeroEqualsNoVary) {
  for (const char* id : {"toon-grass", "mushroom"}) {
    for (uint64_t seed : {1, 2, 3}) {
      const Generator& g = ByID(id);
      Request with{14, 20, seed, kShelf, Values(g, nullptr)};
      with.Params["vary"] = 0;
      with.Params["tuft"] = 3;
      Request without = with;
      without.Params.erase("vary");
      EXPECT_EQ(g.Grow(with).Pixels, g.Grow(without).Pixels) << id;
      with.Params["vary"] = 0.8f;
      EXPECT_NE(g.Grow(with).Pixels, g.Grow(without).Pixels) << id;
    }
  }
}

TEST(Sprites, ToonGrassOutlineNeedsFourColumns) {
  const ValueMap straight = {{"lean", 0}, {"sway", 0}, {"sheen", 0}};
  for (uint64_t seed : {1, 9}) {
    ValueMap on = straight, off = straight;
    on["ink"] = 1;
    off["ink"] = 0;
    EXPECT_EQ(Grow("toon-grass", 3, 12, seed, on).Pixels, Grow("toon-grass", 3, 12, seed, off).Pixels);
    doc::Sprite s = Grow("toon-grass", 4, 12, seed, on);
    EXPECT_NE(s.Pixels, Grow("toon-grass", 4, 12, seed, off).Pixels);
    // Upright and full height: the tip row is all outline, and every row
    // starts and ends in it.
    for (int y = 0; y < s.H; ++y) {
      int lo = s.W, hi = -1;
      for (int x = 0; x < s.W; ++x) {
        if (!Opaque(s, x, y)) continue;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        if (y == 0) {
          EXPECT_EQ(Index(s, x, y), 0) << x;
        }
      }
      ASSERT_LE(lo, hi) << "row " << y;
      EXPECT_EQ(Index(s, lo, y), 0);
      EXPECT_EQ(Index(s, hi, y), 0);
    }
  }
}

TEST(Sprites, SeedHeadDiscOnTheTip) {
  // Swaying blades end below the top, so the disc has room; find a seed
  // whose tip is at least two rows down.
  for (auto [seedhead, cells] : {std::pair{1.0f, 13}, std::pair{0.2f, 1}}) {
    bool found = false;
    for (uint64_t seed = 1; seed < 50 && !found; ++seed) {
      ValueMap plain = {{"lean", 0}, {"sway", 1}, {"sheen", 0}, {"ink", 0}};
      doc::Sprite base = Grow("toon-grass", 9, 24, seed, plain);
      int tip = 0;
      while (tip < base.H && Count(base, [&](int x, int y) { return y == tip && Opaque(base, x, y); }) == 0) ++tip;
      if (tip < 2 || tip > base.H - 3) continue;
      found = true;
      plain["seedhead"] = seedhead;
      doc::Sprite s = Grow("toon-grass", 9, 24, seed, plain);
      const int cx = 4;  // the upright blade's centre column, (9 − 1) / 2
      const int r = seedhead == 1.0f ? 2 : 0;
      int disc = 0;
      for (int y = 0; y < s.H; ++y) {
        for (int x = 0; x < s.W; ++x) {
          const int dx = x - cx, dy = y - tip;
          if (dx * dx + dy * dy <= r * r) {
            EXPECT_EQ(Index(s, x, y), 2) << x << ',' << y;
            ++disc;
          } else {
            EXPECT_EQ(s.At(x, y), base.At(x, y)) << x << ',' << y;
          }
        }
      }
      EXPECT_EQ(disc, cells);
    }
    EXPECT_TRUE(found);
  }
}

TEST(Sprites, RockFlattenCutsTheBase) {
  auto width = [](const doc::Sprite& s, int y) { return Count(s, [&](int x, int yy) { return yy == y && Opaque(s, x, yy); }); };
  const ValueMap smooth = {{"roughness", 0}, {"tilt", 0}, {"flatten", 0}};
  doc::Sprite round = Grow("rock", 12, 11, 3, smooth);
  EXPECT_EQ(width(round, 5), 12);  // the middle row spans the full width
  for (int y = 0; y < 11; ++y) EXPECT_EQ(width(round, y), width(round, 10 - y)) << y;
  EXPECT_LT(width(round, 10), 6);

  ValueMap flat = smooth;
  flat["flatten"] = 1;
  doc::Sprite s = Grow("rock", 30, 30, 3, flat);
  // The vertical radius is H / 1.2, so the lower part of the ellipse falls
  // below the sprite: widths grow down to about 0.83 H and the base is
  // nearly as wide as the stone.
  int widest = 0;
  for (int y = 0; y < 30; ++y) widest = std::max(widest, width(s, y));
  EXPECT_EQ(width(s, 25), widest);
  for (int y = 1; y < 25; ++y) EXPECT_GE(width(s, y), width(s, y - 1)) << y;
  EXPECT_GE(width(s, 29), 28);
  // Bottom colour first, top colour last.
  EXPECT_EQ(Index(s, 15, 29), 0);
  EXPECT_EQ(Index(s, 15, 0), 2);
}

TEST(Sprites, ToonRockBouldersAndInk) {
  const ValueMap base = {{"roughness", 0.2f}, {"flatten", 0.3f}};
  // Four cells or fewer: extra boulders never fit (their draw is spent,
  // but nothing later draws).
  for (uint64_t seed : {1, 2, 3}) {
    ValueMap three = base;
    three["boulders"] = 3;
    EXPECT_EQ(Grow("toon-rock", 4, 4, seed, three).Pixels, Grow("toon-rock", 4, 4, seed, base).Pixels);
    doc::Sprite one = Grow("toon-rock", 24, 14, seed, base), many = Grow("toon-rock", 24, 14, seed, three);
    int left = 0, right = 0;
    for (int y = 0; y < 14; ++y) {
      for (int x = 0; x < 24; ++x) {
        if (Opaque(one, x, y)) {
          EXPECT_TRUE(Opaque(many, x, y)) << x << ',' << y;
        }
        if (Opaque(many, x, y) && !Opaque(one, x, y)) (x < 12 ? left : right)++;
      }
    }
    EXPECT_GT(left, 0) << seed;
    EXPECT_GT(right, 0) << seed;
  }
  // With ink, exactly the cells at the rim change, and they take the first
  // colour.
  for (const char* character : {"0", "1", "2"}) {
    ValueMap on = base, off = base;
    on["character"] = off["character"] = float(character[0] - '0');
    on["boulders"] = off["boulders"] = 3;
    off["ink"] = 0;
    doc::Sprite a = Grow("toon-rock", 20, 12, 7, on), b = Grow("toon-rock", 20, 12, 7, off);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 20; ++x) {
        ASSERT_EQ(Opaque(a, x, y), Opaque(b, x, y));
        if (Edge(b, x, y)) {
          EXPECT_EQ(Index(a, x, y), 0) << x << ',' << y;
        } else {
          EXPECT_EQ(a.At(x, y), b.At(x, y)) << x << ',' << y;
        }
      }
    }
  }
}

TEST(Sprites, ToonRockCracksAndMossStayOnTheStone) {
  ValueMap plain = {{"cracks", 0}, {"moss", 0}}, both = {{"cracks", 1}, {"moss", 1}};
  for (uint64_t seed : {4, 5, 6}) {
    doc::Sprite a = Grow("toon-rock", 22, 16, seed, plain), b = Grow("toon-rock", 22, 16, seed, both);
    int changed = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 22; ++x) {
        ASSERT_EQ(Opaque(a, x, y), Opaque(b, x, y));
        if (a.At(x, y) == b.At(x, y)) continue;
        ++changed;
        const int i = Index(b, x, y);
        // Cracks are dark and inside; moss is light and on the upper surface.
        if (i == 0) {
          EXPECT_FALSE(Edge(a, x, y)) << x << ',' << y;
        }
        if (i == 2) {
          EXPECT_TRUE(!Opaque(a, x, y - 1) || !Opaque(a, x, y - 2)) << x << ',' << y;
        }
      }
    }
    EXPECT_GT(changed, 0);
  }
}

TEST(Sprites, MushroomShapes) {
  // Two rows: the cap is the top row and the stalk the bottom one, both
  // outline when inked.
  for (uint64_t seed : {1, 2}) {
    doc::Sprite s = Grow("mushroom", 9, 2, seed);
    for (int y = 0; y < 2; ++y) {
      EXPECT_GT(Count(s, [&](int x, int yy) { return yy == y && Opaque(s, x, yy); }), 0);
      for (int x = 0; x < 9; ++x) {
        if (Opaque(s, x, y)) {
          EXPECT_EQ(Index(s, x, y), 0);
        }
      }
    }
  }
  // Lip rows: 0.2 gives none, 0.3 one, 1 two (rows 11 and 12 under a cap
  // of 11 rows).
  for (auto [lip, rows] : {std::pair{0.2f, std::set<int>{}}, std::pair{0.3f, std::set<int>{11}},
                           std::pair{1.0f, std::set<int>{11, 12}}}) {
    doc::Sprite a = Grow("mushroom", 16, 20, 3), b = Grow("mushroom", 16, 20, 3, {{"lip", lip}});
    std::set<int> diff;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 16; ++x) {
        if (a.At(x, y) != b.At(x, y)) diff.insert(y);
      }
    }
    EXPECT_EQ(diff, rows) << lip;
  }
  // Rings are dots with holes. With four colours and a highlight, the
  // body's tones stop below the last colour, which only spots and the
  // highlight spot reach.
  const std::vector<doc::Color> four = {kShelf[0], kShelf[1], {150, 90, 90, 255}, kShelf[2]};
  for (uint64_t seed : {1, 2, 3}) {
    const ValueMap dots = {{"spots", 1}, {"spotStyle", 0}}, rings = {{"spots", 1}, {"spotStyle", 1}};
    doc::Sprite d = Grow("mushroom", 24, 24, seed, dots, four), r = Grow("mushroom", 24, 24, seed, rings, four);
    int holes = 0;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        if (Index(r, x, y, four) == 3) {
          EXPECT_EQ(Index(d, x, y, four), 3) << x << ',' << y;
        }
        holes += Index(d, x, y, four) == 3 && Index(r, x, y, four) != 3;
      }
    }
    EXPECT_GT(holes, 0) << seed;
  }
}

TEST(Sprites, CelestialHaloAndNight) {
  // Halo widths 0, 1 and 2 around a clean disc.
  for (auto [atmosphere, a] : {std::pair{0.0f, 0}, std::pair{0.35f, 1}, std::pair{0.7f, 2}, std::pair{1.0f, 2}}) {
    doc::Sprite s = Grow("celestial", 32, 32, 11, {{"rugged", 0}, {"atmosphere", atmosphere}});
    const float rx = 16.0f - float(a), ratio = float(a) / rx;
    int halo = 0;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        if (!Opaque(s, x, y)) continue;
        const float dx = (float(x) - 15.5f) / rx, dy = (float(y) - 15.5f) / rx;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d <= 1) continue;
        ++halo;
        EXPECT_LE(d, 1 + ratio + 1e-5f) << atmosphere;
        if (d > 1 + 0.5f * ratio + 1e-5f) {
          EXPECT_EQ((x + y) % 2, 0) << "checkerboard " << x << ',' << y;
        }
      }
    }
    if (a == 0) {
      EXPECT_EQ(halo, 0);
    } else {
      EXPECT_GT(halo, 0) << atmosphere;
    }
  }
  // Radii never below 2: a tiny sprite with a full halo still has a body.
  doc::Sprite tiny = Grow("celestial", 4, 4, 1, {{"atmosphere", 1}, {"rugged", 0}});
  EXPECT_GE(Count(tiny, [&](int x, int y) { return Opaque(tiny, x, y); }), 12);

  // Night darkens the far side and leaves the lit side.
  std::vector<doc::Color> greys;
  for (int i = 0; i < 10; ++i) greys.push_back({uint8_t(20 + 20 * i), uint8_t(20 + 20 * i), uint8_t(20 + 20 * i), 255});
  const ValueMap flat = {{"atmosphere", 0}, {"highlight", 0}, {"ink", 0}, {"bands", 5}, {"rivers", 0},
                         {"craters", 0},    {"ocean", 0},     {"rugged", 0}};
  ValueMap dark = flat;
  dark["night"] = 1;
  ValueMap day = flat;
  day["night"] = 0;
  doc::Sprite n0 = Grow("celestial", 24, 24, 2, day, greys), n1 = Grow("celestial", 24, 24, 2, dark, greys);
  int darker = 0, same = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      ASSERT_EQ(Opaque(n0, x, y), Opaque(n1, x, y));
      if (!Opaque(n0, x, y)) continue;
      EXPECT_LE(Index(n1, x, y, greys), Index(n0, x, y, greys)) << x << ',' << y;
      darker += Index(n1, x, y, greys) < Index(n0, x, y, greys);
      same += Index(n1, x, y, greys) == Index(n0, x, y, greys);
    }
  }
  EXPECT_GT(darker, 0);
  EXPECT_GT(same, 0);
  // The lower right is night: it keeps 30 % of its tone.
  EXPECT_LT(Index(n1, 18, 18, greys), Index(n0, 18, 18, greys));
  EXPECT_EQ(Index(n1, 8, 8, greys), Index(n0, 8, 8, greys));
}

// Random requests: right size, only shelf colours, the same twice.
TEST(Sprites, RandomRequestsProperty) {
  std::mt19937_64 rng(20261212);
  for (const Generator* g : All()) {
    const auto params = g->Params();
    for (int n = 0; n < 200; ++n) {
      Request r;
      r.W = int(rng() % 64) + 1;
      r.H = int(rng() % 64) + 1;
      r.Seed = rng();
      const int colors = int(rng() % 6);
      for (int i = 0; i < colors; ++i) r.Colors.push_back({uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(1 + rng() % 255)});
      for (const Param& p : params) {
        float v = p.Min + float(rng() % 100001) / 100000.0f * (p.Max - p.Min);
        if (p.Kind != kSlider) v = std::round(v);
        r.Params[p.Key] = v;
      }
      const doc::Sprite a = g->Grow(r);
      ASSERT_EQ(a.W, r.W);
      ASSERT_EQ(a.H, r.H);
      ASSERT_EQ(a.Pixels.size(), size_t(r.W) * size_t(r.H));
      for (const doc::Color& c : a.Pixels) {
        ASSERT_TRUE(c == doc::Color{} || std::find(r.Colors.begin(), r.Colors.end(), c) != r.Colors.end())
            << g->ID() << " request " << n;
      }
      ASSERT_EQ(g->Grow(r).Pixels, a.Pixels) << g->ID() << " request " << n;
    }
  }
}

// Requests made by hand, outside every range: no float becomes an integer
// it does not fit (the sanitizer build traps that), nothing is written out
// of bounds, and the sprite keeps its size. Keys that count things (blades,
// spots, cracks …) stay small: their loops are the caller's to bound.
TEST(Sprites, WildValuesAreSafe) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const std::set<std::string> counts = {"tuft", "boulders", "spots", "cracks", "rivers", "craters"};
  for (const Generator* g : All()) {
    for (float v : {nan, inf, -inf, 1e30f, -1e30f, 3e9f, -3e9f}) {
      Request r{9, 7, 3, kShelf, {}};
      for (const Param& p : g->Params()) r.Params[p.Key] = counts.contains(p.Key) && v > 0 ? 3 : v;
      doc::Sprite s = g->Grow(r);
      EXPECT_EQ(s.W, 9) << g->ID() << ' ' << v;
      EXPECT_EQ(s.H, 7) << g->ID() << ' ' << v;
      EXPECT_EQ(s.Pixels.size(), 63u);
    }
  }
}

// Digests of each generator's sprites at three seeds and two mark sizes,
// with the PNGs and a contact sheet kept for a person to look at. Set
// VORLIE_UPDATE_GOLDEN=1 to rewrite the committed digests.
TEST(Sprites, GoldenSprites) {
  const std::string golden = std::string(VORLIE_SOURCE_DIR) + "/src/generate/testdata/golden.txt";
  const std::string outDir = std::string(VORLIE_BINARY_DIR) + "/test-output/generate";
  ASSERT_TRUE(base::MakeDirs(outDir));
  const std::vector<doc::Color> shelf = {
      {40, 32, 60, 255}, {92, 120, 80, 255}, {160, 180, 90, 255}, {240, 230, 170, 255}};
  std::ostringstream got;
  std::vector<std::string> pngs;
  for (const Generator* g : All()) {
    const ValueMap values = Values(*g, nullptr);
    for (int mark : {12, 40}) {
      for (uint64_t seed : {uint64_t(1), uint64_t(0xC0FFEE), ~uint64_t(0)}) {
        auto [w, h] = SizeFor(mark, values);
        doc::Sprite s = g->Grow(Request{w, h, seed, shelf, values});
        std::vector<uint8_t> bytes;
        for (const doc::Color& c : s.Pixels) bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
        got << fmt::format("{} {} {}x{} {}\n", g->ID(), seed, w, h, base::HexLower(base::Sha256(bytes)));
        rl::Image img{bytes, w, h};
        const std::string png = fmt::format("{}/{}-{}-{}x{}.png", outDir, g->ID(), seed, w, h);
        ASSERT_TRUE(rl::ExportImage(img, png));
        pngs.push_back(png);
      }
    }
  }
  if (const char* upd = std::getenv("VORLIE_UPDATE_GOLDEN"); upd && *upd == '1') {
    std::ofstream(golden) << got.str();
  }
  auto want = base::ReadFileText(golden);
  ASSERT_TRUE(want) << want.error().What();
  EXPECT_EQ(got.str(), *want);
  if (testsupport::HaveTool("montage")) {
    std::vector<std::string> argv = {"montage"};
    argv.insert(argv.end(), pngs.begin(), pngs.end());
    for (const char* a : {"-filter", "point", "-geometry", "120x120+6+6", "-tile", "6x", "-background", "#505050"})
      argv.push_back(a);
    argv.push_back(outDir + "/contact-sheet.png");
    EXPECT_EQ(testsupport::Run(argv), 0);
  }
}

}  // namespace
}  // namespace generate
