// The 3D view end to end: the real program under Xvfb shows the demo model
// in the right pane of the default layout, each stored ground and model
// style changes that picture, and a scripted run leaves the configuration
// file as it was. Pictures are read back with ImageMagick.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;
using testsupport::ShellQuote;

// The body of the right pane of the default layout at 1280 x 800.
const std::string kRightBody = "630x700+645+35";

class View3DShot : public ::testing::Test {
 protected:
  // A screenshot of the default layout with the layered demo; the
  // configuration file, when given, is written first and must be unchanged
  // afterwards.
  std::string shoot(const std::string& name, const std::string& config = "") {
    if (!config.empty()) {
      fs::create_directories(t.Path() + "/cfg/vorlie");
      std::ofstream(configPath(t)) << config;
    }
    const std::string png = t.Path() + "/" + name + ".png";
    Outcome o = run(t, "-width 1280 -height 800 -theme organic -layout default -demo layers -frames 30 -screenshot " +
                           ShellQuote(png));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err.find("did not compile"), std::string::npos) << o.err;
    if (!config.empty()) {
      EXPECT_EQ(readFile(configPath(t)), config) << "a scripted run writes no configuration";
    }
    return keep("view3d_" + name + ".png", png);
  }
  testsupport::TempDir t;
};

TEST_F(View3DShot, TheDemoModelFillsTheRightPane) {
  const std::string png = shoot("demo");
  EXPECT_GT(countColour(png, kRightBody, "D9A87A"), 300) << "the face";
  EXPECT_GT(countColour(png, kRightBody, "E85D3D"), 30) << "the nose";
  // The left pane is the 2D canvas, which shows the drawing itself: the
  // status bar below both panes is where a spill would show.
  EXPECT_EQ(countColour(png, "1280x26+0+772", "D9A87A"), 0) << "nothing of the model outside its pane";
}

TEST_F(View3DShot, EveryStoredStyleChangesThePicture) {
  const std::string base = shoot("flat");
  struct style {
    std::string key, value;
  };
  for (const style& s :
       {style{"modelStyle3d", "lampula"}, style{"modelStyle3d", "golden-pellam"}, style{"modelStyle3d", "marshmallow"},
        style{"gridStyle3d", "none"}, style{"gridStyle3d", "retro"}, style{"gridStyle3d", "surface"}}) {
    SCOPED_TRACE(s.key + " " + s.value);
    const std::string png = shoot(s.value, "{\n  \"version\": 3,\n  \"" + s.key + "\": \"" + s.value + "\"\n}\n");
    EXPECT_GT(differing(base, png, kRightBody), 500);
  }
  // An unknown ground draws Delicate and an unknown model style flat.
  const std::string odd = shoot("unknown",
                                "{\n  \"version\": 3,\n  \"gridStyle3d\": \"lava\",\n  "
                                "\"modelStyle3d\": \"chrome\"\n}\n");
  EXPECT_LT(differing(base, odd, kRightBody), 50);
}

}  // namespace

namespace {

// Real input on a server of its own: the rim toggle clicked, a drag from
// the face's right wall across onto the nose's wall, Ctrl+Z (the nose's
// stroke, the last undo step), Ctrl+S. The saved project has side colours
// on the face and none on the nose.
TEST(View3DInput, ADragPaintsTheWallsOneUndoStepPerLayer) {
  SKIP_WITHOUT_TOOLS("xdotool", "Xvfb", "jq", "convert");
  testsupport::TempDir t;
  const std::string out = runOnOwnServer(
      t, "fd_start env XDG_CONFIG_HOME=$T/c XDG_CACHE_HOME=$T/k XDG_DATA_HOME=$T/d " + ShellQuote(e2e::kBin) +
             " -width 1280 -height 800 -theme organic -layout default -demo layers -project $T/p\n" + R"sh(fd_window
fd_click "Rim paint" '.kind != "text" and (.text == "Rim paint" or (.id | endswith(".rim")))'
fd_wait "Rim paint on" 'any(.items[]; .kind != "text" and (.text == "Rim paint" or (.id | endswith(".rim"))) and .on)'
rev=$(fd_rev)
fd_drag 1228 430 980 471 31
fd_edited "the drag across the walls" $rev
fd_move 900 700
fd_shot $T/painted.png
rev=$(fd_rev)
fd_chord ctrl z
fd_edited "the undo of the drag's last stroke" $rev
fd_chord ctrl s
fd_until "the project saved" "[ -s $T/p/project.vorle ]"
)sh");
  if (fs::exists(t.Path() + "/painted.png")) keep("view3d_input_painted.png", t.Path() + "/painted.png");
  const std::string project = t.Path() + "/p/project.vorle";
  ASSERT_TRUE(fs::exists(project)) << out;
  EXPECT_EQ(sh("jq -r '.layers[0].name' " + ShellQuote(project)), "face");
  EXPECT_EQ(sh("jq -r '.layers[1].name' " + ShellQuote(project)), "nose");
  EXPECT_EQ(sh("jq -r '.layers[1].sideColors // \"none\"' " + ShellQuote(project)), "none")
      << "the nose's stroke was undone";
  const std::string sides = t.Path() + "/face-sides.png";
  testsupport::Run("jq -r '.layers[0].sideColors' " + ShellQuote(project) + " | base64 -d > " + ShellQuote(sides));
  // Painted cells are opaque in the side-colour grid (the drag runs along
  // the depth of the wall, so it covers a row or two).
  const std::string painted =
      sh("convert " + ShellQuote(sides) + " -alpha extract -format '%[fx:int(mean*w*h+0.5)]' info:");
  EXPECT_GT(std::stol("0" + painted), 0) << out;
}

}  // namespace

namespace {

// An unscripted run on a server of its own: "Retro-future" picked from the
// ground chip's menu is stored, and the animated ground keeps the focused
// window drawing while an unfocused one naps (CPU ticks from /proc).
TEST(View3DInput, AnAnimatedGroundDrawsOnlyWhileTheWindowHasTheFocus) {
  SKIP_WITHOUT_TOOLS("xdotool", "Xvfb", "xwininfo", "jq");
  testsupport::TempDir t;
  // The frames it presents are counted over three seconds, focused and not
  // (the dump writes a line for each).
  const std::string out = runOnOwnServer(
      t, "fd_start env XDG_CONFIG_HOME=$T/cfg XDG_CACHE_HOME=$T/k XDG_DATA_HOME=$T/d " + ShellQuote(e2e::kBin) +
             " -width 1280 -height 800 -theme organic -layout default -demo layers\n" + R"sh(fd_window
fd_click "the ground chip" 'inpane("view3d") and (.id | endswith(".grid"))'
fd_click "Retro-future in its menu" '.kind == "menu" and .text == "Retro-future"'
fd_jq "Retro-future stored" $T/cfg/vorlie/config.json '.gridStyle3d == "retro"'
fd_move 900 300
lines() { wc -l <"$D"; }
a=$(lines); sleep 3; b=$(lines); echo focused $((b-a))
xdotool windowfocus $(xwininfo -root | awk '/Window id/ {print $4}')
fd_until "the window losing the keyboard" "[ \"\$(xdotool getwindowfocus)\" != $WIN ]"
fd_wait "the unfocused window napping" '.idle'
a=$(lines); sleep 3; b=$(lines); echo unfocused $((b-a))
# Few lines only count when the program was napping, not gone or stuck: it
# still answers a request for a line.
n=$(fd_frame); kill -USR1 "$pid"
fd_wait "a line after the nap, on request" ".frame > $n"
echo answered
)sh");
  EXPECT_EQ(sh("jq -r .gridStyle3d " + ShellQuote(configPath(t))), "retro") << out;
  EXPECT_NE(out.find("answered"), std::string::npos) << out;
  const size_t f = out.find("focused "), u = out.find("unfocused ");
  ASSERT_NE(f, std::string::npos) << out;
  ASSERT_NE(u, std::string::npos) << out;
  const long focused = std::stol(out.substr(f + 8)), unfocused = std::stol(out.substr(u + 10));
  EXPECT_GT(focused, 3 * std::max(unfocused, 1L)) << out;
}

}  // namespace
