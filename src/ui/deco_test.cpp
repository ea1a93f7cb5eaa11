// Decorations on the recorded calls: which path a pattern takes, the CPU
// pictures' rectangles, grip lattices, and the fallbacks when a program does
// not build.
#include <algorithm>
#include <regex>
#include <vector>

#include "ui/deco.h"
#include "ui/test_util.h"

namespace ui {
namespace {

using testing::SameRect;
using testing::UiTest;

// Test colours; kMajor's red (230) differs from kMinor's (90), which lets the grid test tell a
// line's kind from its red channel alone.
constexpr rl::Color kMinor{90, 90, 90, 255}, kMajor{230, 230, 230, 255}, kDot{255, 255, 255, 200};

// Reads the recorded draw calls through CallsOf.
class Deco : public UiTest {
 protected:
  // Shaded draws: each one begins its program and goes back to the default.
  static int Shaded() { return int(CallsOf(rl::CallKind::BeginShaderMode).size()) / 2; }
  // Every plain-rectangle call in recorded order: the CPU pictures' cells, lines and dots, or the
  // single quad a shaded draw fills.
  static std::vector<rl::Call> Rects() { return CallsOf(rl::CallKind::Rectangle); }
};

// Replaces shaderSource in the broken-program tests: every key gets the same source, with the
// version line and finalColor output the sources test looks for but an empty main, and the
// decorations are expected to fall back to the CPU path on it.
std::string_view Broken(std::string_view) { return "#version 330\nout vec4 finalColor;\nvoid main() {}\n"; }

// Each pair of cases sits on either side of the 256-unit threshold: a checker of 8-pixel cells has
// 2 x 2 cells over 16 x 16 and 32 x 32 over 256 x 256; the soft case draws the same 4 cells and
// still takes the shader.
TEST_F(Deco, PatternsTakeTheShaderFromTwoHundredFiftySixUnitsOfWork) {
  const struct {
    const char* what;
    bool soft;
    std::function<void()> draw;
    bool shaded;
  } cases[] = {
      {"checker 8 over 16 x 16", false, [] { Checker({0, 0, 16, 16}, 8); }, false},
      {"checker 8 over 256 x 256", false, [] { Checker({0, 0, 256, 256}, 8); }, true},
      {"checker of 4 cells, soft", true, [] { Checker({0, 0, 16, 16}, 8); }, true},
      {"grid 10 over 100 x 100", false, [] { PatternGrid({0, 0, 100, 100}, 10, 5, kMinor, kMajor); }, false},
      {"grid 4 over 720 x 400", false, [] { PatternGrid({272, 0, 720, 400}, 4, 5, kMinor, kMajor); }, true},
      {"grips 50 x 10", false, [] { drawGripDots({0, 0, 50, 10}, kDot, false); }, false},
      {"grips 800 x 12", false, [] { drawGripDots({0, 512, 800, 12}, kDot, false); }, true},
      {"dots 8 over 64 x 64", false, [] { DotField({0, 0, 64, 64}, 8, kDot); }, false},
      {"dots 2 over 64 x 64", false, [] { DotField({0, 0, 64, 64}, 2, kDot); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Soft is one setting for every pattern, so each case sets it, and the test turns it back off
    // at the end for the tests that follow.
    SetPatternSoft(c.soft);
    // Cleared per case so Shaded and Rects count only this case's draw.
    rl::ClearRecordedCalls();
    c.draw();
    EXPECT_EQ(Shaded(), c.shaded ? 1 : 0);
    if (c.shaded) {
      EXPECT_EQ(Rects().size(), 1u) << "one quad";
    }
  }
  SetPatternSoft(false);
}

// With 10-pixel cells over 100 x 100 there are lines at 0, 10, ..., 100 in each direction, 11 + 11
// = 22, each 101 long so it reaches the closing pixel; with major 5 the lines at 0, 50 and 100 are
// major.
TEST_F(Deco, GridDrawsMinorLinesThenMajorOnesWithTheClosingEdges) {
  rl::ClearRecordedCalls();
  PatternGrid({0, 0, 100, 100}, 10, 5, kMinor, kMajor);
  const auto rects = Rects();
  ASSERT_EQ(rects.size(), 22u);
  std::vector<float> xs, ys;
  bool majorSeen = false;
  for (const rl::Call& c : rects) {
    const bool major = c.color.r == kMajor.r;
    // Minor lines must all come first, so a major line is never painted over by a minor one
    // crossing it.
    EXPECT_FALSE(majorSeen && !major) << "a minor line after a major one";
    majorSeen = majorSeen || major;
    // A vertical line is 1 wide and a horizontal one 101 wide, so the width tells them apart.
    if (c.rec.width == 1) {
      xs.push_back(c.rec.x);
      EXPECT_EQ(c.rec.height, 101);
      EXPECT_EQ(major, int(c.rec.x) % 50 == 0);
    } else {
      ys.push_back(c.rec.y);
      EXPECT_EQ(c.rec.width, 101);
    }
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  const std::vector<float> want{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
  EXPECT_EQ(xs, want);
  EXPECT_EQ(ys, want);
}

// The lattices put 2 x 2 dots 6 pixels apart and centre their span: 9 dots span 6 x 8 + 2 = 50,
// filling a 50-pixel width from x 0, and one row in a height of 10 sits at (10 - 2) / 2 = 4; the
// vertical grip centres across its width the same way, 10 + 4 = 14.
TEST_F(Deco, GripLatticesAndTheirFades) {
  const struct {
    rl::Rectangle r;
    bool vertical;
    int along, across;
    rl::Vector2 origin;
  } cases[] = {
      {{0, 0, 50, 10}, false, 9, 1, {0, 4}},
      {{0, 0, 8, 10}, false, 2, 1, {0, 4}},
      {{0, 0, 1, 10}, false, 1, 1, {0, 4}},  // the lattice's 2 pixels overhang to the left: trunc(-0.5) = 0
      {{0, 0, 50, 12}, false, 9, 2, {0, 2}},
      {{10, 20, 10, 50}, true, 9, 1, {14, 20}},
  };
  for (const auto& c : cases) {
    const GripLattice g = gripLattice(c.r, c.vertical);
    EXPECT_EQ(g.along, c.along);
    EXPECT_EQ(g.across, c.across);
    EXPECT_EQ(g.origin.x, c.origin.x);
    EXPECT_EQ(g.origin.y, c.origin.y);
  }
  rl::ClearRecordedCalls();
  drawGripDots({0, 0, 50, 10}, kDot, false);
  const auto dots = Rects();
  ASSERT_EQ(dots.size(), 9u);
  // The fade ramps the colour's alpha of 200 in quarters over the four dots at each end: 50, 100,
  // 150, then full.
  const int alphas[] = {50, 100, 150, 200, 200, 200, 150, 100, 50};
  for (size_t i = 0; i < dots.size(); ++i) {
    EXPECT_TRUE(SameRect(dots[i].rec, {float(6 * i), 4, 2, 2})) << i;
    EXPECT_EQ(dots[i].color.a, alphas[i]) << i;
  }
}

// Dots sit at multiples of 8 from the corner; those on the rim fade to nothing and are not drawn,
// leaving 7 x 7 = 49.
TEST_F(Deco, DotFieldsFadeTowardTheEdges) {
  rl::ClearRecordedCalls();
  DotField({0, 0, 64, 64}, 8, kDot);
  const auto dots = Rects();
  ASSERT_EQ(dots.size(), 49u) << "the dots on the rim fade to nothing";
  const auto alphaAt = [&](float x, float y) {
    for (const rl::Call& c : dots) {
      if (c.rec.x == x && c.rec.y == y) return int(c.color.a);
    }
    return -1;
  };
  EXPECT_EQ(alphaAt(32, 32), 200);
  EXPECT_EQ(alphaAt(16, 48), 200) << "full strength over the middle half";
  // x 8 is halfway from the edge to x 16, where full strength begins, so it gets 200 x 0.5 = 100.
  EXPECT_EQ(alphaAt(8, 32), 100);
  EXPECT_EQ(alphaAt(0, 0), -1);
  EXPECT_EQ(dots[0].rec.width, 2);
}

// Clipped to {5, 5, 20, 20}, the tone-A fill covers only the visible part, while tone-B cells stay
// on the 8-pixel lattice from (0, 0): the cell at x 8..16, y 0..8 shows as {8, 5, 8, 3}, the one
// at x 24..32 as {24, 5, 1, 3}.
TEST_F(Deco, PatternsKeepTheirPhaseUnderAClip) {
  rl::ClearRecordedCalls();
  Clip({5, 5, 20, 20}, [] { Checker({0, 0, 32, 32}, 8); });
  const auto rects = Rects();
  ASSERT_FALSE(rects.empty());
  EXPECT_TRUE(SameRect(rects[0].rec, {5, 5, 20, 20})) << "tone A under the visible part";
  EXPECT_TRUE(SameRect(rects[1].rec, {8, 5, 8, 3})) << "the first tone-B cell, anchored at the origin";
  EXPECT_TRUE(SameRect(rects[2].rec, {24, 5, 1, 3}));
  EXPECT_TRUE(SameRect(rects[3].rec, {5, 8, 3, 8}));
  EXPECT_TRUE(SameRect(rects[4].rec, {16, 8, 8, 8}));
}

// Each call has one degenerate input: zero cell, zero width, zero major, negative height, a pitch
// under 2, an empty rectangle, a clip off the pattern, no glow alpha, or a transparent colour.
TEST_F(Deco, DegenerateInputDrawsNothing) {
  rl::ClearRecordedCalls();
  Checker({0, 0, 10, 10}, 0);
  Checker({0, 0, 0, 10}, 4);
  PatternGrid({0, 0, 10, 10}, 0, 5, kMinor, kMajor);
  PatternGrid({0, 0, 10, 10}, 4, 0, kMinor, kMajor);
  PatternGrid({0, 0, 10, -1}, 4, 2, kMinor, kMajor);
  DotField({0, 0, 10, 10}, 1.9f, kDot);
  DotField({0, 0, 0, 0}, 4, kDot);
  drawGripDots({0, 0, 0, 0}, kDot, false);
  NeonPanel({0, 0, 0, 10}, Neon{2, 1, 4, 1, kDot, kDot, false});
  Clip({100, 100, 10, 10}, [] { Checker({0, 0, 50, 50}, 4); });
  theme::shape.GlowRadius = 4;
  theme::shape.GlowAlpha = 0;
  GlowR({0, 0, 10, 10}, 2, kDot);
  theme::shape.GlowAlpha = 100;
  GlowR({0, 0, 10, 10}, 2, rl::Color{255, 0, 0, 0});
  const auto& calls = rl::RecordedCalls();
  // Clip itself records scissor calls, so those are the only ones allowed.
  const bool drew = std::any_of(calls.begin(), calls.end(), [](const rl::Call& c) {
    return c.kind != rl::CallKind::BeginScissor && c.kind != rl::CallKind::EndScissor;
  });
  EXPECT_FALSE(drew);
}

TEST_F(Deco, ABrokenNeonProgramLeavesFlatPanelsAndNoGlow) {
  // Swapped in before any neon draw in this test, since a program is built only on its first use.
  shaderSource = Broken;
  theme::shape.GlowRadius = 6;
  theme::shape.GlowAlpha = 120;
  rl::ClearRecordedCalls();
  GlowR({10, 10, 40, 20}, 4, kDot);
  // GlowR goes through the neon path with a transparent fill and no rim, so with the program gone
  // its flat fallback draws nothing.
  EXPECT_TRUE(rl::RecordedCalls().empty()) << "transparent fill, no rim";
  NeonPanel({10, 10, 40, 20}, Neon{4, 2, 6, 0.5f, rl::Color{20, 30, 40, 255}, rl::Color{200, 100, 0, 200}, false});
  shaderSource = DefaultShaderSource;
  const auto& calls = rl::RecordedCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, rl::CallKind::RectangleRounded);
  // 0.4 is the corner radius 4 over half the shorter side, 20 / 2 = 10.
  EXPECT_EQ(calls[0].roundness, 0.4f);
  EXPECT_EQ(calls[1].kind, rl::CallKind::RectangleRoundedLines);
  // The line thickness is the rim width 2.
  EXPECT_EQ(calls[1].thick, 2);
  EXPECT_EQ(calls[1].color.a, 145);  // 200 x (0.45 + 0.55 x 0.5), cut
  // The first failure is final: ensureNeon stays false even with the default source back.
  EXPECT_FALSE(ensureNeon()) << "never retried";
}

// The first draw tries the broken source and fails; putting the default source back before the
// second draw changes nothing.
TEST_F(Deco, ABrokenPatternProgramDrawsOnTheCpuForGood) {
  shaderSource = Broken;
  rl::ClearRecordedCalls();
  Checker({0, 0, 256, 256}, 8);
  shaderSource = DefaultShaderSource;
  Checker({0, 0, 256, 256}, 8);
  EXPECT_EQ(Shaded(), 0);
  // 256 / 8 = 32 cells a side, 1024 cells, of which 512 are tone B, each drawn as its own
  // rectangle after one tone-A fill, for each of the two draws.
  EXPECT_EQ(Rects().size(), 2u * (1 + 512));
  UnloadPatterns();
  // Unloading after a failed build keeps the pattern program unavailable.
  EXPECT_FALSE(ensurePatterns());
}

// The glow of 6 grows {10, 10, 40, 20} to {4, 4, 52, 32}; the clip {0, 0, 30, 30} cuts that to {4,
// 4, 26, 26}, the only quad drawn.
TEST_F(Deco, ShadedNeonDrawsTheGlowQuadClipped) {
  rl::ClearRecordedCalls();
  Clip({0, 0, 30, 30}, [] { NeonPanel({10, 10, 40, 20}, Neon{4, 1, 6, 1, kDot, kDot, false}); });
  EXPECT_EQ(Shaded(), 1);
  const auto rects = Rects();
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_TRUE(SameRect(rects[0].rec, {4, 4, 26, 26})) << "the box grown by the glow, cut by the clip";
}

TEST(DecoSources, AreGlsl330WritingFinalColorWithoutTheReservedWordHalf) {
  for (const char* key : {"ui/shaders/neon.frag", "ui/shaders/pattern.frag"}) {
    SCOPED_TRACE(key);
    const std::string_view src = DefaultShaderSource(key);
    EXPECT_TRUE(src.starts_with("#version 330\n"));
    EXPECT_NE(src.find("out vec4 finalColor;"), std::string_view::npos);
    // Some drivers refuse a program that uses the word, even as a name.
    const std::regex word(R"(\bhalf\b)");
    EXPECT_FALSE(std::regex_search(src.begin(), src.end(), word));
  }
}

}  // namespace
}  // namespace ui
