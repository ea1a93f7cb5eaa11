// The 2D canvas as the program draws it: the default layout's canvas pane
// shows the document framed over the checkerboard, square cells at a whole
// zoom, and the pane's own background around it; under real input, a paste
// one cell wide dragged from its centre.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;

// The top row of the canvas frame in the column x.
int top(const std::string& png, int x) {
  return span(lineOf(png, "1x770+" + std::to_string(x + 4) + "+0"), organic("selection")).first;
}

TEST(CanvasShot, DefaultLayoutShowsTheDocumentOverTheCheckerboard) {
  testsupport::TempDir t;
  const std::string shot = t.Path() + "/canvas.png";
  Outcome o = run(t, "-width 1280 -height 800 -layout default -theme organic -frames 5 -screenshot " +
                         ShellQuote(shot));
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string png = keep("canvas_default.png", shot);
  const std::string frame = organic("selection");

  // The frame around the 32 × 32 document, found on a row and a column
  // through the middle of the left pane.
  auto [left, right] = span(lineOf(png, "640x1+0+380"), frame);
  ASSERT_GE(left, 0) << "no canvas frame on the row";
  const int x = (left + right) / 2;
  auto [top, bottom] = span(lineOf(png, "1x770+" + std::to_string(x) + "+0"), frame);
  ASSERT_GE(top, 0) << "no canvas frame on the column";
  const int w = right - left + 1, h = bottom - top + 1;
  EXPECT_EQ(w, h) << "square cells";
  EXPECT_EQ(w % 32, 0) << "a whole zoom: " << w;
  EXPECT_GT(w / 32, 8) << "fitted to the pane";

  // Inside: the two checker tones in 8-pixel squares.
  const std::string a = pixel(png, left + 3, top + 3), b = pixel(png, left + 11, top + 3);
  EXPECT_NE(a, b);
  EXPECT_EQ(pixel(png, left + 11, top + 11), a);
  EXPECT_EQ(pixel(png, left + 3, top + 11), b);
  // Outside: the pane's background.
  EXPECT_EQ(pixel(png, left - 3, top + 20), organic("bg"));
  EXPECT_EQ(pixel(png, right + 3, top + 20), organic("bg"));
}

// A project whose every cell has its own colour, (8x + 4, 8y + 4, 200):
// two pixels inside each cell on screen is exactly that cell's colour, so
// cells are whole squares at a whole-pixel origin, with no blend of two.
TEST(CanvasShot, EveryCellIsCrisp) {
  testsupport::TempDir t;
  const std::string dir = t.Path() + "/p";
  Outcome o = run(t, "-project " + ShellQuote(dir) + " -save");
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string file = dir + "/project.vorle", cells = t.Path() + "/cells.png";
  ASSERT_EQ(testsupport::Run("convert -size 32x32 xc:black -channel R -fx '(8*i+4)/255' -channel G -fx "
                             "'(8*j+4)/255' -channel B -fx '200/255' +channel -alpha opaque PNG32:" +
                             ShellQuote(cells)),
            0);
  ASSERT_EQ(testsupport::Run("jq --arg p \"$(base64 -w0 " + ShellQuote(cells) + ")\" '.layers[0].pixels = $p' " +
                             ShellQuote(file) + " > " + ShellQuote(file + ".new") + " && mv " +
                             ShellQuote(file + ".new") + " " + ShellQuote(file)),
            0);
  const std::string shot = t.Path() + "/crisp.png";
  o = run(t, "-project " + ShellQuote(dir) + " -width 1280 -height 800 -layout default -theme organic -frames 5 "
             "-screenshot " + ShellQuote(shot));
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string png = keep("canvas_cells.png", shot);

  auto [left, right] = span(lineOf(png, "640x1+0+380"), organic("selection"));
  ASSERT_GE(left, 0);
  const int z = (right - left + 1) / 32;
  ASSERT_GT(z, 4);
  // Every cell's row of the picture read once, the colour two pixels in.
  int wrong = 0;
  for (int y = 0; y < 32; y++) {
    const std::vector<std::string> row = lineOf(png, "640x1+0+" + std::to_string(top(png, left) + z * y + 2));
    for (int x = 0; x < 32; x++) {
      char want[8];
      std::snprintf(want, sizeof want, "#%02X%02X%02X", 8 * x + 4, 8 * y + 4, 200);
      const size_t at = size_t(left + z * x + 2);
      if (at >= row.size() || row[at] != want) {
        if (++wrong < 5) ADD_FAILURE() << "cell (" << x << ", " << y << "): " << (at < row.size() ? row[at] : "?")
                                       << " for " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// ---- under real input (xdotool), on an X server of its own ----

constexpr const char* kChild = "VORLIE_CANVAS_INPUT_CHILD";

// A 6 x 1 line pasted and turned upright is one cell wide: at the zoom of a
// narrow canvas pane (below 18 px a cell) the grips' bands would cover it
// whole. Pressed at its centre it moves with the pointer by whole cells, its
// size and turn kept. The line is the only colour #12AB34 on screen, so its
// box is read from captures with ImageMagick.
TEST(CanvasInput, AOneCellWidePasteDragsFromItsCentre) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "convert", "import");
  testsupport::TempDir t;
  const std::string p = t.Path() + "/p";
  ASSERT_EQ(run(t, "-project " + ShellQuote(p) + " -save").status, 0);
  const std::string png = t.Path() + "/line.png", file = p + "/project.vorle";
  ASSERT_EQ(testsupport::Run("convert -size 32x32 xc:none -fill '#12AB34' -draw 'rectangle 10,12 15,12' PNG32:" +
                             ShellQuote(png) + " && jq --arg px \"$(base64 -w0 " + ShellQuote(png) +
                             ")\" '.layers[0].pixels = $px' " + ShellQuote(file) + " > " + ShellQuote(file + ".new") +
                             " && mv " + ShellQuote(file + ".new") + " " + ShellQuote(file)),
            0);
  // The canvas in a pane of 480 px beside the Outliner.
  std::filesystem::create_directories(t.Path() + "/c/vorlie");
  std::ofstream(t.Path() + "/c/vorlie/config.json")
      << R"({"version": 3, "session": {"workspaces": [{"panes": {"ratio": 0.375, "a": {"kind": 0}, "b": {"kind": 2}}}]}})";
  const std::string out = driveProject(t, R"sh(
# The line's box on the canvas (the pane's left 470 px below its toolbar:
# not the Outliner's thumbnail) in window pixels: "w h x y".
inkbox() {
  import -window root "$T/now.png" 2>/dev/null || return 1
  convert "$T/now.png" -crop "470x560+$fd_wx+$((fd_wy + 100))" +repage -fill black +opaque '#12AB34' \
    -fill white -opaque '#12AB34' -trim -format "%w %h %X %Y" info: | tr -d '+' |
    { read w h x y; echo "$w $h $x $((y + 100))"; }
}
upright() { set -- $(inkbox); [ "$1" -lt "$2" ]; }
fd_settle "the canvas shown"
ctrl a
fd_wait "the line selected" '.status | test("selected 6x1")'
ctrl x
fd_wait "the line cut" '.status | test("cut 6x1")'
ctrl v
fd_wait "the paste floating" '.status | test("drag the paste")'
fd_click "Turn right" '.id | endswith(".turnright")'
fd_poll "the paste turned upright" 30 upright
fd_settle "the turned paste drawn"
set -- $(inkbox)
echo "turned: $*"
w=$1; h=$2; cx=$(($3 + $1 / 2)); cy=$(($4 + $2 / 2)); z=$1
fd_drag $cx $cy $((cx + 5 * z)) $((cy + 2 * z))
fd_settle "the paste drawn where it went"
echo "dragged: $(inkbox)"
shot dragged
)sh");
  if (std::filesystem::exists(t.Path() + "/shot-dragged.png"))
    keep("canvas-narrow-paste-dragged.png", t.Path() + "/shot-dragged.png");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(turned: (\d+) (\d+) (-?\d+) (-?\d+)\n)"))) << out;
  const int w = std::stoi(m[1]), h = std::stoi(m[2]), x = std::stoi(m[3]), y = std::stoi(m[4]);
  EXPECT_LT(w, 18) << "one cell below 18 px: " << out;
  // Six cells tall, less what the grips at its ends cover.
  EXPECT_GE(h, 6 * w - 8) << out;
  EXPECT_LE(h, 6 * w) << out;
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(dragged: (\d+) (\d+) (-?\d+) (-?\d+)\n)"))) << out;
  EXPECT_EQ(std::stoi(m[1]), w) << "the size is kept: " << out;
  EXPECT_EQ(std::stoi(m[2]), h) << out;
  EXPECT_EQ(std::stoi(m[3]), x + 5 * w) << "five cells right: " << out;
  EXPECT_EQ(std::stoi(m[4]), y + 2 * w) << "two cells down: " << out;
}

}  // namespace
