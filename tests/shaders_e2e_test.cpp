// Mist, smoke and the shader values end to end: the real program under
// Xvfb draws each effect in the 3D view of the default layout, the stored
// values reach the picture, and a scripted run leaves config.json byte for
// byte as it was. Pictures are read back with ImageMagick and kept under
// build/test-output/.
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

// The body of the right pane (the 3D view) of the default layout.
const std::string kRightBody = "630x700+645+35";

class EffectShot : public ::testing::Test {
 protected:
  std::string shoot(const std::string& name, const std::string& config) {
    fs::create_directories(t.Path() + "/cfg/vorlie");
    std::ofstream(configPath(t)) << config;
    const std::string png = t.Path() + "/" + name + ".png";
    Outcome o = run(t, "-width 1280 -height 800 -theme organic -layout default -demo layers -frames 8 -screenshot " +
                           ShellQuote(png));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err.find("did not compile"), std::string::npos) << o.err;
    EXPECT_EQ(readFile(configPath(t)), config) << "a scripted run writes no configuration";
    return keep("shaders_" + name + ".png", png);
  }
  // Pixels that differ by more than 1 % between two pictures inside crop.
  static long differing(const std::string& a, const std::string& b, const std::string& crop) {
    return e2e::differing(a, b, crop, "1%");
  }
  // Pixels of the crop whose green is well above their red and blue.
  static long greenish(const std::string& png, const std::string& crop) {
    return std::stol("0" + sh("convert " + ShellQuote(png) + " -crop " + crop +
                              " +repage -alpha off -fx 'g > r + 0.12 && g > b + 0.12 ? 1 : 0' "
                              "-format '%[fx:int(mean*w*h+0.5)]' info:"));
  }
  testsupport::TempDir t;
};

TEST_F(EffectShot, MistAndSmokeDrawAndTheStoredValuesReachThePicture) {
  SKIP_WITHOUT_TOOLS("compare");
  const std::string none = shoot("none", "{\"version\": 3, \"gridStyle3d\": \"none\"}\n");
  const std::string mist = shoot("mist", "{\"version\": 3, \"gridStyle3d\": \"mist\"}\n");
  const std::string smoke = shoot("smoke", "{\"version\": 3, \"gridStyle3d\": \"smoke\"}\n");
  EXPECT_GT(differing(none, mist, kRightBody), 300);
  EXPECT_GT(differing(none, smoke, kRightBody), 300);
  EXPECT_GT(differing(mist, smoke, kRightBody), 300);
  // Thick, green fog: the 3D view turns green.
  const std::string green = shoot("mist_green",
                                  "{\"version\": 3, \"gridStyle3d\": \"mist\", \"shaderParams\": {\"mist\": "
                                  "{\"color.r\": 0, \"color.g\": 255, \"color.b\": 0, \"intensity\": 100, "
                                  "\"height\": 3}}}\n");
  EXPECT_GT(greenish(green, kRightBody), 20000);
  EXPECT_LT(greenish(mist, kRightBody), 100);
}

// The programs a start links are kept in the cache folder, and the next
// start, which takes them from there instead of compiling, draws the very
// same picture (without an effect, which moves with the clock).
TEST_F(EffectShot, ASecondStartTakesTheKeptProgramsAndDrawsTheSame) {
  SKIP_WITHOUT_TOOLS("compare");
  const std::string config = "{\"version\": 3, \"gridStyle3d\": \"none\"}\n";
  const std::string first = shoot("kept_first", config);
  const fs::path kept = t.Path() + "/cache/vorlie/programs";
  int files = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(kept, ec)) files += e.path().extension() == ".bin";
  if (files == 0) GTEST_SKIP() << "this driver hands out no program binaries";
  EXPECT_GE(files, 3);
  const std::string second = shoot("kept_second", config);
  EXPECT_EQ(sh("compare -metric AE " + ShellQuote(first) + " " + ShellQuote(second) + " null: 2>&1"), "0");
}

// Values a configuration may hold that the store must not take as they are:
// a quality far past its range, a negative speed, an alpha channel, a plain
// colour, a string. The run draws (clamped values) and complains of nothing.
TEST_F(EffectShot, OutOfRangeAndForeignValuesAreClampedOrSkipped) {
  const std::string odd = shoot("smoke_odd",
                                "{\"version\": 3, \"gridStyle3d\": \"smoke\", \"shaderParams\": {"
                                "\"smoke\": {\"quality\": 1e9, \"color.a\": 3, \"color\": 5, \"speed\": \"fast\"},"
                                "\"mist\": {\"speed\": -5}}}\n");
  const std::string none = shoot("none2", "{\"version\": 3, \"gridStyle3d\": \"none\"}\n");
  EXPECT_GT(differing(none, odd, kRightBody), 300);
}

// Real input on a server of its own, with a Shaders pane on Lam::pula
// beside a 3D view: the "Lamp 1" switch is stored at once and changes the
// view; the "Lamp 1 colour" swatch opens the picker and Cancel leaves
// config.json byte for byte; a typed #00FF00 kept with "Use it" is stored;
// "Reset to defaults" takes "shaderParams" out; the ground chip's menu
// offers Mist and Smoke, and Smoke is stored.
TEST(ShadersInput, TheLampulaPaneAndTheGroundMenuDrivenByHand) {
  SKIP_WITHOUT_TOOLS("xdotool", "Xvfb", "jq", "import", "compare", "cmp");
  testsupport::TempDir t;
  fs::create_directories(t.Path() + "/cfg/vorlie");
  std::ofstream(configPath(t)) << R"({"version": 3, "language": "en", "modelStyle3d": "lampula",
 "session": {"workspaces": [{"panes": {"ratio": 0.4, "a": {"kind": 14}, "b": {"kind": 1}}}]}})";
  const std::string out = runOnOwnServer(
      t, "CFG=$T/cfg/vorlie/config.json\n"
         "fd_start env XDG_CONFIG_HOME=$T/cfg XDG_CACHE_HOME=$T/k XDG_DATA_HOME=$T/d " +
             ShellQuote(e2e::kBin) + " -width 1280 -height 800 -theme organic -demo layers\n" + R"sh(
waitjq() { fd_jq "$1 reading $2" $CFG "($1) == ($2)"; }
fd_window
fd_wait "the model drawn a few frames" '.frame >= 10'
fd_move 900 20
fd_shot $T/before.png
fd_at 459 382  # the "Lamp 1" switch
waitjq .shaderParams.lampula.lamp0On 0 && echo lamp-off
fd_move 900 20
fd_shot $T/after.png
cp $CFG $T/kept.json
fd_at 27 426  # the "Lamp 1 colour" swatch
fd_wait "the colour picker" '.modal == "colour"'
fd_shot $T/picker.png
fd_click "the picker's Cancel" '.kind == "button" and .text == "Cancel"'
fd_wait "the colour picker closed" '.modal == ""'
cmp -s $CFG $T/kept.json && echo cancel-untouched
fd_at 27 426
fd_wait "the colour picker, again" '.modal == "colour"'
fd_click "the hex field" '.id == "colorpick.hex"'
fd_wait "the hex field taking the keys" 'any(.items[]; .id == "colorpick.hex" and .editing)'
fd_key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
fd_type '#00FF00'
fd_wait "#00FF00 typed" 'any(.items[]; .id == "colorpick.hex" and .value == "#00FF00")'
fd_key Return
fd_click "the picker's Use it" '.kind == "button" and .text == "Use it"'
waitjq '[.shaderParams.lampula["lamp0.r"], .shaderParams.lampula["lamp0.g"], .shaderParams.lampula["lamp0.b"]]' \
  '[0,255,0]' && echo colour-kept
fd_click "Reset to defaults" '.kind == "button" and .text == "Reset to defaults"'
waitjq 'has("shaderParams")' false && echo reset
fd_at 673 751  # the ground chip; six rows open above it
fd_wait "the ground menu" 'any(.items[]; .kind == "menu" and .text == "Smoke")'
fd_shot $T/menu.png
fd_click "Smoke in the ground menu" '.kind == "menu" and .text == "Smoke"'
waitjq .gridStyle3d '"smoke"' && echo smoke
)sh");
  for (const char* step : {"lamp-off", "cancel-untouched", "colour-kept", "reset", "smoke"})
    EXPECT_NE(out.find(step), std::string::npos) << step << "\n" << out;
  const std::string before = keep("shaders_live_before.png", t.Path() + "/before.png");
  const std::string after = keep("shaders_live_after.png", t.Path() + "/after.png");
  keep("shaders_live_picker.png", t.Path() + "/picker.png");
  keep("shaders_live_menu.png", t.Path() + "/menu.png");
  EXPECT_GT(e2e::differing(before, after, kRightBody, "1%"), 500) << "the lamp lights the model";
  EXPECT_EQ(readFile(t.Path() + "/fd/stderr.txt").find("did not compile"), std::string::npos);
}

}  // namespace
