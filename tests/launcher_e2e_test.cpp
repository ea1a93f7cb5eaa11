// The launcher from outside: its card in a screenshot, read back with
// tesseract, and real clicks on a server of its own: a second click on a
// recent project opens it, and "don't show this at startup" with Skip keeps
// the next plain start free of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "e2e.h"
#include "testsupport.h"

namespace {

namespace fs = std::filesystem;
using e2e::ShellQuote;

// Two saved projects, alpha and beta, under t, noted in that order in a
// configuration that does not ask before quitting.
void twoRecentProjects(const testsupport::TempDir& t) {
  for (const char* n : {"alpha", "beta"}) {
    const e2e::Outcome o =
        e2e::run(t, std::string("-no-launcher -demo cloud -name ") + n + " -project " + ShellQuote(t.Path() + "/" + n) +
                        " -save");
    ASSERT_EQ(o.status, 0) << o.err;
  }
  fs::create_directories(t.Path() + "/cfg/vorlie");
  std::ofstream(e2e::configPath(t)) << R"({"version": 3, "confirmQuit": false, "recentProjects": [)"
                                    << R"({"dir": ")" << t.Path() << R"(/alpha", "title": "alpha"},)"
                                    << R"({"dir": ")" << t.Path() << R"(/beta", "title": "beta"}]})";
}

TEST(LauncherRun, ShowLauncherInAScreenshot) {
  if (!testsupport::HaveTool("tesseract")) GTEST_SKIP() << "tesseract is missing";
  testsupport::TempDir t;
  twoRecentProjects(t);
  const std::string before = e2e::sh("cat " + ShellQuote(e2e::configPath(t)));
  const std::string shot = t.Path() + "/l.png";
  const e2e::Outcome o = e2e::run(
      t, "-show-launcher -width 1280 -height 800 -frames 20 -screenshot " + ShellQuote(shot), "LANG=C.UTF-8");
  ASSERT_EQ(o.status, 0) << o.err;
  e2e::keep("launcher.png", shot);
  // The whole card, then the identity column's dim notes closer up, in
  // black and white (the slashed zeros of 0.11.0 read as other letters).
  const std::string text =
      e2e::readText(shot, "", 200) +
      e2e::sh("convert " + ShellQuote(shot) +
              " -crop 340x290+120+290 -colorspace Gray -negate -threshold 75% -resize 300% - | "
              "OMP_THREAD_LIMIT=1 tesseract stdin stdout 2>/dev/null");
  for (const char* want : {"OPEN A PROJECT", "VERSION", ".11.", "CREDITS", "GLFW", "FreeType", "Commit Mono",
                           "Skip", "Continue \"alpha\"", "2 recent projects"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want << " in:\n" << text;
  }
  std::string low = text;
  for (char& c : low) c = char(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(low.find("raylib"), std::string::npos) << text;
  EXPECT_EQ(e2e::sh("cat " + ShellQuote(e2e::configPath(t))), before) << "a screenshot run writes nothing";
}

constexpr const char* kChild = "VORLIE_LAUNCHER_INPUT_CHILD";

TEST(LauncherInput, ASecondClickOpensAndDontShowSticks) {
  for (const char* tool : {"xdotool", "jq", "tesseract", "import"})
    if (!testsupport::HaveTool(tool)) GTEST_SKIP() << tool << " is missing";
  if (!std::getenv(kChild)) {
    std::string out;
    EXPECT_TRUE(testsupport::RunSelfOnOwnXServer(kChild, "LauncherInput.ASecondClickOpensAndDontShowSticks", &out))
        << out;
    return;
  }
  testsupport::TempDir t;
  twoRecentProjects(t);
  const std::string cfg = e2e::configPath(t);
  const std::string script = t.Path() + "/input.sh";
  std::ofstream(script) << "set -u\nexport XDG_CONFIG_HOME=" << ShellQuote(t.Path() + "/cfg")
                        << " XDG_CACHE_HOME=" << ShellQuote(t.Path() + "/cache")
                        << " XDG_DATA_HOME=" << ShellQuote(t.Path() + "/data") << " LANG=C.UTF-8 BIN="
                        << ShellQuote(e2e::kBin) << " T=" << ShellQuote(t.Path()) << "\n"
                        << R"sh(
start() { "$BIN" -width 1280 -height 800 & pid=$!
  w=$(timeout 60 xdotool search --sync --onlyvisible --name . | head -1)
  sleep 2; xdotool windowfocus --sync "$w"; xdotool mousemove 640 760; sleep 0.5; }
click() { xdotool mousemove "$1" "$2"; sleep 0.3; xdotool click 1; sleep 1.2; }
waitfor() { for _ in $(seq 150); do eval "$1" >/dev/null 2>&1 && return 0; sleep 0.2; done; echo "timed out: $1"; }
finish() { xdotool keydown ctrl; sleep 0.2; xdotool key q; sleep 0.2; xdotool keyup ctrl
  for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  kill "$pid" 2>/dev/null; wait "$pid"; echo "status=$?"; }
cfg="$XDG_CONFIG_HOME/vorlie/config.json"
start
click 520 201                 # beta: selected
click 520 201                 # beta again: opened
waitfor '[ "$(jq -r ".recentProjects[0].dir" "$cfg")" = "$T/beta" ]'
finish
echo "first=$(jq -c 'has("showLauncher")' "$cfg")"
start
click 487 671                 # don't show this at startup
click 1090 671                # Skip
waitfor '[ "$(jq -r .showLauncher "$cfg")" = false ]'
finish
start
import -window root "$T/third.png"
finish
)sh";
  std::string out;
  testsupport::Run("bash " + ShellQuote(script) + " 2>&1", &out);
  EXPECT_EQ(out.find("timed out"), std::string::npos) << out;
  EXPECT_NE(out.find("first=false"), std::string::npos) << "opening wrote no showLauncher: " << out;
  EXPECT_EQ(e2e::sh("jq -r '.recentProjects[0].dir' " + ShellQuote(cfg)), t.Path() + "/beta");
  EXPECT_EQ(e2e::sh("jq -r .showLauncher " + ShellQuote(cfg)), "false");
  ASSERT_TRUE(fs::exists(t.Path() + "/third.png")) << out;
  e2e::keep("launcher-next-start.png", t.Path() + "/third.png");
  const std::string text = e2e::readText(t.Path() + "/third.png", "", 200);
  EXPECT_EQ(text.find("OPEN A PROJECT"), std::string::npos) << "the next plain start shows no launcher:\n" << text;
}

}  // namespace
