// The random source against a big-integer reference, and the framework's rules
// as tables: registry, value maps, request accessors, colour ramps and sizes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <sstream>

#include "generate/generate.h"
#include "testsupport.h"

namespace generate {
namespace {

// Test data lives under the source directory that the build passes in as a macro.
const std::string kTestdata = std::string(VORLIE_SOURCE_DIR) + "/src/generate/testdata/";

// Each plain line of the reference output is a seed followed by 5 Uint64 draws, 3 Float
// numerators, and Below results for 8, 10 and 2^63 + 1. A line starting with "many" lists
// successive Below(2^63 + 1) draws from seed 7.
TEST(PCG, MatchesTheBigIntegerReference) {
  std::string out;
  // If the script exits non-zero, the test stops before any parsing.
  ASSERT_EQ(testsupport::Run(std::vector<std::string>{"python3", kTestdata + "pcg_reference.py"}, &out), 0)
      << "the reference script failed its known answer";
  std::istringstream in(out);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    if (line.starts_with("many")) {
      std::string word;
      f >> word;
      PCG g(7);
      // For n = 2^63 + 1 the rejection threshold is 2^64 mod n = 2^63 − 1. Nearly half the draws
      // are therefore redrawn, which exercises the loop.
      for (uint64_t want; f >> want;) EXPECT_EQ(g.Below((uint64_t(1) << 63) + 1), want);
      continue;
    }
    ++lines;
    uint64_t seed;
    f >> seed;
    PCG g(seed);
    for (int i = 0; i < 5; ++i) {
      uint64_t want;
      f >> want;
      EXPECT_EQ(g.Uint64(), want) << "seed " << seed << " draw " << i;
    }
    PCG h(seed);
    for (int i = 0; i < 3; ++i) {
      uint64_t num;
      f >> num;
      // Expected floats are rebuilt from the printed 24-bit numerator, so the comparison is exact.
      EXPECT_EQ(h.Float(), float(num) / 16777216.0f) << "seed " << seed;
    }
    for (uint64_t n : {uint64_t(8), uint64_t(10), (uint64_t(1) << 63) + 1}) {
      uint64_t want;
      f >> want;
      // Each bound uses a new PCG(seed), so all three results come from the first draw.
      EXPECT_EQ(PCG(seed).Below(n), want) << "seed " << seed << " n " << n;
    }
  }
  // Only the seed lines count, and there must be exactly three.
  EXPECT_EQ(lines, 3);
  // The two-word constructor is checked against a fixed known output.
  EXPECT_EQ(PCG(1, 2).Uint64(), 0xc4f5a58656eef510ull);
}

// Below(3) takes the multiply-and-reject path and Below(1) takes the mask path. Each of the 10000
// rounds makes four draws.
TEST(PCG, FloatsAndBoundsStayInRange) {
  PCG g(99);
  for (int i = 0; i < 10000; ++i) {
    const float u = g.Float();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    ASSERT_LT(g.Below(3), 3u);
    ASSERT_LT(g.Below(1), 1u);
  }
}

// Checks that ids round-trip through ByID, that row counts match, and that spacing and scatter
// come last. It also checks every default within its bounds, choice rows spanning 0 to count − 1,
// and toggles spanning 0 to 1.
TEST(Registry, OrderTablesAndFallback) {
  const char* ids[] = {"grass", "toon-grass", "rock", "toon-rock", "mushroom", "celestial"};
  // The row counts follow All() order and sum to 78.
  const size_t rows[] = {8, 16, 7, 14, 18, 15};
  ASSERT_EQ(All().size(), 6u);
  size_t total = 0;
  for (size_t i = 0; i < 6; ++i) {
    const Generator& g = *All()[i];
    EXPECT_EQ(g.ID(), ids[i]);
    EXPECT_EQ(&ByID(ids[i]), &g);
    EXPECT_FALSE(g.Name().empty());
    auto ps = g.Params();
    EXPECT_EQ(ps.size(), rows[i]) << ids[i];
    total += ps.size();
    ASSERT_GE(ps.size(), 2u);
    EXPECT_EQ(ps[ps.size() - 2].Key, "spacing");
    EXPECT_EQ(ps.back().Key, "scatter");
    for (const Param& p : ps) {
      EXPECT_LE(p.Min, p.Def) << ids[i] << ' ' << p.Key;
      EXPECT_LE(p.Def, p.Max) << ids[i] << ' ' << p.Key;
      if (p.Kind == kChoice) {
        EXPECT_EQ(p.Min, 0);
        EXPECT_EQ(p.Max, float(p.Choices.size() - 1)) << ids[i] << ' ' << p.Key;
      } else {
        EXPECT_TRUE(p.Choices.empty());
      }
      if (p.Kind == kToggle) {
        EXPECT_TRUE(p.Min == 0 && p.Max == 1);
      }
    }
  }
  EXPECT_EQ(total, 78u);
  // Empty, unknown and wrong-case ids all fall back to grass.
  EXPECT_EQ(ByID("").ID(), "grass");
  EXPECT_EQ(ByID("tree").ID(), "grass");
  EXPECT_EQ(ByID("Rock").ID(), "grass");

  // Params is a fresh copy every time.
  auto a = ByID("mushroom").Params();
  // Editing a returned row must not reach the next call, which still reports the default 11.
  a[0].Def = 99;
  EXPECT_EQ(ByID("mushroom").Params()[0].Def, 11);
  auto p = ParamOf(ByID("toon-rock"), "character");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Choices, (std::vector<std::string>{"Round", "Blocky", "Slab"}));
  // The lookup is per generator: toon-rock has "character" and rock does not.
  EXPECT_FALSE(ParamOf(ByID("rock"), "character"));
}

TEST(Values, StoredValuesMeetDefaults) {
  const Generator& tg = ByID("toon-grass");
  ValueMap defaults;
  for (const Param& p : tg.Params()) defaults[p.Key] = p.Def;
  // Both a null map and an empty map give every default.
  EXPECT_EQ(Values(tg, nullptr), defaults);
  ValueMap empty;
  EXPECT_EQ(Values(tg, &empty), defaults);

  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::string key;
    float stored, want;
  } cases[] = {
      {"taper", 99, 1},        // slider clamped
      {"taper", -3, 0},
      {"taper", 0.25f, 0.25f},
      {"blade", 7, 0},         // a choice out of range reads its default
      {"blade", -1, 0},
      {"blade", 1.6f, 1.6f},   // within range: kept, not rounded
      {"tuft", 9, 7},          // integer clamped
      {"ink", 5, 1},           // toggle clamped
      {"sheen", nan, 0.5f},    // non-finite reads the default
      {"sheen", inf, 0.5f},
      {"sheen", -inf, 0.5f},
  };
  for (const auto& c : cases) {
    // An unknown key rides along in each case, so every case also checks that it is dropped and
    // the size matches the table.
    ValueMap stored = {{c.key, c.stored}, {"unknown", 3}};
    ValueMap v = Values(tg, &stored);
    EXPECT_EQ(v.at(c.key), c.want) << c.key << ' ' << c.stored;
    EXPECT_FALSE(v.contains("unknown"));
    EXPECT_EQ(v.size(), defaults.size());
  }
}

// Toon-grass's width default is 6, so "width" 6 is dropped, and "nothing" is not a row.
TEST(Values, StoredKeepsOnlyWhatDiffers) {
  const Generator& g = ByID("toon-grass");
  const ValueMap defaults = Values(g, nullptr);
  EXPECT_EQ(Stored(g, defaults), std::nullopt);
  EXPECT_EQ(Stored(g, {}), std::nullopt);

  struct Case {
    ValueMap values;
    std::optional<ValueMap> want;
  } cases[] = {
      {{{"lean", 0.9f}}, ValueMap{{"lean", 0.9f}}},
      {{{"lean", 3}}, ValueMap{{"lean", 1}}},                       // clamped
      {{{"tuft", 0}}, std::nullopt},                                // clamps to its default 1
      {{{"blade", 9}}, std::nullopt},                               // a bad choice reads as the default
      {{{"sheen", std::numeric_limits<float>::quiet_NaN()}}, std::nullopt},
      {{{"width", 6}, {"nothing", 2}, {"tuft", 3}}, ValueMap{{"tuft", 3}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Stored(g, c.values), c.want);
}

TEST(Request, Accessors) {
  Request r;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The values hit the 0.5 rounding edge, NaN, and saturation at ±1e30, which gives INT_MAX and
  // INT_MIN while Choice reads 0.
  r.Params = {{"a", 2.5f}, {"b", -0.6f}, {"c", 0.5f}, {"d", 0.49f}, {"e", nan}, {"f", 1e30f}, {"g", -1e30f},
              {"h", 1.4f}, {"i", 2.6f}};
  EXPECT_EQ(r.F("missing"), 0);
  struct Case {
    const char* key;
    int i;
    bool on;
    int choice3;
  } cases[] = {
      {"a", 3, true, 0},  // 3 is not below 3
      {"b", 0, false, 0},
      {"c", 1, true, 1},
      {"d", 0, false, 0},
      {"e", 0, false, 0},
      {"f", INT_MAX, true, 0},
      {"g", INT_MIN, false, 0},
      {"h", 1, true, 1},
      {"i", 3, true, 0},
      {"missing", 0, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(r.I(c.key), c.i) << c.key;
    EXPECT_EQ(r.On(c.key), c.on) << c.key;
    EXPECT_EQ(r.Choice(c.key, 3), c.choice3) << c.key;
  }
}

// Three colours cut [0, 1] into thirds. For example, 0.33 gives trunc(0.99) = 0 and 0.67 gives
// trunc(2.01) = 2.
TEST(Request, ColorAtCutsTheRampIntoBands) {
  const doc::Color a{1, 0, 0, 255}, b{2, 0, 0, 255}, c{3, 0, 0, 255};
  Request r;
  r.Colors = {a, b, c};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::pair<float, doc::Color> cases[] = {{0, a},   {0.33f, a}, {0.34f, b}, {0.67f, c}, {1, c},
                                          {5, c},   {-1, a},    {nan, a}};
  for (const auto& [t, want] : cases) EXPECT_EQ(r.ColorAt(t), want) << t;
  r.Colors.clear();
  EXPECT_EQ(r.ColorAt(0.5f), doc::Color{});
}

TEST(Helpers, QuantiseSizeSpacingScatter) {
  struct Q {
    float t;
    int n;
    float want;
  } qs[] = {{0.5f, 3, 0.5f}, {0.99f, 3, 1}, {0.3f, 1, 0.3f}, {1, 3, 1}, {-2, 4, 0}, {0.3f, 0, 0.3f}, {0.26f, 4, 1.0f / 3}};
  // When n is below 2, quantise returns t untouched.
  for (const auto& q : qs) EXPECT_FLOAT_EQ(quantise(q.t, q.n), q.want) << q.t << ' ' << q.n;

  struct S {
    int size;
    ValueMap v;
    std::pair<int, int> want;
  } ss[] = {
      {1, {{"width", 3}, {"height", 12}}, {1, 2}},
      {12, {{"width", 10}, {"height", 8}}, {15, 12}},
      {256, {{"width", 32}, {"height", 1}}, {8192, 256}},
      {20, {{"width", 3}}, {1, 20}},                 // no height: width 1
      {20, {{"width", 0}, {"height", 5}}, {1, 20}},
      {-4, {}, {1, 2}},
      {10, {{"width", 1}, {"height", 64}}, {1, 10}},  // rounds to 0, raised to 1
  };
  for (const auto& s : ss) {
    // Both argument orders must agree. For instance, 256 × 32 / 1 gives a width of 8192.
    EXPECT_EQ(SizeFor(s.size, s.v), s.want) << s.size;
    EXPECT_EQ(SizeFor(s.v, s.size), s.want) << s.size;
  }

  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct D {
    ValueMap v;
    float spacing, scatter;
  } ds[] = {{{}, 1, 0}, {{{"spacing", 0.2f}, {"scatter", -3}}, 1, 0}, {{{"spacing", 14}, {"scatter", 2.5f}}, 14, 2.5f},
            {{{"spacing", nan}, {"scatter", nan}}, 1, 0}};
  for (const auto& d : ds) {
    // Below-range values and NaN fall back to spacing 1 and scatter 0.
    EXPECT_EQ(Spacing(d.v), d.spacing);
    EXPECT_EQ(Scatter(d.v), d.scatter);
  }
}

}  // namespace
}  // namespace generate
