// A window recording's pixels: captured screens fitted into the frame
// buffer on resize, and the pointer and click ring drawn into it, clipped
// at every edge without a byte written outside the buffer.
#include "app/recorder/recordcursor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/file.h"
#include "rl/core/image.h"
#include "views/recorder/record.h"

namespace app {
namespace {

// A W × H buffer inside guard bytes, so a write past either end shows.
struct Guarded {
  // The guard bytes sit on both sides of the pixels; a write outside the span changes one of them.
  static constexpr size_t kGuard = 64;
  static constexpr uint8_t kGuardByte = 0xAB;
  int W, H;
  std::vector<uint8_t> all;

  // Only the pixels are filled; the guards keep kGuardByte.
  Guarded(int w, int h, rl::Color fill = {0, 0, 0, 255}) : W(w), H(h), all(size_t(w) * size_t(h) * 4 + 2 * kGuard, kGuardByte) {
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
      uint8_t* p = all.data() + kGuard + i * 4;
      p[0] = fill.r, p[1] = fill.g, p[2] = fill.b, p[3] = fill.a;
    }
  }
  // The span starts after the leading guard and ends before the trailing one, so the code under
  // test sees just the pixels.
  RecordBuffer buf() { return {std::span<uint8_t>(all.data() + kGuard, size_t(W) * size_t(H) * 4), W, H}; }
  // No bounds check; callers keep x and y inside W × H.
  rl::Color at(int x, int y) const {
    const uint8_t* p = all.data() + kGuard + (size_t(y) * size_t(W) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  bool guardsIntact() const {
    for (size_t i = 0; i < kGuard; ++i)
      if (all[i] != kGuardByte || all[all.size() - 1 - i] != kGuardByte) return false;
    return true;
  }
  // Counts exact matches of all four channels.
  int count(rl::Color c) const {
    int n = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) n += at(x, y) == c;
    return n;
  }
};

// As text, so a failing comparison prints the four channels.
std::string show(rl::Color c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// Kept for a person to look at.
void keep(const Guarded& g, const std::string& name) {
  // VORLIE_TEST_OUT when set and not empty, else test-output under the build directory; failures
  // to make the folder or write the file are ignored.
  const char* root = std::getenv("VORLIE_TEST_OUT");
  const std::string dir = (root && *root ? std::string(root) : std::string(VORLIE_BINARY_DIR) + "/test-output") + "/app";
  (void)base::MakeDirs(dir);
  // The image takes just the bytes between the guards.
  rl::Image img{std::vector<uint8_t>(g.all.begin() + Guarded::kGuard, g.all.end() - Guarded::kGuard), g.W, g.H};
  (void)rl::ExportImage(img, dir + "/" + name);
}

views::WindowPlan planWith(bool cursor, bool clicks) {
  views::WindowPlan p;
  p.Cursor = cursor;
  p.Clicks = clicks;
  return p;
}

constexpr rl::Color kBlack{0, 0, 0, 255}, kRing{59, 118, 140, 255}, kWhite{255, 255, 255, 255},
    kOutline{24, 24, 28, 255};

TEST(RecordCursor, BlendingOnePixel) {
  struct blendCase {
    const char* name;
    rl::Color under, colour;
    float opacity;
    rl::Color want;
  };
  // Over white: 255 + (108 − 255) × 0.55 = 174.15 and 255 + (216 − 255) × 0.55 = 233.55, truncated
  // to 174 and 233.
  const blendCase cases[] = {
      {"the ring over black", kBlack, {108, 216, 255, 255}, 0.55f, kRing},
      {"the ring over white", kWhite, {108, 216, 255, 255}, 0.55f, {174, 233, 255, 255}},
      {"over a transparent pixel the result is opaque", {0, 0, 0, 0}, {108, 216, 255, 255}, 0.55f, kRing},
      {"opacity 1 replaces", {1, 2, 3, 4}, {9, 8, 7, 6}, 1, {9, 8, 7, 255}},
      {"above 1 replaces", {1, 2, 3, 4}, {9, 8, 7, 6}, 3, {9, 8, 7, 255}},
      {"opacity 0 keeps the colour, opaque", {10, 20, 30, 40}, {200, 200, 200, 255}, 0, {10, 20, 30, 255}},
  };
  // (0, 0) is checked as well, so a write at a wrong offset shows.
  for (const blendCase& c : cases) {
    Guarded g(3, 2, c.under);
    blendInto(g.buf(), 1, 1, c.colour, c.opacity);
    EXPECT_EQ(show(g.at(1, 1)), show(c.want)) << c.name;
    EXPECT_EQ(g.at(0, 0), c.under) << c.name;
  }
  // Outside the buffer, or past a buffer shorter than its size says:
  // nothing.
  Guarded g(3, 2);
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {1000000, 1000000}})
    blendInto(g.buf(), x, y, kWhite, 1);
  RecordBuffer shortBuf = g.buf();
  // 16 bytes hold row 0's three pixels and (0, 1): (1, 1) would need bytes 16 to 20 and is
  // skipped, (0, 1) fits, so exactly one white pixel results.
  shortBuf.Px = shortBuf.Px.first(4 * 4);  // the first row and one pixel
  blendInto(shortBuf, 1, 1, kWhite, 1);
  blendInto(shortBuf, 0, 1, kWhite, 1);
  EXPECT_EQ(g.count(kWhite), 1);
  EXPECT_EQ(g.at(0, 1), kWhite);
  EXPECT_TRUE(g.guardsIntact());
}

TEST(RecordCursor, EvenOddInsideThePointer) {
  struct insideCase {
    float x, y;
    bool in;
  };
  const insideCase cases[] = {
      {0.5f, 0.5f, true},    {0.5f, 16, true},      {6, 12, true},     {8, 18, true},    {10, 10.5f, true},
      {-0.5f, 5, false},     {3, 1, false},         {2, 16.5f, false}, {11, 13, false},  {11.5f, 11.2f, false},
      {8, 11.5f, false},     {0.5f, 20.5f, false},  {12.5f, 11.5f, false}, {5, -1, false},
  };
  for (const insideCase& c : cases)
    EXPECT_EQ(insidePoly(kRecordArrow, c.x, c.y), c.in) << c.x << "," << c.y;
  // No vertices, no edges, so nothing is inside.
  EXPECT_FALSE(insidePoly({}, 0, 0));
  // A square: points on the row of a vertex count once.
  const rl::Vector2 square[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  EXPECT_TRUE(insidePoly(square, 2, 2));
  // On the top row only the vertical edges' lower ends lie below it, so they count; on the bottom
  // row neither end of any edge does, so (2, 4) is outside.
  EXPECT_TRUE(insidePoly(square, 0.5f, 0));
  EXPECT_FALSE(insidePoly(square, 2, 4));
  EXPECT_FALSE(insidePoly(square, 5, 2));
}

TEST(RecordCursor, PointerAndRingPixels) {
  const rl::Vector2 at{50, 50};
  // Large enough for the whole ring, 28 to 72 about (50, 50), and the outline's tail, which
  // reaches y = 50 + 20 × 1.8125 ≈ 86.
  Guarded g(120, 110);
  drawRecordedCursor(g.buf(), planWith(true, true), at, true);
  keep(g, "recordcursor_pointer_ring.png");
  struct pixelCase {
    const char* name;
    int x, y;
    rl::Color want;
  };
  // The offsets are from (50, 50): 19² = 361 and 22² = 484 are the ring's inner and outer edges,
  // 18 and 23 fall just inside and outside.
  const pixelCase cases[] = {
      {"the ring's inside edge, right", 69, 50, kRing},
      {"the ring's outside edge, right", 72, 50, kRing},
      {"inside the ring", 68, 50, kBlack},
      {"outside the ring", 73, 50, kBlack},
      {"the ring above", 50, 30, kRing},
      {"the ring on a diagonal (16² + 13² = 425)", 34, 37, kRing},
      {"the ring left", 28, 50, kRing},
      {"the pointer's tip is its body", 50, 50, kWhite},
      {"inside the body", 52, 60, kWhite},
      {"the outline below the body's tail", 62, 84, kOutline},
      {"the outline along the left edge", 50, 79, kOutline},
      {"right of the pointer", 75, 60, kBlack},
      {"the ring is covered by the pointer where they meet", 50, 70, kWhite},
  };
  for (const pixelCase& c : cases) EXPECT_EQ(show(g.at(c.x, c.y)), show(c.want)) << c.name;
  // The ring's pixels are exactly the offsets with 361 ≤ d² ≤ 484 that the
  // pointer does not cover.
  int ring = 0;
  // Over the ring's 45 × 45 square, ring offsets must hold the ring or the pointer; every other
  // offset is black unless the pointer covers it.
  for (int dy = -22; dy <= 22; ++dy)
    for (int dx = -22; dx <= 22; ++dx) {
      const int d2 = dx * dx + dy * dy;
      const rl::Color px = g.at(50 + dx, 50 + dy);
      if (d2 >= 361 && d2 <= 484) {
        ring++;
        EXPECT_TRUE(px == kRing || px == kWhite || px == kOutline) << dx << "," << dy;
      } else if (!(px == kWhite || px == kOutline)) {
        EXPECT_EQ(show(px), show(kBlack)) << dx << "," << dy;
      }
    }
  // Exactly the ring's offsets the pointer alone does not cover.
  Guarded pointerOnly(120, 110);
  drawRecordedCursor(pointerOnly.buf(), planWith(true, false), at, false);
  int covered = 0;
  for (int dy = -22; dy <= 22; ++dy)
    for (int dx = -22; dx <= 22; ++dx) {
      const int d2 = dx * dx + dy * dy;
      covered += d2 >= 361 && d2 <= 484 && !(pointerOnly.at(50 + dx, 50 + dy) == kBlack);
    }
  EXPECT_GT(covered, 0);
  EXPECT_EQ(g.count(kRing), ring - covered);
  EXPECT_TRUE(g.guardsIntact());
}

TEST(RecordCursor, WhatIsDrawnForEachSetting) {
  struct settingCase {
    const char* name;
    bool cursor, clicks, pressed;
    bool pointer, ring;
  };
  const settingCase cases[] = {
      {"pointer and ring", true, true, true, true, true},
      {"no press, no ring", true, true, false, true, false},
      {"clicks not marked", true, false, true, true, false},
      {"no cursor draws nothing, clicks on", false, true, true, false, false},
      {"no cursor, nothing pressed", false, false, false, false, false},
  };
  // The pointer shows only through its body and outline colours, the ring only through kRing.
  for (const settingCase& c : cases) {
    Guarded g(100, 100);
    drawRecordedCursor(g.buf(), planWith(c.cursor, c.clicks), {40, 40}, c.pressed);
    EXPECT_EQ(g.count(kWhite) > 0, c.pointer) << c.name;
    EXPECT_EQ(g.count(kOutline) > 0, c.pointer) << c.name;
    EXPECT_EQ(g.count(kRing) > 0, c.ring) << c.name;
  }
}

TEST(RecordCursor, ClippedAtEveryEdge) {
  const int W = 64, H = 48;
  struct edgeCase {
    const char* name;
    rl::Vector2 at;
    std::vector<std::pair<int, int>> ringPixels;  // must be ring-coloured
  };
  // Ring pixels are traced from the truncated centre: (1.7, 24) centres on (1, 24), and (1, 4)
  // lies 20 above it; (−10, −10) reaches (8, 0) at 18² + 10² = 424. 1e9 and NaN must draw nothing
  // and write nothing outside.
  const edgeCase cases[] = {
      {"top-left corner", {0, 0}, {{19, 0}, {22, 0}}},
      {"left edge", {1.7f, 24}, {{20, 24}, {1, 4}}},
      {"top edge", {30, 0.4f}, {{49, 0}, {11, 0}}},
      {"right edge", {W - 1.0f, 24}, {{W - 20, 24}}},
      {"bottom edge", {30, H - 1.0f}, {{30, H - 20}}},
      {"bottom-right corner", {W - 1.0f, H - 1.0f}, {{W - 20, H - 1}, {W - 1, H - 20}}},
      {"beyond the top-left", {-10, -10}, {{8, 0}}},
      {"beyond the bottom-right", {W + 10.0f, H + 10.0f}, {{W - 1, H - 8}, {W - 9, H - 1}}},
      {"far away", {1e9f, -1e9f}, {}},
      {"not a number", {NAN, 5}, {}},
  };
  for (const edgeCase& c : cases) {
    Guarded g(W, H);
    drawRecordedCursor(g.buf(), planWith(true, true), c.at, true);
    EXPECT_TRUE(g.guardsIntact()) << c.name;
    for (auto [x, y] : c.ringPixels) EXPECT_EQ(show(g.at(x, y)), show(kRing)) << c.name << " at " << x << "," << y;
  }
  // The pointer near the bottom-right corner keeps the pixels it reaches.
  Guarded g(W, H);
  // The tip at (61, 45): its pixel and the last corner are body, the pixel left of the tip stays
  // black, and the box is clamped to W − 1 and H − 1.
  drawRecordedCursor(g.buf(), planWith(true, false), {W - 3.0f, H - 3.0f}, false);
  EXPECT_EQ(g.at(W - 3, H - 3), kWhite);
  EXPECT_EQ(g.at(W - 1, H - 1), kWhite);
  EXPECT_EQ(g.at(W - 4, H - 3), kBlack);
  EXPECT_TRUE(g.guardsIntact());
  // A pointer from off the left edge reaches in.
  Guarded left(W, H);
  // With the tip at (−5, −5), pixel (0, 0)'s centre lies 5.5 right of and 5.5 below the tip,
  // inside the body.
  drawRecordedCursor(left.buf(), planWith(true, false), {-5, -5}, false);
  EXPECT_EQ(left.at(0, 0), kWhite);
  EXPECT_TRUE(left.guardsIntact());
}

TEST(RecordCursor, FittingCapturesOfEverySize) {
  // Each captured pixel says where it came from: (x, y, 7, 255).
  auto capture = [](int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        // Red and green hold the source x and y; every size here is under 256, so nothing wraps.
        p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 7, p[3] = 255;
      }
    return px;
  };
  struct fitCase {
    const char* name;
    int w, h;
    size_t cutBytes;  // taken off the end of the capture
  };
  const fitCase cases[] = {
      {"the same size is copied whole", 40, 30, 0},
      {"a wider and taller window is cropped", 57, 41, 0},
      {"a smaller window leaves black", 21, 13, 0},
      {"one column short (an odd width made even)", 39, 30, 0},
      {"wider but shorter", 50, 10, 0},
      {"a capture shorter than its size stops at its end", 40, 30, 40 * 4 * 5 + 12},
  };
  for (const fitCase& c : cases) {
    // A colour that is neither black nor a captured pixel, so a pixel the fit neither clears nor
    // copies shows.
    Guarded g(40, 30, {200, 100, 50, 255});  // the last frame's leftovers
    std::vector<uint8_t> px = capture(c.w, c.h);
    px.resize(px.size() - c.cutBytes);
    fitIntoBuffer(g.buf(), px, c.w, c.h);
    // The rows wholly present in the capture: for the cut case 3988 ÷ 160 gives 24.
    const int fullRows = int(px.size() / (size_t(c.w) * 4));
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        // A pixel is copied when it lies within both sizes and, for a cut capture, in a full row;
        // everything else must be transparent black.
        const bool copied = x < c.w && y < c.h && (c.cutBytes == 0 ? true : y < fullRows);
        const rl::Color want = copied ? rl::Color{uint8_t(x), uint8_t(y), 7, 255} : rl::Color{0, 0, 0, 0};
        ASSERT_EQ(show(g.at(x, y)), show(want)) << c.name << " at " << x << "," << y;
      }
    EXPECT_TRUE(g.guardsIntact()) << c.name;
  }
}

TEST(RecordCursor, PointerMappedByRenderSize) {
  const rl::Vector2 p = recordedPointer({100, 50}, 2560, 1600, 1280, 800);
  EXPECT_FLOAT_EQ(p.x, 200);
  EXPECT_FLOAT_EQ(p.y, 100);
  const rl::Vector2 same = recordedPointer({100, 50}, 1280, 800, 1280, 800);
  EXPECT_FLOAT_EQ(same.x, 100);
  // A zero size returns the pointer unchanged rather than dividing by it.
  const rl::Vector2 unknown = recordedPointer({100, 50}, 0, 800, 1280, 800);
  EXPECT_FLOAT_EQ(unknown.x, 100);
  EXPECT_FLOAT_EQ(unknown.y, 50);
}

}  // namespace
}  // namespace app
