// The OBJ, STL and block-model files of a real drawing, read back by
// independent programs: assimp, admesh, jq, base64 and pngcheck.
#include "export/formats.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

std::string text(const std::string& path) {
  auto t = base::ReadFileText(path);
  EXPECT_TRUE(t.has_value()) << path;
  return t ? *t : "";
}

TEST(OBJExport, AssimpReadsEveryPartWithTheAtlasBesideIt) {
  exported e = fixture();
  auto path = OBJ(e.targets, e.m, *e.d, Stance::AsDesigned);
  ASSERT_TRUE(path.has_value()) << path.error().What();
  EXPECT_EQ(*path, e.targets.Archive + ".obj");
  for (const char* ext : {".obj", ".mtl", ".atlas.png"}) keep(e.targets.Archive + ext, std::string("fixture") + ext);
  // Each copy names its own siblings.
  EXPECT_NE(text(*path).find("\nmtllib 2026-01-02_030405_fixture.mtl\n"), std::string::npos);
  EXPECT_NE(text(e.targets.Archive + ".mtl").find("\nmap_Kd 2026-01-02_030405_fixture.atlas.png\n"), std::string::npos);
  EXPECT_NE(text(e.targets.Latest + ".obj").find("\nmtllib fixture.mtl\n"), std::string::npos);
  EXPECT_NE(text(e.targets.Latest + ".mtl").find("\nmap_Kd fixture.atlas.png\n"), std::string::npos);
  EXPECT_NE(text(*path).find("\no Layer_1/"), std::string::npos);

  if (!testsupport::HaveTool("assimp") || !testsupport::HaveTool("pngcheck"))
    GTEST_SKIP() << "assimp or pngcheck is not installed (scripts/deps.sh --test)";
  std::string out;
  ASSERT_EQ(testsupport::Run("assimp info " + ShellQuote(e.targets.Latest + ".obj") + " 2>&1", &out), 0) << out;
  EXPECT_EQ(after(out, "Meshes:"), double(e.m.Parts(*e.d).size())) << out;
  EXPECT_EQ(after(out, "Meshes:"), 3) << out;
  EXPECT_EQ(after(out, "Materials:"), 1) << out;
  EXPECT_NE(out.find("'atlas'"), std::string::npos) << out;
  // The texture it refers to is the picture beside the file, and sound.
  const size_t refs = out.find("Texture Refs:");
  ASSERT_NE(refs, std::string::npos) << out;
  const size_t open = out.find('\'', refs), close = out.find('\'', open + 1);
  ASSERT_NE(close, std::string::npos) << out;
  EXPECT_EQ(out.substr(open + 1, close - open - 1), "fixture.atlas.png");
  std::string check;
  EXPECT_EQ(testsupport::Run("pngcheck " + ShellQuote(e.targets.Latest + ".atlas.png"), &check), 0) << check;
  // assimp's corners are the model's bounds.
  auto point = [&](const std::string& label) {
    std::array<double, 3> p{NAN, NAN, NAN};
    const size_t at = out.find(label);
    if (at != std::string::npos)
      std::sscanf(out.c_str() + at + label.size(), " (%lf %lf %lf)", &p[0], &p[1], &p[2]);
    return p;
  };
  const std::array<double, 3> lo = point("Minimum point"), hi = point("Maximum point");
  EXPECT_NEAR(lo[0], e.m.Min.x, 1e-5);
  EXPECT_NEAR(lo[1], e.m.Min.y, 1e-5);
  EXPECT_NEAR(lo[2], e.m.Min.z, 1e-5);
  EXPECT_NEAR(hi[0], e.m.Max.x, 1e-5);
  EXPECT_NEAR(hi[1], e.m.Max.y, 1e-5);
  EXPECT_NEAR(hi[2], e.m.Max.z, 1e-5);
}

TEST(BlockbenchExport, JqReadsTheProjectAndItsTexture) {
  if (!testsupport::HaveTool("jq") || !testsupport::HaveTool("pngcheck") || !testsupport::HaveTool("base64"))
    GTEST_SKIP() << "jq, pngcheck or base64 is not installed (scripts/deps.sh --test)";
  exported e = fixture();
  auto path = Blockbench(e.targets, "fixture", e.m, *e.d, Stance::AsDesigned);
  ASSERT_TRUE(path.has_value()) << path.error().What();
  EXPECT_EQ(*path, e.targets.Archive + ".bbmodel");
  keep(*path, "fixture.bbmodel");
  auto jq = [&](const std::string& filter) {
    std::string out;
    EXPECT_EQ(testsupport::Run("jq -r " + ShellQuote(filter) + " " + ShellQuote(*path), &out), 0) << filter;
    return out;
  };
  EXPECT_EQ(jq(".elements | map(.name) | join(\",\")"), "part_1,part_2,part_1\n");
  EXPECT_EQ(jq(".outliner | map(.name + \":\" + (.children | length | tostring)) | join(\",\")"),
            "Layer 1:2,front:1\n");
  EXPECT_EQ(jq(".textures[0].name"), "fixture_atlas\n");
  // The embedded picture is a sound PNG of the "resolution" size.
  std::string res = jq("\"\\(.resolution.width)x\\(.resolution.height)\"");
  std::string check;
  EXPECT_EQ(testsupport::Run("jq -r '.textures[0].source' " + ShellQuote(*path) +
                                 " | cut -d, -f2 | base64 -d | pngcheck -",
                             &check),
            0)
      << check;
  const mesh::Sheet sheet = e.m.Sheet();
  EXPECT_EQ(res, std::to_string(sheet.W) + "x" + std::to_string(sheet.H) + "\n");
  res.pop_back();
  EXPECT_NE(check.find("(" + res + ", 32-bit RGB+alpha"), std::string::npos) << res << "\n" << check;
}

// The stance reaches the OBJ and block-model writers and only them: with a
// bone turned, "as designed" is the drawing as painted, "posed" moves the
// bound island, and the printed solid never moves.
TEST(ModelFormats, StanceChoosesTheSheet) {
  auto d = testing::twoLayers();
  d->Rig = std::make_unique<doc::Rig>();
  const int bone = d->Rig->AddBone(0, "arm", {5, 1, 90, 0}, 3);
  const int part = d->Rig->AddPart("arm", {{d->Layers[0]->ID, 5 + 1 * d->W}});
  ASSERT_TRUE(d->Rig->BindPart(part, bone));
  using write = std::function<base::Result<std::string>(const Targets&, const mesh::Model&, Stance)>;
  const std::pair<const char*, write> writers[] = {
      {".obj", [&](const Targets& t, const mesh::Model& m, Stance s) { return OBJ(t, m, *d, s); }},
      {".bbmodel", [&](const Targets& t, const mesh::Model& m, Stance s) { return Blockbench(t, "x", m, *d, s); }},
      {".stl", [&](const Targets& t, const mesh::Model& m, Stance) { return STL(t, m); }},
  };
  for (const auto& [ext, run] : writers) {
    SCOPED_TRACE(ext);
    testsupport::TempDir tmp("vorlie-export");
    auto bytes = [&, &run = run](const std::string& stem, Stance s) {
      auto path = run({tmp.Join(stem), ""}, mesh::Build(*d), s);
      EXPECT_TRUE(path.has_value()) << path.error().What();
      return path ? text(*path) : "";
    };
    const std::string rest = bytes("rest", Stance::AsDesigned);
    ASSERT_TRUE(d->Rig->SetPoseAngle(bone, 45, true));
    const std::string designed = bytes("designed", Stance::AsDesigned);
    const std::string posed = bytes("posed", Stance::Posed);
    ASSERT_TRUE(d->Rig->SetPoseAngle(bone, 0, true));
    // The OBJ names its own material file; nothing else differs.
    auto unnamed = [](std::string t, const std::string& stem) {
      for (size_t at = t.find(stem + "."); at != std::string::npos; at = t.find(stem + ".", at)) t.replace(at, stem.size(), "S");
      return t;
    };
    EXPECT_EQ(unnamed(designed, "designed"), unnamed(rest, "rest"));
    if (std::string(ext) == ".stl") {
      EXPECT_EQ(posed, rest);
    } else {
      EXPECT_NE(unnamed(posed, "posed"), unnamed(rest, "rest"));
    }
  }
}

// A slab a million cells deep all over the largest canvas needs more
// triangles than a binary STL file can count: refused before anything is
// built or written, not written with a count that wrapped around.
TEST(STLExport, DeeperThanTheFormatCanCountIsRefused) {
  auto d = doc::New(256, 256);
  testing::paint(*d, 0, 0, 0, 255, 255, {90, 90, 90, 255});
  d->Layers[0]->Depth = 1 << 20;
  const mesh::Model m = mesh::Build(*d);
  testsupport::TempDir tmp("vorlie-export");
  auto r = STL({tmp.Join("a"), tmp.Join("latest/a")}, m);
  ASSERT_FALSE(r.has_value());
  // 1024 border sides of 2^21 slots and 2 × 65536 caps, two triangles each.
  EXPECT_EQ(r.error().What(), "stl: the solid has 4295229440 triangles, more than a binary STL file can hold");
  EXPECT_TRUE(testsupport::ListDir(tmp.Path()).empty());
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
