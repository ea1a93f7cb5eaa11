// Every model format of the export fixtures, asked for as a person asks for
// it (the Export pane's buttons, the model key) and by the headless export:
// each file written is held to the SHA-256 of the bytes it is known to
// have, each archive copy to its latest copy (the stamp aside), and the
// status line, the last-export line and the headless report to their words.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "base/file.h"
#include "base/hash.h"
#include "export/fixture_test.h"
#include "export/formats.h"
#include "gpu/mesh.h"
#include "gpu/registry.h"
#include "i18n/i18n.h"
#include "movie/encoder.h"
#include "panedriver.h"
#include "testsupport.h"
#include "views/export/exportpane.h"

namespace app {
namespace {

// The one area every DrawPane call gives the pane, with its corner at the origin.
constexpr rl::Rectangle kPane{0, 0, 460, 2400};

// The Export pane drawn headless beside a scripted application that carries
// out what a click on it asks for.
class ExportBytes : public testsupport::PaneDriver<views::ExportAction> {
 protected:
  // Config, data and cache folders are moved into the temporary folder, so nothing the app writes
  // there lands outside it. PATH names a folder with no programs, so lookups along it, such as the
  // reveal check in canReveal, find nothing.
  void SetUp() override {
    PaneDriver::SetUp();
    env.Set("XDG_CONFIG_HOME", dir.Path() + "/cfg");
    env.Set("XDG_DATA_HOME", dir.Path() + "/data");
    env.Set("XDG_CACHE_HOME", dir.Path() + "/cache");
    env.Set("PATH", dir.Path() + "/no-programs");
    // The store is emptied before the App is made, so the first App does not start with anything
    // an earlier test left in it.
    gpu::ClearStoreForTesting();
    App::SetFontDirsForTesting(std::vector<std::string>{});
    // The App is built last, after the environment and the hooks above are in place.
    a = App::New("en", true);
  }
  // The App is released first. Then the global hooks SetUp changed are put back: the font folders
  // go back to their default (nullopt), the store is emptied, each of the three styles has its
  // source reset, and the language is set back to English.
  void TearDown() override {
    a.reset();
    movie::AwaitWarm();
    App::SetFontDirsForTesting(std::nullopt);
    gpu::ClearStoreForTesting();
    for (auto s : {gpu::ModelStyle::Marshmallow, gpu::ModelStyle::GoldenPellam, gpu::ModelStyle::Lampula})
      gpu::SetStyleSourceForTesting(s, "");
    PaneDriver::TearDown();
    i18n::Set("en");
  }
  // The pane is drawn from the app's current document and last-export line. It uses the test's
  // model, whose Dir is set before each export.
  views::ExportAction DrawPane() override { return pane.Draw(ctx, "exp", kPane, a->Doc(), a->LastExport(), model); }

  testsupport::TempDir dir;
  testsupport::ScopedEnv env;
  std::unique_ptr<App> a;
  views::Export pane;
  // Only Dir is set by the test, to each round's project folder; every other field keeps its
  // default.
  views::ExportModel model;
};

// The drawings, each with the settings it is exported under.
struct fixture {
  // Opens each block of kWant and each scoped trace.
  const char* name;
  // Called once per ask, so each export starts from a fresh document that adoptDocument takes
  // over.
  std::unique_ptr<doc::Document> (*make)();
  // Written into the config before each export. Only the posed rig sets both.
  bool posed = false, unlit = false;
};

// The rig with its first bone turned 30 degrees. In kWant its GLB and OBJ bytes differ from the
// rest-pose rig's, while its STL bytes and atlas stay the same.
std::unique_ptr<doc::Document> posedRig() {
  auto d = exporter::testing::rigged();
  d->Rig->Bones[0].Pose.Angle = 30;
  return d;
}
// Two layers with layer 1 soloed. In kWant every model file hashes the same as the unsoloed
// fixture's, and only the headless PNG differs.
std::unique_ptr<doc::Document> soloed() {
  auto d = exporter::testing::twoLayers();
  d->SetSolo(1);
  return d;
}

// What one export left: each file under exports/latest/ with its SHA-256,
// after a check that the archive copy beside it holds the same bytes once
// its stamp is taken out of its name and its text; the stamp found, so
// that the lines naming the archive files can leave it out too.
std::string filesOf(const std::string& exports, std::string& stamp) {
  // One "name hash" line per archive file, in the order ListDir gives them.
  std::vector<std::string> lines;
  for (const std::string& n : testsupport::ListDir(exports)) {
    // The stable copies are reached through each archive name, not listed directly.
    if (n == "latest") continue;
    // "2025-03-07_091502_" and the slug.
    if (n.size() < 18 || n[4] != '-' || n[10] != '_' || n[17] != '_') {
      // The failure is not fatal, so the rest of the folder is still checked. The skipped file
      // adds no line, so the count check below fails too.
      ADD_FAILURE() << "an archive file without its stamp: " << n;
      continue;
    }
    // Every archive file overwrites it. plain can only take the stamp out of the lines cleanly
    // when every file of one export carries the same stamp.
    stamp = n.substr(0, 18);
    // The stamp is cut off the archive name to find the latest copy, e.g. "<stamp>fixture.glb"
    // gives latest/fixture.glb.
    const std::string latest = exports + "/latest/" + n.substr(18);
    // A missing file becomes placeholder text instead of stopping the test, so the mismatch shows
    // up in the comparison and the hash.
    const std::string archived = base::ReadFileText(exports + "/" + n).value_or("<unreadable>");
    const std::string bytes = base::ReadFileText(latest).value_or("<no latest copy>");
    std::string unstamped;
    // Every occurrence of the stamp is dropped. For "a<stamp>b": next=1, so "a" is appended and at
    // becomes 19; the next search finds nothing, so "b" is appended, giving "ab".
    for (size_t at = 0;;) {
      const size_t next = archived.find(stamp, at);
      // On the last pass, npos as the count appends the whole rest of the text.
      unstamped.append(archived, at, next == std::string::npos ? std::string::npos : next - at);
      if (next == std::string::npos) break;
      at = next + stamp.size();
    }
    EXPECT_TRUE(unstamped == bytes) << n << ": the archive copy differs from the latest one";
    // Only the latest copy is hashed, so the stamp never reaches kWant. The lowercase hex matches
    // the lines there.
    lines.push_back(n.substr(18) + " " + base::HexLower(base::Sha256(bytes)));
  }
  // Catches stray files in latest/ and archive files whose latest copy is missing.
  EXPECT_EQ(testsupport::ListDir(exports + "/latest").size(), lines.size()) << "one latest copy per archive file";
  std::string out;
  // Each line is indented two spaces, as in kWant.
  for (const std::string& l : lines) out += "  " + l + "\n";
  return out;
}

// Lines as the test keeps them: the project's folder as P, no stamp, the
// line breaks between them as " / ".
std::string plain(std::string s, const std::string& project, const std::string& stamp) {
  // Only one trailing newline is cut, so the last line does not end in " / ".
  if (s.ends_with('\n')) s.pop_back();
  // The project folder becomes P first, then the stamp is removed, then the line breaks are
  // joined. The result is e.g. "wrote P/exports/fixture.glb / stable copy in P/exports/latest".
  for (const auto& [from, to] : {std::pair{project, std::string("P")}, std::pair{stamp, std::string()},
                                 std::pair{std::string("\n"), std::string(" / ")}}) {
    // An empty pattern, as when no archive file set the stamp, would match at every position and,
    // with an empty replacement, never move forward.
    if (from.empty()) continue;
    // The search resumes after the inserted text, so a replacement is never searched again.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
      s.replace(at, from.size(), to);
  }
  return s;
}

// Each fixture's files as every export writes them, the lines said with
// them: each file's latest copy and its SHA-256, then the status and
// last-export lines (the headless export: what it prints).
constexpr std::string_view kWant = R"want(two layers | Export 3D model (GLB)
  fixture.glb 8c23c4a132e23ffda149d69b2de5afd2e8427f4c224ae709c03cb1fe1c20477b
  fixture.meshes.json aae609c349df8843f5c6c576a03287ae0fa927fcb829266053fbfdaf68898268
  status: wrote P/exports/fixture.glb — 3 meshes, 44 tris (+ fixture.meshes.json)
  last: wrote fixture.glb (3 meshes, 44 tris)
two layers | Export for Blockbench (BBMODEL)
  fixture.bbmodel 8bf50a83e6b0914d3259a58065b1536356a1e61ab015b2d723304d67890c92a1
  status: wrote P/exports/fixture.bbmodel
  last: wrote fixture.bbmodel
two layers | Export 3D model (OBJ)
  fixture.atlas.png 323d6623f813305bd878bd76f0c8155864d198eecb9d7ffd46a13d28d40b31b2
  fixture.mtl 11beb5ea285cf5882e135c41d100b5ac8f3f6a6d8aa21439d2da018af56e50b1
  fixture.obj 67cb3488d02b5fb0120250d7b3852fcdec715bba0ad09ff22007dc663c6f0d2e
  status: wrote P/exports/fixture.obj
  last: wrote fixture.obj
two layers | Export for printing (STL)
  fixture.stl 3df8b6bee4b7c3174f36ac5fae8f7621d500dcb1b3dc547e0d929a530b9dc3fe
  status: wrote P/exports/fixture.stl
  last: wrote fixture.stl
two layers | the headless export
  fixture.glb 8c23c4a132e23ffda149d69b2de5afd2e8427f4c224ae709c03cb1fe1c20477b
  fixture.meshes.json aae609c349df8843f5c6c576a03287ae0fa927fcb829266053fbfdaf68898268
  fixture.png 028309ba43fae8fb45611b3050543fd0779cb722c9694c8ed07b4f8809a7184b
  out: wrote P/exports/fixture.glb (3 meshes, 44 tris) / wrote P/exports/fixture.meshes.json / wrote P/exports/fixture.png / stable copy in P/exports/latest
rigged | Export 3D model (GLB)
  puppet.glb cee7422890db0ca97a8ff3c2d939632640a847c0182df61ac8c6ad270cffe3f8
  puppet.meshes.json d455bdece8f2790bfa1cb9858626653d585b379059764ee5ee5d9f310fd9a8e2
  status: wrote P/exports/puppet.glb — 3 meshes, 36 tris (+ puppet.meshes.json) — 3 joints, 2 animations
  last: wrote puppet.glb (3 meshes, 36 tris) — 3 joints, 2 animations
rigged | Export for Blockbench (BBMODEL)
  puppet.bbmodel c39339fa6d73b35a42b9c3acda511050903857d3a3859127c3a7aed9c2b26f30
  status: wrote P/exports/puppet.bbmodel
  last: wrote puppet.bbmodel
rigged | Export 3D model (OBJ)
  puppet.atlas.png 15e76a4c68467d38d82b8bad61c3a5649c23f48b33586d942c4f6a14e6df81f0
  puppet.mtl 5dc3bdb19f6c6518207f21239f42adf8d08a48cbf8ecd7c7dfc4fb16b6f9e6a2
  puppet.obj e2d7be35352174d8dc3905a849ea58adea916e69538e0109b45c9f83b08e5494
  status: wrote P/exports/puppet.obj
  last: wrote puppet.obj
rigged | Export for printing (STL)
  puppet.stl fbcc6d3093f6cd0f37e10bad9d4a8b8b9e6ba48d144f75f82a5d5ce313914d89
  status: wrote P/exports/puppet.stl
  last: wrote puppet.stl
rigged | the headless export
  puppet.glb cee7422890db0ca97a8ff3c2d939632640a847c0182df61ac8c6ad270cffe3f8
  puppet.meshes.json d455bdece8f2790bfa1cb9858626653d585b379059764ee5ee5d9f310fd9a8e2
  puppet.png 47b42e410189cf48deb84a02e883249bd7b51083aec1079f51afad27e80b161a
  out: wrote P/exports/puppet.glb (3 meshes, 36 tris) / wrote P/exports/puppet.meshes.json / wrote P/exports/puppet.png / stable copy in P/exports/latest
rigged, posed and unlit | Export 3D model (GLB)
  puppet.glb fd5c90c057e90a051d97d7f5e6707ed4e2aec32bcc0b8e38bd047656e5deb1ca
  puppet.meshes.json 90227954ed46b569012d610a1986cd2c708d6f8d2a0f6ce45405335de0dbfbd4
  status: wrote P/exports/puppet.glb — 3 meshes, 36 tris (+ puppet.meshes.json)
  last: wrote puppet.glb (3 meshes, 36 tris)
rigged, posed and unlit | Export for Blockbench (BBMODEL)
  puppet.bbmodel e3da9c231c50232a8f2f604f3a1a915e2bf8b41082e6f6fcf709dfaf16e38df6
  status: wrote P/exports/puppet.bbmodel
  last: wrote puppet.bbmodel
rigged, posed and unlit | Export 3D model (OBJ)
  puppet.atlas.png 15e76a4c68467d38d82b8bad61c3a5649c23f48b33586d942c4f6a14e6df81f0
  puppet.mtl 5dc3bdb19f6c6518207f21239f42adf8d08a48cbf8ecd7c7dfc4fb16b6f9e6a2
  puppet.obj decc03a9742311ebf172a3313c4bb0122fc0892794c1d343b2c9d2cd8d2872ac
  status: wrote P/exports/puppet.obj
  last: wrote puppet.obj
rigged, posed and unlit | Export for printing (STL)
  puppet.stl fbcc6d3093f6cd0f37e10bad9d4a8b8b9e6ba48d144f75f82a5d5ce313914d89
  status: wrote P/exports/puppet.stl
  last: wrote puppet.stl
rigged, posed and unlit | the headless export
  puppet.glb fd5c90c057e90a051d97d7f5e6707ed4e2aec32bcc0b8e38bd047656e5deb1ca
  puppet.meshes.json 90227954ed46b569012d610a1986cd2c708d6f8d2a0f6ce45405335de0dbfbd4
  puppet.png 47b42e410189cf48deb84a02e883249bd7b51083aec1079f51afad27e80b161a
  out: wrote P/exports/puppet.glb (3 meshes, 36 tris) / wrote P/exports/puppet.meshes.json / wrote P/exports/puppet.png / stable copy in P/exports/latest
a layer soloed | Export 3D model (GLB)
  fixture.glb 8c23c4a132e23ffda149d69b2de5afd2e8427f4c224ae709c03cb1fe1c20477b
  fixture.meshes.json aae609c349df8843f5c6c576a03287ae0fa927fcb829266053fbfdaf68898268
  status: wrote P/exports/fixture.glb — 3 meshes, 44 tris (+ fixture.meshes.json)
  last: wrote fixture.glb (3 meshes, 44 tris)
a layer soloed | Export for Blockbench (BBMODEL)
  fixture.bbmodel 8bf50a83e6b0914d3259a58065b1536356a1e61ab015b2d723304d67890c92a1
  status: wrote P/exports/fixture.bbmodel
  last: wrote fixture.bbmodel
a layer soloed | Export 3D model (OBJ)
  fixture.atlas.png 323d6623f813305bd878bd76f0c8155864d198eecb9d7ffd46a13d28d40b31b2
  fixture.mtl 11beb5ea285cf5882e135c41d100b5ac8f3f6a6d8aa21439d2da018af56e50b1
  fixture.obj 67cb3488d02b5fb0120250d7b3852fcdec715bba0ad09ff22007dc663c6f0d2e
  status: wrote P/exports/fixture.obj
  last: wrote fixture.obj
a layer soloed | Export for printing (STL)
  fixture.stl 3df8b6bee4b7c3174f36ac5fae8f7621d500dcb1b3dc547e0d929a530b9dc3fe
  status: wrote P/exports/fixture.stl
  last: wrote fixture.stl
a layer soloed | the headless export
  fixture.glb 8c23c4a132e23ffda149d69b2de5afd2e8427f4c224ae709c03cb1fe1c20477b
  fixture.meshes.json aae609c349df8843f5c6c576a03287ae0fa927fcb829266053fbfdaf68898268
  fixture.png 64a4242fa66c1a5757766cc266cf207bf13582446ef8046a246eee94ffa1f1fe
  out: wrote P/exports/fixture.glb (3 meshes, 44 tris) / wrote P/exports/fixture.meshes.json / wrote P/exports/fixture.png / stable copy in P/exports/latest
over the vertex limit | Export 3D model (GLB)
  untitled.glb bddf3fae4164c8ec8cace71963d8a478243ce5d5d374910aaf1489f8350981e8
  untitled.meshes.json dc637c580f8b7b165fbf8b7270a6665eb526022b02eb5b095490cb772c3a5f3d
  status: WARNING: island "part_1" has 114848 vertices, over raylib's 65536-vertex limit — raylib will truncate it; split the shape or reduce its detail
  last: WARNING: island "part_1" has 114848 vertices, over raylib's 65536-vertex limit — raylib will truncate it; split the shape or reduce its detail
over the vertex limit | Export for Blockbench (BBMODEL)
  untitled.bbmodel ed0911fe24c743cda71b59d1775976a3f52fdb8d78e25b2347df4d89f31d1b87
  status: wrote P/exports/untitled.bbmodel
  last: wrote untitled.bbmodel
over the vertex limit | Export 3D model (OBJ)
  untitled.atlas.png 5cc1da61b38dcaa2543f39945fa9623f8ba9469da8c509d53430411cf14ce430
  untitled.mtl fcaa9e8fa8f0ddcdee80e2ae3e22862c1a4d81870fff2991bdfbb2ae0e29b281
  untitled.obj 950058446de67a377b8d59673afd6c22396563055aa8f8bc56c5ba1fcbd797d8
  status: wrote P/exports/untitled.obj
  last: wrote untitled.obj
over the vertex limit | Export for printing (STL)
  untitled.stl e9b11e274daf8213ad87c934ef99701adc14c0c5ef45ea2c6ea5f332f1180411
  status: wrote P/exports/untitled.stl
  last: wrote untitled.stl
over the vertex limit | the headless export
  untitled.glb bddf3fae4164c8ec8cace71963d8a478243ce5d5d374910aaf1489f8350981e8
  untitled.meshes.json dc637c580f8b7b165fbf8b7270a6665eb526022b02eb5b095490cb772c3a5f3d
  untitled.png 23dcddb954b5dcd84548eb6f4d8f424af2a9c4110d61e39f285bfae2868c3b30
  out: wrote P/exports/untitled.glb (1 meshes, 57424 tris) / wrote P/exports/untitled.meshes.json / wrote P/exports/untitled.png / stable copy in P/exports/latest
  warnings: warning: island "part_1" has 114848 vertices, over raylib's 65536-vertex limit — raylib will truncate it; split the shape or reduce its detail
)want";

// Not a button: it calls exportGLB, and its block is checked against the GLB button's instead of
// kWant.
constexpr std::string_view kModelKey = "the model key";
// Calls ExportOnce, whose printed lines and warnings take the place of the status lines.
constexpr std::string_view kHeadless = "the headless export";

// Each fixture is exported once per ask into its own project folder, and the whole record is
// compared with kWant in one go.
TEST_F(ExportBytes, EachFormatOfEachFixtureWritesItsKnownBytes) {
  // Five drawings; only the posed rig turns on the posed and unlit switches.
  const fixture fixtures[] = {
      {"two layers", exporter::testing::twoLayers},
      {"rigged", exporter::testing::rigged},
      {"rigged, posed and unlit", posedRig, true, true},
      {"a layer soloed", soloed},
      {"over the vertex limit", exporter::testing::manyVertices},
  };
  // The four labels are the pane's button texts, passed to Click. The GLB button must come before
  // kModelKey, because the key's result is compared with the result byButton keeps from it.
  const std::string_view asks[] = {"Export 3D model (GLB)", "Export for Blockbench (BBMODEL)",
                                   "Export 3D model (OBJ)", "Export for printing (STL)", kModelKey, kHeadless};
  // A format row whose label is missing here, or listed twice, fails the test until it is given
  // its expected bytes.
  for (const exporter::formatRow& f : exporter::kFormatRows)
    EXPECT_EQ(std::ranges::count(asks, f.Label), 1) << "each model format is held to its bytes: " << f.Label;
  // All blocks in kWant's order; the model-key blocks are left out.
  std::string got;
  // Counts every round across fixtures, giving project folders p1 to p30 (5 fixtures × 6 asks).
  int n = 0;
  for (const fixture& f : fixtures) {
    std::string byButton;  // the GLB button's files and lines, which the key repeats
    for (std::string_view ask : asks) {
      SCOPED_TRACE(std::string(f.name) + ": " + std::string(ask));
      // A fresh folder per ask, so exports/ holds only this export's files and filesOf does not
      // see earlier archives.
      const std::string project = dir.Join("p" + std::to_string(++n));
      // Stops the test: without a project the export has nowhere to write.
      ASSERT_TRUE(a->UseProject(project).has_value());
      a->adoptDocument(f.make());
      // The switches are set after the document is adopted and before the export reads them.
      a->Config().SetExportPosed(f.posed);
      a->Config().SetExportUnlit(f.unlit);
      // Only the button asks draw the pane, and they read this folder.
      model.Dir = project;
      // Filled only by the headless export.
      std::string out, warnings;
      if (ask == kHeadless) {
        ASSERT_TRUE(a->ExportOnce(out, warnings).has_value());
      } else if (ask == kModelKey) {
        a->exportGLB();
      } else {
        // Click yields the action the pane returns for that button, handled as a real click would
        // be.
        a->applyExport(Click(ask));
      }
      std::string stamp;
      std::string files = filesOf(project + "/exports", stamp);
      std::string said;
      if (ask == kHeadless) {
        // Warnings appear only when there are any. In kWant only the vertex-limit fixture has
        // them.
        said = "  out: " + plain(out, project, stamp) + "\n";
        if (!warnings.empty()) said += "  warnings: " + plain(warnings, project, stamp) + "\n";
      } else {
        // Both lines go through plain. Over the vertex limit, the GLB's status and last lines hold
        // the warning instead of "wrote".
        said = "  status: " + plain(a->Status(), project, stamp) + "\n  last: " +
               plain(a->LastExport(), project, stamp) + "\n";
      }
      // Kept for every fixture, so the key is compared with the same fixture's button result.
      if (ask == asks[0]) byButton = files + said;
      if (ask == kModelKey) {
        // Stamps and project folders differ between the two rounds, but filesOf and plain have
        // taken both out.
        EXPECT_EQ(files + said, byButton) << "the key exports as the button does";
        continue;
      }
      // Each block starts with "fixture | ask" and then the files and lines.
      got += std::string(f.name) + " | " + std::string(ask) + "\n" + files + said;
    }
  }
  // One comparison of the whole text, so a failure shows every changed hash and line together.
  EXPECT_EQ(got, kWant);
}

}  // namespace
}  // namespace app
