// Pictures in a real window (under Xvfb with Mesa): the patterns drawn by the
// shader and by the CPU match each other and a picture ImageMagick draws from
// the patterns' rules; a lit panel matches its formula; text ink stays within
// its measured width. Screenshots are kept under build/test-output/ui/.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "rl/core/image.h"
#include "rl/rl.h"
#include "testsupport.h"
#include "theme/theme.h"
#include "ui/deco.h"
#include "ui/device.h"
#include "ui/draw.h"
#include "ui/font.h"
#include "ui/test_window.h"
#include "ui/text.h"

namespace ui {
namespace {

// The window size; Reference paints its canvas at the same 1024x640, so the compared pictures line
// up pixel for pixel.
constexpr int kW = 1024, kH = 640;
constexpr rl::Color kBlack{0, 0, 0, 255};
// A dot of white at alpha 200 over black lands on grey 200, which is what Reference paints for the
// unfaded dots.
constexpr rl::Color kMinor{90, 90, 90, 255}, kMajor{230, 230, 230, 255}, kDot{255, 255, 255, 200};

// Screenshot and reference file names are appended straight to this prefix.
const std::string kOut = testing::PictureDir();

// Installed as shaderSource by the broken-program test: whatever is asked for, it answers this one
// fixed source, and that test expects the pattern program built from it to be refused with a
// single warning.
std::string_view Broken(std::string_view) { return "#version 330\nout vec4 finalColor;\nvoid main() {}\n"; }

class Pictures : public testing::WindowTest<kW, kH> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A skipped or failed window set-up leaves nothing to reset.
    if (IsSkipped() || HasFatalFailure()) return;
    // Every test starts with fresh decorations and pattern softness off.
    ResetDecorationsForTest();
    SetPatternSoft(false);
  }
  void TearDown() override {
    // Restoring DefaultShaderSource keeps Broken from reaching later tests.
    ResetDecorationsForTest();
    shaderSource = DefaultShaderSource;
    UnloadFonts();
  }

  // Draws one frame on black and captures it before the buffer swap.
  template <class Fn>
  static void Shoot(const std::string& name, Fn&& draw) {
    // Black is also the canvas colour Reference paints, so undrawn pixels agree.
    WindowTest::Shoot(name, kBlack, draw);
  }

  static void Patterns() {
    Checker({0, 0, 256, 256}, 8);
    PatternGrid({272, 0, 720, 400}, 4, 5, kMinor, kMajor);
    drawGripDots({0, 512, 800, 12}, kDot, false);
  }

  // compare -metric AE writes the count of differing pixels to stderr, hence 2>&1, and its
  // difference picture goes to null:; trailing newlines and spaces are trimmed so an exact match
  // reads as "0".
  static std::string Magick(const std::string& args) {
    std::string out;
    testsupport::Run("compare -metric AE " + args + " null: 2>&1", &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }

  // The reference: every checker cell, grid line and grip dot as ImageMagick
  // rectangles, from the patterns' rules. Each test draws its own copy, so
  // that tests running side by side never read one half written.
  static std::string Reference(const std::string& name) {
    const std::string png = kOut + name;
    // +antialias keeps each rectangle's edges hard, so every pixel is either fully inside or
    // outside it.
    std::vector<std::string> argv{"convert", "-size", "1024x640", "xc:black", "+antialias"};
    std::string draw;
    int n = 0;
    // ImageMagick rectangles include both corners, so rect(0, 0, 7, 7) fills an 8x8 cell. Every
    // 300 rectangles the primitives gathered so far become one -draw argument, keeping each
    // argument a bounded size.
    const auto rect = [&](int x0, int y0, int x1, int y1, rl::Color c) {
      draw += "fill rgb(" + std::to_string(c.r) + ',' + std::to_string(c.g) + ',' + std::to_string(c.b) +
              ") rectangle " + std::to_string(x0) + ',' + std::to_string(y0) + ' ' + std::to_string(x1) + ',' +
              std::to_string(y1) + '\n';
      if (++n % 300 == 0) {
        argv.insert(argv.end(), {"-draw", draw});
        draw.clear();
      }
    };
    const auto grey = [](int v) { return rl::Color{uint8_t(v), uint8_t(v), uint8_t(v), 255}; };
    // Paint the whole checker in the first tone, then every cell whose column plus row is odd in
    // the second; 32 cells of 8 make the 256 pixels, so cell (1, 0) covers x 8 to 15.
    const auto [a, b] = theme::CheckerTones();
    rect(0, 0, 255, 255, a);
    for (int cy = 0; cy < 32; ++cy) {
      for (int cx = 0; cx < 32; ++cx) {
        if ((cx + cy) % 2) rect(cx * 8, cy * 8, cx * 8 + 7, cy * 8 + 7, b);
      }
    }
    // Grid: a pixel on a line is major when either of its lines is.
    for (int k = 0; k <= 180; ++k) rect(272 + 4 * k, 0, 272 + 4 * k, 400, kMinor);
    // Lines run 4 apart: 181 verticals from x 272 to 992 and 101 horizontals from y 0 to 400, each
    // spanning the whole grid.
    for (int k = 0; k <= 100; ++k) rect(272, 4 * k, 992, 4 * k, kMinor);
    // Major lines are painted after all minor ones, so they cover the crossings: k = 5 gives a
    // major line at x 292 and another at y 20.
    for (int k = 0; k <= 180; k += 5) rect(272 + 4 * k, 0, 272 + 4 * k, 400, kMajor);
    for (int k = 0; k <= 100; k += 5) rect(272, 4 * k, 992, 4 * k, kMajor);
    // Grips: 134 dots along, two rows at y 514 and 520; white at alpha 200
    // over black, faded at both ends.
    for (int k = 0; k < 134; ++k) {
      // e counts dots from the nearer end: the first and last three dots get grey 50, 100 and 150,
      // the rest 200. Each dot is 2x2 at x 6k, so the last, k = 133, covers x 798 and 799 of the
      // 800-wide strip.
      const int e = std::min(k, 133 - k);
      for (int row : {514, 520}) rect(6 * k, row, 6 * k + 1, row + 1, grey(e < 3 ? 200 * (e + 1) / 4 : 200));
    }
    // Flush the primitives left after the last multiple of 300.
    if (!draw.empty()) argv.insert(argv.end(), {"-draw", draw});
    argv.push_back(png);
    // A failing convert is reported here; the compare that reads png then reports a mismatch as
    // well.
    EXPECT_EQ(testsupport::Run(argv), 0);
    return png;
  }
};

TEST_F(Pictures, ShaderAndCpuPatternsMatchEachOtherAndTheReference) {
  if (!testsupport::HaveTool("compare")) GTEST_SKIP() << "ImageMagick is missing";
  // The next two shots need both paths, so a program Mesa cannot build ends the test.
  ASSERT_TRUE(ensurePatterns()) << "Mesa builds the pattern program";
  Shoot("patterns-shader.png", Patterns);
  // With the program unloaded, the second shot takes the CPU drawing.
  UnloadPatterns();
  Shoot("patterns-cpu.png", Patterns);
  EXPECT_EQ(Magick(kOut + "patterns-shader.png " + kOut + "patterns-cpu.png"), "0");
  // Shader equals CPU and CPU equals the reference, so all three agree.
  EXPECT_EQ(Magick(kOut + "patterns-cpu.png " + Reference("patterns-reference.png")), "0");
}

TEST_F(Pictures, AClipNeverMovesAShadedPattern) {
  ASSERT_TRUE(ensurePatterns());
  // The clip's corner at 37, 41 is a multiple of neither the 8-pixel cell nor the 4-pixel grid
  // step, so a pattern laid out from the clip rather than from its own rectangle would show
  // shifted cells.
  const rl::Rectangle clip{37, 41, 500, 300};
  const auto capture = [&](bool clipped) {
    rl::BeginDrawing();
    rl::ClearBackground(kBlack);
    if (clipped) {
      Clip(clip, Patterns);
    } else {
      Patterns();
    }
    // Read before EndDrawing, while the frame is still in the back buffer.
    rl::Image img = rl::LoadImageFromScreen();
    rl::EndDrawing();
    return img;
  };
  const rl::Image whole = capture(false), cut = capture(true);
  int differ = 0, outside = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const rl::Color c = rl::GetImageColor(cut, x, y);
      // Inside the clip every pixel must equal the unclipped frame; outside it nothing may be
      // drawn at all.
      if (Inside({float(x), float(y)}, clip)) {
        differ += !(c == rl::GetImageColor(whole, x, y));
      } else {
        outside += !(c == kBlack);
      }
    }
  }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(outside, 0);
}

TEST_F(Pictures, ABrokenPatternProgramWarnsOnceAndTheCpuPictureStillMatches) {
  if (!testsupport::HaveTool("compare")) GTEST_SKIP() << "ImageMagick is missing";
  shaderSource = Broken;
  ::testing::internal::CaptureStderr();
  // These 99 frames and the one in Shoot draw the patterns 100 times; the warning must appear once
  // among them.
  for (int i = 0; i < 99; ++i) {
    rl::BeginDrawing();
    rl::ClearBackground(kBlack);
    Patterns();
    rl::EndDrawing();
  }
  Shoot("patterns-broken.png", Patterns);
  const std::string log = ::testing::internal::GetCapturedStderr();
  const std::string warning = "UI: the pattern shader did not compile; checkers, grids and grips will be drawn on the CPU";
  size_t count = 0;
  // Stepping one past each hit keeps the search moving through the whole log.
  for (size_t at = log.find(warning); at != std::string::npos; at = log.find(warning, at + 1)) ++count;
  EXPECT_EQ(count, 1u) << log;
  // The CPU fallback still matches the reference exactly.
  EXPECT_EQ(Magick(kOut + "patterns-broken.png " + Reference("patterns-broken-reference.png")), "0");
}

// The lit panel's formula, at a window pixel's centre, composited over black.
rl::Color NeonAt(float px, float py, rl::Rectangle box, const Neon& n) {
  // Smoothstep: 0 below e0, 1 above e1, and 3t² - 2t³ between.
  const auto ramp = [](double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
  };
  const double cx = box.x + box.width / 2, cy = box.y + box.height / 2, ex = box.width / 2, ey = box.height / 2;
  // Signed distance from the point to the rounded box, negative inside. For the glow probe's
  // centre (195.5, 195.5), qx = 84.5 - 80 + Radius and qy is negative for any radius under 44.5,
  // so d = 4.5; the rim probe at x 200.5 gives d = -0.5.
  const double qx = std::fabs(px - cx) - ex + n.Radius, qy = std::fabs(py - cy) - ey + n.Radius;
  const double d = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - n.Radius;
  // Glow falls from 1 at the edge to 0 at Glow pixels out; inside, d clamps to 0 so t is 1, and
  // the 0.001 floor keeps a zero Glow from dividing by zero.
  const double t = 1 - std::clamp(std::max(d, 0.0) / std::max(n.Glow, 0.001f), 0.0, 1.0);
  double g = t * t * t * n.Lit;
  // With Halo the glow fades out over the last pixel inside the edge and is gone deeper in.
  if (n.Halo) g *= ramp(-1, 0, d);
  double r = 0, gg = 0, bb = 0, a = 0;
  // Source-over in straight alpha: colour kept unpremultiplied, alpha accumulated; a result with
  // no alpha resets to transparent black.
  const auto over = [&](rl::Color c, double alpha) {
    const double oa = alpha + a * (1 - alpha);
    if (oa <= 0) {
      r = gg = bb = a = 0;
      return;
    }
    r = (c.r / 255.0 * alpha + r * a * (1 - alpha)) / oa;
    gg = (c.g / 255.0 * alpha + gg * a * (1 - alpha)) / oa;
    bb = (c.b / 255.0 * alpha + bb * a * (1 - alpha)) / oa;
    a = oa;
  };
  // Layers in order: glow in Edge at 0.6 strength, fill fading from full at d <= -1 to none at the
  // edge, then a rim band one pixel soft around |d| = Rim, brighter with Lit.
  over(n.Edge, n.Edge.a / 255.0 * g * 0.6);
  over(n.Fill, n.Fill.a / 255.0 * (1 - ramp(-1, 0, d)));
  if (n.Rim > 0) over(n.Edge, n.Edge.a / 255.0 * (1 - ramp(n.Rim - 0.5, n.Rim + 0.5, std::fabs(d))) * (0.45 + 0.55 * n.Lit));
  // Multiplying each channel by the final alpha composites the stack over black.
  return {uint8_t(std::lround(r * a * 255)), uint8_t(std::lround(gg * a * 255)), uint8_t(std::lround(bb * a * 255)),
          255};
}

TEST_F(Pictures, NeonPanelFollowsItsFormula) {
  ASSERT_TRUE(ensureNeon());
  const rl::Rectangle box{200, 150, 160, 90};
  const Neon look{12, 2, 16, 0.8f, rl::Color{30, 60, 90, 255}, rl::Color{255, 40, 200, 220}, false};
  rl::BeginDrawing();
  rl::ClearBackground(kBlack);
  NeonPanel(box, look);
  const rl::Image shot = rl::LoadImageFromScreen();
  // Written from the same frame as shot, before the buffer swap.
  ASSERT_TRUE(rl::TakeScreenshot(kOut + "neon.png"));
  rl::EndDrawing();
  const struct {
    const char* where;
    int x, y;
  } probes[] = {{"centre", 280, 195}, {"rim", 200, 195}, {"inside the rim", 201, 195},
                {"glow", 195, 195},   {"corner glow", 192, 146}, {"beyond the glow", 180, 195}};
  for (const auto& p : probes) {
    SCOPED_TRACE(p.where);
    // The formula is taken at the pixel's centre; each channel may differ by 2.
    const rl::Color want = NeonAt(float(p.x) + 0.5f, float(p.y) + 0.5f, box, look);
    const rl::Color got = rl::GetImageColor(shot, p.x, p.y);
    EXPECT_NEAR(got.r, want.r, 2);
    EXPECT_NEAR(got.g, want.g, 2);
    EXPECT_NEAR(got.b, want.b, 2);
  }
  // Past the glow, red must be exactly zero, not merely near it.
  EXPECT_EQ(rl::GetImageColor(shot, 180, 195).r, 0);
}

TEST_F(Pictures, TextInkStaysWithinItsMeasuredWidth) {
  if (!testsupport::HaveTool("convert")) GTEST_SKIP() << "ImageMagick is missing";
  // The 42-pixel width below belongs to the embedded font baked at 13.
  ASSERT_TRUE(bakedFont(13, false).ours);
  const float w = TextWidth("MMMMMM");
  EXPECT_EQ(w, 42);
  Shoot("text-ink.png", [] { TextAt(20, 20, "MMMMMM", rl::Color{255, 255, 255, 255}); });
  std::string out;
  // Crop the top-left corner, drop the crop's page offset, then trim to the ink's bounding box: %w
  // and %h give its size and %X its left offset, printed with a sign, hence "+%d" below.
  ASSERT_EQ(testsupport::Run("convert " + kOut + "text-ink.png -crop 200x60+0+0 +repage -trim -format '%w %h %X' info:",
                             &out),
            0);
  int inkW = 0, inkH = 0, x = 0;
  ASSERT_EQ(std::sscanf(out.c_str(), "%d %d +%d", &inkW, &inkH, &x), 3) << out;
  // Ink must begin no earlier than the pen at x 20.
  EXPECT_GE(x, 20);
  EXPECT_LE(x + inkW, 20 + 42) << "the ink ends inside the measured box";
  EXPECT_GT(inkW, 30);
  EXPECT_LE(inkH, 13);
}

TEST_F(Pictures, AtlasFilterSwitchesOnlyTheEmbeddedFontsAtlases) {
  // Binds the texture and reads its minifying filter; that texture stays bound.
  const auto filterOf = [](unsigned id) {
    GLint f = 0;
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &f);
    return f;
  };
  const unsigned atlas = uiFont(13, false).texture.id;
  const unsigned builtIn = rl::GetFontDefault().texture.id;
  const GLint builtInBefore = filterOf(builtIn);
  EXPECT_EQ(filterOf(atlas), GL_LINEAR);
  // Switching on changes the embedded font's existing atlas and any atlas baked afterwards, while
  // the built-in font keeps its filter.
  SetAtlasFilterForTarget(true);
  EXPECT_EQ(filterOf(atlas), GL_NEAREST);
  EXPECT_EQ(filterOf(uiFont(21, true).texture.id), GL_NEAREST) << "baked while point is in force";
  EXPECT_EQ(filterOf(builtIn), builtInBefore);
  SetAtlasFilterForTarget(false);
  EXPECT_EQ(filterOf(atlas), GL_LINEAR);
}

}  // namespace
}  // namespace ui
