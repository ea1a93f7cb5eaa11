// Mark geometry and grain: crossings and spans, riso bars, budgets,
// shading, ribbons and dashes, and the noise helpers against golden values
// made by testdata/noise.py from their formulas.
#include "vector/marks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <sstream>

namespace vector {
namespace {

const Loops kDiamond = {{{1, 0}, {2, 1}, {1, 2}, {0, 1}}};
const Loops kSquareWithHole = {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}};

TEST(Marks, CrossingsCountAVertexOnTheLineOnce) {
  std::vector<float> xs = {99};  // the buffer is the caller's, cleared
  struct row {
    const char* name;
    const Loops* loops;
    float y;
    std::vector<float> want;
  };
  const row rows[] = {
      {"diamond through its side corners", &kDiamond, 1, {0, 2}},
      // The corner counts as below the line: at the corner of greatest y
      // both edges stay below and nothing crosses; at the corner of least y
      // both edges cross there, a span of no width.
      {"diamond through its corner of greatest y", &kDiamond, 2, {}},
      {"diamond through its corner of least y", &kDiamond, 0, {1, 1}},
      {"square with a hole", &kSquareWithHole, 2, {0, 1, 3, 4}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    crossings(xs, *r.loops, {1, 0}, {0, 1}, r.y);
    EXPECT_EQ(xs, r.want);
  }
  Spans(xs, kSquareWithHole, 2);
  EXPECT_EQ(xs, (std::vector<float>{0, 1, 3, 4})) << "two spans leave the hole empty";
}

TEST(Marks, RisoBarsShareOneLatticeAndMayBeEmpty) {
  EXPECT_EQ(risoBars(kDiamond, 0), kDiamond) << "grid 0 keeps the loops";
  EXPECT_EQ(risoBars({}, 1), Loops{});
  // A sliver thinner than half a row misses the middle line of its bar.
  EXPECT_TRUE(risoBars({{{0, 0.1f}, {4, 0.1f}, {4, 0.3f}, {0, 0.3f}}}, 1).empty());
  // Bars start on whole multiples of the grid, whatever the shape's top.
  const Loops bars = risoBars({{{0, 1.3f}, {2, 1.3f}, {2, 3.2f}, {0, 3.2f}}}, 1);
  ASSERT_EQ(bars.size(), 2u) << "the third row's middle line, 3.5, lies below the shape";
  EXPECT_EQ(bars[0][0], (Pt{0, 1}));
  EXPECT_EQ(bars[1][2], (Pt{2, 3}));
  // A hole splits a bar in two.
  EXPECT_EQ(risoBars(kSquareWithHole, 1).size(), 6u);
}

TEST(Marks, StepsDirectionsAndShades) {
  struct row {
    float w, across, along, wantW, wantStep;
  };
  for (const row& r : {row{0.6f, 30, 30, 2.0f, 0.5f}, row{0.6f, 3, 3, 0.6f, 0.15f}, row{0, 3, 3, 0, 0.15f},
                       row{0.6f, -1, 3, 0.6f, 0.15f}}) {
    auto [w, step] = markSteps(r.w, r.across, r.along);
    EXPECT_NEAR(w, r.wantW, 1e-5) << r.w << " " << r.across;
    EXPECT_NEAR(step, r.wantStep, 1e-6);
  }
  const markDir m = markAngle(90);
  EXPECT_NEAR(m.d.X, 0, 1e-7);
  EXPECT_EQ(m.d.Y, 1);
  EXPECT_EQ(m.m.X, -1);

  const RGBA c{100, 150, 200, 77};
  EXPECT_EQ(shade(c, 1), (RGBA{255, 255, 255, 77}));
  EXPECT_EQ(shade(c, -1), (RGBA{0, 0, 0, 77}));
  EXPECT_EQ(shade(c, 0), c);
  EXPECT_EQ(shade(c, 0.5f), (RGBA{178, 203, 228, 77})) << "halves round up";
  EXPECT_EQ(fade(255, 0.5f), 128);
  EXPECT_EQ(fade(200, 2), 255);
}

TEST(Marks, SegmentsAndRibbons) {
  Scene s;
  markSeg(s, {0, 0}, {1, 0}, 1, 1, {10, 10, 10, 0});
  markSeg(s, {0, 0}, {1, 0}, 0.005f, 0.005f, {10, 10, 10, 255});
  markSeg(s, {1, 1}, {1, 1}, 1, 1, {10, 10, 10, 255});
  EXPECT_TRUE(s.Shapes.empty()) << "transparent, too thin or of no length";
  markSeg(s, {0, 0}, {2, 0}, 1, 0.5f, {10, 10, 10, 255});
  ASSERT_EQ(s.Shapes.size(), 1u);
  EXPECT_EQ(s.Shapes[0].Subpaths[0], (std::vector<Pt>{{0, 0.5f}, {2, 0.25f}, {2, -0.25f}, {0, -0.5f}}));

  EXPECT_TRUE(ribbonRun({{0, 0}}, {1}).empty());
  EXPECT_TRUE(ribbonRun({{0, 0}, {1, 0}}, {1}).empty()) << "widths not one per point";
  const std::vector<Pt> rib = ribbonRun({{0, 0}, {1, 0}, {2, 0}}, {2, 2, 4});
  EXPECT_EQ(rib, (std::vector<Pt>{{0, 1}, {1, 1}, {2, 2}, {2, -2}, {1, -1}, {0, -1}}));
}

// Samples along a row, with where the tooth stops them.
TEST(Marks, DashRunsBreakOnLowTooth) {
  int runs = 0;
  auto count = [&](const std::vector<Pt>& p, const std::vector<float>& w, float mean) {
    EXPECT_GE(p.size(), 2u);
    EXPECT_EQ(p.size(), w.size());
    EXPECT_GE(mean, 0.01f);
    runs++;
  };
  dashRun({0, 0}, {3, 0}, 1, 0.1f, 1.01f, 2, 0, count);
  EXPECT_EQ(runs, 0) << "every sample below the threshold";
  dashRun({0, 0}, {0, 0}, 1, 0.1f, 0, 2, 0, count);
  dashRun({0, 0}, {3, 0}, 1, 0, 0, 2, 0, count);
  EXPECT_EQ(runs, 0) << "no length or no step";
  // A row whose samples fall below the threshold in exactly one stretch
  // away from its ends gives two runs.
  const float step = 0.05f, threshold = 0.45f;
  bool found = false;
  for (int k = 0; k < 400 && !found; k++) {
    const Pt a{0, float(k) * 0.37f}, b{4, float(k) * 0.37f};
    const int n = int(4 / step) + 1;
    std::vector<bool> ok;
    for (int i = 0; i <= n; i++) {
      const Pt p = lerpPt(a, b, float(i) / float(n));
      ok.push_back(paperTooth(p.X, p.Y) >= threshold);
    }
    int gaps = 0;
    for (int i = 1; i <= n; i++) gaps += ok[size_t(i - 1)] && !ok[size_t(i)];
    if (gaps != 1 || !ok[0] || !ok[1] || !ok[size_t(n - 1)] || !ok[size_t(n)]) continue;
    found = true;
    runs = 0;
    dashRun(a, b, 1, step, threshold, 1000, 0, count);
    EXPECT_EQ(runs, 2) << "broken once, two runs (row " << k << ")";
  }
  EXPECT_TRUE(found) << "no row of the test breaks exactly once";
}

std::vector<std::string> goldenLines() {
  std::ifstream in(VORLIE_SOURCE_DIR "/src/vector/testdata/noise.txt");
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

float fromBits(const std::string& hex) { return std::bit_cast<float>(uint32_t(std::stoul(hex, nullptr, 16))); }

TEST(Grain, MatchesTheFormulasBitForBit) {
  const std::vector<std::string> lines = goldenLines();
  ASSERT_GT(lines.size(), 40u);
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    std::istringstream in(line);
    std::string kind, a, b, c, d;
    in >> kind >> a >> b >> c >> d;
    if (kind == "hash2") {
      EXPECT_EQ(std::bit_cast<uint32_t>(hash2(uint32_t(std::stoul(a)), uint32_t(std::stoul(b)))),
                std::stoul(c, nullptr, 16));
    } else if (kind == "noise") {
      EXPECT_EQ(valueNoise(fromBits(a), fromBits(b)), fromBits(c));
    } else if (kind == "tooth") {
      EXPECT_EQ(paperTooth(fromBits(a), fromBits(b)), fromBits(c));
    } else {
      ASSERT_EQ(kind, "jitter");
      EXPECT_EQ(jitter({fromBits(a), fromBits(b)}, std::stoi(c)), fromBits(d));
    }
  }
}

TEST(Grain, Properties) {
  EXPECT_EQ(kToothSin, float(std::sin(kToothAngle)));
  EXPECT_EQ(kToothCos, float(std::cos(kToothAngle)));
  for (int i = -3; i <= 3; i++)
    for (int j = -3; j <= 3; j++)
      EXPECT_EQ(valueNoise(float(i), float(j)), hash2(uint32_t(i), uint32_t(j))) << i << "," << j;
  // Continuous across cell borders, on both sides of zero.
  for (float x : {-2.0f, -1.0f, 0.0f, 1.0f, 5.0f})
    for (float y : {-1.5f, 0.25f, 3.75f}) {
      EXPECT_NEAR(valueNoise(std::nextafter(x, -10.0f), y), valueNoise(x, y), 1e-5);
      EXPECT_NEAR(valueNoise(y, std::nextafter(x, -10.0f)), valueNoise(y, x), 1e-5);
    }
  for (int k = 0; k < 2000; k++) {
    const float x = float(k) * 0.731f - 700, y = float(k % 97) * -1.37f + 50;
    const float t = paperTooth(x, y), j = jitter({x, y}, k);
    ASSERT_TRUE(t >= 0 && t <= 1) << x << "," << y;
    ASSERT_TRUE(j >= -1 && j < 1);
  }
  // Numbers no lattice can hold never reach an integer conversion.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  for (float v : {inf, -inf, nan, 3e38f, -3e38f}) {
    const float n = valueNoise(v, 1.5f), t = paperTooth(v, v);
    EXPECT_TRUE(n >= 0 && n <= 1) << v;
    EXPECT_TRUE(t >= 0 && t <= 1) << v;
  }
}

}  // namespace
}  // namespace vector
