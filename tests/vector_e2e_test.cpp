// The Vector pane end to end: the real program under Xvfb shows the model
// as line art in the default layout and in a session of its own, reads its
// texts back with tesseract, and, driven by real input on an X server of
// its own, picks a style, switches a value, resets, follows the 3D view and
// writes an SVG (checked by xmllint and rsvg-convert, and held against the
// preview on screen) and a PNG (checked by pngcheck). Pictures are kept
// under build/test-output/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;
using testsupport::ShellQuote;

// The lower-right pane of the default layout (the Vector pane's body).
const std::string kDefaultVector = "400x360+875+430";

TEST(VectorRun, ShowVectorDrawsTheFaceInTheDefaultLayout) {
  SKIP_WITHOUT_TOOLS("convert");
  testsupport::TempDir t;
  const std::string png = t.Path() + "/v.png";
  const Outcome o = run(t, "-no-launcher -width 1280 -height 800 -theme organic -show-vector -demo layers -screenshot " +
                               ShellQuote(png) + " -frames 20");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err.find("not built"), std::string::npos) << o.err;
  keep("vector_default.png", png);
  EXPECT_GT(countColour(png, kDefaultVector, "D9A87A"), 500) << "the face's colour in the preview";
  EXPECT_FALSE(fs::exists(configPath(t))) << "a scripted run writes no configuration";
}

// One Vector pane and no drawing: the empty preview says so; the stored
// style names the chooser.
TEST(VectorRun, AnEmptyDrawingAndTheStoredStyleReadBack) {
  SKIP_WITHOUT_TOOLS("tesseract");
  struct Case {
    const char* name;
    const char* renderer;  // "" for none stored
    std::vector<const char*> texts;
  } cases[] = {
      {"empty", "", {"nothing to draw yet", "VECTOR", "Hatched"}},
      {"origami", R"(, "vectorRenderer": "origami")", {"Origami"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir t;
    fs::create_directories(t.Path() + "/cfg/vorlie");
    std::ofstream(configPath(t)) << R"({"version": 3, "language": "en")" << c.renderer
                                 << R"(, "session": {"workspaces": [{"panes": {"kind": 18}}]}})";
    const std::string png = t.Path() + "/v.png";
    const Outcome o = run(t, "-no-launcher -width 1280 -height 800 -theme organic -screenshot " + ShellQuote(png) +
                                 " -frames 10");
    ASSERT_EQ(o.status, 0) << o.err;
    keep(std::string("vector_session_") + c.name + ".png", png);
    const std::string text = ocrBlock(png, "940x100+10+350") + "\n" + ocrBlock(png, "320x200+960+40");
    for (const char* want : c.texts) EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;
  }
}

// Reads a picture's pixels as RGBA bytes through ImageMagick.
std::vector<uint8_t> rgba(const std::string& png, const std::string& crop, const std::string& dir) {
  const std::string raw = dir + "/px.rgba";
  sh("convert " + ShellQuote(png) + (crop.empty() ? "" : " -crop " + crop + " +repage") + " -depth 8 rgba:" +
     ShellQuote(raw));
  std::ifstream in(raw, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The page of the preview on screen in the session below (3D view | Vector
// at 0.4): a square of 420 pixels.
const int kPageX = 527, kPageY = 190, kPageSide = 420;

// Real input in a session 3D view | Vector on a saved layers demo.
TEST(VectorInput, StyleValuesResetFollowingAndExportsDrivenByHand) {
  RUN_ON_OWN_X_SERVER("VECTOR_INPUT_CHILD", "xdotool", "jq", "import", "compare", "xmllint", "rsvg-convert", "pngcheck", "identify");
  testsupport::TempDir t;
  const std::string p = t.Path() + "/p";
  ASSERT_EQ(run(t, "-demo layers -project " + ShellQuote(p) + " -save").status, 0);
  fs::create_directories(t.Path() + "/c/vorlie");
  std::ofstream(t.Path() + "/c/vorlie/config.json")
      << R"({"version": 3, "language": "en", "revealExports": false,
 "session": {"workspaces": [{"panes": {"ratio": 0.4, "a": {"kind": 1}, "b": {"kind": 18}}}]}})";
  const std::string steps =
      "CFG=" + ShellQuote(t.Path() + "/c/vorlie/config.json") + "\nL=" + ShellQuote(p + "/exports/latest") +
      "\n"
      "waitjq() { fd_jq \"$1 reading $2\" $CFG \"($1) == ($2)\"; }\n"
      "waitfile() { fd_until \"$1 in the exports\" \"ls $L/$1\"; }\n"
      "wheel() { fd_wheel 1120 500 20 $1; }\n"
      "look() { fd_move 900 780; fd_settle \"the art drawn\"; shot $1; }\n"
      "look hatched\n"
      // Down to the page and export cards.
      "wheel 5\n"
      "click 1228 304\n"  // Parallel projection
      "waitjq .vectorParams.common.ortho 1 && echo ortho\n"
      "click 1043 743\n"  // Export SVG
      "waitfile '*.svg' && echo svg\n"
      "look svg\n"
      "click 1185 743\n"  // Export PNG
      "waitfile '*.vector.png' && echo png\n"
      "wheel 4\n"
      "click 1119 186\n"  // Reset to defaults
      "waitjq 'has(\"vectorParams\")' false && echo reset\n"
      "click 1120 87\n"   // the style button
      "click 1029 164\n"  // Cells
      "waitjq .vectorRenderer '\"cells\"' && echo cells\n"
      "look cells\n"
      // A drag in the 3D view turns the camera the art follows.
      "fd_path 250 300 258 300 266 300 274 300 282 300 290 300 298 300 306 300 314 300 322 300 330 300\n"
      "look turned\n";
  const std::string out = driveProject(t, steps, "", "-open");
  for (const char* step : {"ortho", "svg", "png", "reset", "cells"})
    EXPECT_NE(out.find(step), std::string::npos) << step << "\n" << out;
  const std::string page = std::to_string(kPageSide) + "x" + std::to_string(kPageSide) + "+" +
                           std::to_string(kPageX) + "+" + std::to_string(kPageY);
  const std::string hatched = keep("vector_input_hatched.png", t.Path() + "/shot-hatched.png");
  const std::string cells = keep("vector_input_cells.png", t.Path() + "/shot-cells.png");
  const std::string turned = keep("vector_input_turned.png", t.Path() + "/shot-turned.png");
  const std::string svgShot = keep("vector_input_svg.png", t.Path() + "/shot-svg.png");
  EXPECT_GT(differing(hatched, cells, page, "1%"), 2000) << "Cells draws differently";
  EXPECT_GT(differing(cells, turned, page, "1%"), 2000) << "the preview follows the 3D view";

  // The files, checked by tools of their own.
  const std::string latest = p + "/exports/latest";
  std::string svg, png;
  for (const auto& e : fs::directory_iterator(latest)) {
    const std::string f = e.path().string();
    if (f.ends_with(".svg")) svg = f;
    if (f.ends_with(".vector.png")) png = f;
  }
  ASSERT_FALSE(svg.empty()) << out;
  ASSERT_FALSE(png.empty()) << out;
  std::string msg;
  EXPECT_EQ(testsupport::Run("xmllint --noout " + ShellQuote(svg) + " 2>&1", &msg), 0) << msg;
  const std::string raster = t.Path() + "/svg.png";
  EXPECT_EQ(testsupport::Run("rsvg-convert -w " + std::to_string(kPageSide) + " -h " + std::to_string(kPageSide) +
                                 " -o " + ShellQuote(raster) + " " + ShellQuote(svg) + " 2>&1",
                             &msg),
            0)
      << msg;
  EXPECT_EQ(testsupport::Run("pngcheck " + ShellQuote(png) + " 2>&1", &msg), 0) << msg;
  EXPECT_EQ(sh("identify -format '%wx%h' " + ShellQuote(png)), "1024x1024");
  keep("vector_input_rsvg.png", raster);

  // The preview's silhouette against the SVG's, at the page's size on
  // screen: the checkerboard shows where the page is clear.
  const std::vector<uint8_t> screen = rgba(svgShot, page, t.Path());
  const std::vector<uint8_t> file = rgba(raster, "", t.Path());
  ASSERT_EQ(screen.size(), size_t(kPageSide * kPageSide * 4));
  ASSERT_EQ(file.size(), screen.size());
  auto same = [&](size_t i, size_t j) {
    return screen[i] == screen[j] && screen[i + 1] == screen[j + 1] && screen[i + 2] == screen[j + 2];
  };
  const size_t toneA = 0, toneB = 8 * 4;  // the first two checker cells of the top row
  ASSERT_FALSE(same(toneA, toneB)) << "the page's corner is not clear";
  long differ = 0, inside = 0;
  for (size_t i = 0; i < screen.size(); i += 4) {
    const bool drawn = !same(i, toneA) && !same(i, toneB);
    const bool filled = file[i + 3] > 127;
    inside += filled;
    differ += drawn != filled;
  }
  EXPECT_GT(inside, kPageSide * kPageSide / 5) << "the SVG draws the face";
  EXPECT_LT(double(differ) / double(kPageSide * kPageSide), 0.02) << differ << " pixels differ";
}

// The command palette by its key: "Split to the Vector pane" typed and
// run splits the only pane, and the new pane draws the face as line art.
TEST(VectorInput, TheCommandPaletteOpensThePane) {
  SKIP_WITHOUT_TOOLS("xdotool", "Xvfb", "import", "convert");
  testsupport::TempDir t;
  fs::create_directories(t.Path() + "/cfg/vorlie");
  std::ofstream(configPath(t)) << R"({"version": 3, "language": "en",
 "session": {"workspaces": [{"panes": {"kind": 1}}]}})";
  const std::string out = runOnOwnServer(
      t, "fd_start env XDG_CONFIG_HOME=$T/cfg XDG_CACHE_HOME=$T/k XDG_DATA_HOME=$T/d " + ShellQuote(e2e::kBin) +
             " -no-launcher -width 1280 -height 800 -theme organic -demo layers\n" + R"sh(fd_window
fd_move 640 400
fd_settle "the first picture"
fd_shot $T/before.png
echo "panes before: $(fd_get '[.panes[].kind] | join(",")')"
fd_chord ctrl p
fd_wait "the command palette" '.modal == "commands"'
fd_type 'split to the vector'
fd_wait "the command found" 'any(.items[]; .kind == "field" and .value == "split to the vector")'
fd_key Return
fd_wait "the Vector pane" 'any(.panes[]; .kind == "vector")'
fd_move 640 790
fd_settle "the Vector pane drawn"
fd_shot $T/after.png
echo "panes after: $(fd_get '[.panes[].kind] | join(",")')"
)sh");
  const std::string before = keep("vector_palette_before.png", t.Path() + "/before.png");
  const std::string after = keep("vector_palette_after.png", t.Path() + "/after.png");
  EXPECT_NE(out.find("panes before: view3d\n"), std::string::npos) << out;
  // The split puts the new pane below the 3D view.
  EXPECT_NE(out.find("panes after: view3d,vector\n"), std::string::npos) << out;
  EXPECT_GT(countColour(after, "940x340+10+425", "D9A87A"), 500) << "its preview draws the face";
}

}  // namespace
