// Whole pipelines, from a document to an SVG file, checked by independent
// tools: xmllint reads every file, rsvg-convert renders it at the page's
// proportions. The files are kept under build/test-output/vector.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "testsupport.h"
#include "vector/svg.h"
#include "vector/test_util.h"

namespace vector {
namespace {

struct fixture {
  std::string name;
  int w, h;
  // Per layer: ZOffset, depth and rows of cells ('.' empty, a digit picks a
  // colour).
  std::vector<std::tuple<int, int, std::vector<const char*>>> layers;
  mesh::Vec3 look;  // direction from the model to the eye
  bool ortho;
  RGBA paper;
};

std::unique_ptr<doc::Document> docOf(const fixture& f) {
  const RGBA colours[] = {testing::kRed, testing::kBlue, testing::kGreen, {240, 200, 60, 255}};
  auto d = doc::New(f.w, f.h);
  d->PixelsPerUnit = 4;
  for (size_t k = 0; k < f.layers.size(); k++) {
    const auto& [z, depth, rows] = f.layers[k];
    doc::Layer& l = k == 0 ? *d->Layers[0] : d->AddLayer("layer", depth);
    l.ZOffset = z, l.Depth = depth;
    for (size_t y = 0; y < rows.size(); y++)
      for (int x = 0; rows[y][x]; x++)
        if (rows[y][x] != '.') l.Pixels[size_t(x) + y * size_t(f.w)] = colours[(rows[y][x] - '0') % 4];
  }
  return d;
}

std::string svgOf(const fixture& f) {
  auto d = docOf(f);
  const mesh::Model m = mesh::Build(*d);
  Request r;
  r.Surface = std::make_shared<Surface>(BuildSurface(&m));
  r.Model = &m;
  r.Camera = testing::cameraAround(m, f.look, 3, f.ortho);
  r.Frame = FrameFor(f.w, f.h, 0.05f);
  return SVG(testing::sceneOf(layout(r), r.Frame, f.paper));
}

const std::vector<fixture>& fixtures() {
  static const std::vector<const char*> sprite0 = {"..000000..", ".00000000.", "0001111000", "0001..1000",
                                                   "0001111000", ".00022200.", "..000000..", "...0..0..."};
  static const std::vector<const char*> sprite1 = {"..........", "..........", "..........", "...3..3...",
                                                   "..........", "...2222...", "..........", ".........."};
  static const std::vector<fixture> all = {
      {"ring", 5, 5, {{0, 2, {".....", ".000.", ".0.0.", ".000.", "....."}}}, {0.3f, 0.4f, 1}, false, {}},
      {"diagonal-ring", 5, 5, {{0, 2, {".....", ".00..", ".0.0.", ".000.", "....."}}}, {-0.5f, 0.6f, 1}, true, {}},
      {"sprite-perspective", 10, 8, {{0, 2, sprite0}, {2, 1, sprite1}}, {0.8f, 0.5f, 1}, false, {}},
      {"sprite-parallel", 10, 8, {{0, 2, sprite0}, {2, 1, sprite1}}, {-0.7f, -0.4f, 1}, true, {}},
      {"sprite-paper", 10, 8, {{0, 2, sprite0}, {2, 1, sprite1}}, {0.8f, 0.5f, 1}, false, {244, 232, 208, 200}},
  };
  return all;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SVGFiles, ToolsReadEveryFixture) {
  if (!testsupport::HaveTool("xmllint")) GTEST_SKIP() << "xmllint is not installed";
  if (!testsupport::HaveTool("rsvg-convert") || !testsupport::HaveTool("identify"))
    GTEST_SKIP() << "rsvg-convert or ImageMagick is not installed";
  const std::string dir = VORLIE_BINARY_DIR "/test-output/vector";
  std::filesystem::create_directories(dir);
  for (const fixture& f : fixtures()) {
    SCOPED_TRACE(f.name);
    const std::string text = svgOf(f);
    EXPECT_EQ(svgOf(f), text) << "the same request gives the same bytes";
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 4) << "shapes were drawn";
    const std::string path = dir + "/" + f.name + ".svg";
    {
      std::ofstream out(path, std::ios::binary);
      out << text;
    }
    EXPECT_EQ(testsupport::Run({"xmllint", "--noout", path}), 0);
    const std::string png = dir + "/" + f.name + ".png";
    ASSERT_EQ(testsupport::Run({"rsvg-convert", "-w", "256", "-o", png, path}), 0);
    std::string size;
    ASSERT_EQ(testsupport::Run({"identify", "-format", "%w %h", png}, &size), 0);
    EXPECT_EQ(size, "256 " + std::to_string(int(std::lround(256.0 * f.h / f.w))));
  }
}

// One fixture's bytes are committed, so every build type and machine must
// write exactly them.
TEST(SVGFiles, MatchesTheCommittedFile) {
  const std::string want = readFile(VORLIE_SOURCE_DIR "/src/vector/testdata/sprite-perspective.svg");
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(svgOf(fixtures()[2]), want);
}

}  // namespace
}  // namespace vector
