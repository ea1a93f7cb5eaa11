// The selection, the copy buffer and the floating paste from outside: the
// program on a project of two layers, driven with real keys and clicks on
// an X server of each test's own (xdotool), read back from the frame dump
// (the status line, the captions), from captures (the canvas cell by cell:
// every cell's colour names it) and from the saved project (jq and
// ImageMagick).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
using testsupport::ShellQuote;

constexpr const char* kChild = "VORLIE_CLIP_INPUT_CHILD";

// The one canvas pane of the session at 1280 x 800: the 32 x 32 document
// fitted at zoom 21 from (305, 39).
constexpr int kX0 = 305, kY0 = 39, kZ = 21;

std::string hex(int r, int g, int b) {
  char s[8];
  std::snprintf(s, sizeof s, "#%02X%02X%02X", r, g, b);
  return s;
}
// The fixture's colours: "ground" everywhere, "inkwell" in the block.
std::string ground(int x, int y) { return hex(8 * x + 4, 8 * y + 4, 200); }
std::string ink(int x, int y) { return hex(8 * x + 4, 8 * y + 4, 100); }
bool inBlock(int x, int y) { return x >= 4 && x < 10 && y >= 6 && y < 10; }

// One run of the program on the fixture project: "ground" (depth 2, every
// cell its own colour) and the active "inkwell" (depth 3) holding a 6 x 4
// block at (4, 6); a session of one canvas pane.
class Session {
 public:
  Session() {
    const std::string p = t.Path();
    sh("mkdir -p " + ShellQuote(p + "/c/vorlie"));
    std::ofstream(p + "/c/vorlie/config.json")
        << R"({"version": 3, "language": "en", "session": {"workspaces": [{"name": "Art", "panes": {"kind": 0}}], )"
           R"("active": 0}})";
    const std::string env = "XDG_CONFIG_HOME=" + ShellQuote(p + "/c") + " XDG_CACHE_HOME=" + ShellQuote(p + "/k") +
                            " XDG_DATA_HOME=" + ShellQuote(p + "/d");
    sh("env " + env + " " + ShellQuote(kBin) + " -project " + ShellQuote(p + "/p") + " -save");
    const std::string q = ShellQuote(p);
    sh("cd " + q +
       " && convert -size 32x32 xc:black -channel R -fx '(8*i+4)/255' -channel G -fx '(8*j+4)/255' -channel B -fx "
       "'200/255' +channel -alpha opaque PNG32:ground.png"
       " && convert -size 32x32 xc:black -channel R -fx '(8*i+4)/255' -channel G -fx '(8*j+4)/255' -channel B -fx "
       "'100/255' +channel -alpha opaque PNG32:all.png"
       " && convert all.png -crop 6x4+4+6 +repage PNG32:block.png"
       " && convert -size 32x32 xc:none block.png -geometry +4+6 -composite PNG32:ink.png"
       " && jq --arg g \"$(base64 -w0 ground.png)\" --arg i \"$(base64 -w0 ink.png)\" '.layers = [(.layers[0] | "
       ".name = \"ground\" | .depth = 2 | .pixels = $g), (.layers[0] | .name = \"inkwell\" | .depth = 3 | .pixels = "
       "$i)] | .activeLayer = 1' p/project.vorle > p/new && mv p/new p/project.vorle");
    dump = p + "/dump.jsonl";
    app = std::make_unique<Background>("cd " + q + " && (env " + env + " LANG=C.UTF-8 VORLIE_FRAME_DUMP=" +
                                       ShellQuote(dump) + " " + ShellQuote(kBin) + " -project " + ShellQuote(p + "/p") +
                                       " -no-launcher -width 1280 -height 800 -theme organic >log.txt 2>&1 & echo $!)");
    // The window drawn, then given the keyboard (each with a limit).
    if (!framedump::WaitFor(dump, -1, 60, [](const framedump::Frame&) { return true; })) return;
    const std::string w = sh("xdotool search --onlyvisible --name . | head -1");
    for (int i = 0; i < 100 && sh("xdotool getwindowfocus") != w; ++i) sh("xdotool windowfocus " + w + "; sleep 0.1");
    ready = waitFor("start", [](const std::string& png) { return pixel(png, cx(0), cy(0)) == ground(0, 0); });
    sh("xdotool mousemove 1100 400");
  }

  static int cx(int x) { return kX0 + kZ * x + kZ / 2; }
  static int cy(int y) { return kY0 + kZ * y + kZ / 2; }

  // A chord as a person types it: the modifiers held, the key pressed;
  // done once the program has taken every press and release in.
  bool chord(const std::string& mods, const std::string& key) {
    if (mods.empty()) return sendInput(dump, "keydown " + key + " sleep 0.1 keyup " + key, 2);
    return sendInput(dump, "keydown " + mods + " sleep 0.1 keydown " + key + " sleep 0.1 keyup " + key + " keyup " + mods,
                     2);
  }
  bool click(int x, int y) {
    return sendInput(dump,
                     "mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1 sleep 0.1 mouseup 1", 2);
  }
  bool drag(int x0, int y0, int x1, int y1) {
    return sendInput(dump,
                     "mousemove " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1 sleep 0.1 mousemove " +
                         std::to_string((x0 + x1) / 2) + " " + std::to_string((y0 + y1) / 2) + " sleep 0.1 mousemove " +
                         std::to_string(x1) + " " + std::to_string(y1) + " sleep 0.1 mouseup 1",
                     2);
  }

  std::string capture(const std::string& name) {
    const std::string png = t.Path() + "/" + name + ".png";
    sh("import -window root " + ShellQuote(png));
    return png;
  }
  // Captures until ok holds (about 15 s at most); the last capture is kept
  // under test-output.
  bool waitFor(const std::string& name, const std::function<bool(const std::string&)>& ok) {
    std::string png;
    for (int i = 0; i < 60; ++i) {
      png = capture(name);
      if (ok(png)) {
        keep("clip-" + name + ".png", png);
        return true;
      }
      sh("sleep 0.25");
    }
    keep("clip-" + name + ".png", png);
    return false;
  }
  // The status line reading text, as the frame dump tells it (30 s at
  // most); the screen then is kept.
  bool waitStatus(const std::string& name, const std::string& text) {
    const bool ok = framedump::WaitFor(dump, -1, 30, [&](const framedump::Frame& f) {
                      return f.status.find(text) != std::string::npos;
                    }).has_value();
    keep("clip-" + name + ".png", capture(name));
    return ok;
  }
  // The layer chip showing a layer's name (a control's text, as the frame
  // dump lists it; 30 s at most).
  bool waitChip(const std::string& name, const std::string& layer) {
    const bool ok = framedump::WaitFor(dump, -1, 30, [&](const framedump::Frame& f) {
                      for (const framedump::Item& it : f.items)
                        if (it.kind != "text" && it.text.find(layer) != std::string::npos) return true;
                      return false;
                    }).has_value();
    keep("clip-" + name + ".png", capture(name));
    return ok;
  }
  // Each cell's colour at its centre, row by row: the canvas sampled once.
  static std::vector<std::string> cells(const std::string& png) {
    return lineOf(png, std::to_string(32 * kZ) + "x" + std::to_string(32 * kZ) + "+" + std::to_string(kX0) + "+" +
                           std::to_string(kY0) + " +repage -define sample:offset=50 -sample 32x32");
  }
  // Cells of rows y0 to y1 that do not show what want(x, y) names.
  static int wrongCells(const std::string& png, const std::function<std::string(int, int)>& want, int y0 = 0,
                        int y1 = 32) {
    const std::vector<std::string> c = cells(png);
    if (c.size() != 32 * 32) return 32 * 32;
    int wrong = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < 32; ++x) wrong += c[size_t(y * 32 + x)] != want(x, y);
    return wrong;
  }
  bool waitCells(const std::string& name, const std::function<std::string(int, int)>& want, int y0 = 0,
                 int y1 = 32) {
    return waitFor(name, [&](const std::string& png) { return wrongCells(png, want, y0, y1) == 0; });
  }
  // Ctrl+S, then the saved project once it is written again.
  bool save() {
    const std::string f = t.Path() + "/p/project.vorle";
    const std::string before = sh("stat -c %Y.%s " + ShellQuote(f) + "; md5sum < " + ShellQuote(f));
    if (!chord("ctrl", "s")) return false;
    for (int i = 0; i < 300; ++i) {
      if (sh("stat -c %Y.%s " + ShellQuote(f) + "; md5sum < " + ShellQuote(f)) != before) return true;
      sh("sleep 0.1");
    }
    return false;
  }
  // Layer i of the saved project as a PNG.
  std::string savedLayer(int i) {
    const std::string png = t.Path() + "/saved" + std::to_string(i) + ".png";
    sh("jq -r '.layers[" + std::to_string(i) + "].pixels' " + ShellQuote(t.Path() + "/p/project.vorle") +
       " | base64 -d > " + ShellQuote(png));
    return png;
  }
  std::string ae(const std::string& a, const std::string& b) {
    return sh("compare -metric AE " + ShellQuote(a) + " " + ShellQuote(b) + " null: 2>&1");
  }

  testsupport::TempDir t;
  std::string dump;
  std::unique_ptr<Background> app;
  bool ready = false;
};

const auto kFixture = [](int x, int y) { return inBlock(x, y) ? ink(x, y) : ground(x, y); };

TEST(ClipInput, ToolbarCaptionsChipAndPasteTip) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "import", "convert");
  Session s;
  ASSERT_TRUE(s.ready);
  keep("clip-toolbar.png", s.capture("toolbar"));
  const std::optional<framedump::Frame> f = framedump::Last(s.dump);
  ASSERT_TRUE(f);
  for (const char* w : {"SELECT", "INSERT", "CANVAS", "LAYER", "VIEW", "inkwell"})
    EXPECT_NE(f->Containing(w), nullptr) << w;
  // The paste button's tooltip ends with why it waits.
  // The pointer seen on the button first: a tooltip that does not come is
  // then told apart from a pointer the program never saw there.
  sh("xdotool mousemove 90 750 sleep 0.1 mousemove 88 750");
  EXPECT_TRUE(framedump::WaitFor(s.dump, -1, 30, [](const framedump::Frame& f) {
    return f.mouseX == 88 && f.mouseY == 750;
  })) << "the program never saw the pointer on the paste button";
  std::optional<framedump::Frame> seen;
  EXPECT_TRUE(framedump::WaitFor(
      s.dump, -1, 30, [](const framedump::Frame& f) { return f.Containing("copy something first") != nullptr; },
      &seen))
      << "no tooltip; the last frame: " << (seen ? std::to_string(seen->frame) + " tip \"" + seen->tip + "\"" : "none");
  keep("clip-paste-tip.png", s.capture("paste-tip"));
}

TEST(ClipInput, KeysCutPasteNudgeDropUndoAndSave) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "import", "convert");
  Session s;
  ASSERT_TRUE(s.ready);
  s.chord("ctrl", "v");
  EXPECT_TRUE(s.waitStatus("empty", "the copy buffer is empty"));
  s.chord("ctrl", "a");
  EXPECT_TRUE(s.waitStatus("selected", "selected 6x4 at (4, 6)"));
  s.chord("ctrl", "x");
  EXPECT_TRUE(s.waitStatus("cut", "cut 6x4, 24 pixels"));
  s.chord("ctrl", "v");
  EXPECT_TRUE(s.waitStatus("pasting", "drag the paste into place"));
  for (int i = 0; i < 3; ++i) s.chord("", "Right");
  // Drawn three cells right of where it was cut (its rows: the selection
  // bar above it covers other cells).
  const auto moved = [](int x, int y) { return inBlock(x - 3, y) ? ink(x - 3, y) : ground(x, y); };
  EXPECT_TRUE(s.waitCells("nudged", moved, 6, 10));
  s.chord("", "Return");
  EXPECT_TRUE(s.waitStatus("dropped", "paste dropped"));
  EXPECT_TRUE(s.waitCells("landed", moved));
  s.chord("ctrl", "z");
  s.chord("ctrl", "z");
  EXPECT_TRUE(s.waitCells("undone", kFixture));
  ASSERT_TRUE(s.save());
  EXPECT_EQ(s.ae(s.savedLayer(0), s.t.Path() + "/ground.png"), "0");
  EXPECT_EQ(s.ae(s.savedLayer(1), s.t.Path() + "/ink.png"), "0");
}

TEST(ClipInput, LiftDragTurnDropThenClearLayer) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "import", "convert");
  Session s;
  ASSERT_TRUE(s.ready);
  s.chord("ctrl", "a");
  ASSERT_TRUE(s.waitStatus("selected", "selected 6x4"));
  s.click(Session::cx(5), Session::cy(7));
  EXPECT_TRUE(s.waitStatus("lifted", "floating 6x4"));
  // The body dragged by (+5, +2) cells: the paste at (9, 8).
  s.drag(Session::cx(5), Session::cy(7), Session::cx(10), Session::cy(9));
  // The selection bar sits centred above the paste's box grown for its
  // grips; Turn right is its fifth button.
  const int boxX = kX0 + kZ * 9, boxY = kY0 + kZ * 8, boxW = 6 * kZ;
  const int barW = 230, barH = 44;
  const int barX = boxX + boxW / 2 - barW / 2, barY = boxY - 30 - 4 - barH;
  // Wait for the paste drawn at its new place and the bar beside it.
  const auto dragged = [](int x, int y) { return inBlock(x - 5, y - 2) ? ink(x - 5, y - 2) : ground(x, y); };
  EXPECT_TRUE(s.waitCells("dragged", dragged, 8, 12));
  const int tx = barX + 6 + 4 * 32 + 13, ty = barY + barH / 2;
  const std::string under = ground((barX + 3 - kX0) / kZ, (ty - kY0) / kZ);
  EXPECT_TRUE(s.waitFor("bar", [&](const std::string& png) { return pixel(png, barX + 3, ty) != under; }));
  s.click(tx, ty);
  EXPECT_TRUE(s.waitFor("turning", [&](const std::string& png) {
    return Session::wrongCells(png, dragged, 8, 12) > 0;
  }));
  // A press off the paste lands it.
  s.click(Session::cx(28), Session::cy(28));
  // The block, turned as ImageMagick turns it, at (10, 7); the source shows
  // the ground.
  const std::string turned = s.t.Path() + "/turned.png";
  sh("convert " + ShellQuote(s.t.Path() + "/block.png") + " -rotate 90 PNG32:" + ShellQuote(turned));
  std::vector<std::string> tc;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 4; ++x) tc.push_back(pixel(turned, x, y));
  const auto landed = [&](int x, int y) {
    if (x >= 10 && x < 14 && y >= 7 && y < 13) return tc[size_t((y - 7) * 4 + (x - 10))];
    return ground(x, y);
  };
  EXPECT_TRUE(s.waitCells("turned", landed));
  s.chord("ctrl", "z");
  EXPECT_TRUE(s.waitCells("turn-undone", kFixture));
  // Clear layer (the LAYER group's third control) empties it; one undo
  // brings it back.
  s.click(417, 750);
  EXPECT_TRUE(s.waitCells("cleared", ground));
  s.chord("ctrl", "z");
  EXPECT_TRUE(s.waitCells("clear-undone", kFixture));
}

TEST(ClipInput, PasteAsANewLayer) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "import", "convert");
  Session s;
  ASSERT_TRUE(s.ready);
  s.chord("ctrl", "c");
  s.chord("ctrl+shift", "v");
  // (tesseract may read the quoted name's first letter twice)
  EXPECT_TRUE(s.waitStatus("new-layer", "new layer"));
  EXPECT_TRUE(s.waitStatus("new-layer", "layer_3"));
  s.chord("", "Right");
  s.chord("", "Right");
  s.chord("", "Return");
  // The copy two cells right, over the block left in place.
  const auto both = [](int x, int y) {
    if (inBlock(x - 2, y)) return ink(x - 2, y);
    return inBlock(x, y) ? ink(x, y) : ground(x, y);
  };
  EXPECT_TRUE(s.waitCells("pasted", both));
  s.chord("ctrl", "z");
  EXPECT_TRUE(s.waitChip("chip-new", "layer_3"));
  s.chord("ctrl", "z");
  EXPECT_TRUE(s.waitChip("chip-old", "inkwell"));
  s.chord("ctrl", "y");
  s.chord("ctrl", "y");
  EXPECT_TRUE(s.waitCells("redone", both));
  ASSERT_TRUE(s.save());
  EXPECT_EQ(sh("jq -c '[.layers[].name]' " + ShellQuote(s.t.Path() + "/p/project.vorle")),
            R"(["ground","inkwell","layer_3"])");
  const std::string want = s.t.Path() + "/want3.png";
  sh("cd " + ShellQuote(s.t.Path()) + " && convert -size 32x32 xc:none block.png -geometry +6+6 -composite PNG32:" +
     ShellQuote(want));
  EXPECT_EQ(s.ae(s.savedLayer(2), want), "0");
}

}  // namespace
