// A start whose project cannot be opened. On a terminal, and in a scripted
// or headless run, it ends at once: the reason on standard error, status 1,
// no window opened and nothing written (no configuration, no library, no
// cache). Started from the desktop (no terminal to read), it opens the
// launcher with the reason in the status line, in the language of the run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "e2e.h"
#include "i18n/i18n.h"
#include "testsupport.h"

namespace {

using namespace e2e;
using testsupport::ShellQuote;
namespace fs = std::filesystem;

struct refusal {
  const char* name;
  // Makes what the start names in t; answers the words after the flags.
  std::function<std::string(const testsupport::TempDir&)> make;
  const char* says;  // the start of the reason, in English
};

// What a refusal names in t: a folder made there, or a file with text.
std::string folderIn(const testsupport::TempDir& t, const char* name) {
  fs::create_directories(t.Join(name));
  return ShellQuote(t.Join(name));
}
std::string fileIn(const testsupport::TempDir& t, const char* name, const char* text) {
  std::ofstream(t.Join(name)) << text;
  return ShellQuote(t.Join(name));
}

const refusal kRefusals[] = {
    {"missing", [](const auto& t) { return ShellQuote(t.Join("missing")); }, "open failed: "},
    {"plain file", [](const auto& t) { return fileIn(t, "notes.txt", "not a project\n"); }, "open failed: "},
    {"empty folder", [](const auto& t) { return folderIn(t, "empty"); }, "open failed: "},
    {"fifo",
     [](const auto& t) {
       ::mkfifo(t.Join("fifo").c_str(), 0644);
       return ShellQuote(t.Join("fifo"));
     },
     "open failed: "},
    {"damaged project.vorle",
     [](const auto& t) {
       const std::string p = folderIn(t, "p");
       fileIn(t, "p/project.vorle", "{\"version\": 1, \"canvas\": [");
       return p;
     },
     "open failed: "},
    {"two projects", [](const auto& t) { return folderIn(t, "a") + " " + folderIn(t, "b"); }, "two projects given, "},
};

// What a run left in its XDG folders (under t/x).
std::vector<std::string> made(const testsupport::TempDir& t) {
  std::vector<std::string> out;
  if (!fs::exists(t.Join("x"))) return out;
  for (const auto& e : fs::recursive_directory_iterator(t.Join("x"))) out.push_back(e.path().string());
  return out;
}

// The start on a terminal (script gives it one), in a scripted run and in a
// headless one: each ends with the reason and status 1 before it opens a
// window (no display is set: a window tried first would say it could not
// open) or writes anything.
TEST(StartFailures, ATerminalOrScriptedStartEndsBeforeAnythingIsMade) {
  SKIP_WITHOUT_TOOLS("script");
  for (const refusal& r : kRefusals) {
    for (const char* how : {"terminal", "screenshot", "save"}) {
      SCOPED_TRACE(std::string(r.name) + ", " + how);
      testsupport::TempDir t;
      const std::string words = r.make(t);
      const std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY LANG=C.UTF-8 XDG_CONFIG_HOME=" +
                              ShellQuote(t.Join("x/c")) + " XDG_CACHE_HOME=" + ShellQuote(t.Join("x/k")) +
                              " XDG_DATA_HOME=" + ShellQuote(t.Join("x/d")) + " " + ShellQuote(kBin);
      std::string cmd;
      if (std::string_view(how) == "terminal")
        cmd = "script -qefc " + ShellQuote(env + " " + words) + " /dev/null";
      else if (std::string_view(how) == "screenshot")
        cmd = env + " -screenshot " + ShellQuote(t.Join("s.png")) + " " + words + " 2>&1";
      else
        cmd = env + " -save " + words + " 2>&1";
      std::string out;
      const int status = testsupport::Run("cd " + ShellQuote(t.Path()) + " && " + cmd, &out);
      EXPECT_EQ(status, 1) << out;
      EXPECT_NE(out.find(r.says), std::string::npos) << out;
      EXPECT_EQ(out.find("cannot open the window"), std::string::npos) << "the path is checked first: " << out;
      EXPECT_EQ(made(t), std::vector<std::string>{}) << "nothing written";
      EXPECT_FALSE(fs::exists(t.Join("s.png")));
    }
  }
}

// Started from the desktop (standard error is no terminal), a refused path
// opens the launcher, -no-launcher or not, with the reason in the status
// line as an open in the program says it: in each of the five languages.
TEST(StartFailures, ADesktopStartShowsTheReasonInTheLauncher) {
  if (testsupport::NoDisplay()) GTEST_SKIP() << "no display";
  struct desktopCase {
    const char* refused;  // a name of kRefusals
    const char* locale;
    const char* lang;
  } cases[] = {
      {"missing", "C.UTF-8", "en"},          {"plain file", "C.UTF-8", "en"},
      {"damaged project.vorle", "C.UTF-8", "en"}, {"damaged project.vorle", "de_DE.UTF-8", "de"},
      {"missing", "es_ES.UTF-8", "es"},      {"plain file", "pl_PL.UTF-8", "pl"},
      {"damaged project.vorle", "pt_PT.UTF-8", "pt"},
  };
  for (const desktopCase& c : cases) {
    SCOPED_TRACE(std::string(c.refused) + " in " + c.lang);
    const refusal* r = nullptr;
    for (const refusal& k : kRefusals)
      if (std::string_view(k.name) == c.refused) r = &k;
    ASSERT_NE(r, nullptr);
    testsupport::TempDir t;
    const std::string words = r->make(t), dump = t.Join("dump.jsonl");
    i18n::Set(c.lang);
    const std::string says = i18n::Tf("open failed: %s", "");
    i18n::Set("en");
    Background app("cd " + ShellQuote(t.Path()) + " && (env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=" + c.locale +
                   " XDG_CONFIG_HOME=" + ShellQuote(t.Join("x/c")) + " XDG_CACHE_HOME=" +
                   ShellQuote(t.Join("x/k")) + " XDG_DATA_HOME=" + ShellQuote(t.Join("x/d")) +
                   " VORLIE_FRAME_DUMP=" + ShellQuote(dump) + " " + ShellQuote(kBin) +
                   " -no-launcher -width 1280 -height 800 " + words + " >out.txt 2>err.txt </dev/null & echo $!)");
    std::optional<framedump::Frame> seen;
    const auto shown = framedump::WaitFor(
        dump, -1, 60,
        [&](const framedump::Frame& f) { return f.modal == "launcher" && f.status.rfind(says, 0) == 0; }, &seen);
    ASSERT_TRUE(shown.has_value()) << "the last frame's modal " << (seen ? seen->modal : "none") << ", status "
                                   << (seen ? seen->status : "") << "; standard error: " << readFile(t.Join("err.txt"));
    EXPECT_NE(shown->StatusShown().find(says), std::string::npos) << "shown in the status line";
    EXPECT_EQ(readFile(t.Join("err.txt")).rfind(shown->status + "\n", 0), 0u)
        << "the same reason on standard error, for the desktop's log";
  }
}

// A start whose cache folder is on a full file system (a 2 MB tmpfs, filled,
// in a mount namespace of the test's own): the driver's shader cache would
// die touching the index it maps there; the start turns both shader caches
// off, says so once, draws its frames and leaves no file of its own there.
TEST(StartFailures, AFullCacheDiskCrashesNoStart) {
  if (testsupport::NoDisplay()) GTEST_SKIP() << "no display";
  SKIP_WITHOUT_TOOLS("unshare", "mount");
  if (testsupport::Run("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespace here";
  testsupport::TempDir t;
  const std::string script =
      "mkdir -p k && mount -t tmpfs -o size=2m tmpfs k && { dd if=/dev/zero of=k/fill bs=64k 2>/dev/null; true; } && "
      "env XDG_CACHE_HOME=\"$PWD/k\" XDG_CONFIG_HOME=\"$PWD/c\" XDG_DATA_HOME=\"$PWD/d\" LANG=C.UTF-8 " +
      ShellQuote(kBin) + " -no-launcher -demo cloud -frames 5 -screenshot s.png 2>err.txt; echo $? > status; " +
      "find k -type f ! -name fill > left.txt; df -k k | tail -n 1 > df.txt";
  ASSERT_EQ(testsupport::Run("cd " + ShellQuote(t.Path()) + " && unshare -m sh -c " + ShellQuote(script)), 0);
  EXPECT_EQ(readFile(t.Join("status")), "0\n") << readFile(t.Join("err.txt"));
  const std::string err = readFile(t.Join("err.txt"));
  EXPECT_NE(err.find("shader caches are off for this run"), std::string::npos) << err;
  EXPECT_EQ(err.find("shader caches are off"), err.rfind("shader caches are off")) << "said once: " << err;
  EXPECT_TRUE(fs::exists(t.Join("s.png")));
  EXPECT_EQ(readFile(t.Join("left.txt")), "") << "our own writes fail quietly and leave nothing";
}

// A headless run has no status line: a palette it cannot read fails it
// (status 1, the reason on standard error, nothing saved), and what it
// prints is in the run's language.
TEST(HeadlessRuns, ABadPaletteFailsAndEveryLineIsInTheRunsLanguage) {
  testsupport::TempDir t;
  std::ofstream(t.Join("notpalette.gpl")) << "this is not a palette\n";
  Ran r = runIn(t.Path(), t.Join("x"), "-demo cloud -project " + ShellQuote(t.Join("p")) + " -palette " +
                                           ShellQuote(t.Join("notpalette.gpl")) + " -save");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err.rfind("palette import failed: ", 0), 0u) << r.err;
  EXPECT_FALSE(fs::exists(t.Join("p/project.vorle"))) << "nothing saved";

  r = runIn(t.Path(), t.Join("x"), "-lang de -demo cloud -project " + ShellQuote(t.Join("p")) + " -save");
  ASSERT_EQ(r.status, 0) << r.err;
  i18n::Set("de");
  EXPECT_EQ(r.out, i18n::Tf("wrote %s", t.Join("p/project.vorle")) + "\n");
  i18n::Set("en");
  EXPECT_NE(r.out.rfind("wrote ", 0), 0u) << "not English: " << r.out;
}

}  // namespace
