// The OBJ, STL and block-model files of a real drawing, read back by
// independent programs: assimp, admesh, jq, base64 and pngcheck.
#include "export/formats.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "base/file.h"
#include "export/fixture_test.h"
#include "testsupport.h"

namespace exporter {
namespace {

using testing::keep;
using testsupport::ShellQuote;

struct exported {
  std::unique_ptr<testsupport::TempDir> tmp;
  Targets targets;
  std::unique_ptr<doc::Document> d;
  mesh::Model m;
};

exported fixture() {
  exported e;
  e.tmp = std::make_unique<testsupport::TempDir>("vorlie-export");
  e.targets = {e.tmp->Path() + "/exports/2026-01-02_030405_fixture", e.tmp->Path() + "/exports/latest/fixture"};
  e.d = testing::twoLayers();
  e.m = mesh::Build(*e.d);
  return e;
}

// The number after a label in a program's report, or −1.
double after(const std::string& out, const std::string& label) {
  const size_t at = out.find(label);
  return at == std::string::npos ? -1 : std::atof(out.c_str() + at + label.size());
}

TEST(STLExport, AdmeshFindsAClosedSolid) {
  if (!testsupport::HaveTool("admesh")) GTEST_SKIP() << "admesh is not installed (scripts/deps.sh --test)";
  exported e = fixture();
  auto path = STL(e.targets, e.m);
  ASSERT_TRUE(path.has_value()) << path.error().What();
  EXPECT_EQ(*path, e.targets.Archive + ".stl");
  keep(*path, "fixture.stl");
  std::string out;
  ASSERT_EQ(testsupport::Run("admesh " + ShellQuote(*path) + " 2>&1", &out), 0) << out;
  // Slots: Layer 1's two blocks of 6 cells, 4 slots each, and the bar's 6
  // cells of 2 slots, 2 of them inside the first block: 58 half-cell cubes.
  EXPECT_NEAR(after(out, "Volume   :"), 58 * 0.5, 1e-4) << out;
  // Faces counted by hand, 2 triangles each: the second block 52; the first
  // with the bar 20 caps, 3 slots of perimeter 10, one of 14, one of 10.
  EXPECT_EQ(after(out, "Number of facets                 :"), 2 * (52 + 20 + 30 + 14 + 10)) << out;
  EXPECT_EQ(after(out, "Number of parts       :"), 2) << out;
  EXPECT_EQ(after(out, "Total disconnected facets        :"), 0) << out;
  for (const char* zero : {"Edges fixed           :", "Facets reversed       :", "Backwards edges       :",
                           "Normals fixed         :", "Facets removed        :", "Degenerate facets     :"})
    EXPECT_EQ(after(out, zero), 0) << zero << "\n" << out;
}

}  // namespace
}  // namespace exporter
