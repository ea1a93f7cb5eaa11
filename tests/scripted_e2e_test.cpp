// Scripted save and export without a display: the real program run with no
// DISPLAY at all, its files compared byte for byte with what the same
// start-up steps write with a real window open (in this process, under the
// display the test runs with), and checked by the Khronos glTF validator,
// pngcheck and jq.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

// Every file and folder under dir, relative to it, sorted; none when dir
// is missing.
std::vector<std::string> everythingUnder(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    names.push_back(fs::relative(it->path(), dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

// The files a headless run says it wrote: each "wrote <file>" line (less
// what follows the name in brackets), and every file in the folder of each
// "stable copy in <folder>" line.
std::vector<std::string> saidWritten(const std::string& out) {
  std::vector<std::string> files;
  for (size_t at = 0, nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1) {
    const std::string line = out.substr(at, nl - at);
    if (line.starts_with("wrote ")) {
      files.push_back(line.substr(6, line.find(" (") - 6));
    } else if (line.starts_with("stable copy in ")) {
      const std::string dir = line.substr(15);
      for (const std::string& f : filesUnder(dir)) files.push_back(dir + "/" + f);
    } else {
      ADD_FAILURE() << "a line that names no file: " << line;
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A headless save or export leaves the configuration and the libraries as
// they were, as every scripted run does (no config.json, no palettes seeded,
// a -palette import not kept), and says every file it wrote: exactly the
// files that are new or rewritten in the project folder.
TEST(ScriptedRun, SaveAndExportWriteOnlyWhatTheyPrint) {
  testsupport::TempDir t;
  const std::string made = t.Join("made");
  ASSERT_EQ(runWithoutDisplay(t, "-demo layers -project " + ShellQuote(made) + " -save").status, 0);
  std::ofstream(t.Join("warm.gpl")) << "GIMP Palette\nName: Warm\n255 0 0 red\n0 0 255 blue\n";
  struct Case {
    const char* name;
    const char* flags;  // after -open <project>
    bool saved;         // project.vorle rewritten
  } cases[] = {
      {"save", "-save", true},
      {"export", "-export", false},
      {"both, with a palette", "-palette warm.gpl -save -export", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string p = t.Join(std::string("p-") + c.name);
    fs::create_directories(p);
    fs::copy_file(made + "/project.vorle", p + "/project.vorle");
    fs::last_write_time(p + "/project.vorle", fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto before = fs::last_write_time(p + "/project.vorle");
    const Ran r = runWithoutDisplay(t, "-open " + ShellQuote(p) + " " + c.flags);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(everythingUnder(t.Join("xdg")), std::vector<std::string>{})
        << "nothing in the configuration, data or cache folders";

    std::vector<std::string> changed;
    for (const std::string& f : filesUnder(p))
      if (f != "project.vorle" || fs::last_write_time(p + "/" + f) != before) changed.push_back(p + "/" + f);
    const std::vector<std::string> said = saidWritten(r.out);
    EXPECT_EQ(said, changed) << r.out;
    EXPECT_EQ(std::find(said.begin(), said.end(), p + "/project.vorle") != said.end(), c.saved);
    for (const std::string& f : said) EXPECT_TRUE(fs::is_regular_file(f)) << f;
  }
}

// Opening a project sweeps its exports folder of what killed recordings
// left: a frames folder whose lock no process holds goes, with a stale
// temporary file; the frames of a recording still running (its lock held
// by a live process, flock(1) here) stay.
TEST(ScriptedRun, OpeningAProjectSweepsKilledRecordingsFrames) {
  SKIP_WITHOUT_TOOLS("flock");
  testsupport::TempDir t;
  const std::string p = t.Join("p");
  ASSERT_EQ(runWithoutDisplay(t, "-demo layers -project " + ShellQuote(p) + " -save").status, 0);
  const std::string killed = p + "/exports/2026-01-02_030405_untitled.frames",
                    running = p + "/exports/2026-01-02_030500_untitled.frames",
                    stale = p + "/exports/latest/.untitled.gif.tmp-0badf00d";
  for (const std::string& dir : {killed, running}) {
    fs::create_directories(dir);
    for (const char* f : {".writing", "00000.png", "00001.png"}) std::ofstream(dir + "/" + f) << "x";
  }
  fs::create_directories(p + "/exports/latest");
  std::ofstream(stale) << "half a gif";
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  const std::string ready = t.Join("held");
  Background holder("(flock " + ShellQuote(running + "/.writing") + " sh -c 'touch " + ShellQuote(ready) +
                    "; exec sleep 300' >/dev/null 2>&1 & echo $!)");
  ASSERT_TRUE(testsupport::WaitUntil([&] { return fs::exists(ready); })) << "flock never took the lock";

  const Ran r = runWithoutDisplay(t, "-open " + ShellQuote(p) + " -save");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_EQ(testsupport::ListDir(running), (std::vector<std::string>{".writing", "00000.png", "00001.png"}));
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
