// The Export pane from outside: the real program under its own X server at
// 1280 x 1600 with the organic theme, on a project the program saved
// itself. Its cards read back with tesseract, in the window and popped out;
// then, with real input (xdotool), every export button writes its file,
// each checked by an independent program (assimp, jq, admesh, xmllint and
// rsvg-convert, pngcheck, ImageMagick); the transparency switch and the
// size and shape menus reach the configuration; and the 3D view's camera
// button saves a picture.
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

void writeConfig(const testsupport::TempDir& t, const std::string& json) {
  fs::create_directories(t.Path() + "/cfg/vorlie");
  std::ofstream(configPath(t)) << json;
}

// The project the program saved of its "layers" demo (a headless run).
void saveProject(const testsupport::TempDir& t) {
  const Outcome o = run(t, "-demo layers -project " + ShellQuote(t.Path() + "/p") + " -save");
  ASSERT_EQ(o.status, 0) << o.err;
}

TEST(ExportPaneOutside, TheCardsReadTopToBottom) {
  SKIP_WITHOUT_TOOLS("Xvfb", "tesseract", "convert");
  testsupport::TempDir t;
  saveProject(t);
  writeConfig(t, R"({"version": 3, "language": "en", "session": {"workspaces": [{"panes": {"kind": 15}}]}})");
  const std::string out = onTallServer(
      t, "V -project $T/p -width 1280 -height 1600 -screenshot $T/e.png -frames 20 && echo shot\n"
         "V -project $T/p -width 1280 -height 1600 -popout export -screenshot $T/pop.png -frames 20 && echo pop\n");
  ASSERT_NE(out.find("shot"), std::string::npos) << out;
  ASSERT_NE(out.find("pop"), std::string::npos) << out;
  const std::string png = keep("exportpane_cards.png", t.Path() + "/e.png");
  // The cards' titles and texts, left-aligned: the left 720 pixels.
  const std::string text = ocrBlock(png, "720x1300+0+30");
  size_t at = 0;
  for (const char* title : {"EXPORT", "3D MODEL", "FOR EDITORS", "3D PRINT", "ARTWORK", "LINE ART", "3D VIEW", "SHARE"}) {
    const size_t next = text.find(title, at);
    EXPECT_NE(next, std::string::npos) << title << " after offset " << at << "\n" << text;
    if (next != std::string::npos) at = next + 1;
  }
  for (const char* words : {"Prefix", "1024 px", "Same as the view"})
    EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
  const std::string pop = keep("exportpane_popout.png", t.Path() + "/pop.png");
  // The panel's first card, in the middle of the screen.
  const std::string popText = ocrBlock(pop, "720x200+320+260");
  EXPECT_NE(popText.find("EXPORT"), std::string::npos) << popText;
  EXPECT_NE(popText.find("Prefix"), std::string::npos) << popText;
}

// Where the controls are, at 1280 x 1600 with a 3D view beside the pane and
// a last-export line under the first card (after the first export).
struct spot {
  int x, y;
};
constexpr spot kGLB{960, 423};  // before any export
constexpr spot kBBModel{824, 573}, kOBJ{1130, 573}, kSTL{960, 701}, kSVG{806, 953}, kVectorPNG{1113, 953};
constexpr spot kViewSize{1012, 1062}, kShape{1012, 1097}, kTransparent{1241, 1143}, kViewPNG{960, 1209};
constexpr spot kCamera{424, 1550};

std::string click(spot s, const std::string& then) {
  return "click " + std::to_string(s.x) + " " + std::to_string(s.y) + "; " + then + "\n";
}

TEST(ExportPaneOutside, EveryButtonWritesAFileOtherProgramsRead) {
  SKIP_WITHOUT_TOOLS("Xvfb", "xdotool", "jq", "assimp", "admesh", "xmllint", "rsvg-convert", "pngcheck", "identify");
  testsupport::TempDir t;
  saveProject(t);
  writeConfig(t, R"({"version": 3, "language": "en", "session": {"workspaces": [{"panes": {"ratio": 0.5, "a": {"kind": 1}, "b": {"kind": 15}}}]}})");
  // A desktop tool that only notes what it was asked to show.
  fs::create_directories(t.Path() + "/bin");
  std::ofstream(t.Path() + "/bin/xdg-open") << "#!/bin/sh\necho \"$@\" >> " << t.Path() << "/revealed.txt\n";
  fs::permissions(t.Path() + "/bin/xdg-open", fs::perms::owner_all);
  const std::string L = "$T/p/exports/latest/untitled";
  const std::string out = onTallServer(
      t, "CFG=$T/cfg/vorlie/config.json\n"
         "waitf() { fd_until \"$1 written\" \"[ -s $1 ]\" 60; }\n"
         "waitjq() { fd_jq \"$1 reading $2\" $CFG \"($1) == ($2)\"; }\n"
         "click() { fd_at $1 $2; }\n"
         "fd_start env PATH=$T/bin:$PATH XDG_CONFIG_HOME=$T/cfg XDG_CACHE_HOME=$T/k XDG_DATA_HOME=$T/d " +
          ShellQuote(kBin) + " -no-launcher -theme organic -open $T/p/project.vorle -width 1280 -height 1600\n"
          "fd_window\n" +
          click(kGLB, "waitf " + L + ".glb && echo glb") + click(kBBModel, "waitf " + L + ".bbmodel && echo bbmodel") +
          click(kOBJ, "waitf " + L + ".obj && echo obj") + click(kSTL, "waitf " + L + ".stl && echo stl") +
          click(kSVG, "waitf " + L + ".svg && echo svg") +
          click(kVectorPNG, "waitf " + L + ".vector.png && echo vectorpng") +
          click(kViewPNG, "waitf " + L + ".view.png && echo viewpng") + "cp " + L + ".view.png $T/clear.view.png\n" +
          click(kTransparent, "waitjq .shotTransparent false && echo opaque-stored") + "rm -f " + L + ".view.png\n" +
          click(kViewPNG, "waitf " + L + ".view.png && echo opaque-written") + "cp " + L +
          ".view.png $T/opaque.view.png\n" + "rm -f " + L + ".view.png\n" +
          click(kCamera, "waitf " + L + ".view.png && echo camera") +
          click(kViewSize, "fd_wait \"the size menu\" 'any(.items[]; .kind == \"menu\")'; "
                           "fd_shot $T/sizemenu.png") +
          // The menus hang under their button's left end; the third row.
          "click 790 " + std::to_string(kViewSize.y + 73) +
          "; waitjq .imageSize 2048 && echo size\n" + click(kShape, "fd_wait \"the shape menu\" 'any(.items[]; .kind == \"menu\")'") + "click 790 " + std::to_string(kShape.y + 73) +
          "; waitjq .shotShape '\"wide\"' && echo shape\n"
          "fd_shot $T/end.png\n");
  for (const char* step : {"glb", "bbmodel", "obj", "stl", "svg", "vectorpng", "viewpng", "opaque-stored",
                           "opaque-written", "camera", "size", "shape"})
    EXPECT_NE(out.find(std::string(step) + "\n"), std::string::npos) << step << "\n" << out;
  keep("exportpane_live_end.png", t.Path() + "/end.png");
  keep("exportpane_live_sizemenu.png", t.Path() + "/sizemenu.png");
  const std::string latest = t.Path() + "/p/exports/latest/untitled";
  auto ok = [](const std::string& cmd) { return testsupport::Run(cmd + " >/dev/null 2>&1") == 0; };
  EXPECT_TRUE(ok("assimp info " + ShellQuote(latest + ".glb")));
  EXPECT_TRUE(ok("assimp info " + ShellQuote(latest + ".obj")));
  EXPECT_EQ(sh("jq -r '.meta.format_version' " + ShellQuote(latest + ".bbmodel")).empty(), false);
  std::string admesh;
  testsupport::Run("admesh " + ShellQuote(latest + ".stl") + " 2>&1", &admesh);
  EXPECT_NE(admesh.find("Backwards edges       :     0"), std::string::npos) << admesh;
  EXPECT_TRUE(ok("xmllint --noout " + ShellQuote(latest + ".svg")));
  EXPECT_TRUE(ok("rsvg-convert -o " + ShellQuote(t.Path() + "/svg.png") + " " + ShellQuote(latest + ".svg")));
  for (const char* png : {".vector.png", ".view.png", ".atlas.png"})
    EXPECT_TRUE(ok("pngcheck " + ShellQuote(latest + png))) << png;
  EXPECT_EQ(sh("identify -format '%wx%h' " + ShellQuote(latest + ".vector.png")), "1024x1024");
  const std::string clear = keep("exportpane_clear.view.png", t.Path() + "/clear.view.png");
  const std::string size = sh("identify -format '%w %h' " + ShellQuote(clear));
  EXPECT_NE(size.find("1024"), std::string::npos) << "the long edge is 1024: " << size;
  const std::string wh = sh("identify -format '%w' " + ShellQuote(clear));
  const std::string hh = sh("identify -format '%h' " + ShellQuote(clear));
  auto alphaAt = [&](const std::string& png, const std::string& x, const std::string& y) {
    return sh("convert " + ShellQuote(png) + " -format '%[fx:int(255*p{" + x + "," + y + "}.a)]' info:");
  };
  const int w = std::atoi(wh.c_str()), h = std::atoi(hh.c_str());
  EXPECT_EQ(alphaAt(clear, "0", "0"), "0");
  EXPECT_EQ(alphaAt(clear, std::to_string(w - 1), std::to_string(h - 1)), "0");
  const std::string opaque = keep("exportpane_opaque.view.png", t.Path() + "/opaque.view.png");
  EXPECT_EQ(alphaAt(opaque, "0", "0"), "255");
  EXPECT_EQ(pixel(opaque, 0, 0), "#272822");
  EXPECT_EQ(pixel(opaque, w - 1, h - 1), "#272822");
}

}  // namespace
