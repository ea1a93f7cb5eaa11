#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "rl/core/image.h"

namespace rl {
namespace {

// A w x h image whose pixel (x, y) is {x, y, 10 * x + y, 255 - x}: every
// pixel is distinct, so moved pixels can be traced.
Image Traced(int w, int h) {
  Image img = GenImageColor(w, h, BLANK);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) ImageDrawPixel(&img, x, y, {uint8_t(x), uint8_t(y), uint8_t(10 * x + y), uint8_t(255 - x)});
  }
  return img;
}

// The traced pixel of source position (x, y).
Color At(int x, int y) { return {uint8_t(x), uint8_t(y), uint8_t(10 * x + y), uint8_t(255 - x)}; }

// Expects img to be w x h with pixel (x, y) = want(x, y).
template <class F>
void ExpectPixels(const Image& img, int w, int h, F want, const std::string& what) {
  ASSERT_TRUE(img.Valid()) << what;
  ASSERT_EQ(img.width, w) << what;
  ASSERT_EQ(img.height, h) << what;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) EXPECT_EQ(GetImageColor(img, x, y), want(x, y)) << what << " at " << x << "," << y;
  }
}

TEST(ImageTest, SizesAreCheckedIn64Bits) {
  struct Case {
    int64_t w, h;
    bool ok;
  };
  const std::vector<Case> cases = {
      {1, 1, true},       {16384, 16384, true}, {16385, 16384, false}, {0, 5, false},
      {5, -1, false},     {int64_t(1) << 28, 1, true}, {65536, 65536, false},
      {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ImageSizeOk(c.w, c.h), c.ok) << c.w << " x " << c.h;

  const Image img = GenImageColor(3, 2, ORANGE);
  ExpectPixels(img, 3, 2, [](int, int) { return ORANGE; }, "filled");
  // Refused sizes give an empty image without allocating.
  EXPECT_FALSE(GenImageColor(0, 10, RED).Valid());
  EXPECT_FALSE(GenImageColor(65536, 65536, RED).Valid());
  EXPECT_TRUE(GenImageColor(65536, 65536, RED).data.empty());
}

TEST(ImageTest, PixelAccess) {
  Image img = Traced(4, 3);
  EXPECT_EQ(GetImageColor(img, 3, 2), At(3, 2));
  for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {4, 0}, {0, 3}}) {
    EXPECT_EQ(GetImageColor(img, x, y), BLANK);
    ImageDrawPixel(&img, x, y, RED);  // ignored
  }
  ExpectPixels(img, 4, 3, At, "after drawing outside");
  ImageDrawPixel(&img, 1, 1, {1, 2, 3, 0});  // replaces, no blending
  EXPECT_EQ(GetImageColor(img, 1, 1), (Color{1, 2, 3, 0}));

  const std::vector<Color> colors = LoadImageColors(Traced(4, 3));
  ASSERT_EQ(colors.size(), 12u);
  EXPECT_EQ(colors[4 * 2 + 1], At(1, 2));

  // Operations on a malformed image change nothing and do not crash.
  Image bad;
  bad.width = 4, bad.height = 4;
  bad.data.resize(10);
  ImageFlipVertical(&bad);
  ImageResize(&bad, 8, 8);
  ImageRotateCW(&bad);
  ImageCrop(&bad, {0, 0, 2, 2});
  EXPECT_EQ(bad.width, 4);
  EXPECT_EQ(bad.data.size(), 10u);
  EXPECT_TRUE(LoadImageColors(bad).empty());
  EXPECT_EQ(GetImageColor(bad, 0, 0), BLANK);
}

TEST(ImageTest, FlipsAndQuarterTurns) {
  const int w = 4, h = 3;
  struct Case {
    std::string name;
    void (*op)(Image*);
    int w, h;
    Color (*want)(int x, int y);  // result pixel (x, y) in terms of the source
  };
  const std::vector<Case> cases = {
      {"flip vertical", ImageFlipVertical, w, h, [](int x, int y) { return At(x, h - 1 - y); }},
      {"flip horizontal", ImageFlipHorizontal, w, h, [](int x, int y) { return At(w - 1 - x, y); }},
      // Clockwise: the left column, read bottom to top, becomes the top row.
      {"rotate cw", ImageRotateCW, h, w, [](int x, int y) { return At(y, h - 1 - x); }},
      // Counter-clockwise: the top row, read right to left, becomes the left column.
      {"rotate ccw", ImageRotateCCW, h, w, [](int x, int y) { return At(w - 1 - y, x); }},
  };
  for (const Case& c : cases) {
    Image img = Traced(w, h);
    c.op(&img);
    ExpectPixels(img, c.w, c.h, c.want, c.name);
  }
  Image img = Traced(w, h);
  ImageRotateCW(&img);
  ImageRotateCCW(&img);
  ExpectPixels(img, w, h, At, "cw then ccw");
  // Single rows and columns flip too.
  Image row = Traced(5, 1);
  ImageFlipHorizontal(&row);
  ExpectPixels(row, 5, 1, [](int x, int) { return At(4 - x, 0); }, "flip one row");
}

TEST(ImageTest, Crop) {
  struct Case {
    std::string name;
    Rectangle crop;
    int x0, y0, w, h;  // expected: this part of the 6 x 5 source
  };
  const float nan = std::nanf("");
  const std::vector<Case> cases = {
      {"inside", {1, 2, 3, 2}, 1, 2, 3, 2},
      {"fractions truncate", {1.9f, 0.5f, 2.9f, 1.2f}, 1, 0, 2, 1},
      {"clipped left and top", {-2, -1, 4, 3}, 0, 0, 2, 2},
      {"clipped right and bottom", {4, 3, 10, 10}, 4, 3, 2, 2},
      {"whole image", {0, 0, 6, 5}, 0, 0, 6, 5},
      {"outside: unchanged", {6, 0, 2, 2}, 0, 0, 6, 5},
      {"empty: unchanged", {1, 1, 0, 3}, 0, 0, 6, 5},
      {"negative size: unchanged", {3, 3, -2, -2}, 0, 0, 6, 5},
      {"not finite: unchanged", {nan, 0, 2, 2}, 0, 0, 6, 5},
      {"huge: clipped", {-1e30f, -1e30f, 3e30f, 3e30f}, 0, 0, 6, 5},
  };
  for (const Case& c : cases) {
    Image img = Traced(6, 5);
    ImageCrop(&img, c.crop);
    ExpectPixels(img, c.w, c.h, [&](int x, int y) { return At(c.x0 + x, c.y0 + y); }, c.name);
  }
}

TEST(ImageTest, ResizeNearestNeighbour) {
  Image img = Traced(2, 2);
  ImageResizeNN(&img, 4, 6);
  ExpectPixels(img, 4, 6, [](int x, int y) { return At(x / 2, y / 3); }, "enlarge");
  img = Traced(4, 3);
  ImageResizeNN(&img, 2, 1);
  ExpectPixels(img, 2, 1, [](int x, int) { return At(x * 2, 0); }, "shrink");
  img = Traced(3, 1);
  ImageResizeNN(&img, 2, 1);  // floor(x * 3 / 2): columns 0 and 1
  ExpectPixels(img, 2, 1, [](int x, int) { return At(x, 0); }, "uneven");
  ImageResizeNN(&img, 0, 1);  // refused
  EXPECT_EQ(img.width, 2);
}

TEST(ImageTest, ResizeBilinear) {
  // Black to white over two pixels, enlarged to four: centres sample at
  // -0.25 (clamped), 0.25, 0.75 and 1.25 (clamped).
  Image img = GenImageColor(2, 1, BLACK);
  ImageDrawPixel(&img, 1, 0, {255, 255, 255, 0});
  ImageResize(&img, 4, 1);
  const std::vector<Color> want = {{0, 0, 0, 255}, {64, 64, 64, 191}, {191, 191, 191, 64}, {255, 255, 255, 0}};
  ExpectPixels(img, 4, 1, [&](int x, int) { return want[size_t(x)]; }, "enlarge");

  // Halving averages pairs (straight channels, each on its own).
  img = GenImageColor(4, 2, BLANK);
  const Color row[4] = {{0, 100, 0, 255}, {100, 0, 50, 0}, {10, 20, 30, 40}, {30, 40, 50, 60}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) ImageDrawPixel(&img, x, y, row[x]);
  }
  ImageResize(&img, 2, 1);
  const std::vector<Color> halves = {{50, 50, 25, 128}, {20, 30, 40, 50}};
  ExpectPixels(img, 2, 1, [&](int x, int) { return halves[size_t(x)]; }, "halve");

  // A flat image stays flat at any size.
  img = GenImageColor(3, 2, MAROON);
  ImageResize(&img, 7, 11);
  ExpectPixels(img, 7, 11, [](int, int) { return MAROON; }, "flat");
}

}  // namespace
}  // namespace rl
