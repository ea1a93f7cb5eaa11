// The Tools pane end to end: the real program under Xvfb with a tool in
// hand shows that tool's cards, read back from its picture with tesseract.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
using testsupport::ShellQuote;

// The settings column of the Tools pane (top left of the full layout at
// 1280 x 800), right of the tool rail.
constexpr int kColX = 58, kColY = 30, kColW = 196, kColH = 384;

// Everything tesseract reads in the column: the whole column at once, then
// overlapping bands of it (a card's dim labels read better alone), each
// turned dark-on-light, enlarged and stretched to full contrast.
std::string columnText(const std::string& png) {
  std::string all = readText(png, std::to_string(kColW) + "x" + std::to_string(kColH) + "+" + std::to_string(kColX) +
                                       "+" + std::to_string(kColY),
                             300);
  std::vector<std::string> bands;
  for (int y = kColY; y + 48 <= kColY + kColH + 24; y += 24)
    bands.push_back("-crop " + std::to_string(kColW) + "x48+" + std::to_string(kColX) + "+" + std::to_string(y) +
                    " -colorspace gray -negate -resize 400% -normalize");
  for (const std::string& band : tesseractEach(png, bands, "--psm 6")) all += "\n" + band;
  return all;
}

// One tool in hand per run (each a test of its own, as a run and its
// sixteen readings take long on a loaded machine).
struct ToolCase {
  const char* tool;
  std::vector<std::string> want, never;
};

void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.tool; }

class ToolsPaneCards : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ToolsPaneCards, TheToolInHandShowsItsCards) {
  SKIP_WITHOUT_TOOLS("tesseract");
  const ToolCase& c = GetParam();
  testsupport::TempDir t;
  const std::string png = t.Path() + "/shot.png";
  const Outcome o = run(t, std::string("-layout full -tool ") + c.tool +
                               " -width 1280 -height 800 -theme organic -frames 10 -screenshot " + ShellQuote(png));
  ASSERT_EQ(o.status, 0) << c.tool << ": " << o.err;
  keep(std::string("tools-") + c.tool + ".png", png);
  // A label wrapped over two lines reads as one.
  std::string text = columnText(png);
  std::replace_if(text.begin(), text.end(), [](char ch) { return ch == '\n'; }, ' ');
  text.erase(std::unique(text.begin(), text.end(), [](char x, char y) { return x == ' ' && y == ' '; }), text.end());
  for (const std::string& w : c.want) EXPECT_NE(text.find(w), std::string::npos) << c.tool << ": " << w << " in: " << text;
  for (const std::string& w : c.never) EXPECT_EQ(text.find(w), std::string::npos) << c.tool << ": " << w << " in: " << text;
}

INSTANTIATE_TEST_SUITE_P(
    Tools, ToolsPaneCards,
    ::testing::Values(ToolCase{"brush", {"BRUSH", "MIXING", "Intensity"}, {"BUCKET"}},
                      ToolCase{"bucket", {"BUCKET", "Tolerance"}, {"BRUSH"}},
                      ToolCase{"shapes", {"SHAPES", "THE EDGE", "Keep it regular"}, {"BRUSH"}},
                      ToolCase{"flextrude", {"FLEXTRUDE", "Depth", "RAISE"}, {"BRUSH"}},
                      ToolCase{"generator", {"GENERATOR", "COLOURS"}, {"BRUSH"}}),
    [](const ::testing::TestParamInfo<ToolCase>& i) { return std::string(i.param.tool); });

// The texture demo: the brush's TEXTURES card names the picture in hand and
// shows the library's thumbnails, rendered and uploaded within the run.
TEST(ToolsPaneShot, TheTextureDemoShowsItsLibrary) {
  SKIP_WITHOUT_TOOLS("tesseract");
  testsupport::TempDir t;
  const std::string png = t.Path() + "/shot.png";
  const Outcome o = run(t, "-demo texture -layout full -width 1280 -height 800 -theme organic -frames 30 -screenshot " +
                               ShellQuote(png));
  ASSERT_EQ(o.status, 0) << o.err;
  keep("tools-texture-demo.png", png);
  const std::string text = columnText(png);
  for (const char* w : {"TEXTURES", "demo-grain", "Add", "Manage", "TEXTURE BRUSH"})
    EXPECT_NE(text.find(w), std::string::npos) << w << " in: " << text;
  // The thumbnails were rendered into the cache within the run.
  EXPECT_TRUE(std::filesystem::exists(t.Path() + "/cache/vorlie/thumbs/index.json"));
}

// The Glyph Stamp in hand: the machine's fonts are read in slices and the
// face cache is written, by a scripted run too, which leaves no
// configuration behind.
TEST(ToolsPaneShot, TheGlyphStampWritesTheFaceCache) {
  SKIP_WITHOUT_TOOLS("jq");
  testsupport::TempDir t;
  const std::string png = t.Path() + "/shot.png";
  const Outcome o = run(t, "-layout full -tool glyph -width 1280 -height 800 -theme organic -frames 120 -screenshot " +
                               ShellQuote(png));
  ASSERT_EQ(o.status, 0) << o.err;
  keep("tools-glyph.png", png);
  EXPECT_EQ(sh("jq -e '.version == 1' " + ShellQuote(t.Path() + "/cache/vorlie/fonts.json")), "true");
  EXPECT_FALSE(std::filesystem::exists(configPath(t)));
}

// ---- under real input (xdotool), each run on an X server of its own ----

constexpr const char* kChild = "VORLIE_TOOLS_INPUT_CHILD";

// Starts the program on a new project in the full layout, then runs the
// steps (shell lines that may call click X Y, drag X0 Y0 X1 Y1 ..., the
// frame dump's helpers) and saves with Ctrl+S. A step that fails fails the
// test.
std::string drive(const testsupport::TempDir& t, const std::string& args, const std::string& steps) {
  const std::string file = t.Path() + "/input.sh";
  std::ofstream(file) << "set -u\nT=" << ShellQuote(t.Path()) << "\n"
                      << inputPreamble(t) << "export XDG_CONFIG_HOME=$T/c XDG_CACHE_HOME=$T/k XDG_DATA_HOME=$T/d"
                      << " LANG=C.UTF-8\n"
                      << "fd_start " << ShellQuote(kBin) << " -no-launcher -project $T/p"
                      << " -layout full -theme organic -width 1280 -height 800 " << args << "\n"
                      << "fd_window\n"
                      << "click() { fd_at \"$1\" \"$2\"; }\n"
                      << "drag() { fd_path \"$@\"; }\n"
                      << steps << "\n"
                      << "fd_chord ctrl s\n"
                      << "fd_until \"the project saved (Ctrl+S)\" \"[ -s $T/p/project.vorle ]\"\n"
                      << "fd_end \"$pid\"; pid=\n";
  return runScript(file);
}

// The painted cells of layer i of the saved project, read by jq, base64 and
// ImageMagick.
std::set<std::pair<int, int>> paintedCells(const testsupport::TempDir& t, int i, std::string* colours = nullptr) {
  const std::string png = t.Path() + "/layer.png";
  sh("jq -r '.layers[" + std::to_string(i) + "].pixels' " + ShellQuote(t.Path() + "/p/project.vorle") +
     " | base64 -d > " + ShellQuote(png));
  std::set<std::pair<int, int>> cells;
  std::istringstream lines(sh("convert " + ShellQuote(png) + " txt:-"));
  std::set<std::string> seen;
  for (std::string line; std::getline(lines, line);) {
    int x = 0, y = 0;
    char hex[16] = {};
    if (std::sscanf(line.c_str(), "%d,%d: %*[^#]#%8s", &x, &y, hex) != 3) continue;
    const std::string h(hex);
    if (h.size() == 8 && h.substr(6) == "00") continue;
    cells.insert({x, y});
    seen.insert(h.substr(0, 6));
  }
  if (colours)
    for (const std::string& c : seen) *colours += c + " ";
  return cells;
}

std::pair<std::pair<int, int>, std::pair<int, int>> bounds(const std::set<std::pair<int, int>>& cells) {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  for (auto [x, y] : cells) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  return {{x0, y0}, {x1, y1}};
}

// A ring drawn with the brush, the Bucket chosen on the rail, a click
// inside: the ring's box is filled solid, and nothing outside it.
TEST(ToolsInput, TheRailsBucketFillsTheEnclosedCells) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "convert");
  testsupport::TempDir t;
  drive(t, "-tool brush", R"sh(
drag 560 470 760 470 760 690 560 690 560 470
click 28 106
click 660 580
)sh");
  std::string colours;
  const auto ring = paintedCells(t, 0, &colours);
  ASSERT_FALSE(ring.empty()) << "nothing was saved";
  const auto [lo, hi] = bounds(ring);
  const size_t box = size_t(hi.first - lo.first + 1) * size_t(hi.second - lo.second + 1);
  EXPECT_GT(hi.first - lo.first, 4);
  EXPECT_EQ(ring.size(), box) << "the enclosed cells are filled, and only they";
  const std::string primary = sh("jq -r .palette.primary " + ShellQuote(t.Path() + "/p/project.vorle"));
  EXPECT_EQ("#" + colours, primary + " ") << "in the primary colour";
}

// A Shapes line dragged across the canvas is the Bresenham line between its
// end cells, computed here on its own.
TEST(ToolsInput, AShapesLineIsABresenhamLine) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "convert");
  testsupport::TempDir t;
  drive(t, "-tool shapes", "drag 540 450 620 470 700 500 760 520");
  const auto cells = paintedCells(t, 0);
  ASSERT_GT(cells.size(), 3u) << "nothing was drawn";
  // The ends: the cells of least and greatest x (the drag runs mostly
  // rightwards).
  auto a = *cells.begin(), b = *cells.rbegin();
  std::set<std::pair<int, int>> line;
  int x = a.first, y = a.second;
  const int dx = std::abs(b.first - x), dy = -std::abs(b.second - y);
  const int sx = x < b.first ? 1 : -1, sy = y < b.second ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    line.insert({x, y});
    if (x == b.first && y == b.second) break;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
  EXPECT_EQ(cells, line);
}

// With Instant punch switched on in the RAISE card, a Flextrude drag over
// painted cells raises them on release: a layer "raised", 4 deep, at z 3 in
// front of the depth-2 layer at 0.
TEST(ToolsInput, AnInstantFlextrudeDragRaisesALayer) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "convert");
  testsupport::TempDir t;
  drive(t, "-tool brush", R"sh(
drag 560 500 760 500 760 520 560 520
click 28 250
click 215 382
drag 540 510 780 510
)sh");
  EXPECT_EQ(sh("jq -c '[.layers[]|[.name,.depth,.zOffset]]' " + ShellQuote(t.Path() + "/p/project.vorle")),
            R"([["base",2,0],["raised",4,3]])");
}

// A quick brush stroke, every position and the release sent in one burst
// with no pause (so the program sees many positions between two frames and
// the button let go while the pointer moves): the saved layer holds the
// whole path, joined, down to the cell under the release.
TEST(ToolsInput, AFastStrokeReleasedWhileMovingKeepsItsWholePath) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "convert");
  testsupport::TempDir t;
  // Right, down, back left, and down to the release, in 8-pixel steps.
  const std::pair<int, int> legs[] = {{560, 470}, {760, 470}, {760, 560}, {600, 560}, {600, 690}};
  std::string burst = "xdotool mousedown 1";
  for (size_t i = 1; i < std::size(legs); ++i) {
    auto [x0, y0] = legs[i - 1];
    auto [x1, y1] = legs[i];
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 8;
    for (int k = 1; k <= n; ++k)
      burst += " mousemove " + std::to_string(x0 + (x1 - x0) * k / n) + " " + std::to_string(y0 + (y1 - y0) * k / n);
  }
  burst += " mouseup 1";
  drive(t, "-tool brush",
        "fd_move 560 470\nbefore=$(fd_inputs)\n" + burst + "\nfd_sent \"the burst's press and release\" 2 $before");
  const auto cells = paintedCells(t, 0);
  ASSERT_GT(cells.size(), 10u) << "the stroke was not drawn";

  // Joined: every painted cell reaches every other through 8-neighbours.
  std::set<std::pair<int, int>> seen{*cells.begin()};
  std::vector<std::pair<int, int>> todo{*cells.begin()};
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    for (int dy = -1; dy <= 1; dy++)
      for (int dx = -1; dx <= 1; dx++)
        if (cells.count({x + dx, y + dy}) && seen.insert({x + dx, y + dy}).second) todo.push_back({x + dx, y + dy});
  }
  EXPECT_EQ(seen.size(), cells.size()) << "the path has gaps";

  // The path's shape in cells matches the pointer's in pixels: 200 wide,
  // 220 high, the last leg 40 pixels right of the start, ending at the
  // release.
  const auto [lo, hi] = bounds(cells);
  const double z = 200.0 / (hi.first - lo.first);
  EXPECT_NEAR(hi.second - lo.second, 220 / z, 1.5) << "the stroke stops short of the release";
  int lastLeg = -1;
  for (auto [x, y] : cells)
    if (y == hi.second) lastLeg = x;
  EXPECT_NEAR(lastLeg - lo.first, 40 / z, 1.5) << "the release cell";
  // One painted cell per cell of the path's length (the corners shared).
  EXPECT_NEAR(double(cells.size()), (200 + 90 + 160 + 130) / z, 0.1 * double(cells.size()));
}

// The Generator with a rock shelf and spacing 16: a drag across the canvas
// sows rocks along it in the shelf's colours only, and the scripted run
// leaves the configuration as it was.
TEST(ToolsInput, AGeneratorDragSowsRocksInTheShelfColours) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "convert");
  testsupport::TempDir t;
  std::filesystem::create_directories(t.Path() + "/c/vorlie");
  const std::string cfg = t.Path() + "/c/vorlie/config.json";
  const std::string text = R"({"version": 3, "language": "en", "generator": "rock",
  "generatorShelves": {"rock": ["#203040", "#6080A0", "#E0F0FF"]}, "generatorParams": {"rock": {"spacing": 16}}})";
  std::ofstream(cfg) << text;
  drive(t, "-tool generator", "drag 540 560 600 560 660 560 720 560 780 560");
  std::string colours;
  const auto cells = paintedCells(t, 0, &colours);
  ASSERT_FALSE(cells.empty()) << "nothing was sown";
  std::istringstream seen(colours);
  for (std::string c; seen >> c;)
    EXPECT_TRUE(c == "203040" || c == "6080A0" || c == "E0F0FF") << c << " is not on the shelf";
  // More than one rock along the drag: the painted cells span at least the
  // spacing.
  const auto [lo, hi] = bounds(cells);
  EXPECT_GE(hi.first - lo.first, 16);
  EXPECT_LE(hi.second - lo.second, 16) << "sown along a horizontal line";
  std::ifstream in(cfg);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text) << "a scripted run writes no configuration";
}

}  // namespace
