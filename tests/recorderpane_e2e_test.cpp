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

void writeConfig(const testsupport::TempDir& t, const std::string& members, const std::string& panes) {
  fs::create_directories(t.Path() + "/cfg/vorlie");
  std::ofstream(configPath(t)) << R"({"version": 3, "language": "en", "revealExports": false)" << members
                               << R"(, "session": {"workspaces": [{"panes": )" << panes << "}]}}";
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
  for (const char* tool : {"Xvfb", "tesseract", "convert"})
    if (!testsupport::HaveTool(tool)) GTEST_SKIP() << tool << " is missing";
  testsupport::TempDir t;
  const std::string out = tall(t, "V -show-recorder -frames 20 -screenshot $T/r.png 2>$T/err.txt; echo status=$?\n"
                                          "cat $T/err.txt\n");
  EXPECT_NE(out.find("status=0"), std::string::npos) << out;
  EXPECT_EQ(out.find("not built"), std::string::npos) << out;
  const std::string png = keep("recorderpane_flag.png", t.Path() + "/r.png");
  EXPECT_NE(ocrBlock(png, "1280x1560+0+0").find("SOURCE"), std::string::npos);
}

TEST(RecorderPaneOutside, TheCardsReadTopToBottomForEachSource) {
  for (const char* tool : {"Xvfb", "tesseract", "convert"})
    if (!testsupport::HaveTool(tool)) GTEST_SKIP() << tool << " is missing";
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir t;
    writeConfig(t, c.members, R"({"kind": 19})");
    // On a saved project, so that Record is offered.
    const std::string out = tall(t, "V -demo cloud -project $T/p -save >/dev/null\n"
                                            "V -project $T/p -screenshot $T/r.png -frames 20 && echo shot\n");
    ASSERT_NE(out.find("shot"), std::string::npos) << out;
    const std::string png = keep(std::string("recorderpane_") + c.name + ".png", t.Path() + "/r.png");
    const std::string text = ocrBlock(png, "1280x1100+0+30");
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
  testsupport::TempDir t;
  writeConfig(t, "", R"({"kind": 1})");
  const std::string out = tall(t, "V -popout recorder -screenshot $T/pop.png -frames 20 && echo pop\n");
  ASSERT_NE(out.find("pop"), std::string::npos) << out;
  const std::string pop = keep("recorderpane_popout.png", t.Path() + "/pop.png");
  EXPECT_NE(ocrBlock(pop, "1280x1560+0+0").find("SOURCE"), std::string::npos);
}

// Where the controls are at 1280 x 1560, the Recorder pane at the right of
// a 3D view.
struct spot {
  int x, y;
};
constexpr spot kSource{1010, 87}, kSize{1010, 426}, kVideo{840, 750}, kBlack{884, 602}, kRecord{798, 890};
// A menu hangs under its button's left end; row n (from 0) of it.
spot menuRow(spot button, int n) { return {790, button.y + 25 + 24 * n}; }

std::string click(spot s) { return "click " + std::to_string(s.x) + " " + std::to_string(s.y) + "\n"; }

// The project the program saved of its cloud demo, opened with a Recorder
// pane beside a 3D view and one second at ten frames a second stored.
void setUp(const testsupport::TempDir& t) {
  const std::string out = tall(t, "V -demo cloud -project $T/p -save >/dev/null && echo saved\n");
  ASSERT_NE(out.find("saved"), std::string::npos) << out;
  writeConfig(t, R"(, "recordSecs": 1, "recordFps": 10)",
              R"({"ratio": 0.5, "a": {"kind": 1}, "b": {"kind": 19}})");
}

const std::string kHelpers =
    "CFG=$T/cfg/vorlie/config.json\n"
    "waitf() { i=0; while [ $i -lt 300 ]; do [ -s \"$1\" ] && return 0; i=$((i+1)); sleep 0.1; done; echo \"timeout $1\"; "
    "return 1; }\n"
    "waitjq() { i=0; while [ $i -lt 100 ]; do [ \"$(jq -c \"$1\" $CFG 2>/dev/null)\" = \"$2\" ] && return 0; "
    "i=$((i+1)); sleep 0.1; done; echo \"timeout $1\"; return 1; }\n"
    "click() { xdotool mousemove $1 $2; sleep 0.3; xdotool click 1; sleep 0.5; }\n"
    "started() { i=0; while [ $i -lt 600 ] && ! xdotool search --name . >/dev/null 2>&1; do i=$((i+1)); sleep 0.1; "
    "done; sleep 3; }\n";

TEST(RecorderPaneOutside, RealInputSetsItUpAndRecords) {
  for (const char* tool : {"Xvfb", "xdotool", "jq", "gifsicle", "ffprobe", "ffmpeg", "tesseract"})
    if (!testsupport::HaveTool(tool)) GTEST_SKIP() << tool << " is missing";
  testsupport::TempDir t;
  setUp(t);
  const std::string L = "$T/p/exports/latest/untitled";
  const std::string out = tall(
      t, kHelpers + "V -open $T/p/project.vorle 2>$T/err.txt &\npid=$!\nstarted\n" + click(kSource) + "sleep 0.5\n" +
             click(menuRow(kSource, 1)) + "waitjq .recordSource '\"vector\"' && echo source\n" + click(kSize) +
             "sleep 0.5\n" + click(menuRow(kSize, 0)) + "waitjq .recordSize 256 && echo size\n" + click(kVideo) +
             "waitjq .recordMp4 true && echo video\n" + click(kBlack) +
             "waitjq .recordBackground '\"#000000\"' && echo black\n" + click(kRecord) + "waitf " + L +
             ".vector.gif && echo gif\n" + "waitf " + L + ".vector.mp4 && echo mp4\n" +
             "xdotool mousemove 5 5; sleep 1.5; import -window root $T/after.png\n"
             "kill $pid\nwait $pid\ntail -3 $T/err.txt\n");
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
  const std::string after = keep("recorderpane_live_after.png", t.Path() + "/after.png");
  EXPECT_NE(ocrBlock(after, "640x40+640+636").find("wrote"), std::string::npos) << "the OUTPUT head";
}

TEST(RecorderPaneOutside, WithoutFFmpegVideoSaysWhyAndTheGIFIsWritten) {
  for (const char* tool : {"Xvfb", "xdotool", "gifsicle", "tesseract"})
    if (!testsupport::HaveTool(tool)) GTEST_SKIP() << tool << " is missing";
  testsupport::TempDir t;
  setUp(t);
  fs::create_directories(t.Path() + "/bin");
  const std::string L = "$T/p/exports/latest/untitled";
  const std::string out = tall(
      t, kHelpers + "P=$T/bin\nV -open $T/p/project.vorle 2>$T/err.txt &\npid=$!\nstarted\n" +
             "xdotool mousemove 1240 755; sleep 2.5; import -window root $T/tip.png\n" + click(kRecord) + "waitf " +
             L + ".view.gif && echo gif\n" + "sleep 1; kill $pid\nwait $pid\n");
  EXPECT_NE(out.find("gif\n"), std::string::npos) << out;
  const std::string tip = keep("recorderpane_noffmpeg_tip.png", t.Path() + "/tip.png");
  const std::string text = ocrBlock(tip, "1280x900+0+600");
  EXPECT_NE(text.find("no ffmpeg on this machine"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(t.Path() + "/p/exports/latest/untitled.view.mp4"));
  EXPECT_NE(sh("gifsicle --info " + ShellQuote(t.Path() + "/p/exports/latest/untitled.view.gif")).find("10 images"),
            std::string::npos);
}

}  // namespace
