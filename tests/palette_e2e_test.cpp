// The Palette pane and -palette end to end: a palette file written by
// another program (Debian's gimp-data Tango palette) read at start-up and
// shown as swatches, broken palette files said in the status line without
// ending the run, and a swatch picked with the real pointer and painted.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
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
  if (!testsupport::HaveTool("tesseract")) GTEST_SKIP() << "tesseract is not installed";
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
  if (!testsupport::HaveTool("tesseract")) GTEST_SKIP() << "tesseract is not installed";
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

bool inParent(const char* test) {
  if (std::getenv(kChild)) return false;
  std::string out;
  EXPECT_TRUE(testsupport::RunSelfOnOwnXServer(kChild, test, &out)) << out;
  return true;
}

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

TEST(PaletteInput, APickedSwatchPaintsAndIsSaved) {
  if (!haveTango()) GTEST_SKIP() << "gimp-data is not installed";
  if (!testsupport::HaveTool("xdotool") || !testsupport::HaveTool("jq") || !testsupport::HaveTool("convert"))
    GTEST_SKIP() << "xdotool, jq or ImageMagick is missing";
  if (inParent("PaletteInput.APickedSwatchPaintsAndIsSaved")) return;
  testsupport::TempDir t;
  const std::string env = "XDG_CONFIG_HOME=" + ShellQuote(t.Path() + "/c") +
                          " XDG_CACHE_HOME=" + ShellQuote(t.Path() + "/k") +
                          " XDG_DATA_HOME=" + ShellQuote(t.Path() + "/d") + " LANG=C.UTF-8";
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
  std::ofstream(script) << "set -u\nexport " << env << "\n"
                        << ShellQuote(kBin) << " " << args << " & pid=$!\n"
                        << "w=$(timeout 60 xdotool search --sync --onlyvisible --name . | head -1)\n"
                        << "sleep 2; xdotool windowfocus --sync \"$w\"; sleep 0.5\n"
                        << "import -window root " << ShellQuote(t.Path() + "/live.png") << "\n"
                        << "xdotool mousemove " << sx << " " << sy << "; sleep 0.3; xdotool click 1; sleep 0.8\n"
                        << "set -- " << path << "\n"
                        << "xdotool mousemove \"$1\" \"$2\"; sleep 0.3; xdotool mousedown 1; sleep 0.3; shift 2\n"
                        << "while [ $# -ge 2 ]; do xdotool mousemove \"$1\" \"$2\"; sleep 0.2; shift 2; done\n"
                        << "xdotool mouseup 1; sleep 0.8\n"
                        << "xdotool keydown ctrl; sleep 0.2; xdotool key s; sleep 0.2; xdotool keyup ctrl; sleep 1.5\n"
                        << "kill $pid; wait $pid\n";
  std::string out;
  testsupport::Run("bash " + ShellQuote(script) + " 2>&1", &out);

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

}  // namespace
