// The Palette pane and -palette end to end: a palette file written by
// another program (Debian's gimp-data Tango palette) read at start-up and
// shown as swatches, broken palette files said in the status line without
// ending the run, a swatch picked with the real pointer and painted, and the
// Tools pane's colour chip opening the wheel, a typed colour used and saved.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const std::string kTango = "/usr/share/gimp/2.0/palettes/Tango.gpl";

// The colours of the Tango palette as "#RRGGBB", read from its file.
std::vector<std::string> tangoColours() {
  std::vector<std::string> out;
  std::ifstream in(kTango);
  for (std::string line; std::getline(in, line);) {
    int r = 0, g = 0, b = 0;
    if (std::sscanf(line.c_str(), " %d %d %d", &r, &g, &b) != 3) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", r, g, b);
    out.push_back(hex);
  }
  return out;
}

// How many pixels of each colour a part of the picture holds.
std::map<std::string, int> histogram(const std::string& png, const std::string& crop) {
  std::map<std::string, int> out;
  std::istringstream lines(sh("convert " + ShellQuote(png) + " -crop " + crop +
                              " +repage -format %c histogram:info:-"));
  static const std::regex row(R"(^\s*(\d+):.*#([0-9A-F]{6}))");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, row)) out["#" + m[2].str()] += std::stoi(m[1].str());
  }
  return out;
}

// The status line at the foot of a 1280 x 800 window.
std::string statusText(const std::string& png) { return readText(png, "900x30+60+770", 300); }

int libraryCount(const testsupport::TempDir& t) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(t.Path() + "/cfg/vorlie/palettes", ec)) n += e.path().extension() == ".json";
  return n;
}

bool haveTango() { return fs::exists(kTango); }

TEST(PaletteShot, TangoFromAnotherProgramFillsTheSwatches) {
  if (!haveTango()) GTEST_SKIP() << "gimp-data is not installed";
  SKIP_WITHOUT_TOOLS("tesseract");
  testsupport::TempDir t;
  const std::string shot = t.Path() + "/a.png";
  const Outcome o = run(t, "-no-launcher -width 1280 -height 800 -theme organic -layout full -palette " +
                               ShellQuote(kTango) + " -frames 20 -screenshot " + ShellQuote(shot),
                        "LANG=C.UTF-8");
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string png = keep("palette_tango.png", shot);
  const std::string status = statusText(png);
  EXPECT_NE(status.find("imported"), std::string::npos) << status;
  EXPECT_NE(status.find("27 colours"), std::string::npos) << status;

  const std::vector<std::string> colours = tangoColours();
  ASSERT_EQ(colours.size(), 27u);
  // The Palette pane: the bottom left of the full layout.
  const std::map<std::string, int> h = histogram(png, "256x340+0+430");
  int filled = 0;
  for (const std::string& c : colours) {
    auto it = h.find(c);
    if (it != h.end() && it->second >= 100) ++filled;
  }
  EXPECT_GE(filled, 20) << "of the file's colours fill a swatch each";
}

TEST(PaletteShot, ABrokenPaletteIsSaidAndTheRunGoesOn) {
  SKIP_WITHOUT_TOOLS("tesseract");
  testsupport::TempDir t;
  fs::create_directories(t.Path() + "/folder.gpl");
  std::ofstream(t.Path() + "/random.gpl") << sh("head -c 4096 /dev/urandom | base64 -w0 | head -c 3000");
  std::ofstream(t.Path() + "/empty.gpl") << "GIMP Palette\nName: Nothing\n#\n";
  std::ofstream(t.Path() + "/long.gpl") << "GIMP Palette\nName: " << std::string(70000, 'x') << "\n#\n1 2 3\n";
  const char* files[] = {"none.gpl", "folder.gpl", "random.gpl", "empty.gpl", "long.gpl"};
  int before = -1;
  for (const char* f : files) {
    const std::string shot = t.Path() + "/" + f + ".png";
    const Outcome o = run(t, "-no-launcher -width 1280 -height 800 -theme organic -palette " +
                                 ShellQuote(t.Path() + "/" + f) + " -frames 3 -screenshot " + ShellQuote(shot),
                          "LANG=C.UTF-8");
    EXPECT_EQ(o.status, 0) << f << ": " << o.err;
    const std::string status = statusText(keep(std::string("palette_bad_") + f + ".png", shot));
    EXPECT_NE(status.find("palette import failed"), std::string::npos) << f << ": " << status;
    const int n = libraryCount(t);
    if (before >= 0) {
      EXPECT_EQ(n, before) << f << ": the library is unchanged";
    }
    before = n;
  }
}

// ---- under real input (xdotool), on an X server of the test's own ----

constexpr const char* kChild = "VORLIE_PALETTE_INPUT_CHILD";

// The centre of the pixels of colour c in a part of the picture.
std::pair<int, int> centreOf(const std::string& png, const std::string& crop, int ox, int oy, const std::string& c) {
  std::string txt;
  testsupport::Run("convert " + ShellQuote(png) + " -crop " + crop + " +repage txt:- | grep -i " + ShellQuote(c),
                   &txt);
  long sx = 0, sy = 0, n = 0;
  std::istringstream lines(txt);
  for (std::string line; std::getline(lines, line);) {
    int x = 0, y = 0;
    if (std::sscanf(line.c_str(), "%d,%d:", &x, &y) != 2) continue;
    sx += x, sy += y, ++n;
  }
  if (n == 0) return {-1, -1};
  return {ox + int(sx / n), oy + int(sy / n)};
}

// The environment of a run whose configuration, cache and data live in t.
std::string xdgEnv(const testsupport::TempDir& t) {
  return "XDG_CONFIG_HOME=" + ShellQuote(t.Path() + "/c") + " XDG_CACHE_HOME=" + ShellQuote(t.Path() + "/k") +
         " XDG_DATA_HOME=" + ShellQuote(t.Path() + "/d") + " LANG=C.UTF-8";
}

TEST(PaletteInput, APickedSwatchPaintsAndIsSaved) {
  if (!haveTango()) GTEST_SKIP() << "gimp-data is not installed";
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "convert");
  testsupport::TempDir t;
  const std::string env = xdgEnv(t);
  const std::string p = t.Path() + "/p", file = p + "/project.vorle", grey = t.Path() + "/grey.png";
  // A 16 x 16 project whose one layer is all #808080.
  ASSERT_EQ(testsupport::Run("env " + env + " " + ShellQuote(kBin) + " -project " + ShellQuote(p) + " -save"), 0);
  ASSERT_EQ(testsupport::Run("convert -size 16x16 xc:'#808080' PNG32:" + ShellQuote(grey)), 0);
  ASSERT_EQ(testsupport::Run("jq --arg p \"$(base64 -w0 " + ShellQuote(grey) +
                             ")\" '.width = 16 | .height = 16 | .symmetry = {\"axisX2\": 16, \"axisY2\": 16} | "
                             ".layers[0].pixels = $p' " + ShellQuote(file) + " > " + ShellQuote(file + ".new") +
                             " && mv " + ShellQuote(file + ".new") + " " + ShellQuote(file)),
            0);
  const std::string args = "-no-launcher -project " + ShellQuote(p) + " -layout full -theme organic -width 1280 "
                           "-height 800 -palette " + ShellQuote(kTango) + " -tool brush";

  // Where things are: a picture of the same start.
  const std::string pre = t.Path() + "/pre.png";
  ASSERT_EQ(testsupport::Run("env " + env + " " + ShellQuote(kBin) + " " + args + " -frames 20 -screenshot " +
                             ShellQuote(pre)),
            0);
  keep("palette_input_start.png", pre);
  const auto [sx, sy] = centreOf(pre, "256x340+0+430", 0, 430, "#EF2929");
  ASSERT_GE(sx, 0) << "no Scarlet Red 1 swatch";
  const std::string frame = organic("selection");
  auto [left, right] = span(lineOf(pre, "790x1+258+575"), frame);
  ASSERT_GE(left, 0) << "no canvas frame";
  left += 258, right += 258;
  auto [top, bottom] = span(lineOf(pre, "1x390+" + std::to_string((left + right) / 2) + "+380"), frame);
  ASSERT_GE(top, 0);
  top += 380;
  const int z = (right - left + 1) / 16;
  ASSERT_GE(z, 4);
  auto cell = [&](int cx, int cy) {
    return std::to_string(left + z * cx + z / 2) + " " + std::to_string(top + z * cy + z / 2);
  };
  std::string path;
  for (int cx = 3; cx <= 12; ++cx) path += cell(cx, 8) + " ";

  const std::string script = t.Path() + "/input.sh";
  std::ofstream(script) << "set -u\nT=" << ShellQuote(t.Path()) << "\n"
                        << inputPreamble(t) << "export " << env << "\n"
                        << "fd_start " << ShellQuote(kBin) << " " << args << "\n"
                        << "fd_window\n"
                        << "fd_shot $T/live.png\n"
                        << "fd_at " << sx << " " << sy << "\n"
                        << "fd_path " << path << "\n"
                        << "was=$(stat -c %y $T/p/project.vorle)\n"
                        << "fd_chord ctrl s\n"
                        << "fd_changed \"the save (Ctrl+S)\" $T/p/project.vorle \"$was\"\n";
  const std::string out = runScript(script);

  if (fs::exists(t.Path() + "/live.png")) keep("palette_input_live.png", t.Path() + "/live.png");
  EXPECT_EQ(sh("jq -r .palette.primary " + ShellQuote(file)), "#EF2929") << "clicked " << sx << "," << sy << "\n" << out;
  const std::string layer = t.Path() + "/layer.png";
  sh("jq -r '.layers[0].pixels' " + ShellQuote(file) + " | base64 -d > " + ShellQuote(layer));
  std::istringstream lines(sh("convert " + ShellQuote(layer) + " txt:-"));
  int red = 0, kept = 0, other = 0;
  for (std::string line; std::getline(lines, line);) {
    int x = 0, y = 0;
    char hex[16] = {};
    if (std::sscanf(line.c_str(), "%d,%d: %*[^#]#%8s", &x, &y, hex) != 3) continue;
    const std::string h = std::string(hex).substr(0, 6);
    const bool stroke = y == 8 && x >= 3 && x <= 12;
    if (stroke && h == "EF2929") {
      ++red;
    } else if (!stroke && h == "808080") {
      ++kept;
    } else {
      ++other;
      ADD_FAILURE() << "cell (" << x << ", " << y << ") is #" << h;
    }
  }
  EXPECT_EQ(red, 10);
  EXPECT_EQ(kept, 256 - 10);
  EXPECT_EQ(other, 0);
}


// ---- the colour wheel from the Tools pane's chip, under real input ----

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  int cx() const { return x + w / 2; }
  int cy() const { return y + h / 2; }
  bool chip() const { return w >= 12 && h >= 12 && w <= 48 && h <= 48 && std::abs(w - h) <= 2; }
};

// The connected patches of exactly colour c in a picture (ImageMagick's
// connected components), those of at least 50 pixels.
std::vector<Box> patches(const std::string& png, const std::string& c) {
  std::istringstream lines(sh("convert " + ShellQuote(png) + " -fill black +opaque " + ShellQuote(c) +
                              " -fill white -opaque " + ShellQuote(c) +
                              " -define connected-components:verbose=true"
                              " -define connected-components:area-threshold=50 -connected-components 8 null: 2>&1"));
  std::vector<Box> out;
  for (std::string line; std::getline(lines, line);) {
    Box b;
    char colour[64] = {};
    if (std::sscanf(line.c_str(), " %*d: %dx%d+%d+%d %*f,%*f %*d %63s", &b.w, &b.h, &b.x, &b.y, colour) == 5 &&
        std::string(colour).find("255,255,255") != std::string::npos)
      out.push_back(b);
  }
  return out;
}

// The chip beside "left button" in the Tools pane opens the wheel; #123456
// typed into its hex field and Enter turn the new colour's chip, "Use it"
// puts it in hand ("painting with #123456"), and Ctrl+S saves it. The
// controls are found in the frame dump; the chips that show the colour in
// the pictures (the project starts painting with #FF00FF and #00FFFF).
TEST(PaletteInput, TheToolsChipOpensTheWheelAndATypedColourIsSaved) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "convert", "import");
  testsupport::TempDir t;
  const std::string env = xdgEnv(t);
  const std::string p = t.Path() + "/p", file = p + "/project.vorle";
  ASSERT_EQ(testsupport::Run("env " + env + " " + ShellQuote(kBin) + " -project " + ShellQuote(p) + " -save"), 0);
  ASSERT_EQ(testsupport::Run("jq '.palette.primary = \"#FF00FF\" | .palette.secondary = \"#00FFFF\"' " +
                             ShellQuote(file) + " > " + ShellQuote(file + ".new") + " && mv " +
                             ShellQuote(file + ".new") + " " + ShellQuote(file)),
            0);

  // The chip, the wheel's hex field and its buttons are found in the frame
  // dump; the new colour's chip in the picture.
  const std::string script = t.Path() + "/input.sh";
  std::ofstream(script) << "set -u\nT=" << ShellQuote(t.Path()) << "\n"
                        << inputPreamble(t) << "export " << env << "\n"
                        << "fd_start " << ShellQuote(kBin) << " -no-launcher -project $T/p"
                        << " -popout tools -tool brush -theme organic -width 1280 -height 800\n"
                        << R"sh(fd_window
fd_shot $T/start.png
fd_click "the chip beside left button" '.kind != "text" and (.id | test("primary|left"))'
fd_wait "the colour wheel" '.modal == "colour"'
fd_shot $T/open.png
fd_click "the hex field" '.id == "colorpick.hex"'
fd_wait "the hex field taking the keys" 'any(.items[]; .id == "colorpick.hex" and .editing)'
fd_chord ctrl a
fd_type '#123456'
fd_wait "#123456 typed" 'any(.items[]; .id == "colorpick.hex" and .value == "#123456")'
fd_key Return
fd_wait "the hex field done" 'all(.items[]; .id != "colorpick.hex" or (.editing | not))'
fd_shot $T/typed.png
fd_click "Use it" '.kind == "button" and .text == "Use it"'
fd_wait "the wheel closed" '.modal != "colour"'
fd_wait "the status line telling the colour in hand" '.status | test("painting with") and test("123456")'
fd_move 640 400
fd_shot $T/used.png
was=$(stat -c %y $T/p/project.vorle)
fd_chord ctrl s
fd_changed "the save (Ctrl+S)" $T/p/project.vorle "$was"
)sh";
  const std::string out = runScript(script);
  for (const char* s : {"start", "open", "typed", "used"})
    if (fs::exists(t.Path() + "/" + s + ".png")) keep(std::string("wheel_input_") + s + ".png", t.Path() + "/" + s + ".png");
  // The new colour's chip shows it, and after Use it the Tools pane's chip.
  const std::string typed = t.Path() + "/typed.png", used = t.Path() + "/used.png";
  bool shown = false;
  for (const Box& b : patches(typed, "#123456")) shown |= b.chip();
  EXPECT_TRUE(shown) << "the typed colour did not reach the new colour's chip\n" << out;
  bool inHand = false;
  for (const Box& b : patches(used, "#123456")) inHand |= b.chip();
  EXPECT_TRUE(inHand) << "the Tools pane's chip does not show the colour in hand\n" << out;
  EXPECT_EQ(sh("jq -r .palette.primary " + ShellQuote(file)), "#123456");
  EXPECT_EQ(sh("jq -r .palette.secondary " + ShellQuote(file)), "#00FFFF") << "the second colour is untouched";
}

}  // namespace
