// The Appearance pane end to end: the real program under Xvfb shows the
// theme lists and the editor of the worn theme (read back with tesseract),
// `-theme` wears a theme for one run and writes nothing, and by hand (real
// input on an X server of the test's own) a built-in is worn and
// remembered, copied, the copy worn and one of its colours typed into the
// colour picker: the theme file holds it and the window is drawn in it at
// once. Pictures are read with ImageMagick and kept under build/test-output/.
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

const std::string kOnePane = R"({"session": {"workspaces": [{"panes": {"kind": 13}}]}})";

// A point of the status bar with no text on it, in a 1280-wide window.
constexpr int kBarX = 1000;

class AppearanceShot : public ::testing::Test {
 protected:
  std::string shoot(const std::string& name, const std::string& flags) {
    fs::create_directories(t.Path() + "/cfg/vorlie");
    std::ofstream(configPath(t)) << kOnePane;
    const std::string png = t.Path() + "/" + name + ".png";
    Outcome o = run(t, "-no-launcher -width 1280 -height 1600 -frames 20 " + flags + " -screenshot " + ShellQuote(png),
                    "LANG=C.UTF-8");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(readFile(configPath(t)), kOnePane) << "a scripted run writes no configuration";
    EXPECT_FALSE(fs::exists(t.Path() + "/cfg/vorlie/themes")) << "nor any theme file";
    return keep("appearance_" + name + ".png", png);
  }
  testsupport::TempDir t;
};

TEST_F(AppearanceShot, ThePaneListsTheThemesAndEditsTheWornOne) {
  for (const char* tool : {"convert", "tesseract"})
    if (!testsupport::HaveTool(tool)) GTEST_SKIP() << tool << " is missing";
  const std::string soft = shoot("soft", "");
  const std::string top = ocrBlock(soft, "1280x700+0+30");
  for (const char* word : {"CURRENT", "Night Wave Soft", "BUILT IN", "Organic", "MY THEMES", "PALETTE"})
    EXPECT_NE(top.find(word), std::string::npos) << word << "\n" << top;
  const std::string none = ocrBlock(soft, "900x40+0+445");
  EXPECT_NE(none.find("none yet"), std::string::npos) << none;

  // -theme organic: the CURRENT card reads Organic, and the editor shows
  // Organic's cards down to its numbers (it states no role).
  const std::string organic = shoot("organic", "-theme organic");
  EXPECT_NE(ocrBlock(organic, "600x60+0+40").find("Organic"), std::string::npos);
  const std::string all = ocrBlock(organic, "1280x1500+0+30");
  for (const char* word : {"PALETTE", "SHAPE", "SPACING", "Padding", "Glow strength"})
    EXPECT_NE(all.find(word), std::string::npos) << word << "\n" << all;
  // Worn for the run: the status bar is drawn in Organic's panel colour.
  EXPECT_EQ(pixel(organic, kBarX, 1585), e2e::organic("panel"));
  EXPECT_NE(pixel(soft, kBarX, 1585), e2e::organic("panel"));
}

// -theme reaches the user's themes too: one of theirs is worn for the run;
// an unknown id lists every built-in id, then the user's, and ends the run
// with status 2.
TEST_F(AppearanceShot, TheFlagWearsAUserThemeAndListsTheUsersIdsLast) {
  if (!testsupport::HaveTool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  fs::create_directories(t.Path() + "/cfg/vorlie/themes");
  std::ofstream(t.Path() + "/cfg/vorlie/themes/mine.json")
      << R"({"version": 1, "name": "Mine", "palette": {"panel": "#123456"}})";
  std::ofstream(configPath(t)) << kOnePane;
  const std::string png = t.Path() + "/mine.png";
  Outcome worn = run(t, "-no-launcher -width 1280 -height 800 -frames 10 -theme mine -screenshot " + ShellQuote(png));
  ASSERT_EQ(worn.status, 0) << worn.err;
  keep("appearance_theme_flag_mine.png", png);
  EXPECT_EQ(pixel(png, kBarX, 785), "#123456");
  EXPECT_EQ(readFile(configPath(t)), kOnePane);
  Outcome unknown = run(t, "-no-launcher -theme nope -frames 1");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("no theme called \"nope\" — have: organic, night-wave, night-wave-jungle, "
                             "night-wave-kapuccino, night-wave-soft, night-wave-soft-jungle, "
                             "night-wave-soft-kapuccino, mine"),
            std::string::npos)
      << unknown.err;
}

// -popout theme: the pane over the default layout, its lists and editor.
TEST_F(AppearanceShot, ThePaneCanBePoppedOut) {
  for (const char* tool : {"convert", "tesseract"})
    if (!testsupport::HaveTool(tool)) GTEST_SKIP() << tool << " is missing";
  const std::string png = t.Path() + "/popout.png";
  Outcome o = run(t, "-no-launcher -width 1280 -height 800 -frames 10 -popout theme -screenshot " + ShellQuote(png),
                  "LANG=C.UTF-8");
  ASSERT_EQ(o.status, 0) << o.err;
  keep("appearance_popout.png", png);
  const std::string text = ocrBlock(png, "760x640+255+60");
  for (const char* word : {"Appearance", "CURRENT", "BUILT IN", "MY THEMES", "PALETTE"})
    EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
}

// Real input, 1280 x 800, no -theme: Organic worn by hand and remembered;
// copied ("Organic copy", its own file, said in the status line); the copy
// worn; its "panel" swatch opens the colour picker, #123456 typed into the
// hex field and kept with Enter: the file holds it and the status bar is
// drawn in it at once.
TEST(AppearanceInput, WearCopyAndRecolourATheme) {
  for (const char* tool : {"xdotool", "Xvfb", "jq", "import", "convert", "tesseract"})
    if (!testsupport::HaveTool(tool)) GTEST_SKIP() << tool << " is missing";
  testsupport::TempDir t;
  fs::create_directories(t.Path() + "/cfg/vorlie");
  std::ofstream(configPath(t)) << kOnePane;
  const std::string out = runOnOwnServer(
      t, "CFG=$T/cfg/vorlie/config.json\n"
         "COPY=$T/cfg/vorlie/themes/organic-copy.json\n"
         "waitjq() { i=0; while [ $i -lt 200 ]; do [ \"$(jq -c \"$2\" \"$1\" 2>/dev/null)\" = \"$3\" ] && return 0; "
         "i=$((i+1)); sleep 0.1; done; echo \"timeout $2\"; return 1; }\n"
         "env XDG_CONFIG_HOME=$T/cfg XDG_CACHE_HOME=$T/k XDG_DATA_HOME=$T/d LANG=C.UTF-8 " +
             ShellQuote(e2e::kBin) +
             " -no-launcher -width 1280 -height 800 2>$T/err.txt &\n"
             "pid=$!\n"
             "i=0; while [ $i -lt 600 ] && ! xdotool search --name . >/dev/null 2>&1; do i=$((i+1)); sleep 0.1; done\n"
             "sleep 3\n"
             "xdotool mousemove 72 201 click 1\n"  // the "Organic" row
             "sleep 1\n"
             "xdotool mousemove 157 512 click 1\n"  // Wear
             "waitjq $CFG .activeTheme '\"organic\"' && echo worn\n"
             "xdotool mousemove 640 795\n"
             "sleep 1.5\n"
             "import -window root $T/organic.png\n"
             "xdotool mousemove 457 458 click 1\n"  // Copy (Organic's spacing now)
             "waitjq $COPY .name '\"Organic copy\"' && echo copied\n"
             "xdotool mousemove 640 795\n"
             "sleep 1.5\n"
             "import -window root $T/copied.png\n"
             "xdotool mousemove 154 473 click 1\n"  // Wear, on the copy (selected)
             "waitjq $CFG .activeTheme '\"organic-copy\"' && echo worn-copy\n"
             "sleep 1\n"
             "xdotool mousemove 646 550 click 1\n"  // the "panel" swatch
             "sleep 1.5\n"
             "import -window root $T/picker.png\n"
             "xdotool mousemove 850 498 click 1\n"  // the hex field
             // Keys that reach a busy editor in the click's own frame come
             // before the field holds the focus.
             "sleep 1.5\n"
             "xdotool key --delay 150 End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace\n"
             "xdotool type --delay 150 '#123456'\n"
             "xdotool key Return\n"
             "sleep 0.5\n"
             "xdotool key Return\n"
             "waitjq $COPY .palette.panel '\"#123456\"' && echo recoloured\n"
             "xdotool mousemove 640 795\n"
             "sleep 1.5\n"
             "import -window root $T/recoloured.png\n"
             "kill $pid\n"
             "wait $pid\n"
             "tail -5 $T/err.txt\n");
  for (const char* step : {"worn", "copied", "worn-copy", "recoloured"})
    EXPECT_NE(out.find(step), std::string::npos) << step << "\n" << out;
  const std::string organic = keep("appearance_input_organic.png", t.Path() + "/organic.png");
  const std::string copied = keep("appearance_input_copied.png", t.Path() + "/copied.png");
  keep("appearance_input_picker.png", t.Path() + "/picker.png");
  const std::string recoloured = keep("appearance_input_recoloured.png", t.Path() + "/recoloured.png");
  EXPECT_EQ(pixel(organic, kBarX, 785), e2e::organic("panel"));
  EXPECT_NE(ocrBlock(copied, "600x26+70+771").find("copied to Organic copy"), std::string::npos);
  EXPECT_EQ(pixel(recoloured, kBarX, 785), "#123456");
  EXPECT_EQ(sh("jq -r .name " + ShellQuote(t.Path() + "/cfg/vorlie/themes/organic-copy.json")), "Organic copy");
}

}  // namespace
