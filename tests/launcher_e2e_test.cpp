// The launcher from outside: its card in a screenshot, read back with
// tesseract, and real clicks on a server of its own: a second click on a
// recent project opens it, and "don't show this at startup" with Skip keeps
// the next plain start free of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "e2e.h"
#include "realinput.h"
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
  // std::ofstream creates no directories, so the config's folder is made first, or the write below
  // would silently do nothing.
  fs::create_directories(t.Path() + "/cfg/vorlie");
  // Alpha is listed first, so the launcher offers to continue alpha; confirmQuit false keeps
  // Ctrl+Q in the input test from stopping at a question.
  std::ofstream(e2e::configPath(t)) << R"({"version": 3, "confirmQuit": false, "recentProjects": [)"
                                    << R"({"dir": ")" << t.Path() << R"(/alpha", "title": "alpha"},)"
                                    << R"({"dir": ")" << t.Path() << R"(/beta", "title": "beta"}]})";
}

TEST(LauncherRun, ShowLauncherInAScreenshot) {
  SKIP_WITHOUT_TOOLS("tesseract");
  testsupport::TempDir t;
  twoRecentProjects(t);
  // The config is read before the run so the last check can compare it byte for byte afterwards.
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
      e2e::tesseract(shot, "-crop 340x290+120+290 -colorspace Gray -negate -threshold 75% -resize 300%");
  // Each wanted text may come from either reading, since both are joined; only ".11." of the
  // version is required because of the misread zeros.
  for (const char* want : {"OPEN A PROJECT", "VERSION", ".11.", "CREDITS", "GLFW", "FreeType", "Commit Mono",
                           "Skip", "Continue \"alpha\"", "2 recent projects"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want << " in:\n" << text;
  }
  // A lowercased copy makes the raylib check catch any capitalisation.
  std::string low = text;
  for (char& c : low) c = char(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(low.find("raylib"), std::string::npos) << text;
  EXPECT_EQ(e2e::sh("cat " + ShellQuote(e2e::configPath(t))), before) << "a screenshot run writes nothing";
}

constexpr const char* kChild = "VORLIE_LAUNCHER_INPUT_CHILD";

TEST(LauncherInput, ASecondClickOpensAndDontShowSticks) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "import");
  testsupport::TempDir t;
  twoRecentProjects(t);
  const std::string cfg = e2e::configPath(t);
  const std::string script = t.Path() + "/input.sh";
  // XDG_CONFIG_HOME points at t/cfg, so the program reads the very config that twoRecentProjects
  // wrote, and cfg in the script is that file. waitfor retries its test about every 0.1 s and
  // fails after 300 tries, roughly 30 seconds. finish sends Ctrl+Q and prints "status=asked" when
  // a modal is still up. The first click on beta picks it and the second opens it, which moves
  // beta to the front of recentProjects. The third start passes no options, so it shows whether
  // the saved showLauncher is obeyed.
  std::ofstream(script) << "set -u\nexport XDG_CONFIG_HOME=" << ShellQuote(t.Path() + "/cfg")
                        << " XDG_CACHE_HOME=" << ShellQuote(t.Path() + "/cache")
                        << " XDG_DATA_HOME=" << ShellQuote(t.Path() + "/data") << " LANG=C.UTF-8 BIN="
                        << ShellQuote(e2e::kBin) << " T=" << ShellQuote(t.Path()) << "\n"
                        << e2e::inputPreamble(t) << R"sh(
start() { fd_start "$BIN" -width 1280 -height 800; fd_window; fd_move 640 760; }
waitfor() { n=0; until eval "$1" >/dev/null 2>&1; do [ $n -gt 300 ] && fail "waiting for: $1"; sleep 0.1; n=$((n+1)); done; }
quitSeen() { ! fd_alive "$pid" || [ "$(fd_inputs)" -ge $(($1 + 2)) ]; }
finish() { before=$(fd_inputs); fd_send_quit
  fd_poll "Ctrl+Q taken in, or the program gone" 30 quitSeen $before
  # A dialog that asks first (or holds the keys) is not what is tested here.
  if fd_alive "$pid" && [ -n "$(fd_get .modal)" ]; then fd_end "$pid"; pid=; echo "status=asked"; return; fi
  fd_gone "the program did not end after Ctrl+Q"; echo "status=$status"; }
cfg="$XDG_CONFIG_HOME/vorlie/config.json"
start
fd_wait "the launcher" '.modal == "launcher"'
fd_click "beta's row" '.kind == "text" and (.text | test("beta"))'
fd_click "beta's row, again" '.kind == "text" and (.text | test("beta"))'
waitfor '[ "$(jq -r ".recentProjects[0].dir" "$cfg")" = "$T/beta" ]'
fd_wait "the launcher closed" '.modal == ""'
finish
echo "first=$(jq -c 'has("showLauncher")' "$cfg")"
start
fd_wait "the launcher" '.modal == "launcher"'
fd_click "don't show this at startup" '.kind == "toggle" and (.text | test("show this at startup"))'
fd_click "Skip" '.kind == "button" and .text == "Skip"'
waitfor '[ "$(jq -r .showLauncher "$cfg")" = false ]'
finish
start
fd_wait "the program settled after its start" '.idle'
fd_shot "$T/third.png"
echo "third=$(fd_get .modal)"
finish
)sh";
  // The script's echoed "first=" and "third=" lines are searched in out below.
  const std::string out = e2e::runScript(script);
  // first=false means has("showLauncher") was false after beta was opened, so opening a project
  // alone did not write the key.
  EXPECT_NE(out.find("first=false"), std::string::npos) << "opening wrote no showLauncher: " << out;
  // Beta was second in the fixture, so finding it first shows the opened project was moved to the
  // front.
  EXPECT_EQ(e2e::sh("jq -r '.recentProjects[0].dir' " + ShellQuote(cfg)), t.Path() + "/beta");
  // This is false only if the toggle and Skip stored it, because the fixture has no showLauncher
  // key.
  EXPECT_EQ(e2e::sh("jq -r .showLauncher " + ShellQuote(cfg)), "false");
  ASSERT_TRUE(fs::exists(t.Path() + "/third.png")) << out;
  e2e::keep("launcher-next-start.png", t.Path() + "/third.png");
  // The newline is part of the match, so an empty modal passes and "third=launcher" does not.
  EXPECT_NE(out.find("third=\n"), std::string::npos) << "the next plain start shows no launcher:\n" << out;
}

}  // namespace
