// The layer deck end to end: the deck alone in the window (a saved session
// of one deck pane). Scripted screenshots of the deck demos read back with
// ImageMagick and tesseract, then real input (xdotool) on an X server of the
// test's own over a project of two layers: painting a row of the front card,
// a stroke off its edge that grows nothing, a click through its empty half
// that activates the layer behind, moving a card along z, and a chip that
// flips visibility; checked in the saved project with jq.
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

constexpr const char* kDeckOnly = R"({"version": 3, "session": {"workspaces": [{"panes": {"kind": 6}}]}})";

void writeConfig(const std::string& dir) {
  fs::create_directories(dir + "/vorlie");
  std::ofstream(dir + "/vorlie/config.json") << kDeckOnly;
}

class DeckShot : public ::testing::Test {
 protected:
  std::string shoot(const std::string& demo, int frames) {
    writeConfig(t.Path() + "/cfg");
    const std::string png = t.Path() + "/" + demo + ".png";
    const Outcome o = run(t, "-width 1280 -height 800 -theme organic -no-launcher -demo " + demo + " -frames " +
                                 std::to_string(frames) + " -screenshot " + ShellQuote(png));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(readFile(configPath(t)), kDeckOnly) << "a scripted run writes no configuration";
    return keep("deck-" + demo + ".png", png);
  }
  testsupport::TempDir t;
};

// What tesseract reads in the toolbar without spaces ("@" read for "0" is
// taken as 0). The lit keys (Look at x 74, Labels at x 517 with the organic
// theme) are read one by one: their light text on the accent is lost when
// the whole bar is stretched at once.
std::string toolbarText(const std::string& png) {
  // In two halves: the slider between them confuses the reading of the
  // whole line.
  std::string all = ocrBlock(png, "380x40+0+28") + " " + ocrBlock(png, "900x40+380+28");
  for (const char* key : {"44x22+74+36", "58x22+517+36"})
    all += " " + tesseract(png, std::string("-crop ") + key + " -colorspace gray -negate -resize 400% -normalize",
                           "--psm 7");
  std::string out;
  for (char c : all)
    if (c != ' ' && c != '\n') out += c == '@' ? '0' : c;
  return out;
}

TEST_F(DeckShot, TheDemoDeckShowsItsCardsAndToolbar) {
  const std::string png = shoot("deck", 12);
  EXPECT_GT(countColour(png, "1280x760+0+0", "E6DB74"), 200) << "the active card's glow";
  SKIP_WITHOUT_TOOLS("tesseract");
  const std::string bar = toolbarText(png);
  for (const char* word : {"Deck", "Look", "Paint", "Move", "TrueZ", "Labels", "Frame"})
    EXPECT_NE(bar.find(word), std::string::npos) << word << " in: " << bar;
}

TEST_F(DeckShot, AStagedMoveShowsItsOffsets) {
  const std::string deck = shoot("deck", 12);
  const std::string drag = shoot("deckdrag", 20);
  EXPECT_GT(differing(deck, drag, "1280x700+0+70"), 1000);
  SKIP_WITHOUT_TOOLS("tesseract");
  const std::string bar = toolbarText(drag);
  // (tesseract tends to read the "z" after a quote as a 2)
  EXPECT_NE(bar.find("\"glow\""), std::string::npos) << bar;
  EXPECT_NE(bar.find("+0->z+14"), std::string::npos) << bar;
}

// ---- under real input (xdotool), on an X server of its own ----
//
// The project: "back" (every cell painted, Z offset -4) behind the active
// "front" (its left half painted, Z offset 0), AutoGrow on. Where things
// are in that window (theme organic, 1280 x 800, the deck alone): the
// toolbar on the line y 47 (Look 95, Paint 147, Move 198, True Z 266); the
// front card's corners at (446, 227), (786, 287), (758, 668) and (476, 543)
// before True Z, so that its cell (18, 10) lies at (622, 388) and (29, 10)
// at (744, 422); with True Z on, front's chip at (461, 210) and back's
// cells around (700, 450); the ground chip of the overlay at (160, 751).

void writeProject(const testsupport::TempDir& t) {
  const std::string p = t.Path() + "/p";
  writeConfig(t.Path() + "/c");
  ASSERT_EQ(run(t, "-project " + ShellQuote(p) + " -save").status, 0);
  ASSERT_EQ(testsupport::Run("convert -size 32x32 xc:'#c83c3c' PNG32:" + ShellQuote(t.Path() + "/back.png")), 0);
  ASSERT_EQ(testsupport::Run("convert -size 32x32 xc:none -fill '#3cc83c' -draw 'rectangle 0,0 15,31' PNG32:" +
                             ShellQuote(t.Path() + "/front.png")),
            0);
  const std::string file = p + "/project.vorle";
  ASSERT_EQ(testsupport::Run(
                "jq --arg b \"$(base64 -w0 " + ShellQuote(t.Path() + "/back.png") + ")\" --arg f \"$(base64 -w0 " +
                ShellQuote(t.Path() + "/front.png") +
                ")\" '.layers = [{name: \"back\", visible: true, opacity: 1, depth: 2, zOffset: -4, pixels: $b}, "
                "{name: \"front\", visible: true, opacity: 1, depth: 2, zOffset: 0, pixels: $f}] | .activeLayer = 1 | "
                ".autoGrow = true' " +
                ShellQuote(file) + " > " + ShellQuote(file + ".new") + " && mv " + ShellQuote(file + ".new") + " " +
                ShellQuote(file)),
            0);
}

// The columns painted white on a row of the front layer of a kept save.
std::string whiteCells(const testsupport::TempDir& t, const std::string& which, int row) {
  const std::string png = t.Path() + "/front-" + which + ".png";
  sh("jq -r '.layers[1].pixels' " + ShellQuote(t.Path() + "/saved-" + which + ".json") + " | base64 -d > " +
     ShellQuote(png));
  return sh("convert " + ShellQuote(png) + " -crop 32x1+0+" + std::to_string(row) +
            " +repage txt:- | grep -i '#FFFFFFFF' | cut -d, -f1 | tr '\\n' ' '");
}

TEST(DeckInput, PaintClickMoveAndFlip) {
  RUN_ON_OWN_X_SERVER("VORLIE_DECK_INPUT_CHILD", "xdotool", "jq", "import");
  testsupport::TempDir t;
  writeProject(t);
  const std::string out = driveProject(t, R"sh(
drag() { fd_move $1 $2; fd_down 1; fd_move $3 $4;
  fd_move $5 $6; fd_up 1; }
click 147 47
drag 622 388 683 405 744 422
save row
drag 683 519 761 547 875 588
save edge
drag 623 548 672 567 735 592
ctrl z
save undone
click 95 47
click 687 343
fd_wait "the status line naming the layer drawn into" '.status | contains("drawing into \"back\"")'
shot look
save look
click 266 47
click 198 47
click 461 210
save chip
fd_move 700 450; fd_down 1; fd_move 650 463
fd_move 600 476
fd_wait "the held layer's depth shown" 'any(.items[]; .text | test("-> z"))'
echo "held: $(fd_get '[.items[] | select(.text | test("-> z")) | .text] | join(" | ")')"
shot held
fd_up 1
ctrl z
save back
drag 700 450 650 463 600 476
save moved
click 160 751
fd_wait "the ground menu" 'any(.items[]; .kind == "menu" and (.text | test("Retro")))'
shot ground
)sh");
  ASSERT_TRUE(fs::exists(t.Path() + "/saved-moved.json")) << out;
  // Exactly the row's cells, from the first to the last visited.
  EXPECT_EQ(whiteCells(t, "row", 10), "18 19 20 21 22 23 24 25 26 27 28 29 ") << out;
  EXPECT_EQ(whiteCells(t, "row", 9), "");
  // Off the edge: painted up to it, nothing grown.
  EXPECT_EQ(whiteCells(t, "edge", 20), "24 25 26 27 28 29 30 31 ");
  EXPECT_EQ(jqSaved(t, "edge", "[.width, .height, .autoGrow]"), "[32,32,true]");
  // Ctrl+Z took back the last stroke alone.
  EXPECT_EQ(whiteCells(t, "undone", 25), "");
  EXPECT_EQ(whiteCells(t, "undone", 20), "24 25 26 27 28 29 30 31 ");
  keep("deck-input-look.png", t.Path() + "/shot-look.png");
  EXPECT_EQ(jqSaved(t, "look", ".activeLayer"), "0");
  EXPECT_EQ(jqSaved(t, "chip", "[.layers[].visible]"), "[true,false]");
  EXPECT_EQ(jqSaved(t, "back", ".layers[0].zOffset"), "-4");
  const std::string n = jqSaved(t, "moved", ".layers[0].zOffset");
  EXPECT_GT(std::stoi(n), -4);
  keep("deck-input-held.png", t.Path() + "/shot-held.png");
  const size_t at = out.find("held: ");
  ASSERT_NE(at, std::string::npos) << out;
  const std::string held = out.substr(at, out.find('\n', at) - at);
  EXPECT_NE(held.find("back"), std::string::npos) << held;
  EXPECT_NE(held.find("-4 -> z+" + n), std::string::npos) << held << " (saved: " << n << ")";
  keep("deck-input-ground.png", t.Path() + "/shot-ground.png");
}

}  // namespace
