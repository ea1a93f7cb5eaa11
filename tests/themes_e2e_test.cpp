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
  SKIP_WITHOUT_TOOLS("convert", "tesseract");
  const std::string soft = shoot("soft", "");
  // The lists and cards read left-aligned: the left 720 pixels.
  const std::string top = ocrBlock(soft, "720x700+0+30");
  for (const char* word : {"CURRENT", "Night Wave Soft", "BUILT IN", "Organic", "MY THEMES", "PALETTE"})
    EXPECT_NE(top.find(word), std::string::npos) << word << "\n" << top;
  const std::string none = ocrBlock(soft, "900x40+0+445");
  EXPECT_NE(none.find("none yet"), std::string::npos) << none;

  // -theme organic: the CURRENT card reads Organic, and the editor shows
  // Organic's cards down to its numbers (it states no role).
  const std::string organic = shoot("organic", "-theme organic");
  EXPECT_NE(ocrBlock(organic, "600x60+0+40").find("Organic"), std::string::npos);
  const std::string all = ocrBlock(organic, "720x1500+0+30");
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
  SKIP_WITHOUT_TOOLS("convert");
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
  SKIP_WITHOUT_TOOLS("convert", "tesseract");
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
  SKIP_WITHOUT_TOOLS("xdotool", "Xvfb", "jq", "import", "convert", "tesseract");
  testsupport::TempDir t;
  fs::create_directories(t.Path() + "/cfg/vorlie");
  std::ofstream(configPath(t)) << kOnePane;
  const std::string out = runOnOwnServer(t, "CFG=$T/cfg/vorlie/config.json\n"
                                            "COPY=$T/cfg/vorlie/themes/organic-copy.json\n"
                                            // The swatch left of the "panel" label.
                                            "PANEL='($f.items[] | select(.kind == \"text\" and .text == "
                                            "\"panel\") | .rect) as $t | .kind == \"control\" and "
                                            "(.id | test(\"[.]pal[.][0-9]+$\")) and .rect[0] < $t[0] and "
                                            ".rect[0] > $t[0] - 40 and (.rect[1] - $t[1]) * (.rect[1] - $t[1]) < 100'\n"
                                            "fd_start env XDG_CONFIG_HOME=$T/cfg XDG_CACHE_HOME=$T/k "
                                            "XDG_DATA_HOME=$T/d LANG=C.UTF-8 " +
                                                ShellQuote(e2e::kBin) + " -no-launcher -width 1280 -height 800\n" +
                                                R"sh(fd_window
fd_click "the Organic row" '.id | endswith(".row.organic")'
fd_click "Wear" '.kind == "button" and .text == "Wear"'
fd_jq "Organic worn and stored" $CFG '.activeTheme == "organic"'
fd_move 640 795
fd_shot $T/organic.png
echo worn
fd_click "Copy" '.kind == "button" and .text == "Copy"'
fd_jq "the copy written" $COPY '.name == "Organic copy"'
fd_wait "the status line telling of the copy" '.status | test("copied to Organic copy")'
fd_move 640 795
fd_shot $T/copied.png
echo copied
fd_click "Wear, on the copy" '.kind == "button" and .text == "Wear"'
fd_jq "the copy worn and stored" $CFG '.activeTheme == "organic-copy"'
echo worn-copy
fd_click "the copy's panel swatch" "$PANEL"
fd_wait "the colour picker" '.modal == "colour"'
fd_shot $T/picker.png
fd_click "the hex field" '.id == "colorpick.hex"'
fd_wait "the hex field taking the keys" 'any(.items[]; .id == "colorpick.hex" and .editing)'
fd_key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
fd_wait "the hex field emptied" 'any(.items[]; .id == "colorpick.hex" and .value == "")'
fd_type '#123456'
fd_wait "#123456 typed" 'any(.items[]; .id == "colorpick.hex" and .value == "#123456")'
fd_key Return
fd_wait "the hex field done" 'all(.items[]; .editing | not)'
fd_key Return
fd_jq "the copy's panel colour stored" $COPY '.palette.panel == "#123456"'
fd_wait "the colour picker closed" '.modal == ""'
fd_move 640 795
fd_shot $T/recoloured.png
echo recoloured
)sh");
  for (const char* step : {"worn", "copied", "worn-copy", "recoloured"})
    EXPECT_NE(out.find(step), std::string::npos) << step << "\n" << out;
  const std::string organic = keep("appearance_input_organic.png", t.Path() + "/organic.png");
  const std::string copied = keep("appearance_input_copied.png", t.Path() + "/copied.png");
  keep("appearance_input_picker.png", t.Path() + "/picker.png");
  const std::string recoloured = keep("appearance_input_recoloured.png", t.Path() + "/recoloured.png");
  EXPECT_EQ(pixel(organic, kBarX, 785), e2e::organic("panel"));
  EXPECT_EQ(pixel(recoloured, kBarX, 785), "#123456");
  EXPECT_EQ(sh("jq -r .name " + ShellQuote(t.Path() + "/cfg/vorlie/themes/organic-copy.json")), "Organic copy");
}

}  // namespace
