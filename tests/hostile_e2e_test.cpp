// Files that would harm a careless reader, from outside: for every file the
// program reads at start or when asked to on the command line, a pipe
// nobody writes, a link to /dev/zero, a folder and a file past its reader's
// limit each give a message or are passed over, never a hang, and nothing
// is written in their place; and a recording killed part-way leaves a frames
// folder that the next recording removes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;
using testsupport::ShellQuote;

// The program under a bound: a hang is killed and fails the test with
// status 137 instead of hanging the suite.
Ran bounded(const std::string& dir, const std::string& args) {
  const std::string errFile = dir + "/stderr.txt";
  const std::string cmd = "cd " + ShellQuote(dir) + " && env XDG_CONFIG_HOME=" + ShellQuote(dir + "/c") +
                          " XDG_CACHE_HOME=" + ShellQuote(dir + "/k") + " XDG_DATA_HOME=" + ShellQuote(dir + "/d") +
                          " timeout -s KILL 120 " + ShellQuote(kBin) + " " + args + " 2>" + ShellQuote(errFile);
  Ran r;
  r.status = testsupport::Run(cmd, &r.out);
  r.err = readFile(errFile);
  return r;
}

// Makes path the hostile file of the kind (a pipe, a link to /dev/zero, a
// folder, or a sparse file of big bytes).
void makeHostile(const std::string& path, const std::string& kind, long long big) {
  fs::create_directories(fs::path(path).parent_path());
  if (kind == "pipe") {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
  } else if (kind == "zero") {
    ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0) << path;
  } else if (kind == "folder") {
    fs::create_directories(path);
  } else {
    std::ofstream(path).close();
    fs::resize_file(path, uintmax_t(big));
  }
}

// What is in a folder tree: each path with its kind, to see that nothing
// was written, replaced or removed.
std::vector<std::string> tree(const std::string& root) {
  std::vector<std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::file_status s = it->symlink_status();
    out.push_back(fs::relative(it->path(), root).string() + " " + std::to_string(int(s.type())));
    if (fs::is_symlink(s)) it.disable_recursion_pending();
  }
  std::sort(out.begin(), out.end());
  return out;
}

const char* const kKinds[] = {"pipe", "zero", "folder", "big"};

TEST(Hostile, EveryFileReadAtStartIsTakenInStride) {
  for (const std::string kind : kKinds) {
    SCOPED_TRACE(kind);
    testsupport::TempDir t;
    const std::string c = t.Path() + "/c/vorlie", in = t.Path() + "/in";
    // Each reader's file, at a size past its limit for "big".
    const std::pair<std::string, long long> files[] = {
        {c + "/config.json", (8ll << 20) + 1},       {t.Path() + "/k/vorlie/thumbs/index.json", (4ll << 20) + 1},
        {c + "/palettes/warm.json", (4ll << 20) + 1}, {c + "/media/sky.png", (16ll << 20) + 1},
        {c + "/layouts/mine.json", (4ll << 20) + 1},  {c + "/themes/dusk.json", (1ll << 20) + 1},
        {in + "/warm.gpl", (4ll << 20) + 1},          {in + "/photo.png", (256ll << 20) + 1},
    };
    for (const auto& [path, big] : files) makeHostile(path, kind, big);
    // Each file as it was; the libraries may seed their folders around them.
    auto state = [&] {
      std::vector<std::string> out;
      for (const auto& [path, big] : files) {
        out.push_back(path + " " + std::to_string(int(fs::symlink_status(path).type())));
        if (fs::is_directory(fs::symlink_status(path))) out.back() += " " + std::to_string(tree(path).size());
      }
      return out;
    };
    const std::vector<std::string> before = state();
    const std::string png = t.Path() + "/shot.png";
    const Ran r = bounded(t.Path(), "-no-launcher -width 1280 -height 800 -palette " + ShellQuote(in + "/warm.gpl") +
                                        " -edit-image " + ShellQuote(in + "/photo.png") + " -frames 5 -screenshot " +
                                        ShellQuote(png));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(png));
    keep("hostile_start_" + kind + ".png", png);
    EXPECT_EQ(state(), before) << "nothing was written in their place, replaced or removed";
  }
}

TEST(Hostile, AProjectFileThatIsNotPlainIsRefusedWithItsReason) {
  for (const std::string kind : kKinds) {
    SCOPED_TRACE(kind);
    testsupport::TempDir t;
    const std::string p = t.Path() + "/p";
    makeHostile(p + "/project.vorle", kind, (512ll << 20) + 1);
    const std::vector<std::string> before = tree(p);
    // -save: a headless run that would write the project if it opened.
    const Ran r = bounded(t.Path(), "-open " + ShellQuote(p) + " -save");
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string why = kind == "big" ? " is too large to read (536870913 bytes, at most 512 MiB)"
                                          : " is not a regular file";
    EXPECT_EQ(r.err, "open failed: " + p + "/project.vorle" + why + "\n");
    fs::remove(t.Path() + "/stderr.txt");
    EXPECT_EQ(tree(p), before);
  }
}

// A recording killed while it keeps its frames leaves their folder; the
// next recording in the same project removes it.
TEST(Hostile, AKilledRecordingsFramesGoWithTheNextRecording) {
  testsupport::TempDir t;
  const std::string p = t.Path() + "/p", ex = p + "/exports";
  ASSERT_EQ(bounded(t.Path(), "-demo cloud -project " + ShellQuote(p) + " -save").status, 0);
  fs::create_directories(t.Path() + "/c/vorlie");
  std::ofstream(t.Path() + "/c/vorlie/config.json")
      << "{\"revealExports\": false, \"recordSource\": \"model\", \"recordSecs\": 20, \"recordFps\": 10, "
         "\"recordSize\": 128, \"recordShape\": \"square\"}\n";
  const std::string env = "env XDG_CONFIG_HOME=" + ShellQuote(t.Path() + "/c") + " XDG_CACHE_HOME=" +
                          ShellQuote(t.Path() + "/k") + " XDG_DATA_HOME=" + ShellQuote(t.Path() + "/d") + " ";
  // Started in the background, killed once its second frame is on disk
  // (bounded: at most a minute of waiting), and reaped.
  std::string out;
  const int st = testsupport::Run(
      "cd " + ShellQuote(t.Path()) + " && { " + env + ShellQuote(kBin) +
          " -no-launcher -width 1280 -height 800 -project p -record >/dev/null 2>&1 & pid=$!; "
          "trap 'kill -9 $pid 2>/dev/null' EXIT; i=0; "
          "while [ $i -lt 600 ] && ! ls p/exports/*.frames/00001.png >/dev/null 2>&1; do sleep 0.1; i=$((i+1)); done; "
          "kill -9 $pid; wait $pid 2>/dev/null; ls -d p/exports/*.frames; } 2>/dev/null",
      &out);
  ASSERT_EQ(st, 0) << "no frames folder was left to sweep: " << out;
  std::ofstream(t.Path() + "/c/vorlie/config.json")
      << "{\"revealExports\": false, \"recordSource\": \"model\", \"recordSecs\": 1, \"recordFps\": 5, "
         "\"recordSize\": 64, \"recordShape\": \"square\"}\n";
  const Ran r = bounded(t.Path(), "-no-launcher -width 1280 -height 800 -project p -record");
  ASSERT_EQ(r.status, 0) << r.err;
  for (const auto& e : fs::directory_iterator(ex))
    EXPECT_FALSE(e.path().filename().string().ends_with(".frames")) << e.path();
}

}  // namespace
