// The Recorder pane from outside: the real program under its own X server
// at 1280 x 1600 with the organic theme. Its cards read back with tesseract
// for each kind of source, in the window and popped out; then, with real
// input (xdotool) on a project the program saved itself, the source and
// size menus, the Video switch and a swatch reach the configuration (read
// with jq), and Record writes a GIF and a video that gifsicle and ffprobe
// read; without ffmpeg on the PATH, Video says why it is off and the GIF is
// still written.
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

// Its runs: a 1280 x 1600 server, the window 1280 x 1560.
std::string tall(const testsupport::TempDir& t, const std::string& body) {
  return e2e::onTallServer(t, body, "-width 1280 -height 1560");
}

// A configuration of the given members and one workspace of panes, at
// file (the runs' own configuration when none is given).
void writeConfig(const testsupport::TempDir& t, const std::string& members, const std::string& panes,
                 std::string file = "") {
  if (file.empty()) file = configPath(t);
  fs::create_directories(fs::path(file).parent_path());
  std::ofstream(file) << R"({"version": 3, "language": "en", "revealExports": false)" << members
                      << R"(, "session": {"workspaces": [{"panes": )" << panes << "}]}}";
}

// The program's cloud demo saved as the project t/p (a headless run).
void saveCloud(const testsupport::TempDir& t) {
  const Outcome o = run(t, "-demo cloud -project " + ShellQuote(t.Path() + "/p") + " -save");
  ASSERT_EQ(o.status, 0) << o.err;
}

// Each title found after the one before it.
void inOrder(const std::string& text, std::initializer_list<const char*> titles) {
  size_t at = 0;
  for (const char* title : titles) {
    const size_t next = text.find(title, at);
    EXPECT_NE(next, std::string::npos) << title << " after offset " << at << "\n" << text;
    if (next != std::string::npos) at = next + 1;
  }
}

TEST(RecorderPaneOutside, TheFlagOpensItOnAFreshConfiguration) {
  SKIP_WITHOUT_TOOLS("Xvfb", "tesseract", "convert");
  testsupport::TempDir t;
  const std::string out = tall(t, "V -show-recorder -frames 20 -screenshot $T/r.png 2>$T/err.txt; echo status=$?\n"
                                          "cat $T/err.txt\n");
  EXPECT_NE(out.find("status=0"), std::string::npos) << out;
  EXPECT_EQ(out.find("not built"), std::string::npos) << out;
  const std::string png = keep("recorderpane_flag.png", t.Path() + "/r.png");
  // The pane opens in the upper middle of the fresh layout: its first card
  // is read there, not the whole screen.
  EXPECT_NE(ocrBlock(png, "440x200+425+20").find("SOURCE"), std::string::npos);
}

// One project saved, then shown on one server under each source and popped
// out: every run starts on a configuration of its own (the configuration
// and data folders made anew, holding only the case's file), as the
// program's first run on that project.
TEST(RecorderPaneOutside, TheCardsReadTopToBottomForEachSource) {
  SKIP_WITHOUT_TOOLS("Xvfb", "tesseract", "convert");
  struct Case {
    const char* name;
    const char* members;
    std::initializer_list<const char*> titles;
    const char* absent;
  } cases[] = {
      {"model", "", {"SOURCE", "THE TURN", "THE FRAME", "BACKGROUND", "OUTPUT"}, "THE WINDOW"},
      {"window", R"(, "recordSource": "window")", {"SOURCE", "THE WINDOW", "OUTPUT"}, "THE FRAME"},
      {"phrase", R"(, "recordSource": "phrase")", {"SOURCE", "THE LOOP", "THE FRAME", "BACKGROUND", "OUTPUT"},
       "THE TURN"},
  };
  testsupport::TempDir t;
  // On a saved project, so that Record is offered.
  saveCloud(t);
  std::string script =
      "fresh() { rm -rf $T/cfg $T/d && mkdir -p $T/cfg/vorlie && cp $T/config-$1.json $T/cfg/vorlie/config.json; }\n";
  for (const Case& c : cases) {
    writeConfig(t, c.members, R"({"kind": 19})", t.Path() + "/config-" + c.name + ".json");
    script += std::string("fresh ") + c.name + " && V -project $T/p -screenshot $T/" + c.name +
              ".png -frames 20 && echo shot-" + c.name + "\n";
  }
  writeConfig(t, "", R"({"kind": 1})", t.Path() + "/config-popout.json");
  script += "fresh popout && V -popout recorder -screenshot $T/pop.png -frames 20 && echo pop\n";
  const std::string out = tall(t, script);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (out.find(std::string("shot-") + c.name + "\n") == std::string::npos) {
      ADD_FAILURE() << "no screenshot\n" << out;
      continue;
    }
    const std::string png = keep(std::string("recorderpane_") + c.name + ".png", t.Path() + "/" + c.name + ".png");
    // The cards' titles and texts, left-aligned (to the right are only
    // sliders, numbers and switches): the left 720 pixels.
    const std::string text = ocrBlock(png, "720x1100+0+30");
    inOrder(text, c.titles);
    EXPECT_EQ(text.find(c.absent), std::string::npos) << c.absent << "\n" << text;
    if (std::string_view(c.name) == "model") {
      for (const char* words : {"The 3D View", "Keys in the footer", "Animated GIF"})
        EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
      // The record row's two buttons, each read on its own.
      EXPECT_NE(ocrBlock(png, "600x24+16+878").find("Record"), std::string::npos);
      EXPECT_NE(ocrBlock(png, "600x24+630+878").find("Show folder"), std::string::npos);
    }
  }
  ASSERT_NE(out.find("pop\n"), std::string::npos) << out;
  const std::string pop = keep("recorderpane_popout.png", t.Path() + "/pop.png");
  // Popped out, the panel's first card, in the middle of the screen.
  EXPECT_NE(ocrBlock(pop, "640x300+320+170").find("SOURCE"), std::string::npos);
}

// The project the program saved of its cloud demo, opened with a Recorder
// pane beside a 3D view and one second at ten frames a second stored.
void setUp(const testsupport::TempDir& t) {
  saveCloud(t);
  writeConfig(t, R"(, "recordSecs": 1, "recordFps": 10)",
              R"({"ratio": 0.5, "a": {"kind": 1}, "b": {"kind": 19}})");
}

// The script's helpers: the configuration's path and waitjq FILTER WANT
// (up to 30 s for jq's answer to equal the JSON value WANT); the controls
// are found in the frame dump (the swatches, which carry no text, by their
// place at 1280 x 1560).
const std::string kHelpers =
    "CFG=$T/cfg/vorlie/config.json\n"
    "waitjq() { fd_jq \"$1 reading $2\" $CFG \"($1) == ($2)\"; }\n"
    "rec() { echo \"inpane(\\\"recorder\\\") and .kind != \\\"text\\\" and $1\"; }\n";

TEST(RecorderPaneOutside, RealInputSetsItUpAndRecords) {
  SKIP_WITHOUT_TOOLS("Xvfb", "xdotool", "jq", "gifsicle", "ffprobe", "ffmpeg");
  testsupport::TempDir t;
  setUp(t);
  const std::string out = tall(t, kHelpers + R"sh(L=$T/p/exports/latest/untitled
fd_start V -open $T/p/project.vorle
fd_window
fd_at 1010 87
fd_click "the vector source in the source menu" '.kind == "menu" and (.text | test("ector"))'
waitjq .recordSource '"vector"' && echo source
fd_at 1010 426
fd_click "256 in the size menu" '.kind == "menu" and (.text | test("256"))'
waitjq .recordSize 256 && echo size
fd_click "the Video switch" "$(rec '(.text | test("Video"))')"
waitjq .recordMp4 true && echo video
fd_at 884 602
waitjq .recordBackground '"#000000"' && echo black
fd_click "Record" "$(rec '.text == "Record"')"
fd_until "the GIF written" "[ -s $L.vector.gif ]" 120
echo gif
fd_until "the video written" "[ -s $L.vector.mp4 ]" 120
echo mp4
fd_wait "the OUTPUT card telling what was written" 'any(.items[]; inpane("recorder") and (.text | test("wrote")))'
fd_move 5 5
fd_shot $T/after.png
)sh");
  for (const char* step : {"source", "size", "video", "black", "gif", "mp4"})
    EXPECT_NE(out.find(std::string(step) + "\n"), std::string::npos) << step << "\n" << out;
  const std::string latest = t.Path() + "/p/exports/latest/untitled";
  const std::string info = sh("gifsicle --info " + ShellQuote(latest + ".vector.gif"));
  EXPECT_NE(info.find("10 images"), std::string::npos) << info;
  const std::string screen = sh("gifsicle --info " + ShellQuote(latest + ".vector.gif") +
                                " | sed -n 's/.*logical screen \\([0-9]*\\)x\\([0-9]*\\).*/\\1 \\2/p'");
  const int w = std::atoi(screen.c_str()), h = std::atoi(screen.substr(screen.find(' ') + 1).c_str());
  EXPECT_EQ(std::max(w, h), 256) << screen;
  EXPECT_EQ(sh("ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=codec_name,nb_read_frames "
               "-of csv=p=0 " +
               ShellQuote(latest + ".vector.mp4")),
            "h264,10");
  keep("recorderpane_live_after.png", t.Path() + "/after.png");
}

TEST(RecorderPaneOutside, WithoutFFmpegVideoSaysWhyAndTheGIFIsWritten) {
  SKIP_WITHOUT_TOOLS("Xvfb", "xdotool", "jq", "gifsicle");
  testsupport::TempDir t;
  setUp(t);
  fs::create_directories(t.Path() + "/bin");
  const std::string out = tall(t, kHelpers + R"sh(P=$T/bin
fd_start V -open $T/p/project.vorle
fd_window
fd_point "the Video switch" "$(rec '(.text | test("Video"))')"
fd_wait "its tooltip saying why it is off" 'any(.items[]; .text | contains("no ffmpeg on this machine"))'
fd_shot $T/tip.png
fd_click "Record" "$(rec '.text == "Record"')"
fd_until "the GIF written" "[ -s $T/p/exports/latest/untitled.view.gif ]" 120
echo gif
)sh");
  EXPECT_NE(out.find("gif\n"), std::string::npos) << out;
  keep("recorderpane_noffmpeg_tip.png", t.Path() + "/tip.png");
  EXPECT_FALSE(fs::exists(t.Path() + "/p/exports/latest/untitled.view.mp4"));
  EXPECT_NE(sh("gifsicle --info " + ShellQuote(t.Path() + "/p/exports/latest/untitled.view.gif")).find("10 images"),
            std::string::npos);
}

}  // namespace
