// The Settings, Keys and Layout panes end to end: scripted screenshots read
// back with tesseract, then real input (xdotool) on an X server of the
// test's own: a switch and a ground picked in Settings, a shortcut rebound
// by pressing it (and one taken from another action) in Keys, a layout saved
// and another applied in Layouts. config.json, the saved project and the
// layout files are read back with jq; every picture is kept under
// build/test-output/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;
using testsupport::ShellQuote;

// A configuration whose saved session is one workspace of one pane.
void onePane(const testsupport::TempDir& t, const std::string& dir, int kind) {
  fs::create_directories(t.Path() + dir + "/vorlie");
  std::ofstream(t.Path() + dir + "/vorlie/config.json")
      << R"({"version": 3, "session": {"workspaces": [{"panes": {"kind": )" << kind << "}}]}}";
}

std::string shot(const testsupport::TempDir& t, const std::string& name, const std::string& args) {
  const std::string png = t.Path() + "/" + name + ".png";
  const Outcome o = run(t, "-no-launcher -width 1280 -height 800 -theme organic -frames 20 " + args +
                               " -screenshot " + ShellQuote(png),
                        "LANG=C.UTF-8");
  EXPECT_EQ(o.status, 0) << o.err;
  return keep("setup-" + name + ".png", png);
}

TEST(SetupShot, TheLayoutAndKeysPanesOpenFromTheirFlags) {
  SKIP_WITHOUT_TOOLS("tesseract");
  testsupport::TempDir t;
  const std::string layouts = shot(t, "layouts", "-layout default -show-layouts");
  // Each pane opens where the canvas's lower half was, at the left.
  const std::string text = ocrBlock(layouts, "640x400+0+370");
  for (const char* word : {"BUILT IN", "Tobble", "Vask"}) EXPECT_NE(text.find(word), std::string::npos) << word << text;
  const std::string keys = shot(t, "keys", "-layout default -show-keys");
  EXPECT_NE(ocrBlock(keys, "640x400+0+370").find("EVERYWHERE"), std::string::npos);
}

TEST(SetupShot, EveryCardOfTheSettingsPaneShows) {
  SKIP_WITHOUT_TOOLS("tesseract");
  testsupport::TempDir t;
  onePane(t, "/cfg", 7);
  const std::string png = t.Path() + "/settings.png";
  const Outcome o = run(t,
                        "-no-launcher -width 1280 -height 1600 -theme organic -frames 20 -screenshot " +
                            ShellQuote(png),
                        "LANG=C.UTF-8");
  ASSERT_EQ(o.status, 0) << o.err;
  keep("setup-settings.png", png);
  const std::string text = ocrBlock(png, "1280x1570+0+0");
  for (const char* word : {"LANGUAGE", "INPUT", "CANVAS", "3D VIEW", "STARTUP", "DEBUG", "SETTINGS FILE",
                           "Restore defaults", "Not saving"})
    EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
}

// ---- under real input (xdotool), on an X server of its own ----

// The start of a run's script: the program with args in the test's folders,
// and waitjq FILE FILTER WANT, which waits (with a limit, failing the
// script) until jq's answer to FILTER equals the JSON value WANT; click,
// key and shot as the frame dump's helpers do them.
std::string start(const std::string& args) {
  return "waitjq() { fd_jq \"$2 reading $3\" \"$1\" \"($2) == ($3)\"; }\n"
         "CFG=$T/cfg/vorlie/config.json\n"
         "fd_start env LANG=C.UTF-8 XDG_CONFIG_HOME=$T/cfg XDG_CACHE_HOME=$T/k XDG_DATA_HOME=$T/d " +
         ShellQuote(e2e::kBin) + " -no-launcher -width 1280 -height 800 -theme organic " + args + "\n"
         "fd_window\n"
         "click() { fd_at \"$1\" \"$2\"; }\n"
         "key() { fd_key \"$1\"; }\n"
         "shot() { fd_shot $T/shot-$1.png; }\n";
}

const char* kEnd = "fd_end \"$pid\"; pid=\n";

// Waits until the status line reads what, as the frame dump tells it.
std::string statusSays(const std::string& what) {
  return "fd_wait \"the status line saying " + what + "\" '.status | contains(\"" + what + "\")'\n";
}

TEST(SetupInput, ASwitchAndAGroundPickedInSettingsAreWrittenAtOnce) {
  SKIP_WITHOUT_TOOLS("xdotool", "Xvfb", "jq", "import", "tesseract");
  testsupport::TempDir t;
  onePane(t, "/cfg", 7);
  const std::string out = runOnOwnServer(t, start("") +
                                                "click 1240 371\n"  // Show the pixel grid
                                                "waitjq $CFG .pixelGrid false && echo grid-off\n" +
                                                statusSays("settings saved") + "fd_move 700 760; shot grid\n"
                                                "click 58 523\n"  // the ground button
                                                "fd_wait \"the ground menu\" 'any(.items[]; .kind == \"menu\")'\n"
                                                "shot menu\n"
                                                "click 70 596\n"  // its third row, Retro-future
                                                "waitjq $CFG .gridStyle3d '\"retro\"' && echo retro\n" +
                                                statusSays("3D grid: Retro-future") + "fd_move 700 760; shot retro\n" +
                                                kEnd);
  for (const char* step : {"grid-off", "retro"}) EXPECT_NE(out.find(step), std::string::npos) << step << "\n" << out;
  for (const char* shot : {"menu", "grid", "retro"})
    keep(std::string("setup-input-") + shot + ".png", t.Path() + "/shot-" + shot + ".png");
}

TEST(SetupInput, AShortcutReboundByPressingItActsAtOnceAndCanBeTakenFromAnother) {
  SKIP_WITHOUT_TOOLS("xdotool", "Xvfb", "jq", "import", "tesseract");
  testsupport::TempDir t;
  const std::string p = t.Path() + "/p";
  ASSERT_EQ(run(t, "-demo layers -project " + ShellQuote(p) + " -save").status, 0);
  onePane(t, "/cfg", 11);
  const std::string project = p + "/project.vorle";
  const std::string out = runOnOwnServer(
      t, start("-open " + ShellQuote(p)) +
             "click 640 47\n"  // the filter
             "fd_wait \"the filter taking the keys\" 'any(.items[]; .kind == \"field\" and .editing)'\n"
             "fd_type swap\n"
             "key Return\n"
             "fd_wait \"the list filtered\" 'any(.items[]; .text | contains(\"Swap the two colours\"))'\n"
             "shot filtered\n"
             "click 1150 107\n"  // the legend of "Swap the two colours"
             "fd_wait \"the legend waiting for a key\" '.keyboard != \"\"'\n"
             "shot capturing\n"
             "key F7\n"
             "waitjq $CFG '.keys.bindings[\"tool.swapColours\"]' '\"F7\"' && echo bound\n"
             "key F7\n"
             "fd_chord ctrl s\n"
             "waitjq " + ShellQuote(project) + " .palette.primary '\"#000000\"' && echo swapped\n"
             "key x\n"
             "was=$(stat -c %y " + ShellQuote(project) + ")\n"
             "fd_chord ctrl s\n"
             "fd_changed \"the second save\" " + ShellQuote(project) + " \"$was\"\n"
             "jq -r .palette.primary " + ShellQuote(project) + " | sed 's/^/after-x /'\n"
             "click 1150 107\n"
             "fd_wait \"the legend waiting for a key, again\" '.keyboard != \"\"'\n"
             "key b\n"
             "fd_wait \"the offer to take B\" 'any(.items[]; .text | contains(\"already taken by Pick up the brush\"))'\n"
             "fd_move 700 760; shot offer\n"
             "click 320 101\n"  // Take it anyway
             "waitjq $CFG '[.keys.bindings[\"tool.swapColours\"], .keys.bindings[\"tool.brush\"]]' '[\"B\",\"\"]' "
             "&& echo taken\n" +
             kEnd);
  for (const char* step : {"bound", "swapped", "after-x #000000", "taken"})
    EXPECT_NE(out.find(step), std::string::npos) << step << "\n" << out;
  keep("setup-input-filtered.png", t.Path() + "/shot-filtered.png");
  keep("setup-input-capturing.png", t.Path() + "/shot-capturing.png");
  keep("setup-input-offer.png", t.Path() + "/shot-offer.png");
}

TEST(SetupInput, ALayoutSavedAsNewAndABuiltInApplied) {
  SKIP_WITHOUT_TOOLS("xdotool", "Xvfb", "jq", "import", "tesseract");
  testsupport::TempDir t;
  onePane(t, "/cfg", 9);
  const std::string out = runOnOwnServer(
      t, start("") +
             "click 334 119\n"  // Save as new
             "waitjq $CFG .session.from '\"my-layout\"' && echo saved\n"
             "jq -r .name $T/cfg/vorlie/layouts/my-layout.json | sed 's/^/name /'\n"
             "shot saved\n"
             "click 63 237\n"  // Simple
             "shot picked\n"
             "click 327 521\n"  // Apply
             "waitjq $CFG .session.from '\"default\"' && echo applied\n"
             "jq -c '[(.session.workspaces | length), [(.session.workspaces[0].panes.a.kind // 0), "
             "(.session.workspaces[0].panes.b.kind // 0)]]' $CFG | sed 's/^/panes /'\n" +
             statusSays("using Simple") + "fd_move 700 760; shot applied\n" +
             kEnd);
  for (const char* step : {"saved", "name My layout", "applied", "panes [1,[0,1]]"})
    EXPECT_NE(out.find(step), std::string::npos) << step << "\n" << out;
  keep("setup-input-saved.png", t.Path() + "/shot-saved.png");
  keep("setup-input-picked.png", t.Path() + "/shot-picked.png");
  keep("setup-input-applied.png", t.Path() + "/shot-applied.png");
}

// A user layout renamed to nothing is refused, and the status line says
// why, as it does for a palette.
TEST(SetupInput, ABlankLayoutNameIsRefusedWithItsReason) {
  SKIP_WITHOUT_TOOLS("xdotool", "Xvfb", "jq", "import", "tesseract");
  testsupport::TempDir t;
  onePane(t, "/cfg", 9);
  const std::string row = "(.kind == \"row\" and (.id | endswith(\".user.row.u:my-layout\")))";
  const std::string out = runOnOwnServer(
      t, start("") +
             "click 334 119\n"  // Save as new
             "waitjq $CFG .session.from '\"my-layout\"' && echo saved\n"
             "fd_wait \"the new layout listed\" 'any(.items[]; " + row + ")'\n"
             "fd_double $(fd_find '" + row + "')\n"
             "fd_wait \"the name being edited\" 'any(.items[]; .kind == \"field\" and .editing)'\n"
             "key End\n"
             "for i in 1 2 3 4 5 6 7 8 9; do key BackSpace; done\n"
             "key Return\n" +
             statusSays("could not rename it: a layout needs a name") +
             "jq -r .name $T/cfg/vorlie/layouts/my-layout.json | sed 's/^/name /'\n"
             "fd_move 700 760; shot blank\n" +
             kEnd);
  for (const char* step : {"saved", "name My layout"})
    EXPECT_NE(out.find(step), std::string::npos) << step << "\n" << out;
  keep("setup-input-blank-name.png", t.Path() + "/shot-blank.png");
}

}  // namespace
