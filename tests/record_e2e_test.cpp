// Recordings from outside: -record with the stored settings, read back by
// gifsicle and ffprobe (and the status line naming every file, from the
// frame dump), with and without ffmpeg on the program's PATH, its refusals,
// and the status bar's record keys under real input filming the window
// (then a second take dropped by quitting).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "base/process.h"
#include "e2e.h"
#include "testsupport.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;
using testsupport::ShellQuote;

// Passed to RUN_ON_OWN_X_SERVER only by the record-keys test; the other tests start the program
// directly through record().
constexpr const char* kChild = "VORLIE_RECORD_INPUT_CHILD";

// Runs -record on t/p with config.json holding settings; path: the
// program's PATH (empty: the test's own). The frame dump goes to t/dump.jsonl.
Ran record(const testsupport::TempDir& t, const std::string& settings, const std::string& args,
           const std::string& path = "") {
  // The configuration goes under t/c/vorlie, which is XDG_CONFIG_HOME/vorlie for the run. settings
  // is written straight after "revealExports": false, so it must be one or more members with no
  // leading comma. The model test later expects this file back byte for byte.
  fs::create_directories(t.Path() + "/c/vorlie");
  std::ofstream(t.Path() + "/c/vorlie/config.json") << "{\"revealExports\": false, " << settings << "}\n";
  // Stderr goes to its own file so that r.out holds stdout alone, which the tests compare exactly
  // against the "wrote" lines.
  const std::string errFile = t.Path() + "/stderr.txt";
  // The cd into t lets a relative "-project p" in the refusal rows resolve to t/p, where they look
  // for exports. PATH is replaced only when path is given: an empty folder leaves the program no
  // ffmpeg to find. The XDG folders keep config, cache and data inside t.
  const std::string cmd = "cd " + ShellQuote(t.Path()) + " && env " + (path.empty() ? "" : "PATH=" + ShellQuote(path)) +
                          " VORLIE_FRAME_DUMP=" + ShellQuote(t.Path() + "/dump.jsonl") +
                          " XDG_CONFIG_HOME=" + ShellQuote(t.Path() + "/c") + " XDG_CACHE_HOME=" +
                          ShellQuote(t.Path() + "/k") + " XDG_DATA_HOME=" + ShellQuote(t.Path() + "/d") + " " +
                          ShellQuote(kBin) + " -no-launcher -width 1280 -height 800 " + args + " -record 2>" +
                          ShellQuote(errFile);
  // The exit status and stdout come from Run; stderr is read from its file only after the run has
  // ended.
  Ran r;
  r.status = testsupport::Run(cmd, &r.out);
  r.err = readFile(errFile);
  return r;
}

// An absent folder gives an empty list, which the refusal rows rely on. The names are sorted so
// that the timestamped GIF comes before its MP4 (they differ only in "gif" < "mp4"), and both come
// before "latest", since digits sort before letters.
std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> out;
  if (fs::is_directory(dir))
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// One second at 10 fps gives 10 frames of 0.10 s each, on a 256 x 256 square. The GIF and MP4
// checks below test exactly these numbers.
const std::string kModel =
    "\"recordSource\": \"model\", \"recordSecs\": 1, \"recordFps\": 10, \"recordSize\": 256, "
    "\"recordShape\": \"square\", \"recordMp4\": true";

TEST(Record, AModelTurnsIntoALoopingGIFAndAnH264Video) {
  if (base::FindProgram("ffmpeg").empty()) GTEST_SKIP() << "no ffmpeg on this machine";
  testsupport::TempDir t;
  const Ran r = record(t, kModel, "-demo cloud -project " + ShellQuote(t.Path() + "/p"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string ex = t.Path() + "/p/exports";
  const std::vector<std::string> archive = entries(ex);
  // The three entries are the timestamped GIF, the timestamped MP4 and the latest folder. Any
  // frames folder or temporary left behind would make it four or more.
  ASSERT_EQ(archive.size(), 3u) << testing::PrintToString(archive) << "\nno frames folder left";
  EXPECT_TRUE(std::regex_match(archive[0], std::regex(R"(\d{4}-\d\d-\d\d_\d{6}_untitled\.view\.gif)"))) << archive[0];
  EXPECT_EQ(entries(ex + "/latest"), (std::vector<std::string>{"untitled.view.gif", "untitled.view.mp4"}));
  // Stdout holds one "wrote" line per file, with its full path, GIF first.
  EXPECT_EQ(r.out, "wrote " + ex + "/" + archive[0] + "\nwrote " + ex + "/" + archive[1] + "\n");
  // The status line of the last frame names both files.
  const std::optional<framedump::Frame> last = framedump::Last(t.Path() + "/dump.jsonl");
  ASSERT_TRUE(last);
  // The status line names the folder once and then both file names joined by "and".
  const std::string both = "wrote " + ex + "/" + archive[0] + " and " + archive[1];
  EXPECT_TRUE(last->status.ends_with(both)) << last->status;
  // The copy in latest must hold the same bytes as the archived file.
  EXPECT_EQ(readFile(ex + "/" + archive[0]), readFile(ex + "/latest/untitled.view.gif"));

  const std::string info = sh("gifsicle --info " + ShellQuote(ex + "/latest/untitled.view.gif"));
  EXPECT_NE(info.find("10 images"), std::string::npos) << info;
  EXPECT_NE(info.find("logical screen 256x256"), std::string::npos) << info;
  EXPECT_NE(info.find("loop forever"), std::string::npos) << info;
  int delays = 0;
  // Each "delay " in gifsicle's listing is one frame's delay. Every one must read 0.10s (1/10
  // fps), and there must be ten of them, one per frame.
  for (size_t at = info.find("delay "); at != std::string::npos; at = info.find("delay ", at + 1)) {
    ++delays;
    EXPECT_EQ(info.substr(at, 11), "delay 0.10s");
  }
  EXPECT_EQ(delays, 10);

  // ffprobe prints the fields in its own order, not the requested one. The codec and size are
  // followed by the pixel format, the rate 10/1, and the 10 frames counted by -count_frames.
  EXPECT_EQ(sh("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
               "stream=codec_name,pix_fmt,width,height,nb_read_frames,r_frame_rate -of csv=p=0 " +
               ShellQuote(ex + "/latest/untitled.view.mp4")),
            "h264,256,256,yuv420p,10/1,10");
  // Ten frames at 10 fps last exactly one second.
  EXPECT_EQ(sh("ffprobe -v error -show_entries format=duration -of csv=p=0 " +
               ShellQuote(ex + "/latest/untitled.view.mp4")),
            "1.000000");
  // The run must leave the configuration it was given untouched.
  EXPECT_EQ(readFile(t.Path() + "/c/vorlie/config.json"), "{\"revealExports\": false, " + kModel + "}\n")
      << "a scripted run writes no configuration";
  // A look at a frame of the film.
  testsupport::Run("convert " + ShellQuote(ex + "/latest/untitled.view.gif[5]") + " " +
                   ShellQuote(t.Path() + "/frame5.png"));
  // Frame 5 of the 10 is kept as a picture of the middle of the film.
  keep("record-model-frame5.png", t.Path() + "/frame5.png");
}

TEST(Record, WithoutFFmpegTheGIFIsWrittenAndTheMissingVideoIsSaid) {
  testsupport::TempDir t, empty;
  // empty.Path() becomes the whole PATH, so the program finds no ffmpeg.
  const Ran r = record(t, kModel, "-demo cloud -project " + ShellQuote(t.Path() + "/p"), empty.Path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(entries(t.Path() + "/p/exports/latest"), (std::vector<std::string>{"untitled.view.gif"}));
  // The missing video is only a warning: the status stays 0, and a single "wrote" line appears for
  // the GIF.
  EXPECT_EQ(r.err, "warning: no ffmpeg on this machine, so no video was written\n");
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
}

TEST(Record, WhatCannotBeRecordedEndsTheRunBeforeTheFirstFrame) {
  struct row {
    const char* name;
    std::string settings, args, err;
  } rows[] = {
      {"canvas", "\"recordSource\": \"canvas\"", "-demo cloud -project p",
       "cannot record: a canvas recording needs somebody drawing, so it cannot be scripted\n"},
      {"no project", kModel, "-demo cloud", "cannot record: save the project first — its exports live in its folder\n"},
      {"a rig without a phrase", "\"recordSource\": \"phrase\"", "-demo rig -project p",
       "cannot record: there is no phrase to play\n"},
  };
  // Each row gets a fresh TempDir, so no row sees the files of the one before it.
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir t;
    const Ran r = record(t, c.settings, c.args);
    // Each refusal exits with 1, prints nothing on stdout, and leaves no exports under t/p.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(entries(t.Path() + "/p/exports").empty());
  }
}

TEST(RecordInput, TheRecordKeysFilmTheWindowAndQuittingDropsASecondTake) {
  if (base::FindProgram("ffmpeg").empty()) GTEST_SKIP() << "no ffmpeg on this machine";
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "import", "convert");
  testsupport::TempDir t;
  // recordKeysInFooter puts status.rec and status.recstop in the footer. Window takes are filmed
  // at 10 fps, and confirmQuit is off, so the quit dialog below comes only from the running take.
  fs::create_directories(t.Path() + "/c/vorlie");
  std::ofstream(t.Path() + "/c/vorlie/config.json")
      << R"({"revealExports": false, "recordKeysInFooter": true, "recordSource": "window", )"
      << R"("recordWindowFps": 10, "confirmQuit": false})" << "\n";
  // The same folders serve the headless save and the script's run, so the script opens the
  // configuration written above.
  const std::string env = "XDG_CONFIG_HOME=" + ShellQuote(t.Path() + "/c") +
                          " XDG_CACHE_HOME=" + ShellQuote(t.Path() + "/k") +
                          " XDG_DATA_HOME=" + ShellQuote(t.Path() + "/d") + " LANG=C.UTF-8";
  // A saved project, opened unchanged: quitting asks only for the take.
  ASSERT_EQ(testsupport::Run("env " + env + " " + ShellQuote(kBin) + " -demo cloud -project " +
                             ShellQuote(t.Path() + "/p") + " -save >/dev/null"),
            0);
  const std::string file = t.Path() + "/input.sh";
  std::ofstream(file) << "set -u\nT=" << ShellQuote(t.Path()) << "\n"
                      << inputPreamble(t) << "export " << env << "\n"
                      << "fd_start " << ShellQuote(kBin) << " -no-launcher -project $T/p"
                      << " -theme organic -width 1280 -height 800\n"
                      << R"sh(fd_window
# A take (the Record key clicked, a button's filter) whose encoder has
# taken its first frame whole: the fourth frame of the take finds a buffer
# of its pool free again. On a machine too busy for the encoder to start
# (a sanitized program at load 40), the program's own rule gives it up
# after 5 s without a frame ("stopped taking frames"): the take fails, and
# is started again, twice at most. t0 is when the take that runs began.
take() {
  tries=0
  while :; do
    t0=$(date +%s.%N)
    fd_click "$1" "$2"
    fd_wait "$1: the take starting" '.taken >= 0'
    fd_wait "$1: the take's encoder taking its first frame, or the take over" '.taken >= 4 or .taken == -1'
    [ "$(fd_get '.taken >= 4')" = true ] && return 0
    fd_get .status | grep -q "the video encoder stopped taking frames" ||
      fail "$1: the take ended before its encoder took a frame: $(fd_get .status)"
    tries=$((tries + 1))
    [ "$tries" -lt 3 ] || fail "$1: the encoder was given up at the start of three takes"
    echo "the encoder was given up at the start of take $tries: $(fd_get .status)"
    fd_wait "the Record key offered again" 'any(.items[]; .id == "status.rec" and (.disabled | not))'
  done
}
take "the Record key" '.id == "status.rec"'
for x in 200 400 600 800 600 400; do fd_move $x 300; done
fd_wait "ten frames of the take" '.taken >= 10'
fd_click "the Stop key" '.id == "status.recstop"'
t1=$(date +%s.%N)
echo "secs $(echo "$t1 - $t0" | bc)"
fd_wait "the take to be written" '.taken == -1'
fd_until "the first take's file" "[ -s $T/p/exports/latest/untitled.window.mp4 ]"
fd_wait "the Record key to be offered again" 'any(.items[]; .id == "status.rec" and (.disabled | not))'
take "the Record key, a second time" '.id == "status.rec"'
fd_move 600 400
fd_chord ctrl q
fd_wait "the quit dialog naming the running take" \
  '.modal == "quit" and any(.items[]; .text == "A recording is still running.")'
fd_shot $T/quit.png
encoders=$(fd_descendants "$pid")
[ -n "$encoders" ] || fail "an encoder filming the second take"
fd_click "the quit dialog's Quit" '.kind == "button" and .text == "Quit"'
fd_gone "the program did not end after the click on Quit"
echo "status $status"
for e in $encoders; do fd_alive "$e" && echo "encoder $e outlived the program"; done
echo done
)sh";
  // The script's echoes ("secs", "status", "outlived") are read back from out below.
  const std::string out = runScript(file);
  // The screenshot exists only if the script got as far as the quit dialog.
  if (fs::exists(t.Path() + "/quit.png")) keep("record-quit-dialog.png", t.Path() + "/quit.png");
  // "status 0" is the program's exit after Quit was clicked on the dialog.
  EXPECT_NE(out.find("status 0"), std::string::npos) << out;
  // Any encoder still alive after the program ended would have printed "outlived".
  EXPECT_EQ(out.find("outlived"), std::string::npos) << out;

  // The first take: the whole window, never faster than its rate.
  const std::string ex = t.Path() + "/p/exports";
  // Only the first take is in latest; the second was dropped by quitting.
  EXPECT_EQ(entries(ex + "/latest"), (std::vector<std::string>{"untitled.window.mp4"}));
  std::vector<std::string> archive = entries(ex);
  // The two entries are the first take's timestamped MP4 and the latest folder.
  EXPECT_EQ(archive.size(), 2u) << testing::PrintToString(archive) << "\nno file of the dropped take, no temporary";
  const std::string probe = sh("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                               "stream=codec_name,pix_fmt,width,height,nb_read_frames -of csv=p=0 " +
                               ShellQuote(ex + "/latest/untitled.window.mp4"));
  std::smatch m;
  // The whole 1280 x 800 window is filmed, and the frame count is captured for the checks below.
  ASSERT_TRUE(std::regex_match(probe, m, std::regex(R"(h264,1280,800,yuv420p,(\d+))"))) << probe;
  const size_t at = out.find("secs ");
  ASSERT_NE(at, std::string::npos) << out;
  // secs runs from the start of the take that ran (t0, taken again on a retry) to just after the
  // Stop click.
  const double secs = std::stod(out.substr(at + 5));
  const int frames = std::stoi(m[1]);
  // The script waited for .taken >= 10 before clicking Stop, so at least ten frames must be in the
  // file.
  EXPECT_GE(frames, 10) << "the frames the dump counted before Stop";
  // At 10 fps the take holds no more than secs × 10 frames, plus one: for secs 2.35 that is
  // int(23.5) + 1 = 24.
  EXPECT_LE(frames, int(secs * 10) + 1) << secs << " s from Record to Stop";
}

}  // namespace
