// The Swiss Army Knife end to end: -show-knife's picture read back with
// tesseract and compared with the same run without it (every pixel outside
// the panel is that run's pixel under the scrim), then real input (xdotool)
// on an X server of the test's own: a right-click on the canvas, a palette
// tile, a swatch and a layer row, checked in the saved project and the
// configuration with jq; and the knife key opening and closing the panel.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
using testsupport::ShellQuote;

const std::string kFlags = "-no-launcher -width 1280 -height 800 -theme organic -layout default";

// Every word tesseract finds in a part of a picture (sparse text).
std::string words(const std::string& png, const std::string& crop) {
  std::string text = tesseract(png, "-crop " + crop + " -colorspace gray -negate -resize 400% -normalize", "--psm 11");
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

TEST(KnifeShot, ThePanelOverTheScrimWithItsSixCards) {
  SKIP_WITHOUT_TOOLS("tesseract", "convert", "compare", "jq");
  testsupport::TempDir t;
  const std::string knife = t.Path() + "/k.png", plain = t.Path() + "/plain.png";
  Outcome o = run(t, kFlags + " -show-knife -frames 10 -screenshot " + ShellQuote(knife), "LANG=C.UTF-8");
  ASSERT_EQ(o.status, 0) << o.err;
  keep("knife.png", knife);
  testsupport::TempDir t2;
  o = run(t2, kFlags + " -frames 10 -screenshot " + ShellQuote(plain), "LANG=C.UTF-8");
  ASSERT_EQ(o.status, 0) << o.err;
  keep("knife-plain.png", plain);

  // The plain run dimmed by Bg at alpha 60 (60 / 255 of the way), over the
  // panes; the status bar below them is left as it is.
  const std::string bg = organic("bg");
  const std::string dimmed = t.Path() + "/dimmed.png", panes = t.Path() + "/panes.png", diff = t.Path() + "/d.png";
  ASSERT_EQ(testsupport::Run("convert " + ShellQuote(plain) + " -crop 1280x770+0+0 +repage -fill '" + bg +
                             "' -colorize 23.5294% " + ShellQuote(dimmed)),
            0);
  ASSERT_EQ(testsupport::Run("convert " + ShellQuote(knife) + " -crop 1280x770+0+0 +repage " + ShellQuote(panes)), 0);
  // 4 of 255 per channel.
  testsupport::Run("compare -fuzz 1.6% " + ShellQuote(panes) + " " + ShellQuote(dimmed) +
                   " -compose src -highlight-color white -lowlight-color black " + ShellQuote(diff));
  const std::string box = sh("convert " + ShellQuote(diff) + " -format %@ info:");
  int w = 0, h = 0, x = 0, y = 0;
  ASSERT_EQ(std::sscanf(box.c_str(), "%dx%d+%d+%d", &w, &h, &x, &y), 4) << box;
  EXPECT_GE(w, 620) << box;
  EXPECT_GE(h, 360) << box;
  EXPECT_LE(w, 700) << box << ": only the panel differs";
  EXPECT_LE(h, 560) << box << ": only the panel differs";
  EXPECT_TRUE(x <= 320 && 320 < x + w && y <= 266 && 266 < y + h) << box;
  EXPECT_EQ(differing(knife, plain, "1280x30+0+770"), 0) << "the status bar is not dimmed";

  const std::string read = words(knife, std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" +
                                            std::to_string(y));
  for (const char* word : {"Swiss Army Knife", "PALETTES", "PALETTE", "TOOLS", "MIXING", "LAYERS", "SYMMETRY"})
    EXPECT_NE(read.find(word), std::string::npos) << word << " in: " << read;
}

// ---- under real input (xdotool), on an X server of its own ----
//
// Where things are in that window (theme organic, 1280 x 800, layout
// "default"): the canvas fills the left half; a right-click at (320, 400)
// opens the panel with its top-left at (10, 161): the palette column's
// swatches from (24, 237), 30 pixels apart; the palette tiles from (284,
// 238), 37 apart, "Apple Cart" first; the layer rows from (495, 238), 28
// apart, the top layer first.

constexpr const char* kChild = "VORLIE_KNIFE_INPUT_CHILD";

// A 16 x 16 project of two transparent layers, "back" and "front" (active).
void writeFixture(const testsupport::TempDir& t) {
  const std::string p = t.Path() + "/p";
  ASSERT_EQ(run(t, "-project " + ShellQuote(p) + " -save").status, 0);
  const std::string png = t.Path() + "/clear.png";
  ASSERT_EQ(testsupport::Run("convert -size 16x16 xc:none PNG32:" + ShellQuote(png)), 0);
  const std::string file = p + "/project.vorle";
  ASSERT_EQ(testsupport::Run(
                "jq --arg c \"$(base64 -w0 " + ShellQuote(png) +
                ")\" '.width = 16 | .height = 16 | .layers = [{name: \"back\", visible: true, opacity: 1, depth: 1, "
                "zOffset: 0, pixels: $c}, {name: \"front\", visible: true, opacity: 1, depth: 2, zOffset: 0, pixels: "
                "$c}] | .activeLayer = 1' " +
                ShellQuote(file) + " > " + ShellQuote(file + ".new") + " && mv " + ShellQuote(file + ".new") + " " +
                ShellQuote(file)),
            0);
}

std::string drive(const testsupport::TempDir& t, const std::string& steps) {
  return driveProject(t, steps, "-layout default", "-open");
}

TEST(KnifeInput, ATileASwatchAndALayerFromTheCanvasRightClick) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "tesseract", "import", "convert");
  testsupport::TempDir t;
  writeFixture(t);
  const std::string out = drive(t, R"sh(
fd_move 320 400; fd_press 3 "the right click"
fd_wait "the knife open" 'any(.items[]; .text | test("Swiss Army Knife"; "i"))'
shot open
click 330 250
shot tile
click 54 250
click 540 280
shot picked
key Escape
fd_wait "the knife closed by Escape" '(any(.items[]; .text | test("Swiss Army Knife"; "i"))) | not'
shot closed
save picked
)sh");
  keep("knife-input-open.png", t.Path() + "/shot-open.png");
  keep("knife-input-picked.png", t.Path() + "/shot-picked.png");
  ASSERT_TRUE(std::filesystem::exists(t.Path() + "/saved-picked.json")) << out;
  EXPECT_EQ(jqSaved(t, "picked", ".palette.name"), "\"Apple Cart\"") << out;
  EXPECT_EQ(jqSaved(t, "picked", ".palette.primary"), "\"#6B3A22\"") << out;
  EXPECT_EQ(jqSaved(t, "picked", ".activeLayer"), "0") << out;
  EXPECT_EQ(sh("jq -r .activePalette " + ShellQuote(t.Path() + "/c/vorlie/config.json")), "apple-cart");
}

TEST(KnifeInput, TheKnifeKeyOpensAndClosesIt) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "tesseract", "import", "convert");
  testsupport::TempDir t;
  writeFixture(t);
  const std::string out = drive(t, R"sh(
fd_move 320 400
key s
fd_wait "the knife open" 'any(.items[]; .text | test("Swiss Army Knife"; "i"))'
shot open
key s
fd_wait "the knife closed" '(any(.items[]; .text | test("Swiss Army Knife"; "i"))) | not'
shot closed
)sh");
  keep("knife-key-open.png", t.Path() + "/shot-open.png");
  keep("knife-key-closed.png", t.Path() + "/shot-closed.png");
  (void)out;
}

}  // namespace
