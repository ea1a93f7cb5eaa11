// The 2D canvas as the program draws it: the default layout's canvas pane
// shows the document framed over the checkerboard, square cells at a whole
// zoom, and the pane's own background around it.
#include <gtest/gtest.h>

#include <cstdio>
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

}  // namespace
