// The Glyphs pane and the Glyph Stamp end to end, with DejaVu Sans Bold as
// the remembered face: a scripted screenshot of the pane read back with
// tesseract (and the face cache the run writes, read with jq), then real
// input on an X server of the test's own: A and Z found through the pane's
// find field and stamped, the saved cells held to a drawing worked out
// straight with FreeType (tests/glyph_probe.cpp) and read back as "AZ".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
using testsupport::ShellQuote;

const std::string kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A new 32 x 32 project and a configuration remembering DejaVu Sans Bold
// (for the scripted runs' folder and the input runs' one).
void writeFixture(const testsupport::TempDir& t) {
  ASSERT_EQ(run(t, "-project " + ShellQuote(t.Path() + "/p") + " -save").status, 0);
  for (const char* dir : {"/c/vorlie", "/cfg/vorlie"}) {
    std::filesystem::create_directories(t.Path() + dir);
    std::ofstream(t.Path() + dir + "/config.json")
        << R"({"version": 3, "language": "en", "glyphFace": ")" << kBold << "#0\"}";
  }
}

// The probe's drawing of a code point at a height: rows of '#' and '.'.
std::vector<std::string> probe(char32_t cp, int height) {
  const std::string out = sh(ShellQuote(e2e::GlyphProbe()) + " " + ShellQuote(kBold) + " " + std::to_string(cp) + " " +
                             std::to_string(height));
  std::istringstream in(out);
  int w = 0, h = 0;
  in >> w >> h;
  std::vector<std::string> rows(size_t(std::max(h, 0)));
  for (std::string& r : rows) in >> r;
  return rows;
}

TEST(GlyphsShot, ThePaneShowsTheRememberedFace) {
  if (!testsupport::HaveTool("tesseract") || !testsupport::HaveTool("jq") || !std::filesystem::exists(kBold))
    GTEST_SKIP() << "tesseract, jq or DejaVu Sans Bold is missing";
  testsupport::TempDir t;
  writeFixture(t);
  const std::string png = t.Path() + "/s.png";
  const Outcome o = run(t, "-no-launcher -project " + ShellQuote(t.Path() + "/p") +
                               " -layout full -show-glyphs -width 1280 -height 800 -theme organic -frames 90 "
                               "-screenshot " + ShellQuote(png));
  ASSERT_EQ(o.status, 0) << o.err;
  keep("glyphs-pane.png", png);
  // The Glyphs pane takes half of the canvas, the largest pane of the layout.
  const std::string pane = ocrBlock(png, "393x180+655+400");
  EXPECT_NE(pane.find("Rescan"), std::string::npos) << pane;
  EXPECT_NE(pane.find("FIND A GLYPH"), std::string::npos) << pane;
  EXPECT_NE(pane.find("DejaVu Sans"), std::string::npos) << pane;
  // The scan's cache is written by the scripted run too.
  EXPECT_EQ(sh("jq -e '.version == 1' " + ShellQuote(t.Path() + "/cache/vorlie/fonts.json")), "true");
  EXPECT_FALSE(std::filesystem::exists(configPath(t) + ".tmp"));
}

// Canvas cell (x, y) of the 32 x 32 canvas shown at 7x in the full layout,
// beside the Glyphs pane that took half of it.
std::string cell(int x, int y) { return std::to_string(344 + 7 * x + 3) + " " + std::to_string(427 + 7 * y + 3); }

TEST(GlyphsInput, FoundStampedAndReadBack) {
  if (!std::filesystem::exists(kBold)) GTEST_SKIP() << "DejaVu Sans Bold is missing";
  RUN_ON_OWN_X_SERVER("VORLIE_GLYPHS_CHILD", "xdotool", "tesseract", "jq");
  testsupport::TempDir t;
  writeFixture(t);
  // The font scan done, so that the pane lists the faces and the stamp has
  // its font; then the find field, emptied, a letter and Enter; then the
  // canvas, where the stamp changes the drawing.
  const std::string out = driveProject(t, R"sh(
fd_wait "the font scan listing the faces" 'any(.items[]; .text | test("^[0-9]+ fonts?$"))' 120
stamp() {
  fd_click "the find field" '.kind == "field" and .pane > 0 and (.id | endswith(".code"))'
  fd_wait "the find field taking the keys" 'any(.items[]; .kind == "field" and .editing)'
  fd_key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  fd_wait "the find field emptied" 'any(.items[]; .kind == "field" and .editing and .value == "")'
  fd_type "$1"
  fd_key Return
  fd_wait "$1 found" "any(.items[]; .kind == \"field\" and (.editing | not) and .value == \"$1\")"
  rev=$(fd_rev)
  click $2 $3
  fd_edited "the stamp of $1" $rev
}
)sh" + std::string("stamp A ") + cell(8, 16) +
                                           "\nstamp Z " + cell(24, 16) + "\nshot s\nsave s",
                                       "-layout full -show-glyphs");
  keep("glyphs-input.png", t.Path() + "/shot-s.png");
  ASSERT_TRUE(std::filesystem::exists(t.Path() + "/saved-s.json")) << out;
  const std::string layer = t.Path() + "/layer.png";
  ASSERT_EQ(testsupport::Run("jq -r '.layers[0].pixels' " + ShellQuote(t.Path() + "/saved-s.json") +
                             " | base64 -d > " + ShellQuote(layer)),
            0);
  keep("glyphs-stamped.png", layer);

  // The cells the stamp set, as ImageMagick reads the alpha.
  const std::string pgm = sh("convert " + ShellQuote(layer) + " -alpha extract -compress none pgm:-");
  std::istringstream in(pgm);
  std::string magic;
  int w = 0, h = 0, most = 0;
  in >> magic >> w >> h >> most;
  ASSERT_EQ(w, 32);
  ASSERT_EQ(h, 32);
  std::vector<std::string> got(32, std::string(32, '.'));
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      int a = 0;
      in >> a;
      if (a > 0) got[size_t(y)][size_t(x)] = '#';
    }
  // What FreeType draws, each letter centred on the cell clicked.
  std::vector<std::string> want(32, std::string(32, '.'));
  const auto place = [&](char32_t cp, int ax, int ay) {
    const std::vector<std::string> g = probe(cp, 16);
    ASSERT_FALSE(g.empty());
    const int gw = int(g[0].size()), gh = int(g.size());
    for (int y = 0; y < gh; y++)
      for (int x = 0; x < gw; x++) {
        const int cx = ax - gw / 2 + x, cy = ay - gh / 2 + y;
        if (cx >= 0 && cx < 32 && cy >= 0 && cy < 32 && g[size_t(y)][size_t(x)] == '#') want[size_t(cy)][size_t(cx)] = '#';
      }
  };
  place(U'A', 8, 16);
  place(U'Z', 24, 16);
  std::string gotText, wantText;
  for (int y = 0; y < 32; y++) {
    gotText += got[size_t(y)] + "\n";
    wantText += want[size_t(y)] + "\n";
  }
  EXPECT_EQ(gotText, wantText) << out;

  // And the letters read back.
  const std::string read =
      sh("convert " + ShellQuote(layer) + " -alpha extract -negate -bordercolor white -border 4 -scale 800% png:- | "
                                          "OMP_THREAD_LIMIT=1 tesseract stdin stdout --psm 8 2>/dev/null");
  EXPECT_NE(read.find("AZ"), std::string::npos) << read;
}

// The font picker under real input: opened by the pane's face select,
// narrowed by typing, chosen with Enter; then opened from the Tools pane's
// font line and left with Escape.
TEST(GlyphsInput, TheFontPicker) {
  if (!std::filesystem::exists(kBold)) GTEST_SKIP() << "DejaVu Sans Bold is missing";
  RUN_ON_OWN_X_SERVER("VORLIE_PICKER_CHILD", "xdotool", "jq");
  testsupport::TempDir t;
  writeFixture(t);
  const std::string out = driveProject(t, R"sh(
fd_wait "the font scan listing the faces" 'any(.items[]; .text | test("^[0-9]+ fonts?$"))' 120
fd_click "the Glyphs pane's face select" 'inpane("glyphs") and (.id | endswith(".face"))'
fd_wait "the font picker" 'any(.items[]; .text == "CHOOSE A FONT")'
shot open
fd_type "sans mono"
fd_wait "the picker narrowed to Sans Mono" 'any(.items[]; .text | test("Sans Mono"))'
shot typed
key Return
fd_wait "the picker closed" 'all(.items[]; .text != "CHOOSE A FONT")'
fd_wait "the status line naming the face" '.status | test("stamping from DejaVu Sans Mono")'
shot chosen
fd_click "the Tools pane's font line" 'inpane("tools") and (.id | endswith(".face"))'
fd_wait "the font picker, again" 'any(.items[]; .text == "CHOOSE A FONT")'
shot again
key Escape
fd_wait "the picker closed by Escape" 'all(.items[]; .text != "CHOOSE A FONT")'
shot closed
)sh",
                                       "-layout full -show-glyphs");
  for (const char* s : {"open", "typed", "chosen", "again", "closed"})
    ASSERT_TRUE(std::filesystem::exists(t.Path() + "/shot-" + s + ".png")) << out;
  keep("fontpicker-open.png", t.Path() + "/shot-open.png");
  keep("fontpicker-typed.png", t.Path() + "/shot-typed.png");
  keep("fontpicker-chosen.png", t.Path() + "/shot-chosen.png");
}

}  // namespace
