// The program end to end: each case starts build/vorlie once, under the
// display the test runs with (Xvfb in make test), in fresh XDG folders.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <fstream>
#include <string>
#include <vector>

#include "e2e.h"
#include "testsupport.h"
#include "views/setup/credits.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;
using testsupport::ShellQuote;

struct FlagCase {
  std::string name;
  std::string args;
  int status;
  std::string errHas;
  std::string env = "";
};

void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class FlagRun : public testing::TestWithParam<FlagCase> {};

TEST_P(FlagRun, StatusAndMessage) {
  const FlagCase& c = GetParam();
  testsupport::TempDir t;
  std::ofstream(t.Path() + "/plain") << "a file, not a folder\n";
  Outcome o = run(t, c.args, c.env);
  EXPECT_EQ(o.status, c.status) << o.err;
  EXPECT_NE(o.err.find(c.errHas), std::string::npos) << o.err;
  EXPECT_FALSE(fs::exists(configPath(t))) << "a failed start-up writes nothing";
}

const FlagCase kFlagCases[] = {
    {"theme_unknown", "-theme nope", 2, "no theme called \"nope\" — have: organic, night-wave, "},
    {"theme_before_save", "-theme nope -save", 2, "no theme called \"nope\""},
    {"layout_unknown", "-layout nope", 1, "no built-in layout called \"nope\" — have: focus, default, full, vask-full\n"},
    {"popout_unknown", "-popout nope -frames 1", 1, "no pane called \"nope\" — have: canvas2d, view3d, outliner, "},
    {"width_past_any_window", "-width 100000 -frames 1", 2,
     "invalid value \"100000\" for flag -width: a window side is at most 16384 pixels"},
    {"tool_unknown", "-tool nope", 1,
     "no tool called \"nope\" — have: brush, bucket, texture, glyph, flextrude, shapes, generator\n"},
    {"save_alone", "-save", 1, "-save and -export need -project <folder> or -open <project>"},
    {"export_alone", "-export", 1, "-save and -export need -project <folder> or -open <project>"},
    // A word after the flags names a project to open, as -open does. A
    // scripted run ends on a refused path (a desktop start shows the
    // launcher instead: startfail_e2e_test.cpp).
    {"path_not_a_project", "-frames 1 -screenshot s.png myproject/", 1, "open failed: myproject/project.vorle: "},
    {"bad_number", "-frames abc", 2, "-frames"},
    {"open", "-open p -frames 1 -screenshot s.png", 1, "open failed: "},
    {"record_without_project", "-record", 1, "cannot record: save the project first — its exports live in its folder"},
    {"shot_below_file", "-screenshot plain/x.png -frames 1", 1, "screenshot failed: "},
    {"shot_is_folder", "-screenshot . -frames 1", 1, "screenshot failed: "},
    {"no_display", "-frames 1", 1, "cannot open the window: ", "-u DISPLAY -u WAYLAND_DISPLAY"},
};

INSTANTIATE_TEST_SUITE_P(Vorlie, FlagRun, testing::ValuesIn(kFlagCases),
                         [](const auto& info) { return info.param.name; });

// A save past the file-size limit (ulimit -f) fails like any failed write:
// said, status 1, nothing half-written left; the limit's signal does not end
// the program first.
TEST(SaveRun, AFileSizeLimitFailsTheSaveAndLeavesNothing) {
  testsupport::TempDir t;
  std::string err;
  const int status = testsupport::Run(
      "cd " + ShellQuote(t.Path()) + " && ulimit -f 1 && XDG_CONFIG_HOME=" + ShellQuote(t.Path() + "/cfg") +
          " XDG_CACHE_HOME=" + ShellQuote(t.Path() + "/cache") + " XDG_DATA_HOME=" + ShellQuote(t.Path() + "/data") +
          " exec " + ShellQuote(kBin) + " -demo layers -project p -save 2>&1 >/dev/null",
      &err);
  EXPECT_EQ(status, 1) << err;
  EXPECT_NE(err.find("save failed: "), std::string::npos) << err;
  EXPECT_EQ(testsupport::ListDir(t.Path() + "/p"), std::vector<std::string>{}) << "no project file, no temporary";
}

// The help names everything the flags that take a name accept.
TEST(Vorlie, HelpNeedsNoDisplayAndNamesWhatTheFlagsAccept) {
  std::string out;
  int st = testsupport::Run("env -u DISPLAY -u WAYLAND_DISPLAY " + ShellQuote(kBin) + " -h", &out);
  EXPECT_EQ(st, 0);
  EXPECT_NE(out.find("-screenshot string"), std::string::npos);
  struct Case {
    const char* flag;
    std::vector<const char*> names;
  } cases[] = {
      {"theme",
       {"organic", "night-wave", "night-wave-jungle", "night-wave-kapuccino", "night-wave-soft",
        "night-wave-soft-jungle", "night-wave-soft-kapuccino"}},
      {"demo",
       {"cloud", "layers", "mirror", "clip", "texture", "lasso", "palettes", "rig", "deck", "deckdrag", "deckback",
        "decksolo"}},
      {"layout", {"focus", "default", "full", "vask-full"}},
      {"tool", {"brush", "bucket", "texture", "glyph", "flextrude", "shapes", "generator"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    const size_t at = out.find("\n  -" + std::string(c.flag) + " string\n");
    ASSERT_NE(at, std::string::npos);
    const std::string help = out.substr(at + 1, out.find("\n  -", at + 1) - at);
    // Every name quoted, and no other.
    std::vector<std::string> quoted;
    for (size_t q = help.find('"'); q != std::string::npos; q = help.find('"', help.find('"', q + 1) + 1))
      quoted.push_back(help.substr(q + 1, help.find('"', q + 1) - q - 1));
    EXPECT_EQ(quoted, std::vector<std::string>(c.names.begin(), c.names.end())) << help;
  }
}

class Shot : public testing::Test {
 protected:
  testsupport::TempDir t;
  std::string shoot(const std::string& name, const std::string& args, const std::string& env = "") {
    std::string png = t.Path() + "/new/nested/" + name + ".png";
    Outcome o = run(t, "-width 1280 -height 800 -screenshot " + ShellQuote(png) + " " + args, env);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(testsupport::Run("pngcheck -q " + ShellQuote(png)), 0);
    std::string size;
    testsupport::Run("identify -format '%wx%h' " + ShellQuote(png), &size);
    EXPECT_EQ(size, "1280x800");
    EXPECT_FALSE(fs::exists(configPath(t))) << "a scripted run writes no configuration";
    return keep(name + ".png", png);
  }
};

// The installer of the shipped palettes over the pane area: its title and
// the cards' buttons, read back by tesseract.
TEST_F(Shot, ShowPaletteInstallListsTheShippedPalettes) {
  if (!testsupport::HaveTool("tesseract")) GTEST_SKIP() << "tesseract is not installed";
  const std::string png = shoot("palette-install", "-no-launcher -theme organic -show-palette-install -frames 10",
                                "LANG=C.UTF-8");
  const std::string text = readText(png, "", 100);
  EXPECT_NE(text.find("PALETTES THAT COME WITH VORLIE"), std::string::npos) << text;
  EXPECT_NE(text.find("Install"), std::string::npos) << text;
}

TEST_F(Shot, OrganicWorkspace) {
  std::string png = shoot("organic", "-theme organic -frames 5", "LANG=pl_PL.UTF-8");
  // The focus layout: the canvas (focused) at the top left under its
  // header, the 3D view at the top right.
  EXPECT_EQ(pixel(png, 400, 0), organic("accent")) << "the focused pane's accent line";
  EXPECT_EQ(pixel(png, 400, 1), organic("accent"));
  EXPECT_NE(pixel(png, 400, 2), organic("accent"));
  EXPECT_EQ(pixel(png, 1000, 3), organic("header")) << "another pane's header";
  EXPECT_EQ(pixel(png, 1000, 25), organic("header"));
  EXPECT_EQ(pixel(png, 20, 29), organic("divider")) << "the header's bottom line";
  EXPECT_EQ(pixel(png, 1000, 29), organic("divider"));
  EXPECT_EQ(pixel(png, 20, 100), organic("bg")) << "the canvas pane's body";
  int dividers = 0;
  for (int x = 850; x < 880; ++x) dividers += pixel(png, x, 100) == organic("divider");
  EXPECT_GE(dividers, 2) << "the divider in the gap between the two columns";
  // The status bar below the panes: its top line, then the panel fill.
  EXPECT_EQ(pixel(png, 640, 770), organic("divider"));
  EXPECT_EQ(pixel(png, 640, 790), organic("panel"));
}

TEST_F(Shot, PlaceholderNamesEachKind) {
  if (!testsupport::HaveTool("tesseract")) GTEST_SKIP() << "tesseract is not installed";
  std::string png = shoot("placeholders", "-theme organic -layout vask-full -frames 2");
  // The 2D canvas, the Tools pane, the Palette pane, the Outliner and the
  // Glyphs pane show their views, not their names. The right half and its lower quarter are read once more on
  // their own: beside the checkerboard, the 3D grid and the Vector pane's texts the reader may miss a word there.
  std::string text;
  for (const char* crop : {"1280x800+0+0", "630x770+650+0", "630x400+650+380"}) {
    text += tesseract(png, "-crop " + std::string(crop) + " +repage -negate -resize 300%");
  }
  for (std::string_view name : {"Vector", "Layer Deck"})
    EXPECT_NE(text.find(name), std::string::npos) << name << " in: " << text;
}

// The palette opened at start-up: centred, 720 wide (half of 1280 is less),
// its outline at x 280 and 999; headings, commands and a why-not text read
// back from the picture.
TEST_F(Shot, CommandPaletteAtStartup) {
  std::string png = shoot("commands", "-theme organic -show-commands -workspaces 2 -frames 3");
  EXPECT_EQ(pixel(png, 640, 400), organic("panel"));
  EXPECT_EQ(pixel(png, 281, 400), organic("panel"));
  EXPECT_EQ(pixel(png, 998, 400), organic("panel"));
  EXPECT_NE(pixel(png, 280, 400), organic("panel"));
  EXPECT_EQ(pixel(png, 280, 400), pixel(png, 999, 400)) << "the outline on both sides";
  EXPECT_NE(pixel(png, 1000, 400), organic("panel"));
  if (!testsupport::HaveTool("tesseract")) GTEST_SKIP() << "tesseract is not installed";
  const std::string text = readText(png, "720x360+280+205", 200);
  for (std::string_view want : {"COMMANDS", "WORKSPACES", "Previous workspace", "Go to workspace 2",
                                "you are looking at it", "PANES", "Focus the 2D Canvas pane"})
    EXPECT_NE(text.find(want), std::string::npos) << want << " in: " << text;
}

// The status bar with two workspaces: the strip's chips on the left, the
// start-up message beside them (read back), help and setup at the right end.
TEST_F(Shot, StatusBar) {
  std::string png = shoot("statusbar", "-theme organic -workspaces 2 -frames 3");
  EXPECT_NE(pixel(png, 1264, 785), organic("panel")) << "the setup button";
  EXPECT_NE(pixel(png, 1234, 785), organic("panel")) << "the help button";
  EXPECT_NE(pixel(png, 1200, 785), organic("panel")) << "the language button";
  if (!testsupport::HaveTool("tesseract")) GTEST_SKIP() << "tesseract is not installed";
  const std::string text = readText(png, "1280x30+0+770", 300);
  EXPECT_NE(text.find("click a pane's title to change what it shows"), std::string::npos) << text;
}

// The quit dialog at start-up over a clean document: the 560-wide card
// centred in the pane area, its texts read back.
TEST_F(Shot, QuitDialogAtStartup) {
  std::string png = shoot("quit", "-theme organic -show-quit -frames 3");
  EXPECT_EQ(pixel(png, 640, 385), organic("panel")) << "the card";
  if (!testsupport::HaveTool("tesseract")) GTEST_SKIP() << "tesseract is not installed";
  const std::string text = readText(png, "560x300+360+235", 200);
  for (std::string_view want : {"QUIT VORLIE?", "Everything is saved.", "don't ask again", "Cancel"})
    EXPECT_NE(text.find(want), std::string::npos) << want << " in: " << text;
}

TEST_F(Shot, ThemeChangesThePicture) {
  std::string a = shoot("night", "-theme night-wave -frames 1");
  EXPECT_NE(pixel(a, 20, 100), organic("panel"));
}

// Runs that succeed: status 0, the picture written, nothing configured.
TEST_F(Shot, BuiltFlagsRun) {
  const std::pair<const char*, const char*> runs[] = {
      {"frames0", "-frames 0"},
      {"lang_unknown", "-lang xx -frames 1"},
      {"lang_de", "-lang de -frames 1"},
      {"tool", "-tool generator -frames 1"},
      {"name", "-name Sprite -frames 1"},
      {"layout_full", "-layout full -frames 1 -no-launcher"},
      {"popout_placeholder", "-popout keys -frames 1"},
  };
  for (const auto& [name, args] : runs) {
    SCOPED_TRACE(name);
    shoot(name, args);
  }
}

TEST_F(Shot, WorkspacesShowAnEmptyOne) {
  std::string png = shoot("workspaces", "-theme organic -workspaces 3 -frames 2");
  // The empty workspace's card is not built: the background shows.
  EXPECT_EQ(pixel(png, 20, 100), organic("bg"));
  EXPECT_EQ(pixel(png, 1000, 600), organic("bg"));
}

// Every pane is drawn on the first frame and checked at least every 30
// frames; an unchanged pane is copied from the layer and not tinted, also
// in the frames its age is checked in (30 and 60). (The first check may
// find glyphs added to the shared atlas since, and redraw in frame 32.)
TEST_F(Shot, ShowRedrawTintsRedrawnPanes) {
  // (20, 100) is in the canvas pane, whose body is the organic background.
  const std::string tint = "#3F2822";  // (255, 40, 40, 28) over the organic background
  EXPECT_EQ(pixel(shoot("redraw1", "-theme organic -show-redraw -frames 1"), 20, 100), tint);
  // (1000, 600) is in the Vector pane, untinted as it shows without the tints.
  const std::string plain = pixel(shoot("redraw_off", "-theme organic -frames 20"), 1000, 600);
  for (int frames : {20, 31, 61, 62}) {
    SCOPED_TRACE(frames);
    const std::string name = "redraw" + std::to_string(frames);
    std::string kept = shoot(name, "-theme organic -show-redraw -frames " + std::to_string(frames));
    EXPECT_EQ(pixel(kept, 20, 100), organic("bg"));
    EXPECT_EQ(pixel(kept, 1000, 600), plain);
  }
}

// The text tesseract reads in a crop of a picture, upscaled three times.
std::string ocr(const std::string& png, const std::string& crop) {
  return tesseract(png, "-crop " + crop + " +repage -colorspace Gray -negate -resize 300%");
}

TEST_F(Shot, PopoutCreditsIsAPanelOverAScrim) {
  std::string png = shoot("popout_credits", "-theme organic -popout credits -frames 5");
  // 640 x 640 centred in the 1280 x 770 pane area: one pixel of divider
  // outside, the selection edge, the panel inside.
  EXPECT_EQ(pixel(png, 319, 400), organic("divider"));
  EXPECT_EQ(pixel(png, 320, 400), organic("selection"));
  EXPECT_EQ(pixel(png, 322, 400), organic("panel"));
  EXPECT_EQ(pixel(png, 959, 400), organic("selection")) << "the right edge";
  EXPECT_EQ(pixel(png, 640, 65), organic("selection")) << "the top edge";
  EXPECT_EQ(pixel(png, 640, 704), organic("selection")) << "the bottom edge";
  // The scrim darkens the panes around it (a pane body is the panel colour
  // without it).
  EXPECT_NE(pixel(png, 20, 100), organic("panel"));
  EXPECT_NE(pixel(png, 1200, 600), organic("panel"));
  if (!testsupport::HaveTool("tesseract")) GTEST_SKIP() << "tesseract is not installed";
  const std::string text = ocr(png, "640x640+320+65");
  for (std::string_view word : {"Credits", "BUILT WITH", "GLFW"})
    EXPECT_NE(text.find(word), std::string::npos) << word << " in: " << text;
}

TEST_F(Shot, ShowWheelIsAnAnchoredPanelWithoutAScrim) {
  std::string png = shoot("show_wheel", "-theme organic -show-wheel -frames 5");
  std::string plain = shoot("show_wheel_without", "-theme organic -frames 5");
  // Anchored 8 pixels right of the window's middle, flipped up and held
  // inside the 770-pixel pane area.
  EXPECT_EQ(pixel(png, 647, 200), organic("divider"));
  EXPECT_EQ(pixel(png, 648, 200), organic("selection"));
  EXPECT_EQ(pixel(png, 650, 200), organic("panel"));
  EXPECT_EQ(pixel(png, 1007, 200), organic("selection")) << "360 wide";
  EXPECT_EQ(pixel(png, 800, 429), organic("selection")) << "430 high";
  for (auto [x, y] : {std::pair{20, 100}, {600, 500}, {1200, 600}, {800, 440}})
    EXPECT_EQ(pixel(png, x, y), pixel(plain, x, y)) << "no scrim at " << x << "," << y;
  if (!testsupport::HaveTool("tesseract")) GTEST_SKIP() << "tesseract is not installed";
  // One line at a time: the disc's colours would drown the dim labels.
  const std::pair<const char*, std::string_view> lines[] = {
      {"340x24+654+6", "THE COLOUR YOU PAINT WITH"}, {"120x24+654+304", "Light"}, {"120x24+654+332", "Alpha"},
      {"170x24+654+399", "Use it"}, {"170x24+830+399", "Cancel"}};
  for (const auto& [crop, word] : lines) {
    const std::string text =
        tesseract(png, std::string("-crop ") + crop + " +repage -colorspace Gray -normalize -negate -resize 400%", "--psm 7");
    EXPECT_NE(text.find(word), std::string::npos) << word << " in: " << text;
  }
}

// The credits name every library the program is linked with, and only
// those (the header-only JSON library and the embedded font are built in).
TEST(Vorlie, CreditsNameTheLinkedLibraries) {
  if (!testsupport::HaveTool("readelf")) GTEST_SKIP() << "readelf is not installed";
  std::string out;
  ASSERT_EQ(testsupport::Run("readelf -d " + ShellQuote(kBin), &out), 0);
  std::set<std::string> needed;
  for (size_t at = out.find("(NEEDED)"); at != std::string::npos; at = out.find("(NEEDED)", at + 1)) {
    const size_t open = out.find('[', at), close = out.find(']', at);
    const std::string so = out.substr(open + 1, close - open - 1);
    needed.insert(so.substr(0, so.find(".so")));
  }
  // A sanitizer build links its runtimes, and the compiler drops
  // --as-needed there, so every library on the link line is recorded whether
  // it is used or not (zlib among them): it is not the program as shipped.
  if (needed.contains("libasan") || needed.contains("libubsan"))
    GTEST_SKIP() << "a sanitizer build links more than the program it checks";
  for (std::string_view runtime : {"libc", "libm", "libstdc++", "libgcc_s", "libpthread", "libdl"})
    needed.erase(std::string(runtime));
  std::set<std::string> credited;
  for (const views::Credit& c : views::credits()) {
    if (c.library.empty()) continue;
    credited.insert(std::string(c.library));
    EXPECT_TRUE(needed.contains(std::string(c.library))) << c.name << " is credited but not linked";
  }
  for (const std::string& lib : needed) EXPECT_TRUE(credited.contains(lib)) << lib << " is linked but not credited";
}

TEST(Vorlie, UnscriptedRunStoresTheGuessedLanguage) {
  testsupport::TempDir t;
  // Waited for while the program runs (30 s at most), so that the store is
  // the run's own, not its shutdown's.
  std::string cmd = "cd " + ShellQuote(t.Path()) + " || exit 1; env XDG_CONFIG_HOME=" +
                    ShellQuote(t.Path() + "/cfg") + " XDG_CACHE_HOME=" + ShellQuote(t.Path() + "/cache") +
                    " LANG=pl_PL.UTF-8 LC_ALL= " + ShellQuote(kBin) + " -width 400 -height 300 & pid=$!; " +
                    "for i in $(seq 300); do if [ \"$(jq -r .language " + ShellQuote(configPath(t)) +
                    " 2>/dev/null)\" = pl ]; then echo stored; break; fi; sleep 0.1; done; " +
                    "kill $pid; wait $pid; true";
  std::string ran;
  ASSERT_EQ(testsupport::Run(cmd, &ran), 0);
  EXPECT_NE(ran.find("stored\n"), std::string::npos) << "the language was stored while it ran: " << ran;
  std::string out;
  testsupport::Run("jq -r '.language + \" \" + (.version|tostring)' " + ShellQuote(configPath(t)), &out);
  EXPECT_EQ(out, "pl 3\n");
}

}  // namespace
