// The vector icons, headless: every icon draws, stays in its box and differs
// from every other; bad numbers and sizes draw nothing; placement, stroke
// widths and the shapes with a rule of their own, from the recorded calls.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "ui/icons.h"
#include "ui/test_util.h"

namespace ui {
namespace {

using testing::SameRect;
using testing::UiTest;

constexpr rl::Color kInk{255, 255, 255, 255};

class Icons : public UiTest {
 protected:
  static std::vector<rl::Call> Draw(Icon icon, rl::Rectangle r, float size) {
    rl::ClearRecordedCalls();
    DrawIconSized(icon, r, size, kInk);
    return rl::RecordedCalls();
  }
  static std::vector<rl::Call> Of(const std::vector<rl::Call>& calls, rl::CallKind kind) {
    std::vector<rl::Call> out;
    for (const auto& c : calls) {
      if (c.kind == kind) out.push_back(c);
    }
    return out;
  }
};

// A call as text, for telling drawings apart.
std::string Describe(const rl::Call& c) {
  std::string s = std::to_string(int(c.kind));
  const auto num = [&](float v) { s += ' ' + std::to_string(v); };
  for (const auto& p : c.points) {
    num(p.x);
    num(p.y);
  }
  for (float v : {c.rec.x, c.rec.y, c.rec.width, c.rec.height, c.thick, c.radius, c.radius2, c.angle0, c.angle1}) num(v);
  s += ' ' + std::to_string(c.color.a);
  return s;
}

// Whether the call stays within [lo, hi] on both axes, grown by m.
bool Within(const rl::Call& c, float lo, float hi, float m) {
  const auto in = [&](float v) { return v >= lo - m && v <= hi + m; };
  for (const auto& p : c.points) {
    if (!in(p.x) || !in(p.y)) return false;
  }
  switch (c.kind) {
    case rl::CallKind::Rectangle:
    case rl::CallKind::RectangleLines:
      return in(c.rec.x) && in(c.rec.y) && in(c.rec.x + c.rec.width) && in(c.rec.y + c.rec.height);
    case rl::CallKind::Circle:
    case rl::CallKind::CircleLines:
      return in(c.points[0].x - c.radius) && in(c.points[0].x + c.radius) && in(c.points[0].y - c.radius) &&
             in(c.points[0].y + c.radius);
    case rl::CallKind::EllipseLines:
      return in(c.points[0].x - c.radius) && in(c.points[0].x + c.radius) && in(c.points[0].y - c.radius2) &&
             in(c.points[0].y + c.radius2);
    default:
      return true;
  }
}

TEST_F(Icons, EveryIconDrawsInsideItsBoxAndNoTwoAreAlike) {
  for (float size : {14.0f, 28.0f}) {
    std::set<std::string> seen;
    for (Icon n = 1; n <= kIconCount; ++n) {
      SCOPED_TRACE("icon " + std::to_string(n) + " at " + std::to_string(size));
      const auto calls = Draw(n, {100, 100, size, size}, size);
      ASSERT_FALSE(calls.empty());
      float widest = 1;
      for (const auto& c : calls) widest = std::max(widest, c.thick);
      std::string all;
      for (const auto& c : calls) {
        EXPECT_TRUE(Within(c, 100, 100 + size, widest / 2)) << Describe(c);
        EXPECT_EQ(c.color.r, 255);
        all += Describe(c) + '\n';
      }
      EXPECT_TRUE(seen.insert(all).second) << "drawn like an earlier icon";
    }
  }
}

TEST_F(Icons, BadNumbersAndSizesDrawNothing) {
  for (Icon n : {0, -1, 117, INT_MAX, INT_MIN}) {
    EXPECT_TRUE(Draw(n, {0, 0, 14, 14}, 14).empty()) << n;
  }
  // Near 2e8 floats are 16 apart: a dashed box's 6-pixel step is lost to
  // rounding while its 12-pixel edge is not. The dashes still end.
  for (Icon n : {IconSelectRect, IconFloat}) {
    EXPECT_FALSE(Draw(n, {2e8f, 2e8f, 14, 14}, 14).empty()) << n;
  }
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (float size : {0.0f, -5.0f, -0.001f, nan, inf, -inf}) {
    // Icons 58 and 59 dash; a negative size would step their dashes away
    // from the end and never stop.
    for (Icon n : {IconSelectRect, IconFlipAcross, IconFlipOver, IconHelp}) {
      EXPECT_TRUE(Draw(n, {0, 0, 14, 14}, size).empty()) << n << " at " << size;
    }
  }
}

TEST_F(Icons, PlacementCentresOnWholePixels) {
  const struct {
    rl::Rectangle r;
    float size;
    float x0, y0;
  } cases[] = {
      {{100, 100, 20, 20}, 14, 103, 103},
      {{0.4f, 0.4f, 15, 15}, 14, 0, 0},
      {{0, 0, 10, 10}, 14, -2, -2},  // smaller than the icon: overflows evenly
      {{10, 20, 40, 30}, 28, 16, 21},
  };
  for (const auto& c : cases) {
    const auto calls = Draw(IconFillSolid, c.r, c.size);  // fill box (1.5, 1.5) 11 x 11
    ASSERT_EQ(calls.size(), 1u);
    const float u = c.size / 14;
    EXPECT_TRUE(SameRect(calls[0].rec, {c.x0 + 1.5f * u, c.y0 + 1.5f * u, 11 * u, 11 * u}))
        << calls[0].rec.x << ',' << calls[0].rec.y;
  }
  rl::ClearRecordedCalls();
  DrawIcon(IconFillSolid, {100, 100, 20, 20}, kInk);
  EXPECT_TRUE(SameRect(rl::RecordedCalls().at(0).rec, {104.5f, 104.5f, 11, 11}));
}

TEST_F(Icons, UnitLinesAreOnePixelAtUnitOneAndScaleAboveIt) {
  // Icon 3: a chain of unit lines and an outline box.
  const struct {
    float size;
    rl::CallKind kind;
    float width;
  } cases[] = {{14, rl::CallKind::Line, 0}, {28, rl::CallKind::LineThick, 2}, {7, rl::CallKind::LineThick, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const auto calls = Draw(IconCopy, {0, 0, c.size, c.size}, c.size);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, c.kind);
    EXPECT_EQ(calls[1].kind, c.kind);
    EXPECT_EQ(calls[0].thick, c.width);
    EXPECT_EQ(calls[2].kind, rl::CallKind::RectangleLines);
    EXPECT_EQ(calls[2].thick, std::max(c.size / 14, 1.0f));
  }
}

TEST_F(Icons, DashedShapes) {
  // Icon 1's top edge: dashes 1 to 4 and 7 to 10; 13 is the right edge itself.
  std::vector<std::pair<float, float>> top;
  for (const auto& c : Draw(IconSelectRect, {0, 0, 14, 14}, 14)) {
    if (c.points[0].y == 1 && c.points[1].y == 1) top.emplace_back(c.points[0].x, c.points[1].x);
  }
  EXPECT_EQ(top, (std::vector<std::pair<float, float>>{{1, 4}, {7, 10}}));

  rl::ClearRecordedCalls();
  const iconPen pen{0, 0, 1, kInk};
  pen.dashes({3, 3}, {3, 3});
  EXPECT_TRUE(rl::RecordedCalls().empty()) << "a point to itself";

  // Dashes 2u long every 4u, the last one cut at the end: 0-2, 4-6, 8-9.
  pen.dashes({0, 0}, {9, 0});
  std::vector<std::pair<float, float>> got;
  for (const auto& c : rl::RecordedCalls()) got.emplace_back(c.points[0].x, c.points[1].x);
  EXPECT_EQ(got, (std::vector<std::pair<float, float>>{{0, 2}, {4, 6}, {8, 9}}));
}

TEST_F(Icons, ShapesWithRulesOfTheirOwn) {
  // Icon 83's keycaps keep one-pixel outlines at 28 pixels.
  const auto keys = Of(Draw(IconKeys, {0, 0, 28, 28}, 28), rl::CallKind::RectangleLines);
  ASSERT_EQ(keys.size(), 2u);
  for (const auto& k : keys) {
    EXPECT_EQ(k.thick, 1);
    EXPECT_EQ(k.rec.width, 18);
  }
  // Icon 71's radius is max(6u, 1) pixels: 1 below 14/6 pixels.
  for (const auto& c : Draw(IconContrast, {0, 0, 2, 2}, 2)) EXPECT_EQ(c.radius, 1) << int(c.kind);
  EXPECT_EQ(Draw(IconContrast, {0, 0, 28, 28}, 28).at(0).radius, 12);

  // Icon 74 walks its corners in order: along x, then along y, each toward
  // the middle.
  const auto fit = Draw(IconFitView, {0, 0, 14, 14}, 14);
  const float want[][4] = {{1, 1, 5, 1}, {1, 1, 1, 5}, {13, 1, 9, 1}, {13, 1, 13, 5},
                           {1, 13, 5, 13}, {1, 13, 1, 9}, {13, 13, 9, 13}, {13, 13, 13, 9}};
  ASSERT_EQ(fit.size(), 9u);
  for (int i = 0; i < 8; ++i) {
    const auto& p = fit[size_t(i)].points;
    EXPECT_EQ((std::vector<float>{p[0].x, p[0].y, p[1].x, p[1].y}), (std::vector<float>(want[i], want[i] + 4))) << i;
  }
}

TEST_F(Icons, PitchIsYawMirroredAcrossTheDiagonal) {
  const auto yaw = Draw(IconSwingYaw, {0, 0, 28, 28}, 28);
  const auto pitch = Draw(IconSwingPitch, {0, 0, 28, 28}, 28);
  ASSERT_EQ(yaw.size(), pitch.size());
  for (size_t i = 0; i < yaw.size(); ++i) {
    ASSERT_EQ(yaw[i].kind, pitch[i].kind);
    std::vector<rl::Vector2> mirrored;
    for (const auto& p : yaw[i].points) mirrored.push_back({p.y, p.x});
    // A mirrored triangle turns the other way: its last two vertices trade
    // places so that it is still drawn.
    if (yaw[i].kind == rl::CallKind::Triangle) std::swap(mirrored[1], mirrored[2]);
    for (size_t k = 0; k < mirrored.size(); ++k) {
      EXPECT_EQ(pitch[i].points[k].x, mirrored[k].x);
      EXPECT_EQ(pitch[i].points[k].y, mirrored[k].y);
    }
  }
}

TEST_F(Icons, ToneCurvesShareTheirChordAndBindDiffersOnlyInTheLink) {
  for (Icon n : {IconBlendOverlay, IconBlendHardLight, IconBlendSoftLight}) {
    const auto calls = Draw(n, {0, 0, 14, 14}, 14);
    ASSERT_GE(calls.size(), 3u);
    const auto& chord = calls[2];  // after the two axes
    EXPECT_EQ(chord.color.a, 85) << n;
    EXPECT_EQ(chord.points[0].x, 1.5f);
    EXPECT_EQ(chord.points[0].y, 12.5f);
    EXPECT_EQ(chord.points[1].x, 12.5f);
    EXPECT_EQ(chord.points[1].y, 1.5f);
  }
  const auto bind = Draw(IconBind, {0, 0, 14, 14}, 14);
  const auto unbind = Draw(IconUnbind, {0, 0, 14, 14}, 14);
  ASSERT_EQ(bind.size(), 3u);
  ASSERT_EQ(unbind.size(), 5u);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Describe(bind[i]), Describe(unbind[i]));
  EXPECT_NE(Describe(bind[2]), Describe(unbind[2]));
}

TEST_F(Icons, AlphaRowsReplaceOnlyTheAlpha) {
  const rl::Color ink{10, 20, 30, 200};
  rl::ClearRecordedCalls();
  DrawIcon(IconSwatches, {0, 0, 14, 14}, ink);
  std::vector<int> alphas;
  for (const auto& c : rl::RecordedCalls()) {
    EXPECT_EQ(c.color.r, 10);
    EXPECT_EQ(c.color.b, 30);
    alphas.push_back(c.color.a);
  }
  EXPECT_EQ(alphas, (std::vector<int>{200, 105, 165, 65}));
}

}  // namespace
}  // namespace ui
