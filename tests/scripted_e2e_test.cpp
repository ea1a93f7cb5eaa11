// Scripted save and export without a display: the real program run with no
// DISPLAY at all, its files compared byte for byte with what the same
// start-up steps write with a real window open (in this process, under the
// display the test runs with), and checked by the Khronos glTF validator,
// pngcheck and jq.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "e2e.h"
#include "export/glb/testing_test.h"
#include "main/flags.h"
#include "main/startup.h"
#include "rl/headless.h"
#include "rl/rl.h"
#include "testsupport.h"
#include "ui/font.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;
using testsupport::ShellQuote;

// The program with no display to open a window on, in fresh XDG folders
// under t/xdg.
Ran runWithoutDisplay(const testsupport::TempDir& t, const std::string& args) {
  const std::string xdg = t.Join("xdg"), errFile = t.Join("stderr.txt");
  const std::string cmd = "cd " + ShellQuote(t.Path()) + " && env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME=" +
                          ShellQuote(xdg + "/c") + " XDG_CACHE_HOME=" + ShellQuote(xdg + "/k") +
                          " XDG_DATA_HOME=" + ShellQuote(xdg + "/d") + " " + ShellQuote(kBin) + " " + args + " 2>" +
                          ShellQuote(errFile);
  Ran r;
  r.status = testsupport::Run(cmd, &r.out);
  std::ifstream in(errFile);
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  return r;
}

// main's steps for a scripted run, with a real window open: what every save
// and export did before they learned to run without one.
startup::Stop windowedRun(const std::vector<std::string_view>& args) {
  startup::Parsed p = startup::Parse(args);
  EXPECT_LT(p.status, 0) << p.err;
  std::unique_ptr<app::App> a = app::App::New("", startup::Scripted(p.flags));
  return startup::Apply(*a, p.flags);
}

// Every file under dir, relative to it, sorted.
std::vector<std::string> filesUnder(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) names.push_back(fs::relative(e.path(), dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ScriptedRun, SaveAndExportWithoutADisplayWriteWhatAWindowedRunWrites) {
  testsupport::TempDir t;
  const std::string headless = t.Join("headless"), windowed = t.Join("windowed");

  const Ran save = runWithoutDisplay(t, "-demo layers -project " + ShellQuote(headless) + " -save");
  ASSERT_EQ(save.status, 0) << save.err;
  EXPECT_EQ(save.out, "wrote " + headless + "/project.vorle\n");
  EXPECT_EQ(save.err, "");
  EXPECT_FALSE(fs::exists(t.Join("xdg/c/vorlie/config.json"))) << "a scripted run writes no configuration";
  const Ran exp = runWithoutDisplay(t, "-open " + ShellQuote(headless) + " -export");
  ASSERT_EQ(exp.status, 0) << exp.err;
  EXPECT_TRUE(exp.out.starts_with("wrote " + headless + "/exports/")) << exp.out;
  EXPECT_TRUE(exp.out.ends_with("\nstable copy in " + headless + "/exports/latest\n")) << exp.out;

  const std::string latest = headless + "/exports/latest/untitled";
  EXPECT_EQ(testsupport::Run({"pngcheck", "-q", latest + ".png"}), 0);
  EXPECT_EQ(sh("jq '.meshes | length' " + ShellQuote(latest + ".meshes.json")), "2");
  if (exporter::testing::haveValidator()) {
    const exporter::testing::validation v = exporter::testing::validate(latest + ".glb");
    EXPECT_TRUE(v.ran);
    EXPECT_EQ(v.errors, 0) << v.report;
  }

  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display for the windowed run (the test set-up runs this under Xvfb)";
  testsupport::ScopedEnv env;
  fs::create_directories(t.Join("win/k"));
  env.Set("XDG_CONFIG_HOME", t.Join("win/c"));
  env.Set("XDG_CACHE_HOME", t.Join("win/k"));
  env.Set("XDG_DATA_HOME", t.Join("win/d"));
  rl::SetTraceLogLevel(rl::LOG_WARNING);
  rl::SetConfigFlags(0x2064);
  rl::InitWindow(1280, 800, "Vorlie");
  ASSERT_TRUE(rl::IsWindowReady());
  ASSERT_FALSE(rl::IsHeadless());
  const startup::Stop s = windowedRun({"-demo", "layers", "-project", windowed, "-save"});
  EXPECT_EQ(s.status, 0) << s.message;
  const startup::Stop e = windowedRun({"-open", windowed, "-export"});
  EXPECT_EQ(e.status, 0) << e.message;
  ui::UnloadFonts();
  rl::CloseWindow();

  // The archive names carry the minute of the export; the stable copies and
  // the project file do not.
  const std::vector<std::string> want{"exports/latest/untitled.glb", "exports/latest/untitled.meshes.json",
                                      "exports/latest/untitled.png", "project.vorle"};
  std::vector<std::string> got;
  for (const std::string& f : filesUnder(headless))
    if (!f.starts_with("exports/2")) got.push_back(f);
  ASSERT_EQ(got, want);
  for (const std::string& f : want)
    EXPECT_EQ(testsupport::Run({"cmp", headless + "/" + f, windowed + "/" + f}), 0) << f;
}

// Without a display a scripted run fails exactly as it does with one; every
// run that would draw still needs the window.
TEST(ScriptedRun, FailuresWithoutADisplayKeepTheirMessagesAndStatus) {
  testsupport::TempDir t;
  const std::string empty = t.Join("empty");
  ASSERT_EQ(runWithoutDisplay(t, "-project " + ShellQuote(empty) + " -save").status, 0);
  struct Case {
    const char* name;
    std::string args;
    int status;
    std::string err;
  } cases[] = {
      {"empty layers", "-open " + ShellQuote(empty) + " -export", 1,
       "export failed: nothing to export: the canvas is empty\n"},
      {"no project", "-save", 1, "-save and -export need -project <folder> or -open <project>\n"},
      {"unknown theme first", "-theme nope -project " + ShellQuote(empty) + " -save", 2, "no theme called \"nope\""},
      {"a drawing run", "-demo cloud -frames 1", 1, "cannot open the window: no display"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ran r = runWithoutDisplay(t, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(filesUnder(empty), std::vector<std::string>{"project.vorle"}) << "a failed export writes nothing";
}

}  // namespace
