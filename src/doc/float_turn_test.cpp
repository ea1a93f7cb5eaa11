// A floating paste turned by quarter turns lands exactly as an independent
// rotation of the same picture (ImageMagick's) would: every pixel, no
// resampling, in both directions and for a picture that is not square.
#include <gtest/gtest.h>

#include "doc/document.h"
#include "rl/core/types.h"
#include "testsupport.h"

namespace doc {
namespace {

// A 5 × 3 picture whose every pixel differs, some half transparent.
std::vector<uint8_t> picture() {
  std::vector<uint8_t> rgba;
  for (int i = 0; i < 15; i++) {
    rgba.insert(rgba.end(), {uint8_t(17 * i), uint8_t(255 - 13 * i), uint8_t(40 + 9 * i), uint8_t(i % 4 ? 255 : 128)});
  }
  return rgba;
}

TEST(FloatTurn, QuarterTurnsEqualAnIndependentRotation) {
  if (!testsupport::HaveTool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  testsupport::TempDir dir("vorlie-float-turn");
  const std::string raw = dir.Join("in.rgba"), png = dir.Join("in.png");
  {
    std::vector<uint8_t> px = picture();
    FILE* f = std::fopen(raw.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(px.data(), 1, px.size(), f);
    std::fclose(f);
  }
  ASSERT_EQ(testsupport::Run({"convert", "-size", "5x3", "-depth", "8", "rgba:" + raw, png}), 0);

  const struct {
    int quarters;
    const char* degrees;
  } cases[] = {{1, "90"}, {2, "180"}, {3, "270"}, {-1, "-90"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    const std::string turned = dir.Join(std::string("turned") + c.degrees + ".png");
    ASSERT_EQ(testsupport::Run({"convert", png, "-rotate", c.degrees, turned}), 0);
    std::vector<uint8_t> want = testsupport::MagickRGBA(turned);
    const bool sideways = c.quarters % 2 != 0;
    const int w = sideways ? 3 : 5, h = sideways ? 5 : 3;
    ASSERT_EQ(want.size(), size_t(w * h * 4));

    auto d = New(16, 16);
    rl::Image img;
    img.width = 5;
    img.height = 3;
    img.data = picture();
    auto clip = ClipFromImage(&img);
    ASSERT_TRUE(clip);
    clip->Origin = {6, 6};  // well inside the canvas whichever way it turns
    ASSERT_TRUE(d->BeginPaste(clip));
    d->TurnFloat(c.quarters);
    Rect at = d->FloatFootprint();
    ASSERT_EQ(at.Max.X - at.Min.X, w);
    ASSERT_EQ(at.Max.Y - at.Min.Y, h);
    ASSERT_TRUE(at.Min.X >= 0 && at.Min.Y >= 0 && at.Max.X <= d->W && at.Max.Y <= d->H);
    ASSERT_TRUE(d->DropFloat());
    const auto& cells = d->Layers[size_t(d->Active)]->Pixels;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        const uint8_t* p = &want[size_t((x + y * w) * 4)];
        Color got = cells[size_t(at.Min.X + x + (at.Min.Y + y) * d->W)];
        EXPECT_EQ(got, (Color{p[0], p[1], p[2], p[3]})) << "at " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace doc
