// The Rig 3D and Animation panes end to end: the real program under Xvfb
// opens them, a session of one Rig 3D pane shows the posed rig, a session of
// one Animation pane over a project with a phrase shows its toolbar and
// timeline (read back with tesseract and ImageMagick), and the phrase
// exports as a glTF animation the Khronos validator passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e.h"
#include "export/glb/testing_test.h"
#include "testsupport.h"

namespace {

using namespace e2e;
using testsupport::ShellQuote;

void sessionOf(const testsupport::TempDir& t, int kind) {
  for (const char* dir : {"/c/vorlie", "/cfg/vorlie"}) {
    std::filesystem::create_directories(t.Path() + dir);
    std::ofstream(t.Path() + dir + "/config.json")
        << R"({"version": 3, "session": {"workspaces": [{"panes": {"kind": )" << kind << "}}]}}";
  }
}

TEST(AnimShot, TheOpenersShowTheirPanes) {
  for (const char* flag : {"-show-rig3d", "-show-anim"}) {
    testsupport::TempDir t;
    const std::string png = t.Path() + "/s.png";
    const Outcome o = run(t, std::string("-width 1280 -height 800 -theme organic -layout default -demo rig ") + flag +
                                 " -frames 30 -screenshot " + ShellQuote(png));
    ASSERT_EQ(o.status, 0) << flag << ": " << o.err;
    keep(std::string("anim-open") + flag + ".png", png);
  }
}

// In a session of one Rig 3D pane the rig demo's picture is not the cloud's:
// the seeded bone is posed.
TEST(AnimShot, TheRigViewShowsThePose) {
  std::string shots[2];
  int i = 0;
  for (const char* demo : {"rig", "cloud"}) {
    testsupport::TempDir t;
    sessionOf(t, 21);
    shots[i] = t.Path() + "/" + demo + ".png";
    const Outcome o = runIn(t.Path(), t.Path(), std::string("-no-launcher -width 1280 -height 800 -theme organic -demo ") +
                                                    demo + " -frames 30 -screenshot " + ShellQuote(shots[i]))
                          .status == 0
                          ? Outcome{0, ""}
                          : Outcome{1, "run failed"};
    ASSERT_EQ(o.status, 0) << demo;
    shots[i] = keep(std::string("rig3d-") + demo + ".png", shots[i]);
    ++i;
  }
  EXPECT_GT(differing(shots[0], shots[1], "1280x700+0+40"), 500);
}

// The first key's pose: the elbow at rest.
constexpr const char* kElbowAtRest = R"([{"bone":2,"xform":{}}])";

// A project of the rig demo's drawing with a two-bone rig, an arm part under
// the elbow, and a phrase "wave" keyed at ticks 0 (firstKey's pose) and 192
// (the elbow turned 40 degrees), at the given tempo and metre; without
// phrase, no animation at all.
void writeFixture(const testsupport::TempDir& t, int bars = 2, int bpm = 120, int beats = 4, bool phrase = true,
                  const std::string& firstKey = kElbowAtRest) {
  const std::string p = t.Path() + "/p";
  ASSERT_EQ(run(t, "-demo rig -project " + ShellQuote(p) + " -save", "").status, 0);
  const std::string rig =
      R"({"bones":[{"id":1,"name":"hip","rest":{"dx":10,"dy":10},"length":5},)"
      R"({"id":2,"name":"elbow","parent":1,"rest":{"dx":5},"length":5}],)"
      R"("parts":[{"id":1,"name":"arm","refs":[{"layer":0,"anchor":368}],"rest":{"dx":-15,"dy":-10},"bone":2}]})";
  const std::string anim = R"({"bpm":)" + std::to_string(bpm) + R"(,"beatsPerBar":)" + std::to_string(beats) +
                           R"(,"phrases":[{"name":"wave","bars":)" + std::to_string(bars) +
                           R"(,"keys":[{"at":0,"pose":)" + firstKey + "},"
                           R"({"at":192,"pose":[{"bone":2,"xform":{"angle":40}}]}]}]})";
  const std::string file = p + "/project.vorle";
  ASSERT_EQ(testsupport::Run("jq --argjson rig " + ShellQuote(rig) + " --argjson anim " + ShellQuote(anim) +
                             (phrase ? " '.rig = $rig | .anim = $anim' " : " '.rig = $rig' ") + ShellQuote(file) +
                             " > " + ShellQuote(file + ".new") +
                             " && mv " + ShellQuote(file + ".new") + " " + ShellQuote(file)),
            0);
}

TEST(AnimShot, ThePaneShowsThePhrase) {
  SKIP_WITHOUT_TOOLS("tesseract", "jq");
  testsupport::TempDir t;
  writeFixture(t);
  sessionOf(t, 22);
  const std::string png = t.Path() + "/a.png";
  const Ran r = runIn(t.Path(), t.Path(), "-no-launcher -project " + ShellQuote(t.Path() + "/p") +
                                              " -width 1280 -height 800 -theme organic -frames 10 -screenshot " +
                                              ShellQuote(png));
  ASSERT_EQ(r.status, 0) << r.err;
  keep("anim-pane.png", png);
  // The toolbar, the accent button and the readout are read apart: the
  // button's light text and the readout's muted one need their own contrast.
  const std::string text = ocrBlock(png, "1280x140+0+30") + "\n" + ocrBlock(png, "110x30+538+60") + "\n" +
                           ocrBlock(png, "300x24+0+154");
  for (const char* want : {"Key the pose", "Unkey", "1/16", "Smooth", "2 bars", "4/4", "bar 1", "beat 1"})
    EXPECT_NE(text.find(want), std::string::npos) << want << " in: " << text;
  // The keys band: the key under the playhead in the accent, the other one
  // (a quarter along the lane) in the foreground.
  const std::string accent = organic("accent"), fg = organic("fg");
  const std::string all = sh("convert " + ShellQuote(png) + " -crop 1280x200+0+60 -unique-colors txt:- | grep -o "
                             "'#[0-9A-F]\\{6\\}'");
  EXPECT_NE(all.find(accent.substr(0, 7)), std::string::npos) << accent;
  EXPECT_NE(all.find(fg.substr(0, 7)), std::string::npos) << fg;
}

// Exports the project p with -export and reads its glTF binary; the Khronos
// validator, when installed, finds no error in it.
exporter::testing::glbFile exported(const testsupport::TempDir& t, const std::string& p) {
  const Ran r = runIn(t.Path(), t.Path() + "/x", "-project " + ShellQuote(p) + " -export");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string glb = sh("ls " + ShellQuote(p + "/exports/latest") + "/*.glb");
  std::ifstream in(glb, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  if (exporter::testing::haveValidator()) {
    const exporter::testing::validation v = exporter::testing::validate(glb);
    EXPECT_EQ(v.errors, 0) << v.report;
  }
  return exporter::testing::readGLB(bytes);
}

// The phrase exports as an animation on the skin's joints, 3 bars of 5 beats
// at 20 BPM lasting 45 seconds.
TEST(AnimExport, ThePhraseIsAValidAnimation) {
  SKIP_WITHOUT_TOOLS("jq");
  testsupport::TempDir t;
  writeFixture(t, 3, 20, 5);
  const exporter::testing::glbFile f = exported(t, t.Path() + "/p");
  ASSERT_TRUE(f.json.contains("animations")) << f.jsonText;
  ASSERT_EQ(f.json["animations"].size(), 1u);
  const auto& an = f.json["animations"][0];
  EXPECT_EQ(an["name"], "wave");
  const auto& joints = f.json["skins"][0]["joints"];
  for (const auto& ch : an["channels"]) {
    bool joint = false;
    for (const auto& j : joints) joint = joint || j == ch["target"]["node"];
    EXPECT_TRUE(joint) << ch.dump();
  }
  const size_t input = an["samplers"][0]["input"];
  EXPECT_DOUBLE_EQ(f.json["accessors"][input]["max"][0].get<double>(), 45.0);
}

// ---- under real input (xdotool), on an X server of its own ----

constexpr const char* kChild = "VORLIE_ANIM_INPUT_CHILD";

// The rig demo's drawing with hip and elbow, the arm under the elbow, no
// phrase; a session of Bones | Rig 3D over Animation.
void writeInputFixture(const testsupport::TempDir& t) {
  writeFixture(t, 2, 120, 4, false);
  for (const char* dir : {"/c/vorlie", "/cfg/vorlie"}) {
    std::filesystem::create_directories(t.Path() + dir);
    std::ofstream(t.Path() + dir + "/config.json")
        << R"({"version": 3, "session": {"workspaces": [{"panes": )"
        << R"({"dir":1,"ratio":0.6,"a":{"ratio":0.5,"a":{"kind":20},"b":{"kind":21}},"b":{"kind":22}}}]}})";
  }
}


TEST(AnimInput, KeyAPoseRetimeThePhrasePlayAndStop) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq");
  testsupport::TempDir t;
  writeInputFixture(t);
  // The pane's lane's ruler runs along y = 582, from x = 12 to 1268; the
  // rest is found in the frame dump.
  const std::string out = driveProject(t, R"sh(
bar() { echo "inpane(\"animation\") and .kind != \"text\" and (.id | endswith(\".$1\"))"; }
fd_click "New phrase" "$(bar new)"
fd_wait "the status line offering the phrase" '.status | test("a phrase to fill")'
shot new
click 326 582
fd_wait "the playhead at beat 3" 'any(.items[]; inpane("animation") and (.text | test("beat 3")))'
shot quarter
fd_click "Pose mode in the Bones pane" 'inpane("bones") and (.id | endswith(".pose"))'
fd_wait "Pose mode on" 'any(.items[]; inpane("bones") and (.id | endswith(".pose")) and .on)'
fd_move 430 204
before=$(fd_inputs); xdotool mousedown 1; fd_sent "the press on the elbow in Rig 3D" 1 $before
fd_move 430 225
fd_move 430 250
shot turning
before=$(fd_inputs); xdotool mouseup 1; fd_sent "the release of the turn" 1 $before
shot turned
fd_click "Key the pose" "$(bar key)"
fd_wait "the status line saying keyed" '.status | test("keyed")'
save keyed
fd_click "the metre" "$(bar metre)"
fd_wait "five beats a bar" "any(.items[]; $(bar metre) and .text == \"5/4\")"
fd_click "the phrase's bars" "$(bar bars)"
fd_wait "three bars" "any(.items[]; $(bar bars) and .text == \"3 bars\")"
fd_drag 112 548 20 548
fd_wait "20 BPM" "any(.items[]; $(bar bpm) and .value == 20)"
save retimed
click 12 582
fd_wait "the playhead at beat 1" 'any(.items[]; inpane("animation") and (.text | test("beat 1")))'
fd_click "Play" "$(bar play)"
fd_wait "playing" "any(.items[]; $(bar play) and .on)"
f=$(fd_frame)
fd_wait "ten frames played" ".frame > $f + 10"
shot play1
f=$(fd_frame)
fd_wait "thirty more frames played" ".frame > $f + 30"
shot play2
fd_click "Stop" "$(bar stop)"
fd_wait "stopped at beat 1" "all(.items[]; ($(bar play) | not) or (.on | not)) and any(.items[]; inpane(\"animation\") and (.text | test(\"beat 1\")))"
shot stopped
)sh");
  ASSERT_TRUE(std::filesystem::exists(t.Path() + "/saved-retimed.json")) << out;
  const std::string P = t.Path() + "/shot-";
  for (const char* s : {"new", "quarter", "turned", "play2", "stopped"}) keep(std::string("anim-input-") + s + ".png", P + s + ".png");
  EXPECT_GT(differing(P + "quarter.png", P + "turning.png", "630x410+645+40"), 200)
      << "the Rig 3D picture follows the pose while it is dragged";

  EXPECT_EQ(jqSaved(t, "keyed", "[.anim.phrases[0].keys[].at]"), "[0,192]") << out;
  const std::string angle = jqSaved(t, "keyed", ".rig.bones[1].pose.angle");
  EXPECT_NE(angle, "null") << "the elbow was turned";
  EXPECT_EQ(jqSaved(t, "keyed", ".anim.phrases[0].keys[1].pose[] | select(.bone == 2) | .xform.angle"), angle);
  EXPECT_EQ(jqSaved(t, "retimed", "[.anim.beatsPerBar, .anim.phrases[0].bars, .anim.bpm]"), "[5,3,20]");

  EXPECT_GT(differing(P + "play1.png", P + "play2.png", "630x410+645+40"), 100) << "the rig moves while it plays";

  // The retimed phrase exports as a valid animation 45 seconds long.
  const exporter::testing::glbFile f = exported(t, t.Path() + "/p");
  ASSERT_TRUE(f.json.contains("animations")) << f.jsonText;
  EXPECT_EQ(f.json["animations"][0]["name"], "phrase");
  const size_t input = f.json["animations"][0]["samplers"][0]["input"];
  EXPECT_DOUBLE_EQ(f.json["accessors"][input]["max"][0].get<double>(), 45.0);
}

// Play, then Stop: the playhead goes back to where playing began (tick 0)
// and the Rig 3D pane shows the pose the rig had then, as the Bones pane in
// Pose mode does, not the pose where playback stopped: with the phrase's
// first key holding the elbow at rest, and with a first key that names no
// bone (the elbow made after the phrase was started), paused before Stop.
// Bones | Rig 3D over Animation, the phrase at 120 BPM.
TEST(AnimInput, StopPutsTheRigViewBackWhereTheBonesPaneIs) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq");
  struct stopCase {
    const char* name;
    const char* firstKey;
    bool pause;  // Play pressed again before Stop
  };
  const stopCase cases[] = {
      {"keyed-at-rest", kElbowAtRest, false},
      {"first-key-without-the-elbow", "[]", true},
  };
  for (const stopCase& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir t;
    writeFixture(t, 2, 120, 4, true, c.firstKey);
    for (const char* dir : {"/c/vorlie", "/cfg/vorlie"}) {
      std::filesystem::create_directories(t.Path() + dir);
      std::ofstream(t.Path() + dir + "/config.json")
          << R"({"version": 3, "session": {"workspaces": [{"panes": )"
          << R"({"dir":1,"ratio":0.6,"a":{"ratio":0.5,"a":{"kind":20},"b":{"kind":21}},"b":{"kind":22}}}]}})";
    }
    const std::string pause = c.pause ? R"sh(
fd_click "Play again, a pause" "$(bar play)"
fd_wait "paused" "all(.items[]; ($(bar play) | not) or (.on | not))"
)sh"
                                      : "";
    const std::string out = driveProject(t, R"sh(
bar() { echo "inpane(\"animation\") and .kind != \"text\" and (.id | endswith(\".$1\"))"; }
fd_click "Pose mode in the Bones pane" 'inpane("bones") and (.id | endswith(".pose"))'
fd_wait "Pose mode on" 'any(.items[]; inpane("bones") and (.id | endswith(".pose")) and .on)'
fd_move 640 785
fd_settle "the panes at rest"
shot rest
fd_click "Play" "$(bar play)"
fd_wait "playing" "any(.items[]; $(bar play) and .on)"
f=$(fd_frame)
fd_wait "ten frames played" ".frame > $f + 10"
shot playing
)sh" + pause + R"sh(
fd_click "Stop" "$(bar stop)"
fd_wait "stopped at beat 1" "all(.items[]; ($(bar play) | not) or (.on | not)) and any(.items[]; inpane(\"animation\") and (.text | test(\"beat 1\")))"
fd_move 640 785
fd_settle "the panes after Stop"
shot stopped
)sh");
    const std::string P = t.Path() + "/shot-";
    ASSERT_TRUE(std::filesystem::exists(P + "stopped.png")) << out;
    for (const char* s : {"rest", "playing", "stopped"})
      keep(std::string("anim-stop-") + c.name + "-" + s + ".png", P + s + ".png");
    // The Rig 3D pane (right of the Bones pane, under its header) and the
    // Bones pane's drawing.
    const std::string rig = "630x410+645+40", bones = "440x330+190+100";
    EXPECT_GT(differing(P + "rest.png", P + "playing.png", rig), 100) << "the rig moved while it played";
    EXPECT_LT(differing(P + "rest.png", P + "stopped.png", rig, "2%"), 20) << "the Rig 3D pane back at rest";
    EXPECT_LT(differing(P + "rest.png", P + "stopped.png", bones, "2%"), 20) << "the Bones pane back at rest";
  }
}

}  // namespace
