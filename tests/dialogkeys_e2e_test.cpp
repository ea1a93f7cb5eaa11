// The dialogs at the keyboard, with real keys on an X server of the test's
// own: Enter and the keypad's Enter do what the primary button does (quit,
// save and quit, save first, continue the last project, open the picked
// one, start a new one, create it in the folder picker), and Escape closes
// a dialog without answering it. Each step waits, through the frame dump,
// for what it causes (the dialog shown or gone, a file written, the program
// ended).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e.h"
#include "testsupport.h"

namespace {

namespace fs = std::filesystem;
using e2e::ShellQuote;

// Shell steps for a script run by runOnOwnServer (T is the test's folder):
//   start ARGS…    runs the program (configuration under $T/cfg, HOME=$T/home)
//                  and waits for its window;
//   dialog NAME    waits until the dialog NAME takes the input;
//   hit KEY        sends one real key (pressed and let go at once, as a
//                  quick finger does), not waited on: the program may end;
//   ends KEY       hit KEY, then waits for the program to end and says
//                  "KEY: status=N";
//   written FILE   waits for FILE to be a project file the program wrote;
//   finish         ends the program.
// Every wait is the frame dump's, bounded, and fails the script naming what
// it waited for.
std::string helpers() {
  return "BIN=" + ShellQuote(e2e::kBin) + R"sh(
export XDG_CONFIG_HOME=$T/cfg XDG_CACHE_HOME=$T/cache XDG_DATA_HOME=$T/data HOME=$T/home LANG=C.UTF-8
mkdir -p "$HOME"
start() { fd_start "$BIN" -width 1280 -height 800 -theme organic "$@"; fd_window; }
dialog() { fd_wait "the $1 dialog" ".modal == \"$1\""; }
hit() { xdotool key "$1"; }
ends() { hit "$1"; fd_gone "the program ending after $1"; echo "$1: status=$status"; }
written() { fd_jq "the project written to $1" "$1" '.version == 1'; }
finish() { fd_end "$pid"; pid=; }
)sh";
}

// The program saved a project of the cloud demo into t/dir.
void savedProject(const testsupport::TempDir& t, const std::string& dir) {
  const e2e::Outcome o = e2e::run(t, "-no-launcher -demo cloud -name " + dir + " -project " +
                                         ShellQuote(t.Path() + "/" + dir) + " -save");
  ASSERT_EQ(o.status, 0) << o.err;
}

// The quit dialog: with nothing at stake either Enter quits; with unsaved
// changes either Enter is "Save and quit", which writes the project first;
// Escape closes the dialog, the window shows it gone and the program goes
// on.
TEST(DialogKeys, TheQuitDialogAnswersEnterAsItsPrimaryButton) {
  SKIP_WITHOUT_TOOLS("Xvfb", "xdotool", "import", "jq");
  testsupport::TempDir t;
  savedProject(t, "clean");
  const std::string out = e2e::runOnOwnServer(t, helpers() + R"sh(
for key in Return KP_Enter; do
  start -no-launcher -project "$T/clean" -show-quit; dialog quit
  fd_wait "Quit offered" 'any(.items[]; .kind == "button" and .text == "Quit")'
  ends $key
  start -no-launcher -project "$T/dirty-$key" -demo cloud -show-quit; dialog quit
  fd_wait "Save and quit offered" 'any(.items[]; .kind == "button" and .text == "Save and quit")'
  ends $key; written "$T/dirty-$key/project.vorle"
done
start -no-launcher -project "$T/clean" -show-quit; dialog quit
hit Escape
fd_wait "the window without the quit dialog" '.modal == "" and all(.items[]; .text != "QUIT VORLIE?")'
fd_alive "$pid" && echo "escape-stays"
fd_shot "$T/after-escape.png"
finish
)sh");
  for (const std::string key : {"Return", "KP_Enter"}) {
    int clean = 0;
    for (size_t at = out.find(key + ": status=0\n"); at != std::string::npos; at = out.find(key + ": status=0\n", at + 1))
      ++clean;
    EXPECT_EQ(clean, 2) << key << " ended both runs, with and without changes, cleanly:\n" << out;
    EXPECT_EQ(e2e::sh("jq -r .version " + ShellQuote(t.Path() + "/dirty-" + key + "/project.vorle")), "1")
        << key << ": the project was saved before quitting";
  }
  EXPECT_NE(out.find("escape-stays"), std::string::npos) << "Escape closes the dialog, not the program:\n" << out;
  if (fs::exists(t.Path() + "/after-escape.png"))
    e2e::keep("dialogkeys-quit-escaped.png", t.Path() + "/after-escape.png");
}

// A stroke and its undo leave a saved project saved: the status line loses
// its "* " again and Ctrl+Q quits without asking (the configuration asks
// only when something is at stake); after a redo it asks.
TEST(DialogKeys, AStrokeUndoneLeavesNothingToAskAbout) {
  SKIP_WITHOUT_TOOLS("Xvfb", "xdotool", "import", "jq");
  testsupport::TempDir t;
  const e2e::Outcome o = e2e::run(t, "-no-launcher -project " + ShellQuote(t.Path() + "/blank") + " -save");
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string out = e2e::runOnOwnServer(t, helpers() + R"sh(
mkdir -p "$XDG_CONFIG_HOME/vorlie"
echo '{"version": 3, "confirmQuit": false}' > "$XDG_CONFIG_HOME/vorlie/config.json"
for redo in no yes; do
  start -no-launcher -layout default -project "$T/blank"
  fd_wait "the project opened" '(.status | startswith("opened ")) and any(.panes[]; .kind == "canvas2d")'
  set -- $(fd_get '.panes[] | select(.kind == "canvas2d") | .rect | "\(.[0] + .[2] / 2 | floor) \(.[1] + .[3] / 2 | floor)"')
  r=$(fd_rev); fd_at "$1" "$2"
  fd_wait "the stroke, unsaved" ".rev > $r and (.status | startswith(\"* \"))"
  r=$(fd_rev); fd_chord ctrl z
  fd_wait "the undo, saved again" ".rev > $r and (.status | startswith(\"* \") | not)"
  if [ $redo = yes ]; then
    r=$(fd_rev); fd_chord ctrl y
    fd_wait "the redo, unsaved again" ".rev > $r and (.status | startswith(\"* \"))"
    fd_send_quit; dialog quit; echo "redone: asked"; finish
  else
    fd_send_quit; fd_gone "the program quitting at once"; echo "undone: status=$status"
  fi
done
)sh");
  EXPECT_NE(out.find("undone: status=0"), std::string::npos) << "nothing was asked after the undo:\n" << out;
  EXPECT_NE(out.find("redone: asked"), std::string::npos) << out;
}

// The unsaved-changes dialog: either Enter is "Save first", which writes the
// project into its folder; without a folder it is "Save as...", whose folder
// picker Enter then answers too, creating the project where it suggests.
TEST(DialogKeys, TheUnsavedDialogAndThePickerAnswerEnter) {
  SKIP_WITHOUT_TOOLS("Xvfb", "xdotool", "import", "jq");
  testsupport::TempDir t;
  const std::string out = e2e::runOnOwnServer(t, helpers() + R"sh(
for key in Return KP_Enter; do
  start -no-launcher -project "$T/with-$key" -demo cloud -show-unsaved; dialog unsaved
  hit $key; written "$T/with-$key/project.vorle"; finish
done
start -no-launcher -demo cloud -show-unsaved; dialog unsaved
fd_key KP_Enter; dialog folder
fd_shot "$T/picker.png"
hit Return; written "$HOME/Vorlie/untitled/project.vorle"; finish
)sh");
  for (const char* file : {"/with-Return/project.vorle", "/with-KP_Enter/project.vorle",
                           "/home/Vorlie/untitled/project.vorle"})
    EXPECT_EQ(e2e::sh("jq -r .version " + ShellQuote(t.Path() + file)), "1") << file << "\n" << out;
  if (fs::exists(t.Path() + "/picker.png")) e2e::keep("dialogkeys-save-as-picker.png", t.Path() + "/picker.png");
}

// The launcher: Enter with nothing picked continues the newest project, as
// "Continue" is then the primary button; with the newest project gone it
// starts a new one (the picker then creates it on the keypad's Enter); the
// keypad's Enter with a project picked opens that one.
TEST(DialogKeys, TheLauncherAnswersEnterAsItsPrimaryButton) {
  SKIP_WITHOUT_TOOLS("Xvfb", "xdotool", "import", "jq");
  testsupport::TempDir t;
  savedProject(t, "alpha");
  savedProject(t, "beta");
  // Two recent projects, alpha (the newest) and beta, put back before each
  // run; and the same behind a newest one that is gone.
  const std::string entries = R"({"dir": ")" + t.Path() + R"(/alpha", "title": "alpha"},)" + R"({"dir": ")" +
                              t.Path() + R"(/beta", "title": "beta"}]})";
  const std::string head = R"({"version": 3, "confirmQuit": false, "recentProjects": [)";
  std::ofstream(t.Path() + "/config.json") << head << entries;
  std::ofstream(t.Path() + "/config-gone.json")
      << head << R"({"dir": ")" << t.Path() << R"(/gone", "title": "gone"},)" << entries;
  const std::string out = e2e::runOnOwnServer(t, helpers() + R"sh(
cfg="$XDG_CONFIG_HOME/vorlie/config.json"
mkdir -p "$XDG_CONFIG_HOME/vorlie"
cp "$T/config.json" "$cfg"
start; dialog launcher
fd_wait "Continue offered" 'any(.items[]; .kind == "button" and .text == "Continue \"alpha\"")'
fd_shot "$T/launcher.png"
fd_key Return
fd_wait "alpha opened and the launcher closed" '.modal == "" and (.status | startswith("opened alpha "))'
echo "continued: $(fd_get .status)"
finish
cp "$T/config-gone.json" "$cfg"
start; dialog launcher
fd_wait "no Continue" 'all(.items[]; (.text | startswith("Continue")) | not)'
fd_key Return; dialog folder
hit KP_Enter; written "$HOME/Vorlie/untitled/project.vorle"; finish
cp "$T/config.json" "$cfg"
start; dialog launcher
fd_click "beta's row" '.kind == "text" and (.text | test("beta"))'
fd_wait "beta's row picked, the launcher still up" '.modal == "launcher"'
hit KP_Enter
fd_jq "beta opened" "$cfg" ".recentProjects[0].dir == \"$T/beta\""
fd_wait "the launcher closed" '.modal == ""'
finish
)sh");
  EXPECT_NE(out.find("continued: opened alpha "), std::string::npos) << "Enter continued alpha:\n" << out;
  EXPECT_EQ(e2e::sh("jq -r .version " + ShellQuote(t.Path() + "/home/Vorlie/untitled/project.vorle")), "1")
      << "with the newest project gone, New project, then Create, by the two Enters alone:\n" << out;
  EXPECT_EQ(e2e::sh("jq -r '.recentProjects[0].dir' " + ShellQuote(e2e::configPath(t))), t.Path() + "/beta")
      << "the picked project opened:\n" << out;
  if (fs::exists(t.Path() + "/launcher.png")) e2e::keep("dialogkeys-launcher.png", t.Path() + "/launcher.png");
}

}  // namespace
