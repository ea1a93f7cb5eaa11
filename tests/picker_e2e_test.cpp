// The folder picker from the command line: -show-picker opens it on the
// start folder, naming the projects there, with the sidebar's places; under
// real input, a new user's first file browser opens at home.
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

// Two runs share one HOME inside t: the first saves a demo project at HOME/Vorlie/zeta, so the
// picker opened by the second has a project to name. The words are read back from the screenshot
// with tesseract, hence the skip without it.
TEST(PickerRun, ShowPickerListsTheProjectsOfTheStartFolder) {
  SKIP_WITHOUT_TOOLS("tesseract");
  testsupport::TempDir t;
  const std::string home = t.Path() + "/home";
  fs::create_directories(home);
  // HOME points into t so the picker's home place and the folder under it are the test's own;
  // LANG=C.UTF-8 keeps the locale of every run the same.
  const std::string env = "HOME=" + ShellQuote(home) + " LANG=C.UTF-8";
  const std::string base = "-no-launcher -width 1280 -height 800 ";
  e2e::Outcome o = e2e::run(t, base + "-demo cloud -project " + ShellQuote(home + "/Vorlie/zeta") + " -save", env);
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string shot = t.Path() + "/p.png";
  o = e2e::run(t, base + "-show-picker -screenshot " + ShellQuote(shot) + " -frames 20", env);
  ASSERT_EQ(o.status, 0) << o.err;
  e2e::keep("picker.png", shot);
  const std::string text = e2e::readText(shot, "", 200);
  // Each word is looked for as a substring of the whole recognised text, so its place on screen
  // does not matter; a miss prints all the text that was read.
  for (const char* want : {"OPEN A PROJECT", "zeta", "Home", "Filesystem"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want << " in:\n" << text;
  }
  // Both runs use t, so this holds only if neither the saving run nor the screenshot run leaves a
  // configuration file there.
  EXPECT_FALSE(fs::exists(e2e::configPath(t))) << "a screenshot run writes no configuration";
}

TEST(PickerRun, ShowNewProjectSuggestsTheTitle) {
  SKIP_WITHOUT_TOOLS("tesseract");
  testsupport::TempDir t;
  const std::string home = t.Path() + "/home";
  fs::create_directories(home);
  const std::string shot = t.Path() + "/n.png";
  const e2e::Outcome o = e2e::run(t, "-no-launcher -width 1280 -height 800 -show-new-project -screenshot " +
                                         ShellQuote(shot) + " -frames 20",
                                  "HOME=" + ShellQuote(home) + " LANG=C.UTF-8");
  ASSERT_EQ(o.status, 0) << o.err;
  e2e::keep("new-project.png", shot);
  const std::string text = e2e::readText(shot, "", 200);
  for (const char* want : {"NEW PROJECT", "untitled", "Create"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want << " in:\n" << text;
  }
  // HOME is empty, so the projects folder under it does not exist yet; the dialog must neither
  // create it nor show a read error for it.
  EXPECT_FALSE(fs::exists(home + "/Vorlie")) << "opening the picker makes no folder";
  EXPECT_EQ(text.find("cannot read"), std::string::npos) << "the parent to be made opens empty:\n" << text;
}

// Real input (xdotool through XTEST) goes to whichever window has the
// focus, so these runs happen again on an X server of their own.
constexpr const char* kChild = "VORLIE_PICKER_INPUT_CHILD";

// The shell functions the scripts use, on the frame dump's helpers: start
// the program (its window focused, the pointer over the canvas), hold Ctrl
// for a key, click, wait (up to 30 s, failing the script) for a condition
// the program's work makes true, and quit (waiting, with a limit, for the
// end).
const char* kInput = R"sh(
set -u
start() { fd_start env PATH="$PROGPATH" "$BIN" -no-launcher -width 1280 -height 800 "$@"
  fd_window; fd_move 640 400; }
ctrl() { fd_chord ctrl "$1"; }
click() { fd_at "$1" "$2"; }
key() { fd_key "$1"; }
waitfor() { n=0; until eval "$1" >/dev/null 2>&1; do [ $n -gt 300 ] && fail "waiting for: $1"; sleep 0.1; n=$((n+1)); done; }
quitSeen() { ! fd_alive "$pid" || [ "$(fd_inputs)" -ge $(($1 + 2)) ]; }
finish() { before=$(fd_inputs); fd_send_quit
  fd_poll "Ctrl+Q taken in, or the program gone" 30 quitSeen $before
  # A dialog that asks first (or holds the keys) is not what is tested here.
  if fd_alive "$pid" && [ -n "$(fd_get .modal)" ]; then fd_end "$pid"; pid=; echo "status=asked"; return; fi
  fd_gone "the program did not end after Ctrl+Q"; echo "status=$status"; }
)sh";

// Runs script (after kInput) with the program's folders under t; path is
// the program's PATH (empty: the test's own). A failed step fails the test.
std::string runInput(const testsupport::TempDir& t, const std::string& script, const std::string& path = "") {
  // The script is built in this order: exported folders and BIN, the preamble, kInput's functions,
  // PROGPATH, then the test's steps, so the steps can call start, waitfor and finish.
  const std::string file = t.Path() + "/input.sh";
  std::ofstream(file) << "export HOME=" << ShellQuote(t.Path() + "/home") << " XDG_CONFIG_HOME="
                      << ShellQuote(t.Path() + "/cfg") << " XDG_CACHE_HOME=" << ShellQuote(t.Path() + "/cache")
                      << " XDG_DATA_HOME=" << ShellQuote(t.Path() + "/data") << " LANG=C.UTF-8 BIN="
                      << ShellQuote(e2e::kBin) << " T=" << ShellQuote(t.Path()) << "\n"
                      << e2e::inputPreamble(t) << kInput << "\n"
                      << "PROGPATH=" << ShellQuote(path.empty() ? std::string(std::getenv("PATH")) : path) << "\n"
                      << script;
  return e2e::runScript(file);
}

// Output of jq -r with trailing newlines dropped, so it compares to a plain string; jq's exit
// status is ignored.
std::string jq(const std::string& filter, const std::string& file) {
  std::string out;
  testsupport::Run("jq -r " + ShellQuote(filter) + " " + ShellQuote(file), &out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST(PickerInput, SaveAndQuitWithoutAFolderAsksWhereAndCreates) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq");
  testsupport::TempDir t;
  fs::create_directories(t.Path() + "/home");
  fs::create_directories(t.Path() + "/cfg/vorlie");
  // Written before start, so the run reads confirmQuit false from it.
  std::ofstream(t.Path() + "/cfg/vorlie/config.json") << R"({"confirmQuit": false})";
  const std::string art = t.Path() + "/home/Vorlie/my art";
  const std::string out = runInput(t, R"sh(
start
key x
ctrl q
fd_click "Save and quit (no folder yet)" '.kind == "button" and .text == "Save and quit"'
fd_wait "the folder picker" '.modal == "folder"'
click 690 640                 # the name field
fd_wait "the name field taking the keys" 'any(.items[]; .kind == "field" and .editing)'
ctrl a
fd_type "my art"
fd_wait "my art typed" 'any(.items[]; .kind == "field" and .value == "my art")'
key Return
fd_click "Create" '.kind == "button" and .text == "Create"'
waitfor '[ -e "$HOME/Vorlie/my art/project.vorle" ]'
echo "created=$(jq -r .palette.primary "$HOME/Vorlie/my art/project.vorle")"
key x
ctrl s
waitfor '[ "$(jq -r .palette.primary "$HOME/Vorlie/my art/project.vorle")" = "#FFFFFF" ]'
finish
)sh");
  EXPECT_NE(out.find("created=#000000"), std::string::npos) << out;
  // status=0 shows the program ended after Ctrl+Q; status=asked would mean a dialog was still
  // open.
  EXPECT_NE(out.find("status=0"), std::string::npos) << "Ctrl+Q ends a saved run: " << out;
  EXPECT_EQ(jq(".title", art + "/project.vorle"), "my art");
  EXPECT_EQ(jq(".palette.primary", art + "/project.vorle"), "#FFFFFF") << "Ctrl+S saved into the new folder";
  // The new folder heads the recent list, and its parent HOME/Vorlie is kept as the parent for the
  // next new project.
  EXPECT_EQ(jq(".recentProjects[0].dir", e2e::configPath(t)), art);
  EXPECT_EQ(jq(".newProjectParent", e2e::configPath(t)), t.Path() + "/home/Vorlie");
}

// PATH for the program is bin alone, so the only dialog programs it can find are the scripts the
// test puts there.
TEST(PickerInput, TheSystemDialogButtonHandsOver) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq");
  testsupport::TempDir t;
  const std::string home = t.Path() + "/home", zeta = home + "/Vorlie/zeta", bin = t.Path() + "/bin";
  fs::create_directories(home);
  fs::create_directories(bin);
  e2e::Outcome o = e2e::run(t, "-no-launcher -demo cloud -project " + ShellQuote(zeta) + " -save",
                            "HOME=" + ShellQuote(home));
  ASSERT_EQ(o.status, 0) << o.err;
  // zenity logs its arguments and answers the zeta folder.
  std::ofstream(bin + "/zenity") << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> " << ShellQuote(t.Path() + "/zenity.log")
                                 << "\necho " << ShellQuote(zeta) << "\n";
  // Made executable so the program can run it; it logs each argument on its own line to zenity.log
  // and prints zeta as the chosen folder.
  fs::permissions(bin + "/zenity", fs::perms(0755));
  std::string out = runInput(t, R"sh(
start -show-picker
fd_click "System dialog" '.id == "dirpicker.native"'
waitfor '[ "$(jq -r ".recentProjects[0].dir" "$XDG_CONFIG_HOME/vorlie/config.json")" = "$HOME/Vorlie/zeta" ]'
finish
)sh", bin);
  std::string log;
  testsupport::Run("cat " + ShellQuote(t.Path() + "/zenity.log"), &log);
  // The exact argument list, one a line; --filename carries the projects folder with a trailing
  // slash.
  EXPECT_EQ(log, "--file-selection\n--title=Choose a folder — Vorlie\n--filename=" + home + "/Vorlie/\n--directory\n")
      << out;
  EXPECT_EQ(jq(".recentProjects[0].dir", e2e::configPath(t)), zeta) << out;

  // Only a kdialog that is cancelled: the picker stays, and runs it again.
  fs::remove(bin + "/zenity");
  // With zenity gone, kdialog is the only dialog left; it logs its arguments and exits 1 without
  // printing a folder, as a cancel does.
  std::ofstream(bin + "/kdialog") << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> "
                                  << ShellQuote(t.Path() + "/kdialog.log") << "\nexit 1\n";
  fs::permissions(bin + "/kdialog", fs::perms(0755));
  // One kdialog call logs four lines, so four lines mean the first call ran and eight the second;
  // the button must come back enabled in between.
  out = runInput(t, R"sh(
start -show-picker
fd_click "System dialog" '.id == "dirpicker.native"'
waitfor '[ "$(wc -l < $T/kdialog.log)" -ge 4 ]'
fd_wait "System dialog offered again after the cancel" 'any(.items[]; .id == "dirpicker.native" and (.disabled | not))'
fd_click "System dialog, again" '.id == "dirpicker.native"'
waitfor '[ "$(wc -l < $T/kdialog.log)" -ge 8 ]'
finish
)sh", bin);
  log.clear();
  testsupport::Run("cat " + ShellQuote(t.Path() + "/kdialog.log"), &log);
  const std::string once = "--getexistingdirectory\n" + home + "/Vorlie\n--title\nChoose a folder — Vorlie\n";
  // Both calls get the same four arguments, so the log is one call's lines twice over.
  EXPECT_EQ(log, once + once) << out;
}

// bin is empty, so no dialog program is found: the System dialog button is off, with a tooltip
// saying why. Both zeta and "my art" sit in HOME/Vorlie, so typing "my" must pick "my art" and
// Enter must open it.
TEST(PickerInput, WithoutADialogProgramTheListStillWorksFromTheKeyboard) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "import");
  testsupport::TempDir t;
  const std::string home = t.Path() + "/home", art = home + "/Vorlie/my art", bin = t.Path() + "/bin";
  fs::create_directories(bin);
  fs::create_directories(home + "/Vorlie/zeta");
  e2e::Outcome o =
      e2e::run(t, "-no-launcher -demo cloud -project " + ShellQuote(art) + " -save", "HOME=" + ShellQuote(home));
  ASSERT_EQ(o.status, 0) << o.err;
  // The tooltip is captured while the pointer is still over the button, before the move to the
  // list.
  const std::string shot = t.Path() + "/tip.png";
  const std::string out = runInput(t, R"sh(
start -show-picker
fd_point "System dialog" '.id == "dirpicker.native"'
fd_wait "the tooltip saying why it is off" \
  'any(.items[]; .text | contains("no system file dialog was found on this machine"))'
fd_shot )sh" + ShellQuote(shot) + R"sh(
fd_move 700 500
fd_type my
fd_wait "my typed into the list's find" 'any(.items[]; .text | test("my art"))'
key Return
waitfor '[ "$(jq -r ".recentProjects[0].dir" "$XDG_CONFIG_HOME/vorlie/config.json")" = "$HOME/Vorlie/my art" ]'
finish
)sh", bin);
  e2e::keep("picker-no-dialog.png", shot);
  EXPECT_EQ(jq(".recentProjects[0].dir", e2e::configPath(t)), art) << "typing my and Enter opened it: " << out;
}

// A new user's first file browser (the Media pane's Add... tile) opens on the
// nearest folder there is, home, listing what is there and no error: the
// projects folder is not made before the first project.
TEST(PickerInput, ANewUsersFirstBrowserOpensAtHome) {
  // HOME holds only sunset.png and no projects folder; the Add... tile must open the picker at
  // HOME, list the picture, show no error text and make no folder.
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "convert");
  testsupport::TempDir t;
  const std::string home = t.Path() + "/home";
  fs::create_directories(home);
  ASSERT_EQ(testsupport::Run("convert -size 8x8 xc:orange " + ShellQuote(home + "/sunset.png")), 0);
  const std::string shot = t.Path() + "/browser.png";
  const std::string out = runInput(t, R"sh(
start -show-media
fd_click "the + tile (Add...) in the Media pane" '.id | endswith(".shelf.add")'
fd_wait "the folder picker" '.modal == "folder"'
fd_wait "the picture at home listed" 'any(.items[]; .text | test("sunset.png"))'
fd_settle "the picker drawn"
echo "path: $(fd_get '[.items[] | select(.id == "dirpicker.path")] | last | (.value // .text)')"
echo "said: $(fd_get '[.items[] | select(.pane == 0 and .kind == "text") | .text] | join(" | ")')"
fd_shot )sh" + ShellQuote(shot) + R"sh(
finish
)sh");
  e2e::keep("picker-first-browser.png", shot);
  // The trailing newline makes the match exact, so a path under HOME such as HOME/Vorlie does not
  // pass.
  EXPECT_NE(out.find("path: " + home + "\n"), std::string::npos) << out;
  // Each of these is searched for in all the script's output, which includes the pane's text lines
  // echoed as "said:".
  for (const char* error : {"cannot", "No such file", "does not exist"})
    EXPECT_EQ(out.find(error), std::string::npos) << "no error shown: " << out;
  EXPECT_FALSE(fs::exists(home + "/Vorlie")) << "the browser makes no folder";
}

}  // namespace
