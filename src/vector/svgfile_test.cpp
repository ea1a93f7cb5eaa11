// Whole pipelines, from a document to an SVG file, checked by independent
// tools: xmllint reads every file, rsvg-convert renders it at the page's
// proportions. The files are kept under build/test-output/vector.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testsupport.h"
#include "vector/svg.h"
#include "vector/test_util.h"

namespace vector {
namespace {

using testing::fixture;
using testing::fixtures;
using testing::readFile;

std::string svgOf(const fixture& f) {
  auto d = testing::docOf(f);
  const mesh::Model m = mesh::Build(*d);
  Request r;
  r.Surface = std::make_shared<Surface>(BuildSurface(&m));
  r.Model = &m;
  r.Camera = testing::cameraAround(m, f.look, 3, f.ortho);
  r.Frame = FrameFor(f.w, f.h, 0.05f);
  return SVG(testing::sceneOf(layout(r), r.Frame, f.paper));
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
