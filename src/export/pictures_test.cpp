// Pictures and vector art on disk, read back by ImageMagick, pngcheck,
// xmllint and rsvg-convert. The files are kept under build/test-output/export.
#include "export/pictures.h"

#include <gtest/gtest.h>

#include "base/file.h"
#include "export/fixture_test.h"
#include "testsupport.h"

namespace exporter {
namespace {

using testing::keep;
using testsupport::ShellQuote;

// Lasting copies of the outputs go here, outside the temporary directory each test writes into.
const std::string kOut = VORLIE_BINARY_DIR "/test-output/export";

// Archive stem first, latest second, both under tmp/exports. The archive's fixed name keeps the
// directory listings below exact.
Targets targetsIn(const testsupport::TempDir& tmp, const std::string& slug) {
  return {tmp.Join("exports/2026-01-02_030405_" + slug), tmp.Join("exports/latest/" + slug)};
}

// "WxH" of a picture as ImageMagick reads it.
std::string sizeOf(const std::string& path) {
  std::string out;
  EXPECT_EQ(testsupport::Run("identify -format %wx%h " + ShellQuote(path), &out), 0) << path;
  return out;
}

// An opaque red block, a half-opacity blue layer over part of it and over empty cells, and a
// hidden green block that must not show.
TEST(PNGExport, TheDrawingAtOnePixelPerCell) {
  if (!testsupport::HaveTool("convert") || !testsupport::HaveTool("pngcheck"))
    GTEST_SKIP() << "ImageMagick or pngcheck is not installed";
  auto d = doc::New(32, 32);
  testing::paint(*d, 0, 2, 3, 9, 12, {200, 40, 30, 255});
  d->AddLayer("glaze", 2);
  d->Layers[1]->Opacity = 0.5f;
  testing::paint(*d, 1, 6, 6, 20, 20, {30, 60, 220, 255});  // half over the red block, half over nothing
  d->AddLayer("hidden", 2);
  d->Layers[2]->Visible = false;
  testing::paint(*d, 2, 25, 25, 30, 30, {0, 255, 0, 255});
  testsupport::TempDir tmp("vorlie-export");
  const Targets t = targetsIn(tmp, "art");
  auto path = PNG(t, *d);
  ASSERT_TRUE(path.has_value()) << path.error().What();
  EXPECT_EQ(*path, t.Archive + ".png");
  ASSERT_TRUE(base::MakeDirs(kOut).has_value());
  ASSERT_TRUE(base::WriteFileAtomic(kOut + "/drawing.png", *base::ReadFile(*path)).has_value());
  keep(*path, "fixture.png");

  std::string check;
  EXPECT_EQ(testsupport::Run("pngcheck " + ShellQuote(*path), &check), 0) << check;
  // pngcheck reads the header: the document's 32 × 32 size, 8 bits per RGBA channel.
  EXPECT_NE(check.find("(32x32, 32-bit RGB+alpha"), std::string::npos) << check;
  const std::vector<uint8_t> px = testsupport::MagickRGBA(*path);
  ASSERT_EQ(px.size(), 32u * 32 * 4);
  // Pixel (x, y) is the four bytes from (x + 32·y)·4. For example, (3, 4) starts at byte 524.
  auto at = [&](int x, int y) {
    const size_t i = size_t(x + y * 32) * 4;
    return std::vector<uint8_t>(px.begin() + long(i), px.begin() + long(i) + 4);
  };
  EXPECT_EQ(at(0, 0)[3], 0) << "empty cells are transparent";
  EXPECT_EQ(at(27, 27)[3], 0) << "hidden layers are left out";
  EXPECT_EQ(at(3, 4), (std::vector<uint8_t>{200, 40, 30, 255}));
  // The half-opacity layer is blended as the canvas blends it.
  std::vector<uint8_t> composite;
  d->Composite(composite);
  // The file must equal Composite byte for byte. The checks after it pin down what that blend
  // looks like.
  EXPECT_EQ(px, composite);
  EXPECT_EQ(at(7, 7)[3], 255);
  // (15, 15) lies under the blue layer only, so its alpha is about half of 255, near 128.
  EXPECT_NEAR(at(15, 15)[3], 128, 1);
  // (7, 7) lies under both blocks. Red is opaque, so alpha stays 255, and blue 30 blended halfway
  // towards 220 gives 125.
  EXPECT_NEAR(at(7, 7)[2], (30 + 220) / 2, 1);
}

TEST(ImageExport, UnderTheCallersSuffixInBothStems) {
  testsupport::TempDir tmp("vorlie-export");
  const Targets t = targetsIn(tmp, "shot");
  rl::Image shot;
  shot.width = 3, shot.height = 2;
  // Mixed alpha, including a fully transparent pure blue pixel. Reading back the same bytes shows
  // straight alpha was stored, with no premultiplying.
  shot.data = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  auto path = Image(t, ".view.png", shot);
  ASSERT_TRUE(path.has_value()) << path.error().What();
  EXPECT_EQ(*path, t.Archive + ".view.png");
  // The archive file sits beside the latest directory, which holds the same picture under the slug
  // alone.
  EXPECT_EQ(testsupport::ListDir(tmp.Join("exports")),
            (std::vector<std::string>{"2026-01-02_030405_shot.view.png", "latest"}));
  EXPECT_EQ(testsupport::ListDir(tmp.Join("exports/latest")), (std::vector<std::string>{"shot.view.png"}));
  if (testsupport::HaveTool("convert")) {
    EXPECT_EQ(testsupport::MagickRGBA(t.Latest + ".view.png"), shot.data);
  }

  // Pictures with no pixels in them.
  rl::Image flat = shot;
  flat.width = 0;
  rl::Image thin = shot;
  thin.height = 0;
  rl::Image torn = shot;
  torn.data.pop_back();
  rl::Image absent;
  // Zero width, zero height, one byte short of 3·2·4 = 24, and a default picture. Each is refused
  // without creating even the exports directory.
  for (const rl::Image* bad : {&flat, &thin, &torn, &absent}) {
    testsupport::TempDir none("vorlie-export");
    auto r = Image(targetsIn(none, "shot"), ".view.png", *bad);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().What(), "nothing to export: the picture has no pixels in it");
    EXPECT_TRUE(testsupport::ListDir(none.Path()).empty());
  }
}

// A 40 × 30 page on a paper colour with a filled square and a stroked line.
vector::Scene scene() {
  vector::Scene s;
  s.W = 40, s.H = 30;
  s.Paper = {250, 245, 230, 255};
  vector::Shape square;
  square.Subpaths = {{{5, 5}, {20, 5}, {20, 20}, {5, 20}}};
  square.Fill = {200, 40, 30, 255};
  square.Closed = true;
  vector::Shape line;
  line.Subpaths = {{{25, 25}, {38, 10}}};
  line.Stroke = {20, 20, 20, 255};
  line.Width = 1.5f;
  s.Shapes = {square, line};
  return s;
}

TEST(SVGExport, XmllintAndRsvgReadTheScene) {
  if (!testsupport::HaveTool("xmllint") || !testsupport::HaveTool("rsvg-convert") || !testsupport::HaveTool("convert"))
    GTEST_SKIP() << "xmllint, rsvg-convert or ImageMagick is not installed (scripts/deps.sh --test)";
  testsupport::TempDir tmp("vorlie-export");
  const Targets t = targetsIn(tmp, "art");
  auto path = SVG(t, scene());
  ASSERT_TRUE(path.has_value()) << path.error().What();
  EXPECT_EQ(*path, t.Archive + ".svg");
  keep(*path, "fixture.svg");
  std::string out;
  EXPECT_EQ(testsupport::Run("xmllint --noout " + ShellQuote(*path) + " 2>&1", &out), 0) << out;
  ASSERT_TRUE(base::MakeDirs(kOut).has_value());
  const std::string png = kOut + "/vector.png";
  // rsvg-convert reads the latest copy, so the text must have reached both stems.
  ASSERT_EQ(testsupport::Run("rsvg-convert -o " + ShellQuote(png) + " " + ShellQuote(t.Latest + ".svg") + " 2>&1", &out),
            0)
      << out;
  // The rendered size comes from the scene's W and H.
  EXPECT_EQ(sizeOf(png), "40x30");
  const std::vector<uint8_t> px = testsupport::MagickRGBA(png);
  ASSERT_EQ(px.size(), 40u * 30 * 4);
  auto at = [&](int x, int y) {
    const size_t i = size_t(x + y * 40) * 4;
    return std::vector<uint8_t>(px.begin() + long(i), px.begin() + long(i) + 4);
  };
  // The square covers 5..20 on both axes. (2, 27) is clear of it and of the line from (25, 25) to
  // (38, 10), so only paper shows there.
  EXPECT_EQ(at(12, 12), (std::vector<uint8_t>{200, 40, 30, 255})) << "inside the square";
  EXPECT_EQ(at(2, 27), (std::vector<uint8_t>{250, 245, 230, 255})) << "the paper";
}

TEST(SVGExport, NoShapesNoFile) {
  vector::Scene paperOnly = scene();
  paperOnly.Shapes.clear();
  testsupport::TempDir tmp("vorlie-export");
  auto r = SVG(targetsIn(tmp, "art"), paperOnly);
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().What(), "nothing to export: there is nothing in the drawing");
  // The refusal comes before any write, so the temporary directory stays empty.
  EXPECT_TRUE(testsupport::ListDir(tmp.Path()).empty());
}

}  // namespace
}  // namespace exporter
