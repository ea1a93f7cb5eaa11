// Drawing with a real window and GL context (under Xvfb in the test set-up):
// pictures are drawn into render textures, read back and checked pixel by
// pixel; screenshots are checked with ImageMagick.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "rl/headless.h"
#include "rl/core/image.h"
#include "rl/internal.h"
#include "rl/readback.h"
#include "realinput.h"
#include "rl/rl.h"
#include "testsupport.h"

// From GLFW's native interface (its header needs the XRandR headers).
extern "C" unsigned long glfwGetX11Window(GLFWwindow* window);

namespace rl {
namespace {

constexpr const char* kMonoFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr Color kBg{0, 0, 0, 255};
constexpr Color kInk{255, 0, 0, 255};
// The child runs of the real key and click tests.
constexpr const char* kXdotoolChild = "RL_TEST_XDOTOOL_CHILD";

class Window : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    SetTraceLogLevel(LOG_WARNING);
    SetConfigFlags(0);
    InitWindow(320, 240, "rl test");
  }
  static void TearDownTestSuite() { CloseWindow(); }
  void SetUp() override {
    if (testsupport::NoDisplay()) GTEST_SKIP() << "no display (the test set-up runs these under Xvfb)";
    ASSERT_TRUE(IsWindowReady()) << "no window with GL 3.3 core";
  }

  // Draws into a fresh render texture cleared to kBg and returns its pixels
  // top row first.
  static Image Render(int w, int h, const std::function<void()>& draw) {
    const RenderTexture2D rt = LoadRenderTexture(w, h);
    EXPECT_NE(rt.id, 0u);
    BeginTextureMode(rt);
    ClearBackground(kBg);
    draw();
    EndTextureMode();
    Image img = LoadImageFromTexture(rt.texture);
    ImageFlipVertical(&img);
    UnloadRenderTexture(rt);
    return img;
  }
  static Color Px(const Image& img, int x, int y) { return GetImageColor(img, x, y); }
  static bool Inked(const Image& img, int x, int y) { return Px(img, x, y).r > 127; }
};

std::string Hex(Color c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
  return buf;
}

struct Probe {
  int x, y;
  bool inked;
};

void ExpectProbes(const Image& img, std::initializer_list<Probe> probes, const char* what) {
  for (const Probe& p : probes) {
    EXPECT_EQ(GetImageColor(img, p.x, p.y).r > 127, p.inked)
        << what << " at (" << p.x << ", " << p.y << "): " << Hex(GetImageColor(img, p.x, p.y));
  }
}

TEST_F(Window, RectanglesCoverTheirPixelsFromTheTopLeft) {
  const Image img = Render(64, 48, [] {
    DrawRectangle(10, 5, 20, 10, kInk);
    DrawRectangleLinesEx(Rectangle{40, 5, 20, 20}, 3, kInk);
  });
  ExpectProbes(img,
               {{10, 5, true}, {29, 14, true}, {30, 5, false}, {10, 15, false}, {9, 5, false}, {10, 4, false},
                {40, 5, true}, {42, 15, true}, {43, 15, false}, {50, 15, false}, {57, 15, true}, {50, 22, true},
                {50, 25, false}},
               "rectangle");
  EXPECT_EQ(Px(img, 12, 7), kInk);
}

TEST_F(Window, RoundedRectanglesCutTheirCorners) {
  const Image img = Render(128, 64, [] {
    DrawRectangleRounded(Rectangle{10, 10, 40, 40}, 0.5f, 8, kInk);  // radius 10
    DrawRectangleRoundedLinesEx(Rectangle{70, 10, 40, 40}, 0.5f, 8, 2, kInk);
  });
  ExpectProbes(img,
               {{30, 30, true}, {10, 30, true}, {30, 10, true}, {49, 30, true}, {10, 10, false}, {12, 12, false},
                {49, 49, false}, {14, 14, true}},
               "rounded fill");
  // The outline lies outside the rectangle: rows 8..9 above it, none inside.
  ExpectProbes(img, {{90, 8, true}, {90, 9, true}, {90, 10, false}, {90, 30, false}, {68, 30, true}, {111, 30, true},
                     {72, 12, true}, {75, 15, false}, {70, 10, false}},
               "rounded outline");
}

TEST_F(Window, LinesThinAndThick) {
  const Image img = Render(64, 64, [] {
    DrawLineV(Vector2{10, 10.5f}, Vector2{50, 10.5f}, kInk);
    DrawLineEx(Vector2{10, 30}, Vector2{50, 30}, 4, kInk);
    DrawLineEx(Vector2{50, 40}, Vector2{10, 40}, 2, kInk);  // drawn either way round
  });
  ExpectProbes(img, {{30, 10, true}, {30, 9, false}, {30, 11, false}, {5, 10, false}, {55, 10, false}}, "thin line");
  ExpectProbes(img, {{30, 28, true}, {30, 31, true}, {30, 27, false}, {30, 32, false}, {51, 30, false}},
               "thick line");
  ExpectProbes(img, {{30, 39, true}, {30, 40, true}, {30, 38, false}, {30, 41, false}}, "reversed thick line");
}

TEST_F(Window, CirclesSectorsAndRingsFollowClockwiseDegrees) {
  const Image img = Render(160, 64, [] {
    DrawCircleV(Vector2{30, 30}, 20, kInk);
    // 0..90 degrees: from +x towards +y, the lower right quarter on screen.
    DrawCircleSector(Vector2{80, 30}, 20, 0, 90, 8, kInk);
    DrawRing(Vector2{130, 30}, 10, 20, 0, 360, 36, kInk);
  });
  ExpectProbes(img, {{30, 30, true}, {30, 12, true}, {30, 8, false}, {47, 30, true}, {46, 46, false}}, "circle");
  ExpectProbes(img, {{88, 38, true}, {72, 38, false}, {88, 22, false}, {72, 22, false}}, "sector");
  ExpectProbes(img, {{130, 30, false}, {145, 30, true}, {130, 15, true}, {115, 30, true}, {153, 30, false}},
               "ring");
}

TEST_F(Window, OutlinesOfCirclesEllipsesAndRings) {
  const Image img = Render(160, 64, [] {
    DrawCircleLines(30, 30, 20, kInk);
    DrawEllipseLines(80, 30, 20, 10, kInk);
    DrawRingLines(Vector2{130, 30}, 10, 20, 0, 90, 8, kInk);
  });
  const auto inkNear = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Inked(img, x + dx, y + dy)) return true;
    return false;
  };
  EXPECT_TRUE(inkNear(50, 30));
  EXPECT_TRUE(inkNear(30, 10));
  EXPECT_FALSE(inkNear(30, 30));
  EXPECT_TRUE(inkNear(100, 30));
  EXPECT_TRUE(inkNear(80, 20));
  EXPECT_FALSE(inkNear(80, 12));  // the ellipse is 10 high, not 20
  EXPECT_TRUE(inkNear(145, 30));  // radial end at 0 degrees
  EXPECT_TRUE(inkNear(130, 45));  // radial end at 90 degrees
  EXPECT_FALSE(inkNear(130, 15)); // 270 degrees: not part of this ring
}

TEST_F(Window, TrianglesCounterClockwiseOnScreenAreFrontFaces) {
  const Image img = Render(128, 64, [] {
    DrawTriangle(Vector2{10, 10}, Vector2{10, 50}, Vector2{50, 50}, kInk);   // counter-clockwise on screen
    DrawTriangle(Vector2{70, 10}, Vector2{110, 50}, Vector2{70, 50}, kInk);  // clockwise: culled
  });
  EXPECT_TRUE(Inked(img, 20, 40));
  EXPECT_FALSE(Inked(img, 40, 20));
  EXPECT_FALSE(Inked(img, 80, 40));
  // Without culling both faces draw.
  const Image both = Render(128, 64, [] {
    rlDisableBackfaceCulling();
    DrawTriangle(Vector2{70, 10}, Vector2{110, 50}, Vector2{70, 50}, kInk);
    rlEnableBackfaceCulling();
  });
  EXPECT_TRUE(Inked(both, 80, 40));
}

TEST_F(Window, MatrixStackMovesAndScalesDrawing) {
  const Image img = Render(64, 64, [] {
    rlPushMatrix();
    rlTranslatef(10, 20, 0);
    rlScalef(2, 2, 1);
    DrawRectangle(0, 0, 5, 5, kInk);
    rlPopMatrix();
    DrawRectangle(0, 0, 2, 2, kInk);
  });
  ExpectProbes(img, {{10, 20, true}, {19, 29, true}, {20, 29, false}, {9, 20, false}, {1, 1, true}, {3, 3, false}},
               "matrix");
}

TEST_F(Window, ImmediateModeQuadsAndLines) {
  const Image img = Render(64, 64, [] {
    rlBegin(RL_QUADS);
    rlColor4ub(255, 0, 0, 255);
    rlVertex2f(10, 10);
    rlVertex2f(10, 30);
    rlVertex2f(30, 30);
    rlVertex2f(30, 10);
    rlEnd();
    rlBegin(RL_LINES);
    rlVertex2f(40, 5.5f);
    rlVertex2f(60, 5.5f);
    rlEnd();
  });
  ExpectProbes(img, {{20, 20, true}, {31, 20, false}, {50, 5, true}, {50, 6, false}}, "rlBegin");

  // A textured quad: the right half of a two-pixel texture, stretched.
  Image two = GenImageColor(2, 1, GREEN);
  ImageDrawPixel(&two, 1, 0, BLUE);
  const Texture2D tex = LoadTextureFromImage(two);
  const Image textured = Render(16, 16, [&] {
    rlSetTexture(tex.id);
    rlBegin(RL_QUADS);
    rlColor4ub(255, 255, 255, 255);
    rlTexCoord2f(0.5f, 0);
    rlVertex2f(0, 0);
    rlTexCoord2f(0.5f, 1);
    rlVertex2f(0, 8);
    rlTexCoord2f(1, 1);
    rlVertex2f(8, 8);
    rlTexCoord2f(1, 0);
    rlVertex2f(8, 0);
    rlEnd();
    rlSetTexture(0);
    DrawRectangle(8, 8, 4, 4, kInk);  // shapes are back on the plain texture
  });
  EXPECT_EQ(Px(textured, 1, 1), BLUE);
  EXPECT_EQ(Px(textured, 7, 7), BLUE);
  EXPECT_EQ(Px(textured, 9, 9), kInk);
  UnloadTexture(tex);
}

TEST_F(Window, TextInkSitsOnTheBaseline) {
  std::ifstream in(kMonoFont, std::ios::binary);
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.empty()) GTEST_SKIP() << "no test font";
  const Font font = LoadFontFromMemory(".ttf", data, 20);
  ASSERT_TRUE(IsFontValid(font));
  const int adv = font.glyphs[size_t(GetGlyphIndex(font, 'H'))].advanceX;
  const Image img = Render(128, 64, [&] {
    SetTextureFilter(font.texture, TEXTURE_FILTER_POINT);
    DrawTextEx(font, "HH", Vector2{10, 10}, 20, 0, WHITE);
    DrawTextEx(GetFontDefault(), "A", Vector2{100, 10}, 10, 0, WHITE);
  });
  // Ink only inside the two cells; the H's bottom row is the one above the
  // baseline (10 + trunc(ascent * scale)).
  int ink = 0, lowest = -1;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 90; ++x) {
      if (!Inked(img, x, y)) continue;
      ++ink;
      lowest = std::max(lowest, y);
      EXPECT_TRUE(x >= 10 && x < 10 + 2 * adv && y >= 10 && y < 30) << "ink at " << x << "," << y;
    }
  }
  EXPECT_GT(ink, 40);
  const int baseline = 10 + font.glyphs[size_t(GetGlyphIndex(font, 'H'))].offsetY +
                       int(font.recs[size_t(GetGlyphIndex(font, 'H'))].height);
  EXPECT_NEAR(lowest + 1, baseline, 1);
  // The built-in font's A: ".###." on its first row, one pixel below the top.
  ExpectProbes(img, {{101, 11, true}, {100, 11, false}, {100, 12, true}, {102, 10, false}}, "default font");
  UnloadFont(font);
}

TEST_F(Window, TextRotatedByDrawTextPro) {
  const Image img = Render(64, 64, [] {
    // -90 degrees: reads bottom to top, the text runs up from the origin.
    DrawTextPro(GetFontDefault(), "AAAA", Vector2{20, 50}, Vector2{0, 0}, -90, 10, 0, WHITE);
  });
  int ink = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      if (!Inked(img, x, y)) continue;
      ++ink;
      EXPECT_TRUE(x >= 20 && x < 30 && y > 50 - 24 - 1 && y <= 50) << x << "," << y;
    }
  }
  EXPECT_GT(ink, 20);
}

// A 4 x 4 texture whose pixel (x, y) is (60x, 60y, 0).
Texture2D Gradient() {
  Image img = GenImageColor(4, 4, BLACK);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) ImageDrawPixel(&img, x, y, Color{uint8_t(60 * x), uint8_t(60 * y), 0, 255});
  return LoadTextureFromImage(img);
}

TEST_F(Window, TextureSourcesWithNegativeSizesMirror) {
  const Texture2D tex = Gradient();
  ASSERT_NE(tex.id, 0u);
  struct Case {
    Rectangle source;
    int sx0, sy0;  // texel shown at the destination's top-left
    int sx1, sy1;  // texel shown at the destination's bottom-right
  };
  const Case cases[] = {
      {{0, 0, 4, 4}, 0, 0, 3, 3},
      {{0, 0, -4, 4}, 3, 0, 0, 3},   // mirrored left-right
      {{0, 0, 4, -4}, 0, 3, 3, 0},   // upside down
      {{0, 0, -4, -4}, 3, 3, 0, 0},  // both
      {{1, 1, 2, -2}, 1, 2, 2, 1},   // rows 1..2, flipped
      {{1, 0, -2, 4}, 2, 0, 1, 3},   // columns 1..2, mirrored
  };
  for (const Case& c : cases) {
    const Image img = Render(8, 8, [&] {
      const float w = std::fabs(c.source.width), hh = std::fabs(c.source.height);
      DrawTexturePro(tex, c.source, Rectangle{0, 0, w, hh}, Vector2{}, 0, WHITE);
    });
    const int w = int(std::fabs(c.source.width)), h = int(std::fabs(c.source.height));
    EXPECT_EQ(Px(img, 0, 0), (Color{uint8_t(60 * c.sx0), uint8_t(60 * c.sy0), 0, 255}))
        << "source " << c.source.x << "," << c.source.y << "," << c.source.width << "," << c.source.height;
    EXPECT_EQ(Px(img, w - 1, h - 1), (Color{uint8_t(60 * c.sx1), uint8_t(60 * c.sy1), 0, 255}))
        << "source " << c.source.x << "," << c.source.y << "," << c.source.width << "," << c.source.height;
  }
  UnloadTexture(tex);
}

TEST_F(Window, RenderTextureCopiedBackWithANegativeHeightKeepsItsOrientation) {
  // A layer of twice the size with a mark in the top-left corner of a pane,
  // copied down with the layer's source rectangle {2x, 2H - 2(y + h), 2w, -2h}.
  const int W = 40, H = 30;
  const RenderTexture2D layer = LoadRenderTexture(2 * W, 2 * H);
  ASSERT_NE(layer.id, 0u);
  BeginTextureMode(layer);
  ClearBackground(BLUE);
  rlPushMatrix();
  rlScalef(2, 2, 1);
  DrawRectangle(10, 5, 4, 3, kInk);  // the pane's top-left corner is (10, 5)
  rlPopMatrix();
  EndTextureMode();
  SetTextureFilter(layer.texture, TEXTURE_FILTER_BILINEAR);
  const Rectangle pane{10, 5, 20, 15};
  const Image img = Render(W, H, [&] {
    rlSetBlendFactors(RL_ONE, RL_ZERO, RL_FUNC_ADD);
    BeginBlendMode(BLEND_CUSTOM);
    DrawTexturePro(layer.texture,
                   Rectangle{2 * pane.x, 2 * H - 2 * (pane.y + pane.height), 2 * pane.width, -2 * pane.height}, pane,
                   Vector2{}, 0, WHITE);
    EndBlendMode();
  });
  EXPECT_EQ(Px(img, 10, 5), kInk);
  EXPECT_EQ(Px(img, 13, 7), kInk);
  EXPECT_EQ(Px(img, 14, 5), BLUE);
  EXPECT_EQ(Px(img, 10, 8), BLUE);
  EXPECT_EQ(Px(img, 29, 19), BLUE);
  EXPECT_EQ(Px(img, 9, 5), kBg);  // outside the pane nothing was copied
  UnloadRenderTexture(layer);
}

// A premultiplied picture of 4 x 4 halved on the card: each pixel the
// straight-alpha average of its 2 x 2 block, rounded half up, and the rows
// turned over so the read starts with the picture's top row.
TEST_F(Window, HalvingStraightensTheAverageOfEachBlockAndTurnsTheRowsOver) {
  // The picture, top row first, premultiplied.
  const Color kClear{0, 0, 0, 0};
  const Color pic[4][4] = {
      {{10, 20, 30, 255}, {40, 50, 60, 255}, {10, 0, 0, 255}, {11, 0, 0, 255}},
      {{70, 80, 90, 255}, {100, 110, 121, 255}, {10, 0, 0, 255}, {11, 0, 0, 255}},
      {{100, 50, 0, 128}, kClear, kClear, kClear},
      {kClear, kClear, kClear, kClear}};
  const RenderTexture2D from = LoadRenderTexture(4, 4), to = LoadRenderTextureColorOnly(2, 2);
  ASSERT_NE(from.id, 0u);
  ASSERT_NE(to.id, 0u);
  std::vector<Color> texels;
  for (int row = 3; row >= 0; --row)  // GL keeps the bottom row first
    for (int x = 0; x < 4; ++x) texels.push_back(pic[row][x]);
  UpdateTexture(from.texture, texels);
  ASSERT_TRUE(CanHalveStraight());
  ASSERT_TRUE(HalveStraight(from, to));
  Image img;
  ASSERT_TRUE(ReadRenderTextureInto(to, img));
  ASSERT_EQ(img.width, 2);
  ASSERT_EQ(img.height, 2);
  EXPECT_EQ(Px(img, 0, 0), (Color{55, 65, 75, 255})) << "75.25 rounds down";
  EXPECT_EQ(Px(img, 1, 0), (Color{11, 0, 0, 255})) << "10.5 rounds up";
  // 100 * 255 / 128 = 199.2, 50 * 255 / 128 = 99.6; the alpha 128 / 4.
  EXPECT_EQ(Px(img, 0, 1), (Color{199, 100, 0, 32}));
  EXPECT_EQ(Px(img, 1, 1), kClear);
  // Sizes that are not exactly double are refused, and so is everything
  // once the driver refused.
  EXPECT_FALSE(HalveStraight(to, from));
  RefuseHalvingForTesting(true);
  EXPECT_FALSE(CanHalveStraight());
  EXPECT_FALSE(HalveStraight(from, to));
  RefuseHalvingForTesting(false);
  UnloadRenderTexture(to);
  UnloadRenderTexture(from);
}

TEST_F(Window, ColourOnlyRenderTargetDrawsLikeOneWithDepth) {
  // The UI layer's target has no depth buffer; what 2D drawing puts in it
  // is what a target with one gets, and it is complete at odd sizes too.
  for (const auto& [w, h] : {std::pair{37, 23}, std::pair{64, 32}}) {
    const RenderTexture2D plain = LoadRenderTextureColorOnly(w, h), full = LoadRenderTexture(w, h);
    ASSERT_NE(plain.id, 0u) << w << "x" << h;
    EXPECT_EQ(plain.depth.id, 0u);
    EXPECT_NE(full.depth.id, 0u);
    for (const RenderTexture2D* rt : {&plain, &full}) {
      BeginTextureMode(*rt);
      ClearBackground(BLUE);
      DrawRectangle(3, 4, 10, 6, Color{255, 0, 0, 128});
      DrawCircleV(Vector2{20, 12}, 5, kInk);
      EndTextureMode();
    }
    const Image a = LoadImageFromTexture(plain.texture), b = LoadImageFromTexture(full.texture);
    ASSERT_EQ(a.data.size(), b.data.size());
    EXPECT_TRUE(a.data == b.data) << w << "x" << h;
    EXPECT_NE(GetImageColor(a, 5, h - 1 - 6), BLUE);  // bottom-up rows: the rectangle is in
    UnloadRenderTexture(plain);
    UnloadRenderTexture(full);
  }
}

TEST_F(Window, TextureUpdatesAndReadBack) {
  const Texture2D tex = LoadTextureFromImage(GenImageColor(4, 2, BLANK));
  const std::vector<Color> row{RED, GREEN};
  UpdateTextureRec(tex, Rectangle{2, 1, 2, 1}, std::span<const Color>(row));
  const Image back = LoadImageFromTexture(tex);
  EXPECT_EQ(Px(back, 2, 1), RED);
  EXPECT_EQ(Px(back, 3, 1), GREEN);
  EXPECT_EQ(Px(back, 0, 0), BLANK);
  std::vector<Color> all(8, YELLOW);
  UpdateTexture(tex, std::span<const Color>(all));
  EXPECT_EQ(Px(LoadImageFromTexture(tex), 1, 1), YELLOW);
  UnloadTexture(tex);
}

TEST_F(Window, ScissorInsideARenderTargetCountsFromItsTop) {
  const Image img = Render(64, 48, [] {
    BeginScissorMode(10, 5, 20, 10);
    DrawRectangle(0, 0, 64, 48, kInk);
    EndScissorMode();
  });
  ExpectProbes(img, {{10, 5, true}, {29, 14, true}, {9, 5, false}, {10, 4, false}, {30, 14, false}, {10, 15, false},
                     {20, 40, false}},
               "scissor");
}

TEST_F(Window, BlendModes) {
  const Color half{255, 0, 0, 128};
  const Image img = Render(64, 16, [&] {
    DrawRectangle(0, 0, 64, 16, Color{0, 0, 200, 255});
    DrawRectangle(0, 0, 8, 8, half);  // alpha: mixed
    rlSetBlendFactors(RL_ONE, RL_ZERO, RL_FUNC_ADD);
    BeginBlendMode(BLEND_CUSTOM);
    DrawRectangle(16, 0, 8, 8, half);  // replaces, alpha included
    EndBlendMode();
    BeginBlendMode(BLEND_ADDITIVE);
    DrawRectangle(32, 0, 8, 8, half);
    EndBlendMode();
    rlSetBlendFactorsSeparate(RL_SRC_ALPHA, RL_ONE_MINUS_SRC_ALPHA, RL_ONE, RL_ONE_MINUS_SRC_ALPHA, RL_FUNC_ADD,
                              RL_FUNC_ADD);
    BeginBlendMode(BLEND_CUSTOM_SEPARATE);
    DrawRectangle(48, 0, 8, 8, half);
    EndBlendMode();
  });
  const Color mixed = Px(img, 2, 2);
  EXPECT_NEAR(mixed.r, 128, 2);
  EXPECT_NEAR(mixed.b, 100, 2);
  EXPECT_EQ(Px(img, 18, 2), half);
  const Color added = Px(img, 34, 2);
  EXPECT_NEAR(added.r, 128, 2);
  EXPECT_EQ(added.b, 200);
  const Color sep = Px(img, 50, 2);
  EXPECT_NEAR(sep.r, 128, 2);
  EXPECT_EQ(sep.a, 255);
}

TEST_F(Window, ShaderThatFailsFallsBackToTheDefault) {
  const Shader bad = LoadShaderFromMemory("", "#version 330\nthis is not glsl\n");
  EXPECT_TRUE(IsDefaultShader(bad));
  EXPECT_EQ(GetShaderLocation(bad, "uTint"), -1);
  SetShaderValue(bad, GetShaderLocation(bad, "uTint"), Vector4{0, 1, 0, 1});  // ignored
  const Image img = Render(16, 16, [&] {
    BeginShaderMode(bad);
    DrawRectangle(0, 0, 8, 8, kInk);
    EndShaderMode();
  });
  EXPECT_EQ(Px(img, 2, 2), kInk);
  UnloadShader(bad);  // the default shader stays
  EXPECT_EQ(Px(Render(4, 4, [] { DrawRectangle(0, 0, 4, 4, kInk); }), 1, 1), kInk);
}

TEST_F(Window, CustomShaderUniforms) {
  const Shader s = LoadShaderFromMemory("",
                                        "#version 330\n"
                                        "in vec2 fragTexCoord;\nin vec4 fragColor;\nout vec4 finalColor;\n"
                                        "uniform vec4 uTint;\nuniform float uScale;\n"
                                        "void main() { finalColor = vec4(uTint.rgb * uScale, 1.0); }\n");
  ASSERT_FALSE(IsDefaultShader(s));
  const int tint = GetShaderLocation(s, "uTint"), scale = GetShaderLocation(s, "uScale");
  ASSERT_GE(tint, 0);
  ASSERT_GE(scale, 0);
  EXPECT_EQ(GetShaderLocation(s, "uMissing"), -1);
  EXPECT_EQ(s.locs[SHADER_LOC_VERTEX_POSITION], 0);
  const Image img = Render(16, 16, [&] {
    SetShaderValue(s, tint, Vector4{0, 1, 0, 1});
    SetShaderValue(s, scale, 0.5f);
    BeginShaderMode(s);
    DrawRectangle(0, 0, 8, 8, WHITE);
    EndShaderMode();
    DrawRectangle(8, 8, 8, 8, kInk);
  });
  const Color c = Px(img, 2, 2);
  EXPECT_EQ(c.r, 0);
  EXPECT_NEAR(c.g, 128, 1);
  EXPECT_EQ(Px(img, 10, 10), kInk);
  // A uniform changed between two draws of one frame: each keeps its value.
  const Image two = Render(16, 16, [&] {
    SetShaderValue(s, scale, 1.0f);
    BeginShaderMode(s);
    SetShaderValue(s, tint, Vector4{0, 1, 0, 1});
    DrawRectangle(0, 0, 8, 8, WHITE);
    SetShaderValue(s, tint, Vector4{0, 0, 1, 1});
    DrawRectangle(8, 8, 8, 8, WHITE);
    EndShaderMode();
  });
  EXPECT_EQ(Px(two, 2, 2), (Color{0, 255, 0, 255}));
  EXPECT_EQ(Px(two, 10, 10), (Color{0, 0, 255, 255}));
  UnloadShader(s);
}

TEST_F(Window, RenderTextureThatCannotExistHasIdZero) {
  EXPECT_EQ(LoadRenderTexture(0, 16).id, 0u);
  EXPECT_EQ(LoadRenderTexture(16, -1).id, 0u);
  EXPECT_EQ(LoadRenderTexture(1 << 20, 4).id, 0u);
  const RenderTexture2D ok = LoadRenderTexture(16, 16);
  EXPECT_NE(ok.id, 0u);
  EXPECT_NE(ok.depth.id, 0u);
  UnloadRenderTexture(ok);
}

// ---------------------------------------------------------------- frames

// A command's standard output without its trailing white space.
std::string Shell(const std::string& cmd) {
  std::string out;
  testsupport::Run(cmd, &out);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

TEST_F(Window, FrameIsCapturedAsItWasBeforeTheSwap) {
  EXPECT_EQ(GetScreenWidth(), 320);
  EXPECT_EQ(GetRenderHeight(), 240);
  BeginDrawing();
  ClearBackground(Color{10, 20, 30, 255});
  DrawRectangle(0, 0, 10, 10, kInk);
  EndDrawing();
  Image img = LoadImageFromScreen();
  ASSERT_EQ(img.width, 320);
  ASSERT_EQ(img.height, 240);
  EXPECT_EQ(Px(img, 2, 2), kInk);
  EXPECT_EQ(Px(img, 100, 100), (Color{10, 20, 30, 255}));
  BeginDrawing();
  ClearBackground(Color{0, 0, 0, 0});
  EndDrawing();
  img = LoadImageFromScreen();
  EXPECT_EQ(Px(img, 2, 2), (Color{0, 0, 0, 255}));  // alpha is always opaque
}

// Without kept frames a capture inside the frame still reads what has been
// drawn so far, and one between frames fails instead of returning whatever
// the window system left in a buffer.
TEST_F(Window, CapturesWithoutKeptFrames) {
  KeepFramesForCapture(false);
  BeginDrawing();
  ClearBackground(Color{40, 50, 60, 255});
  DrawRectangle(0, 0, 10, 10, kInk);
  Image img = LoadImageFromScreen();
  EndDrawing();
  ASSERT_EQ(img.width, 320);
  EXPECT_EQ(Px(img, 2, 2), kInk);
  EXPECT_EQ(Px(img, 100, 100), (Color{40, 50, 60, 255}));
  EXPECT_FALSE(LoadImageFromScreen().Valid());
  testsupport::TempDir dir("vorlie-rl-keep");
  EXPECT_FALSE(TakeScreenshot(dir.Join("x.png")).has_value());
  EXPECT_TRUE(testsupport::ListDir(dir.Path()).empty());
  KeepFramesForCapture(true);
}

TEST_F(Window, ScreenshotWritesExactlyThePathAndMakesFolders) {
  BeginDrawing();
  ClearBackground(Color{0, 0, 255, 255});
  DrawRectangle(0, 0, 5, 5, kInk);
  EndDrawing();
  const testsupport::TempDir dir("rl_test");
  const std::string path = dir.Join("a/b/shot.png");
  auto st = TakeScreenshot(path);
  ASSERT_TRUE(st.has_value()) << st.error().What();
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(testsupport::ListDir(dir.Join("a/b")), std::vector<std::string>{"shot.png"});
  if (!testsupport::HaveTool("identify")) GTEST_SKIP() << "ImageMagick is missing";
  const std::string quoted = testsupport::ShellQuote(path);
  EXPECT_EQ(Shell("identify -format '%m %wx%h %[opaque]' " + quoted + " | tr A-Z a-z"), "png 320x240 true");
  EXPECT_EQ(Shell("convert " + quoted + " -alpha off -format '%[pixel:p{2,2}]' info:"), "srgb(255,0,0)");
  EXPECT_EQ(Shell("convert " + quoted + " -alpha off -format '%[pixel:p{100,100}]' info:"), "srgb(0,0,255)");

  // A folder that cannot be made: an error, and nothing is written.
  std::ofstream(dir.Join("file")) << "x";
  const std::string bad = dir.Join("file/sub/shot.png");
  st = TakeScreenshot(bad);
  EXPECT_FALSE(st.has_value());
  EXPECT_FALSE(std::filesystem::exists(bad));
  EXPECT_FALSE(TakeScreenshot("").has_value());
}

TEST_F(Window, ScissorOnTheWindowAndCursorShapes) {
  BeginDrawing();
  ClearBackground(kBg);
  BeginScissorMode(20, 10, 30, 20);
  DrawRectangle(0, 0, 320, 240, kInk);
  EndScissorMode();
  const Image img = LoadImageFromScreen();  // inside the frame: the back buffer so far
  EndDrawing();
  ExpectProbes(img, {{20, 10, true}, {49, 29, true}, {19, 10, false}, {20, 9, false}, {50, 29, false},
                     {20, 30, false}},
               "window scissor");
  for (int c = 0; c <= 10; ++c) SetMouseCursor(c);
  SetMouseCursor(MOUSE_CURSOR_DEFAULT);
  EXPECT_EQ(CurrentMouseCursor(), 0);
}

TEST_F(Window, InjectedInputReachesTheWindowAndFramesArePaced) {
  InjectKey(KEY_ENTER, 1);
  InjectKey(KEY_ENTER, 0);
  PollInputEvents();
  EXPECT_TRUE(IsKeyPressed(KEY_ENTER));
  EXPECT_TRUE(IsKeyReleased(KEY_ENTER));
  SetTargetFPS(50);
  BeginDrawing();
  EndDrawing();
  BeginDrawing();
  EndDrawing();
  EXPECT_GE(GetFrameTime(), 0.019f);
  SetTargetFPS(0);
  const double t = GetTime();
  WaitTime(0.01);
  EXPECT_GE(GetTime() - t, 0.0099);
  EXPECT_GE(GetMonitorCount(), 1);
  EXPECT_GT(GetMonitorWidth(GetCurrentMonitor()), 0);
  EXPECT_GE(GetMonitorRefreshRate(0), 0);
}

TEST_F(Window, RealKeyAndClickWithinOnePollAreBothSeen) {
  RUN_ON_OWN_X_SERVER(kXdotoolChild, "xdotool");
  BeginDrawing();
  ClearBackground(kBg);
  EndDrawing();
  // X events sent straight to this window (other tests' windows may cover
  // it): a key press and release and a button press and release, all before
  // the next poll.
  const std::string w = std::to_string(glfwGetX11Window(detail::S().window));
  ASSERT_EQ(testsupport::SendXInput("key --window " + w + " a click --window " + w + " 1"), "");
  bool seen = false, split = false;
  testsupport::WaitUntil([&] {  // the X server delivers asynchronously
    PollInputEvents();
    seen = IsKeyReleased(KEY_A) && IsMouseButtonReleased(MOUSE_BUTTON_LEFT);
    split = !seen && (IsKeyPressed(KEY_A) || IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
    return seen || split;
  });
  ASSERT_TRUE(seen) << (split ? "the key and the click were seen in different polls"
                              : "neither the key nor the click arrived within 30 s");
  EXPECT_TRUE(IsKeyPressed(KEY_A));
  EXPECT_FALSE(IsKeyDown(KEY_A));
  EXPECT_TRUE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT));
  EXPECT_FALSE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
  EXPECT_EQ(GetCharPressed(), 'a');
  PollInputEvents();
  EXPECT_FALSE(IsKeyPressed(KEY_A));
  EXPECT_FALSE(IsMouseButtonReleased(MOUSE_BUTTON_LEFT));
}

// The other way round, a click and then a key within one poll: the key
// waits for the next poll, so a program that takes keys before clicks
// still sees the click first. And a modifier let go right after a key
// stays down for the poll that takes the key.
TEST_F(Window, ARealKeyAfterAClickWaitsForTheNextPoll) {
  RUN_ON_OWN_X_SERVER(kXdotoolChild, "xdotool");
  BeginDrawing();
  ClearBackground(kBg);
  EndDrawing();
  const std::string w = std::to_string(glfwGetX11Window(detail::S().window));
  ASSERT_EQ(testsupport::SendXInput("click --window " + w + " 1 key --window " + w + " a"), "");
  testsupport::WaitUntil([&] {
    PollInputEvents();
    return IsMouseButtonPressed(MOUSE_BUTTON_LEFT) || IsKeyPressed(KEY_A);
  });
  ASSERT_TRUE(IsMouseButtonPressed(MOUSE_BUTTON_LEFT)) << "the click comes first (waited 30 s)";
  EXPECT_FALSE(IsKeyPressed(KEY_A));
  EXPECT_EQ(GetCharPressed(), 0);
  // The X server may hand the key over a little later: the next polls take it.
  testsupport::WaitUntil([&] {
    PollInputEvents();
    return IsKeyPressed(KEY_A);
  });
  EXPECT_TRUE(IsKeyPressed(KEY_A)) << "the key follows (waited 30 s)";
  EXPECT_EQ(GetCharPressed(), 'a');

  // Ctrl went down in one poll; S pressed and released and Ctrl let go
  // may arrive in the next together: Ctrl is still down in the poll that
  // takes S, and goes up in a later one.
  const auto send = [&](const std::string& keys) { ASSERT_EQ(testsupport::SendXInput(keys), ""); };
  const auto pollUntil = [](int key) {
    testsupport::WaitUntil([&] {
      PollInputEvents();
      return IsKeyPressed(key) || IsKeyReleased(key);
    });
  };
  send("keydown --window " + w + " ctrl");
  pollUntil(KEY_LEFT_CONTROL);
  ASSERT_TRUE(IsKeyDown(KEY_LEFT_CONTROL)) << "waited 30 s";
  send("key --window " + w + " s keyup --window " + w + " ctrl");
  pollUntil(KEY_S);
  ASSERT_TRUE(IsKeyPressed(KEY_S)) << "waited 30 s";
  EXPECT_TRUE(IsKeyDown(KEY_LEFT_CONTROL)) << "S went down while Ctrl was held";
  pollUntil(KEY_LEFT_CONTROL);
  EXPECT_TRUE(IsKeyReleased(KEY_LEFT_CONTROL)) << "waited 30 s";
}

// A frame that is not presented leaves the window as the last presented one
// left it (read back by ImageMagick from the X server), still draws into
// render textures, and counts no present; the window system's request to
// draw the window again (unmapped and mapped) is counted.
TEST_F(Window, AFrameNotPresentedLeavesTheWindowAsItWas) {
  // No other test's window may cover this one.
  RUN_ON_OWN_X_SERVER("RL_TEST_PRESENT_CHILD", "xdotool", "import");
  const std::string w = std::to_string(glfwGetX11Window(detail::S().window));
  const auto windowPixel = [&](int x, int y) {
    return Shell("import -window " + w + " -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
                 " -depth 8 txt:- | tail -1 | grep -o '#[0-9A-F]\\{6\\}'");
  };
  const uint64_t presented = PresentedFrames();
  BeginDrawing();
  ClearBackground(kInk);
  EndDrawing();
  EXPECT_EQ(PresentedFrames(), presented + 1);
  EXPECT_EQ(windowPixel(100, 100), "#FF0000");

  const RenderTexture2D rt = LoadRenderTexture(8, 8);
  const uint64_t passes = TexturePasses();
  SetFramePresented(false);
  BeginDrawing();
  ClearBackground(Color{0, 255, 0, 255});
  DrawRectangle(0, 0, 320, 240, Color{0, 255, 0, 255});
  BeginTextureMode(rt);
  ClearBackground(Color{0, 0, 255, 255});
  EndTextureMode();
  DrawRectangle(0, 0, 320, 240, Color{0, 255, 0, 255});
  EndDrawing();
  EXPECT_TRUE(FramePresented()) << "the next frame is presented unless told otherwise";
  EXPECT_EQ(PresentedFrames(), presented + 1);
  EXPECT_EQ(TexturePasses(), passes + 1);
  Image tex = LoadImageFromTexture(rt.texture);
  EXPECT_EQ(Px(tex, 4, 4), (Color{0, 0, 255, 255})) << "drawing into a texture goes on";
  UnloadRenderTexture(rt);
  EXPECT_EQ(windowPixel(100, 100), "#FF0000") << "the window shows the last presented frame";
  EXPECT_EQ(Px(LoadImageFromScreen(), 100, 100), kInk) << "and so does a capture between frames";

  const uint64_t exposed = WindowExposures();
  Shell("timeout 30 xdotool windowunmap --sync " + w + " && timeout 30 xdotool windowmap --sync " + w);
  testsupport::WaitUntil([&] {
    PollInputEvents();
    return WindowExposures() > exposed;
  });
  EXPECT_GT(WindowExposures(), exposed) << "mapped again, the window asks to be drawn (waited 30 s)";
}

// The flags the editor opens its window with: resizable, 4x multisampling,
// vsync and high DPI.
class AppWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY")) return;
    SetTraceLogLevel(LOG_WARNING);
    SetConfigFlags(0x2064);
    InitWindow(200, 100, "rl test");
  }
  static void TearDownTestSuite() {
    CloseWindow();
    SetConfigFlags(0);
  }
  void SetUp() override {
    if (testsupport::NoDisplay()) GTEST_SKIP() << "no display (the test set-up runs these under Xvfb)";
    ASSERT_TRUE(IsWindowReady());
  }
};

TEST_F(AppWindow, MultisampledFramesAreCapturedAndVsyncDoesNotStall) {
  const Vector2 dpi = GetWindowScaleDPI();
  EXPECT_EQ(GetRenderWidth(), int(std::lround(GetScreenWidth() * dpi.x)));
  for (int i = 0; i < 3; ++i) {
    BeginDrawing();
    ClearBackground(Color{0, 0, 255, 255});
    DrawRectangle(0, 0, 10, 10, kInk);
    EndDrawing();
  }
  const Image img = LoadImageFromScreen();
  ASSERT_EQ(img.width, GetRenderWidth());
  EXPECT_EQ(GetImageColor(img, 2, 2), kInk);
  EXPECT_EQ(GetImageColor(img, img.width - 3, img.height - 3), (Color{0, 0, 255, 255}));
}

// The size asked for is the size the next frame is drawn and kept at, before
// any poll takes in the window system's word of the change; a frame kept
// before a later change of size is read back as it was drawn.
TEST_F(AppWindow, ANewSizeIsTakenInByTheNextFrameAndItsCapture) {
  KeepFramesForCapture(true);
  SetWindowSize(150, 90);
  EXPECT_EQ(GetScreenWidth(), 150);
  EXPECT_EQ(GetScreenHeight(), 90);
  BeginDrawing();
  ClearBackground(Color{0, 0, 255, 255});
  DrawRectangle(140, 80, 10, 10, kInk);
  EndDrawing();
  Image img = LoadImageFromScreen();
  ASSERT_TRUE(img.Valid()) << "the kept frame has the window's size";
  EXPECT_EQ(img.width, GetRenderWidth());
  EXPECT_EQ(img.height, GetRenderHeight());
  EXPECT_EQ(GetImageColor(img, img.width - 2, img.height - 2), kInk);
  const int drawnW = img.width, drawnH = img.height;
  SetWindowSize(120, 70);
  img = LoadImageFromScreen();
  ASSERT_TRUE(img.Valid()) << "the frame kept before the change";
  EXPECT_EQ(img.width, drawnW);
  EXPECT_EQ(img.height, drawnH);
  EXPECT_EQ(GetImageColor(img, img.width - 2, img.height - 2), kInk);
  SetWindowSize(200, 100);
}

// A capture inside the frame (a window recording takes one every frame)
// shows what the window will show: the slanted edges smoothed over their
// samples, not one sample of each pixel.
TEST_F(AppWindow, ACaptureInsideTheFrameIsResolvedAsTheWindowShowsIt) {
  KeepFramesForCapture(true);
  BeginDrawing();
  ClearBackground(Color{0, 0, 0, 255});
  DrawTriangle({10, 10}, {20, 90}, {190, 60}, Color{255, 255, 255, 255});
  const Image inside = LoadImageFromScreen();
  EndDrawing();
  const Image shown = LoadImageFromScreen();
  ASSERT_TRUE(inside.Valid());
  ASSERT_TRUE(shown.Valid());
  int partial = 0;
  for (size_t i = 0; i < shown.data.size(); i += 4) partial += shown.data[i] > 0 && shown.data[i] < 255;
  if (partial == 0) GTEST_SKIP() << "this window has one sample a pixel";
  EXPECT_EQ(inside.data, shown.data) << partial << " pixels of the shown frame are partly covered";
}

}  // namespace
}  // namespace rl
