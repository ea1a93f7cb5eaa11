// The headless export end to end: the real program run with -project or
// -open and -export on projects written by the project writer, its report
// read back, its files checked by the Khronos glTF validator, pngcheck and
// cmp, and no configuration written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e.h"
#include "export/fixture_test.h"
#include "export/glb/testing_test.h"
#include "project/folder.h"
#include "testsupport.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;
using testsupport::ShellQuote;

// The archive file of one export with this suffix under the project's
// exports folder.
std::string archived(const std::string& project, const std::string& suffix) {
  // Keeps only entries whose first character is '2', which leaves out the "latest" folder, and
  // returns the first one with the suffix that the listing yields.
  for (const std::string& n : testsupport::ListDir(project + "/exports"))
    if (n.ends_with(suffix) && n[0] == '2') return project + "/exports/" + n;
  // A marker that is never a real path, so any comparison built from it fails and shows which
  // suffix had no archive.
  return "<no archive " + suffix + ">";
}

// Writes the document as a project folder at t/name; a failed save is recorded but the folder path
// is still returned, so the run that follows fails on its own.
std::string saved(const testsupport::TempDir& t, const std::string& name, const doc::Document& d) {
  const std::string dir = t.Join(name);
  auto written = project::SaveTo(dir, d);
  EXPECT_TRUE(written.has_value()) << written.error().What();
  return dir;
}

// The four report lines of an export of project p.
std::string report(const std::string& p, int meshes, int tris) {
  // Builds the exact standard output expected of an export: the .glb line with its counts, then
  // the .meshes.json and .png lines, then the stable copy line; archived() must be called after
  // the run, when those files exist.
  return "wrote " + archived(p, ".glb") + " (" + std::to_string(meshes) + " meshes, " + std::to_string(tris) +
         " tris)\nwrote " + archived(p, ".meshes.json") + "\nwrote " + archived(p, ".png") + "\nstable copy in " + p +
         "/exports/latest\n";
}

TEST(ExportRun, WritesTheModelAndTheArtworkUnderBothStems) {
  testsupport::TempDir t;
  const std::string p = saved(t, "p", *exporter::testing::twoLayers());
  // The XDG folders live under t/x, so the check at the end can look for x/c/vorlie/config.json.
  const Ran r = runIn(t.Path(), t.Join("x"), "-project " + ShellQuote(p) + " -export");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "") << "no warning";
  const std::string latest = p + "/exports/latest/fixture";
  EXPECT_EQ(testsupport::ListDir(p + "/exports/latest"),
            (std::vector<std::string>{"fixture.glb", "fixture.meshes.json", "fixture.png"}));
  const std::string meshes = sh("jq '.meshes | length' " + ShellQuote(latest + ".meshes.json"));
  EXPECT_EQ(meshes, "3");
  const std::string glb = archived(p, ".glb");
  EXPECT_TRUE(r.out.starts_with("wrote " + glb + " (3 meshes, ")) << r.out;
  // " meshes, " is 9 characters, so this points at the first digit of the triangle count: in "(3
  // meshes, 120 tris)" atoi reads 120, and that count is then checked against the whole report.
  const size_t tris = r.out.find(" meshes, ") + 9;
  const int n = std::atoi(r.out.c_str() + tris);
  EXPECT_GT(n, 0);
  EXPECT_EQ(r.out, report(p, 3, n));
  for (const char* suffix : {".glb", ".meshes.json", ".png"}) EXPECT_TRUE(fs::exists(latest + suffix)) << suffix;
  // The archive and the latest copy must match byte for byte; the .meshes.json pair is not
  // compared.
  for (const char* suffix : {".glb", ".png"})
    EXPECT_EQ(testsupport::Run({"cmp", archived(p, suffix), latest + suffix}), 0) << suffix;
  EXPECT_EQ(testsupport::Run({"pngcheck", "-q", latest + ".png"}), 0);
  // Runs the glTF validator only where it is installed, so the test still passes without it.
  if (exporter::testing::haveValidator()) {
    const exporter::testing::validation v = exporter::testing::validate(latest + ".glb");
    EXPECT_EQ(v.errors, 0) << v.report;
  }
  EXPECT_FALSE(fs::exists(t.Join("x/c/vorlie/config.json")));
}

TEST(ExportRun, OpenedProjectsExportAndIslandWarningsGoToStandardError) {
  testsupport::TempDir t;
  const std::string p = saved(t, "big", *exporter::testing::manyVertices());
  const Ran r = runIn(t.Path(), t.Join("x"), "-open " + ShellQuote(p + "/project.vorle") + " -export");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.starts_with("warning: island ")) << r.err;
  EXPECT_NE(r.err.find("-vertex limit"), std::string::npos) << r.err;
  // One newline means exactly one warning line on standard error.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_TRUE(r.out.ends_with("stable copy in " + p + "/exports/latest\n")) << r.out;
}

TEST(ExportRun, SaveComesFirst) {
  testsupport::TempDir t;
  const std::string p = t.Join("new");
  // With -save before -export, the project file's "wrote" line must come before the export's
  // lines.
  const Ran r = runIn(t.Path(), t.Join("x"), "-demo cloud -project " + ShellQuote(p) + " -save -export");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("wrote " + p + "/project.vorle\nwrote " + archived(p, ".glb") + " (")) << r.out;
  EXPECT_TRUE(r.out.ends_with("\nwrote " + archived(p, ".png") + "\nstable copy in " + p + "/exports/latest\n"))
      << r.out;
  EXPECT_EQ(testsupport::Run({"pngcheck", "-q", archived(p, ".png")}), 0);
  EXPECT_FALSE(fs::exists(t.Join("x/c/vorlie/config.json")));
}

// The clip demo leaves its paste floating: the export lands it first, so the
// picture is the one a save (which lands it too) leads to.
TEST(ExportRun, AFloatingPasteLandsBeforeTheExport) {
  testsupport::TempDir t;
  // Each run has its own XDG folders and project, so the export-only run and the save-then-export
  // run cannot share state before their PNGs are compared.
  const Ran bare = runIn(t.Path(), t.Join("x"), "-demo clip -project " + ShellQuote(t.Join("a")) + " -export");
  ASSERT_EQ(bare.status, 0) << bare.err;
  const Ran withSave =
      runIn(t.Path(), t.Join("y"), "-demo clip -project " + ShellQuote(t.Join("b")) + " -save -export");
  ASSERT_EQ(withSave.status, 0) << withSave.err;
  EXPECT_EQ(testsupport::Run({"cmp", archived(t.Join("a"), ".png"), archived(t.Join("b"), ".png")}), 0);
}

TEST(ExportRun, FailuresWriteNothingAndSayWhy) {
  testsupport::TempDir t;
  struct Case {
    const char* name;
    std::string args;
    std::string err;
  } cases[] = {
      {"empty canvas", "-project " + ShellQuote(saved(t, "e", *doc::New(8, 8))) + " -export",
       "export failed: nothing to export: the canvas is empty\n"},
      {"new folder, nothing drawn", "-project " + ShellQuote(t.Join("n")) + " -export",
       "export failed: nothing to export: the canvas is empty\n"},
      {"no project", "-export", "-save and -export need -project <folder> or -open <project>\n"},
      {"a project that does not open", "-open " + ShellQuote(t.Join("missing")) + " -export", "open failed: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name, spaces included, becomes the XDG folder name; runIn quotes it for the shell.
    const Ran r = runIn(t.Path(), t.Join(std::string("x-") + c.name), c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(t.Join(std::string("x-") + c.name + "/c/vorlie/config.json")));
  }
  // Only "e" and "n" are project folders that exist; find prints nothing when neither kind of
  // export file was written.
  for (const char* p : {"e", "n"}) {
    std::string files = sh("find " + ShellQuote(t.Join(p)) + " -name '*.meshes.json' -o -name '*.png'");
    EXPECT_EQ(files, "") << p;
  }
}

}  // namespace
