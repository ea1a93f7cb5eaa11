// The Outliner end to end: a project of two layers, "meadow" (depth 1, every
// cell painted) behind the active "castle" (depth 4, Z offset 1, a ring and
// a block), shown beside the canvas by the saved session. A scripted
// screenshot read back with tesseract, then real input (xdotool) on an X
// server of the test's own: moving, packing, adding, renaming, hiding and
// deleting layers, and a lifted paste landing on another layer with the wall
// colours of its cells; checked in the saved project with jq and
// ImageMagick and in the status line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
using testsupport::ShellQuote;

// The project and a configuration whose saved session shows the canvas
// beside the Outliner (both for the scripted runs' folder and the input
// runs' one).
void writeFixture(const testsupport::TempDir& t) {
  const std::string p = t.Path() + "/p";
  ASSERT_EQ(run(t, "-project " + ShellQuote(p) + " -save").status, 0);
  ASSERT_EQ(testsupport::Run("convert -size 32x32 xc:'#4c8b3a' PNG32:" + ShellQuote(t.Path() + "/meadow.png")), 0);
  ASSERT_EQ(testsupport::Run("convert -size 32x32 xc:none +antialias -fill none -stroke '#9090b0' -draw "
                             "'circle 10,10 10,5' -stroke none -fill '#9090b0' -draw 'rectangle 20,18 26,26' PNG32:" +
                             ShellQuote(t.Path() + "/castle.png")),
            0);
  const std::string file = p + "/project.vorle";
  ASSERT_EQ(testsupport::Run(
                "jq --arg m \"$(base64 -w0 " + ShellQuote(t.Path() + "/meadow.png") + ")\" --arg c \"$(base64 -w0 " +
                ShellQuote(t.Path() + "/castle.png") +
                ")\" '.layers = [{name: \"meadow\", visible: true, opacity: 1, depth: 1, zOffset: 0, pixels: $m}, "
                "{name: \"castle\", visible: true, opacity: 1, depth: 4, zOffset: 1, pixels: $c}] | .activeLayer = 1' " +
                ShellQuote(file) + " > " + ShellQuote(file + ".new") + " && mv " + ShellQuote(file + ".new") + " " +
                ShellQuote(file)),
            0);
  for (const char* dir : {"/c/vorlie", "/cfg/vorlie"}) {
    std::filesystem::create_directories(t.Path() + dir);
    std::ofstream(t.Path() + dir + "/config.json")
        << R"({"version": 3, "session": {"workspaces": [{"panes": {"ratio": 0.6, "a": {"kind": 0}, "b": {"kind": 2}}}]}})";
  }
}

TEST(OutlinerShot, TheLayersReadFrontFirst) {
  SKIP_WITHOUT_TOOLS("tesseract", "jq");
  testsupport::TempDir t;
  writeFixture(t);
  const std::string png = t.Path() + "/s.png";
  const Outcome o = run(t, "-no-launcher -project " + ShellQuote(t.Path() + "/p") +
                               " -width 1280 -height 800 -theme organic -frames 10 -screenshot " + ShellQuote(png));
  ASSERT_EQ(o.status, 0) << o.err;
  keep("outliner-layers.png", png);
  const std::string list = ocrBlock(png, "500x600+770+150");
  const size_t castle = list.find("castle"), meadow = list.find("meadow");
  ASSERT_NE(castle, std::string::npos) << list;
  ASSERT_NE(meadow, std::string::npos) << list;
  EXPECT_LT(castle, meadow) << list;
}

// ---- under real input (xdotool), on an X server of its own ----
//
// Where things are in that window (theme organic, 1280 x 800): the
// Outliner's toolbar buttons on the line y 47 (Add 842, Pack 1031), its
// rows 28 pixels apart from y 171 (a layer row's visibility box at x 795,
// its up arrow at 826, its name from 853); the canvas's cells 21 pixels
// from (48, 39), its toolbar on the line y 750 (the mirror chip at x 193,
// the layer chip 308, the opacity button 447).

constexpr const char* kChild = "VORLIE_OUTLINER_INPUT_CHILD";

constexpr const char* kStack = "[.layers[]|[.name,.depth,.zOffset]]";

TEST(OutlinerInput, MoveAndPack) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "tesseract", "import");
  testsupport::TempDir t;
  writeFixture(t);
  const std::string out = driveProject(t, R"sh(
click 826 255
fd_wait "the status line saying moved" '.status | contains("moved \"meadow\" to 1 of 2, front first")'
shot moved
save moved
click 1031 47
fd_wait "the status line saying stacked" '.status | contains("stacked layers back to back")'
shot packed
click 1031 47
fd_wait "the status line saying already stacked" '.status | contains("layers were already stacked")'
shot again
ctrl z
save undone
click 1031 47
save packed
)sh");
  ASSERT_TRUE(std::filesystem::exists(t.Path() + "/saved-packed.json")) << out;
  for (const char* s : {"moved", "packed", "again"})
    keep(std::string("outliner-input-") + s + ".png", t.Path() + "/shot-" + s + ".png");
  EXPECT_EQ(jqSaved(t, "moved", kStack), R"([["meadow",1,3],["castle",4,1]])");
  EXPECT_EQ(jqSaved(t, "undone", kStack), R"([["meadow",1,3],["castle",4,1]])") << "the second pack made no step";
  EXPECT_EQ(jqSaved(t, "packed", kStack), R"([["meadow",1,-2],["castle",4,0]])");
}

TEST(OutlinerInput, AddRenameHideAndDelete) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "tesseract", "import");
  testsupport::TempDir t;
  writeFixture(t);
  // Added, the new layer's row comes between castle (and its two islands)
  // and meadow.
  const std::string out = driveProject(t, R"sh(
click 842 47
fd_double 880 255
fd_type '  tower  '
key Return
click 795 283
save renamed
key Delete
fd_wait "the status line saying deleted" '.status | contains("deleted 1 layer")'
shot deleted
click 880 171
fd_keydown ctrl; click 880 255; fd_keyup ctrl
key Delete
fd_wait "the status line refusing" '.status | contains("leave one unselected")'
shot refused
save kept
)sh");
  ASSERT_TRUE(std::filesystem::exists(t.Path() + "/saved-kept.json")) << out;
  EXPECT_EQ(jqSaved(t, "renamed", "[.layers[].name]"), R"(["meadow","castle","tower"])") << out;
  EXPECT_EQ(jqSaved(t, "renamed", ".layers[0].visible"), "false");
  for (const char* s : {"deleted", "refused"})
    keep(std::string("outliner-input-") + s + ".png", t.Path() + "/shot-" + s + ".png");
  EXPECT_EQ(jqSaved(t, "kept", "[.layers[].name]"), R"(["meadow","castle"])");
}

// A grid of a saved layer ("pixels", or "sideColors", the walls) against a
// picture, cell by cell: 0 when they are the same. A layer without the grid
// counts as a transparent one.
std::string gridDiffers(const testsupport::TempDir& t, const std::string& which, int layer, const std::string& grid,
                        const std::string& want) {
  const std::string got = t.Path() + "/" + grid + "-" + which + std::to_string(layer) + ".png";
  const std::string saved = ShellQuote(t.Path() + "/saved-" + which + ".json");
  const std::string field = ".layers[" + std::to_string(layer) + "]." + grid;
  sh("if [ \"$(jq -r '" + field + " // \"\"' " + saved + ")\" = \"\" ]; then convert -size 32x32 xc:none PNG32:" +
     ShellQuote(got) + "; else jq -r '" + field + "' " + saved + " | base64 -d > " + ShellQuote(got) + "; fi");
  return sh("compare -metric AE " + ShellQuote(got) + " " + ShellQuote(want) + " null: 2>&1");
}
std::string differs(const testsupport::TempDir& t, const std::string& which, int layer, const std::string& want) {
  return gridDiffers(t, which, layer, "pixels", want);
}
std::string wallsDiffer(const testsupport::TempDir& t, const std::string& which, int layer, const std::string& want) {
  return gridDiffers(t, which, layer, "sideColors", want);
}

TEST(OutlinerInput, ALiftedPasteLandsOnTheLayerClickedInTheList) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "tesseract", "import");
  for (const bool undo : {true, false}) {
    SCOPED_TRACE(undo ? "undone" : "landed");
    testsupport::TempDir t;
    writeFixture(t);
    // The canvas pane is focused by a click on an empty part of its bar.
    const std::string out = driveProject(t, std::string(R"sh(
click 600 752
ctrl a
click 500 500
click 880 255
key Return
)sh") + (undo ? "ctrl z\n" : "") + "save done\n");
    ASSERT_TRUE(std::filesystem::exists(t.Path() + "/saved-done.json")) << out;
    if (undo) {
      EXPECT_EQ(differs(t, "done", 0, t.Path() + "/meadow.png"), "0");
      EXPECT_EQ(differs(t, "done", 1, t.Path() + "/castle.png"), "0");
      continue;
    }
    // Castle's cells went over meadow's own; castle is empty.
    const std::string over = t.Path() + "/over.png";
    sh("convert " + ShellQuote(t.Path() + "/meadow.png") + " " + ShellQuote(t.Path() + "/castle.png") +
       " -composite PNG32:" + ShellQuote(over));
    EXPECT_EQ(differs(t, "done", 0, over), "0");
    const std::string empty = t.Path() + "/empty.png";
    sh("convert -size 32x32 xc:none PNG32:" + ShellQuote(empty));
    EXPECT_EQ(differs(t, "done", 1, empty), "0");
  }
}

// Castle's block wears wall colours (as painted with Rim paint in the 3D
// view): its top three rows one, its bottom three another, the rows between
// none of their own; the ring wears none.
void addWalls(const testsupport::TempDir& t) {
  const std::string walls = t.Path() + "/walls.png", file = t.Path() + "/p/project.vorle";
  ASSERT_EQ(testsupport::Run("convert -size 32x32 xc:none +antialias -fill '#e03020' -draw 'rectangle 20,18 26,20' "
                             "-fill '#20a0e0' -draw 'rectangle 20,24 26,26' PNG32:" +
                             ShellQuote(walls)),
            0);
  ASSERT_EQ(testsupport::Run("jq --arg w \"$(base64 -w0 " + ShellQuote(walls) +
                             ")\" '.layers[1].sideColors = $w' " + ShellQuote(file) + " > " +
                             ShellQuote(file + ".new") + " && mv " + ShellQuote(file + ".new") + " " +
                             ShellQuote(file)),
            0);
}

// A transparent 32 x 32 picture.
std::string blank(const testsupport::TempDir& t) {
  const std::string out = t.Path() + "/blank.png";
  sh("convert -size 32x32 xc:none PNG32:" + ShellQuote(out));
  return out;
}

// Pictures made from the fixture's: a over b moved by (dx, dy), or b alone
// moved (a "none"); kept in the test's folder under name.
std::string picture(const testsupport::TempDir& t, const std::string& name, const std::string& a,
                    const std::string& b, int dx, int dy) {
  const std::string out = t.Path() + "/" + name + ".png";
  const std::string under = a == "none" ? "-size 32x32 xc:none" : ShellQuote(t.Path() + "/" + a + ".png");
  sh("convert " + under + " " + ShellQuote(t.Path() + "/" + b + ".png") + " -geometry +" + std::to_string(dx) + "+" +
     std::to_string(dy) + " -composite PNG32:" + ShellQuote(out));
  return out;
}

// Castle's painted cells selected (Ctrl+A), lifted by a drag inside the
// selection, then maybe dragged two cells right and one down with meadow
// clicked in the Outliner, dropped (Enter), maybe undone, and saved.
std::string liftAndDrop(const testsupport::TempDir& t, bool moved, bool undone) {
  // The canvas pane is focused by a click on an empty part of its bar;
  // the press on the block at (20, 18) lifts the selection.
  std::string steps = "click 600 752\nctrl a\nfd_drag 480 430 500 450\n"
                      "fd_wait \"the lift\" '.status | contains(\"floating 22x22\")'\n";
  if (moved) steps += "fd_drag 520 490 562 511\nclick 880 255\n";
  steps += "key Return\nfd_wait \"the drop\" '.status | contains(\"paste dropped\")'\n";
  if (undone) steps += "ctrl z\n";
  return driveProject(t, steps + "save done\n");
}

// The trial's steps (the selection lifted and dropped in place), and the
// cells moved onto meadow: the walls land with their cells and none stay
// behind.
TEST(OutlinerInput, LiftedCellsLandWithTheirWalls) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "tesseract", "import");
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "moved onto meadow" : "in place");
    testsupport::TempDir t;
    writeFixture(t);
    addWalls(t);
    const std::string out = liftAndDrop(t, moved, false);
    ASSERT_TRUE(std::filesystem::exists(t.Path() + "/saved-done.json")) << out;
    const std::string none = blank(t);
    if (moved) {
      EXPECT_EQ(differs(t, "done", 0, picture(t, "over", "meadow", "castle", 2, 1)), "0");
      EXPECT_EQ(wallsDiffer(t, "done", 0, picture(t, "moved-walls", "none", "walls", 2, 1)), "0")
          << "the walls moved with their cells";
      EXPECT_EQ(differs(t, "done", 1, none), "0");
      EXPECT_EQ(wallsDiffer(t, "done", 1, none), "0") << "none stayed behind";
    } else {
      EXPECT_EQ(differs(t, "done", 1, t.Path() + "/castle.png"), "0");
      EXPECT_EQ(wallsDiffer(t, "done", 1, t.Path() + "/walls.png"), "0") << "every wall where it was";
      EXPECT_EQ(wallsDiffer(t, "done", 0, none), "0");
    }
  }
}

// One undo after the move onto meadow gives back both layers' cells and
// walls (a run of its own: a save empties the history).
TEST(OutlinerInput, OneUndoGivesBackTheMovedWalls) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "tesseract", "import");
  testsupport::TempDir t;
  writeFixture(t);
  addWalls(t);
  const std::string out = liftAndDrop(t, true, true);
  ASSERT_TRUE(std::filesystem::exists(t.Path() + "/saved-done.json")) << out;
  const std::string none = blank(t);
  EXPECT_EQ(differs(t, "done", 0, t.Path() + "/meadow.png"), "0");
  EXPECT_EQ(wallsDiffer(t, "done", 0, none), "0");
  EXPECT_EQ(differs(t, "done", 1, t.Path() + "/castle.png"), "0");
  EXPECT_EQ(wallsDiffer(t, "done", 1, t.Path() + "/walls.png"), "0");
}

// A layer added in the Outliner while the lifted selection floats is the
// active one, and the paste lands there (a click off it drops it), walls
// and all; castle keeps nothing of it.
TEST(OutlinerInput, ALiftedPasteLandsOnALayerAddedMeanwhile) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "tesseract", "import");
  testsupport::TempDir t;
  writeFixture(t);
  addWalls(t);
  const std::string out = driveProject(t, R"sh(
click 600 752
ctrl a
fd_drag 480 430 500 450
fd_wait "the lift" '.status | contains("floating 22x22")'
click 842 47
fd_wait "the new layer on the layer chip" 'any(.items[]; (.id | endswith(".layer")) and .text == "layer_3")'
click 100 658
fd_wait "the drop" '.status | contains("paste dropped")'
save done
)sh");
  ASSERT_TRUE(std::filesystem::exists(t.Path() + "/saved-done.json")) << out;
  EXPECT_EQ(jqSaved(t, "done", "[.activeLayer, [.layers[].name]]"), R"([2,["meadow","castle","layer_3"]])");
  const std::string none = blank(t);
  EXPECT_EQ(differs(t, "done", 2, t.Path() + "/castle.png"), "0") << "landed on the new layer";
  EXPECT_EQ(wallsDiffer(t, "done", 2, t.Path() + "/walls.png"), "0");
  EXPECT_EQ(differs(t, "done", 1, none), "0") << "not back on castle";
  EXPECT_EQ(wallsDiffer(t, "done", 1, none), "0");
  EXPECT_EQ(differs(t, "done", 0, t.Path() + "/meadow.png"), "0");
}

// The centre of canvas cell (x, y) on the screen.
std::string cellAt(int x, int y) { return std::to_string(48 + 21 * x + 10) + "," + std::to_string(39 + 21 * y + 10); }

TEST(OutlinerInput, TheCanvasPopups) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "tesseract", "import");
  testsupport::TempDir t;
  writeFixture(t);
  // The mirror popup hangs above its chip, its toggles on the line y 715;
  // the opacity slider's track ends at (673, 720); the layer menu's rows
  // are 22 pixels apart above the chip.
  const std::string out = driveProject(t, R"sh(
click 193 750
click 205 715
click 271 715
key Escape
save mirror
click 447 750
fd_move 668 720; fd_down 1
fd_move 600 720; fd_move 500 720; fd_up 1
key Escape
shot faded
ctrl z
shot back
click 308 750
fd_wait "the layer menu" 'any(.items[]; .kind == "menu")'
echo "menu: $(fd_get '[.items[] | select(.kind == "menu") | .text] | join(",")')"
shot menu
click 300 720
save picked
)sh");
  ASSERT_TRUE(std::filesystem::exists(t.Path() + "/saved-picked.json")) << out;
  EXPECT_EQ(jqSaved(t, "mirror", "[.symmetry.vertical, .symmetry.horizontal, .symmetry.diagonal]"), "[true,null,true]")
      << out;
  // The block's cell (23, 22): castle's colour, gone while it is see-through,
  // back after one undo.
  const auto colourAt = [&](const std::string& shot) {
    const std::string png = keep("outliner-input-" + shot + ".png", t.Path() + "/shot-" + shot + ".png");
    const std::string at = cellAt(23, 22);
    const size_t comma = at.find(',');
    return pixel(png, std::stoi(at.substr(0, comma)), std::stoi(at.substr(comma + 1)));
  };
  EXPECT_EQ(colourAt("faded"), "#4C8B3A");
  EXPECT_EQ(colourAt("back"), "#9090B0");
  keep("outliner-input-menu.png", t.Path() + "/shot-menu.png");
  const size_t at = out.find("menu: ");
  ASSERT_NE(at, std::string::npos) << out;
  const std::string menu = out.substr(at, out.find('\n', at) - at);
  const size_t castle = menu.find("castle"), meadow = menu.find("meadow");
  EXPECT_TRUE(castle != std::string::npos && meadow != std::string::npos && castle < meadow) << menu;
  EXPECT_EQ(jqSaved(t, "picked", ".activeLayer"), "0");
}

}  // namespace
