// The Bones pane end to end: the real program under Xvfb shows the pane
// (read back with tesseract), a saved workspace of one Bones pane over a
// project written here shows its pieces in the canvas's own colours and its
// list, and real input (xdotool) selects a bone in the list, deletes it,
// undoes, switches to Pose mode and pans, checked in the saved file with jq.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "e2e.h"
#include "export/glb/testing_test.h"
#include "testsupport.h"

namespace {

using namespace e2e;
using testsupport::ShellQuote;

TEST(BonesShot, ShowBonesOpensThePane) {
  SKIP_WITHOUT_TOOLS("tesseract");
  testsupport::TempDir t;
  const std::string png = t.Path() + "/b.png";
  const Outcome o = run(t, "-width 1280 -height 800 -theme organic -layout default -demo rig -show-bones -frames 30 "
                           "-screenshot " + ShellQuote(png));
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err.find("not built"), std::string::npos) << o.err;
  keep("bones-show.png", png);
  // The Bones pane is split in below the canvas; its toolbar under its header.
  // The whole toolbar fits one line of the 640-pixel pane; the readout
  // takes what is left at its end.
  const std::string text = ocrBlock(png, "640x50+0+420");
  for (const char* want : {"MODE", "SKELETON", "ISLANDS", "PART", "BONE", "POSE", "VIEW", "next bone"})
    EXPECT_NE(text.find(want), std::string::npos) << want << " in: " << text;
}

// A 32 x 32 project of two islands (the "rig" demo's drawing, saved by the
// program itself) given bones hip -> elbow -> wrist and a root tail, and two
// parts: "arm" under elbow and "body" under tail, each placed where it was
// painted; and a configuration whose saved workspace is one Bones pane.
void writeFixture(const testsupport::TempDir& t) {
  const std::string p = t.Path() + "/p";
  ASSERT_EQ(run(t, "-demo rig -project " + ShellQuote(p) + " -save", "").status, 0);
  const std::string rig =
      R"({"bones":[{"id":1,"name":"hip","rest":{"dx":10,"dy":10},"length":5},)"
      R"({"id":2,"name":"elbow","parent":1,"rest":{"dx":5},"length":5},)"
      R"({"id":3,"name":"wrist","parent":2,"rest":{"dx":5},"length":4},)"
      R"({"id":4,"name":"tail","rest":{"dx":25,"dy":25},"length":4}],)"
      R"("parts":[{"id":1,"name":"arm","refs":[{"layer":0,"anchor":368}],"rest":{"dx":-15,"dy":-10},"bone":2},)"
      R"({"id":2,"name":"body","refs":[{"layer":0,"anchor":570}],"rest":{"dx":-25,"dy":-25},"bone":4}]})";
  const std::string file = p + "/project.vorle";
  ASSERT_EQ(testsupport::Run("jq --argjson rig " + ShellQuote(rig) + " '.rig = $rig' " + ShellQuote(file) + " > " +
                             ShellQuote(file + ".new") + " && mv " + ShellQuote(file + ".new") + " " +
                             ShellQuote(file)),
            0);
  for (const char* dir : {"/c/vorlie", "/cfg/vorlie"}) {
    std::filesystem::create_directories(t.Path() + dir);
    std::ofstream(t.Path() + dir + "/config.json")
        << R"({"version": 3, "session": {"workspaces": [{"panes": {"kind": 20}}]}})";
  }
}

TEST(BonesShot, TheSavedPaneShowsThePiecesInTheCanvasColoursAndTheList) {
  SKIP_WITHOUT_TOOLS("tesseract", "jq");
  testsupport::TempDir t;
  writeFixture(t);
  const std::string png = t.Path() + "/s.png";
  const Outcome o = run(t, "-no-launcher -project " + ShellQuote(t.Path() + "/p") +
                               " -width 1280 -height 800 -theme organic -frames 10 -screenshot " + ShellQuote(png));
  ASSERT_EQ(o.status, 0) << o.err;
  keep("bones-saved-pane.png", png);
  // Every colour of the layer shows in the pane, and nothing smoothed: the
  // pane's work area holds no colour the layer lacks (bar the pane's own
  // background and the skeleton's greys, which are neutral).
  const std::string layerPNG = t.Path() + "/layer.png";
  sh("jq -r '.layers[0].pixels' " + ShellQuote(t.Path() + "/p/project.vorle") + " | base64 -d > " +
     ShellQuote(layerPNG));
  const std::string layerColours =
      sh("convert " + ShellQuote(layerPNG) + " -alpha off -unique-colors txt:- | grep -o '#[0-9A-F]\\{6\\}' | sort");
  const std::string paneColours = sh("convert " + ShellQuote(png) +
                                     " -crop 400x420+500+300 -unique-colors txt:- | grep -o '#[0-9A-F]\\{6\\}' | sort");
  std::istringstream want(layerColours);
  for (std::string c; std::getline(want, c);) {
    if (c == "#000000") continue;  // transparent cells
    EXPECT_NE(paneColours.find(c), std::string::npos) << c << " not among the pane's colours";
  }
  const std::string list = ocrBlock(png, "280x100+0+82");
  size_t at = 0;
  for (const char* name : {"hip", "elbow", "wrist", "tail"}) {
    const size_t p = list.find(name, at);
    EXPECT_NE(p, std::string::npos) << name << " in order in: " << list;
    if (p != std::string::npos) at = p;
  }
}

// The rigged project exports a model the glTF validator passes, whose skin's
// joints carry the saved bones' names.
TEST(BonesExport, TheSkinCarriesTheSavedBones) {
  SKIP_WITHOUT_TOOLS("jq");
  testsupport::TempDir t;
  writeFixture(t);
  const std::string p = t.Path() + "/p";
  const Ran r = runIn(t.Path(), t.Path() + "/x", "-project " + ShellQuote(p) + " -export");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string glb = sh("ls " + ShellQuote(p + "/exports/latest") + "/*.glb");
  std::ifstream in(glb, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  const exporter::testing::glbFile f = exporter::testing::readGLB(bytes);
  ASSERT_TRUE(f.json.contains("skins")) << f.jsonText;
  std::vector<std::string> names;
  for (const auto& j : f.json["skins"][0]["joints"]) names.push_back(f.json["nodes"][j.get<size_t>()]["name"]);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"elbow", "hip", "tail", "wrist"}));
  if (exporter::testing::haveValidator()) {
    const exporter::testing::validation v = exporter::testing::validate(glb);
    EXPECT_EQ(v.errors, 0) << v.report;
  }
}

// ---- under real input (xdotool), on an X server of its own ----

constexpr const char* kChild = "VORLIE_BONES_INPUT_CHILD";

TEST(BonesInput, DeleteInTheListUndoPoseAndPan) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq");
  testsupport::TempDir t;
  writeFixture(t);
  const std::string out = driveProject(t, R"sh(
click 60 116
key Delete
fd_chord ctrl z;
save undone
click 60 116
key Delete
save deleted
click 50 62
import -window root "$XDG_CONFIG_HOME/../pose.png"
save posed
fd_move 700 200; fd_down 2
fd_move 760 240; fd_move 800 260; fd_up 2
import -window root "$XDG_CONFIG_HOME/../panned.png"
)sh");
  ASSERT_TRUE(std::filesystem::exists(t.Path() + "/saved-deleted.json")) << out;
  EXPECT_EQ(jqSaved(t, "deleted", "[.rig.bones[].name]"), R"(["hip","wrist","tail"])") << out;
  EXPECT_EQ(jqSaved(t, "deleted", ".rig.bones[] | select(.name == \"wrist\") | .parent"), "1");
  EXPECT_EQ(jqSaved(t, "deleted", ".rig.parts[] | select(.name == \"arm\") | [.bone, .rest.dx, .rest.dy]"), "[1,-10,-10]")
      << "the arm moved under hip and stayed where it was";
  // Saving empties the undo history, so the undo is checked first: a delete
  // and Ctrl+Z, saved, then the delete again.
  EXPECT_EQ(jqSaved(t, "undone", "[.rig.bones[].name]"), R"(["hip","elbow","wrist","tail"])") << "one undo brings it back";
  EXPECT_EQ(jqSaved(t, "posed", ".rig"), jqSaved(t, "deleted", ".rig")) << "switching to Pose mode changes nothing";
  // The middle-button drag moved the drawing by the drag: the picture after
  // it is the picture before, shifted by (100, 60).
  const std::string before = t.Path() + "/pose.png", after = t.Path() + "/panned.png";
  ASSERT_TRUE(std::filesystem::exists(after)) << out;
  keep("bones-panned.png", after);
  const std::string diff = sh("compare -metric AE " + ShellQuote(before) + "[400x300+420+300] " +
                              ShellQuote(after) + "[400x300+520+360] null: 2>&1");
  EXPECT_EQ(diff, "0") << "the drawing moved by exactly the drag";
}


// The editing fixture: the fixture's drawing with three more islands, one
// bound to wrist and two loose; elbow posed 30 degrees inside a -30..45
// limit; arm under elbow, body under tail.
void writeEditFixture(const testsupport::TempDir& t) {
  writeFixture(t);
  const std::string file = t.Path() + "/p/project.vorle", png = t.Path() + "/layer0.png";
  ASSERT_EQ(testsupport::Run("jq -r '.layers[0].pixels' " + ShellQuote(file) + " | base64 -d > " + ShellQuote(png)),
            0);
  ASSERT_EQ(testsupport::Run("convert " + ShellQuote(png) +
                             " -fill '#E0A030' -draw 'rectangle 2,2 4,4' -draw 'rectangle 2,26 4,28'"
                             " -draw 'rectangle 8,26 10,28' " + ShellQuote(png)),
            0);
  const std::string rig =
      R"({"bones":[{"id":1,"name":"hip","rest":{"dx":10,"dy":10},"length":5},)"
      R"({"id":2,"name":"elbow","parent":1,"rest":{"dx":5},"pose":{"angle":30},"limit":{"min":-30,"max":45},"length":5},)"
      R"({"id":3,"name":"wrist","parent":2,"rest":{"dx":5},"length":4},)"
      R"({"id":4,"name":"tail","rest":{"dx":25,"dy":25},"length":4}],)"
      R"("parts":[{"id":1,"name":"arm","refs":[{"layer":0,"anchor":368}],"rest":{"dx":-15,"dy":-10},"bone":2},)"
      R"({"id":2,"name":"body","refs":[{"layer":0,"anchor":570}],"rest":{"dx":-25,"dy":-25},"bone":4},)"
      R"({"id":3,"name":"flag","refs":[{"layer":0,"anchor":66}],"rest":{"dx":-20,"dy":-10},"bone":3}]})";
  ASSERT_EQ(testsupport::Run("jq --argjson rig " + ShellQuote(rig) + " --arg px \"$(base64 -w0 " + ShellQuote(png) +
                             ")\" '.rig = $rig | .layers[0].pixels = $px' " + ShellQuote(file) + " > " +
                             ShellQuote(file + ".new") + " && mv " + ShellQuote(file + ".new") + " " +
                             ShellQuote(file)),
            0);
}

// Cell (x, y) of the fitted 32 x 32 canvas in the 1280 x 800 window: the
// work area right of the list, at 21 px a cell, centred.
std::string at(float x, float y) {
  return std::to_string(int(std::lround(444 + 21 * x))) + " " + std::to_string(int(std::lround(90 + 21 * y)));
}

TEST(BonesInput, DrawMoveBindPoseReachRestAndRename) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq");
  testsupport::TempDir t;
  writeEditFixture(t);
  const std::string shot = "import -window root \"$XDG_CONFIG_HOME/../";
  std::string steps;
  const auto dragCells = [&](std::initializer_list<std::pair<float, float>> path) {
    auto it = path.begin();
    steps += "fd_move " + at(it->first, it->second) + "; fd_down 1\n";
    for (++it; it != path.end(); ++it) steps += "fd_move " + at(it->first, it->second) + "\n";
    steps += "fd_up 1\n";
  };
  // A root bone across empty space, 8 cells long.
  dragCells({{12, 2}, {14, 2}, {17, 2}, {20, 2}});
  // A child out of wrist's grow node (its rest tip at (24, 10)), downward.
  dragCells({{24, 10}, {24, 12}, {24, 14}});
  // A loose island pressed and dragged 3 right and 2 up.
  dragCells({{3, 27}, {4.5f, 26}, {6, 25}});
  steps += "save built\n";
  // Ctrl+click tail in the list (the fifth row), then Bind.
  steps += "fd_move 60 182; fd_keydown ctrl; fd_press 1 \"the ctrl-click on tail\"; fd_keyup ctrl\n"
           "click 179 61\n"
           "fd_wait \"the status line saying bound 1 part\" '.status | test(\"bound 1 part\")'\n" +
           shot + "bound.png\"\n";
  steps += "save bound\n";
  // Pose mode; elbow's body (posed 30 degrees about (15, 10)) turned a
  // quarter clockwise, then again with the limits off.
  steps += "click 50 62\n";
  const auto turn = [&](float from) {
    std::vector<std::pair<float, float>> pts;
    for (int k = 0; k <= 6; ++k) {
      const float a = (from + 15.0f * float(k)) * 3.14159265f / 180;
      pts.push_back({15 + 2.5f * std::cos(a), 10 + 2.5f * std::sin(a)});
    }
    steps += "fd_move " + at(pts[0].first, pts[0].second) + "; fd_down 1\n";
    for (size_t k = 1; k < pts.size(); ++k)
      steps += "fd_move " + at(pts[k].first, pts[k].second) + "\n";
    steps += "fd_up 1\n";
  };
  turn(30);
  steps += "save limited\n";
  steps += "click 462 61\n";
  turn(45);
  steps += "save free\n";
  // Reach: the popup's slider pulled to its right end, then closed.
  steps += "click 405 61\n" + shot + "reach.png\"\n"
           "fd_move 560 96; fd_down 1; fd_move 640 96; "
           "fd_move 760 96; fd_up 1\n"
           "key Escape\n";
  steps += "save reached\n";
  // Back to rest.
  steps += "click 375 61\nsave rested\n";
  // Rig mode, tail in hand, renamed through the name field.
  steps += "click 20 61\nclick 60 182\n" + shot + "named.png\"\n"
           "click 620 61\nfd_chord ctrl a; fd_type '  spine  '\n"
           "key Return\nsave renamed\n";
  // A click held on a bone that moves nothing: the status keeps no "* ".
  steps += shot + "clean-before.png\"\n"
           "fd_move " + at(12, 10) + "; fd_down 1; sleep 1; fd_up 1\n" + shot + "clean-after.png\"\n"
           "echo \"status after the held click: $(fd_status)\"\n";
  const std::string out = driveProject(t, steps);
  for (const char* name : {"bound", "reach", "named", "clean-after"})
    if (std::filesystem::exists(t.Path() + "/" + name + ".png"))
      keep(std::string("bones-edit-") + name + ".png", t.Path() + "/" + name + ".png");
  ASSERT_TRUE(std::filesystem::exists(t.Path() + "/saved-built.json")) << out;

  // The root bone matches the drag within 0.2 cells.
  const std::string b5 = jqSaved(t, "built", R"(.rig.bones[] | select(.name == "bone 5"))");
  ASSERT_FALSE(b5.empty()) << jqSaved(t, "built", ".rig.bones") << out;
  EXPECT_EQ(jqSaved(t, "built", R"(.rig.bones[] | select(.name == "bone 5") | .parent // 0)"), "0");
  EXPECT_EQ(jqSaved(t, "built", R"(.rig.bones[] | select(.name == "bone 5") |)"
                           R"( [(.rest.dx - 12 | fabs) < 0.2, ((.rest.dy // 0) - 2 | fabs) < 0.2, (.length - 8 | fabs) < 0.2])"),
            "[true,true,true]")
      << b5;
  // The child of wrist starts exactly at its tip.
  EXPECT_EQ(jqSaved(t, "built", R"(.rig.bones[] | select(.name == "bone 6") | [.parent, .rest.dx, (.rest.dy // 0)])"),
            "[3,4,0]");
  // The loose island became a part moved by (3, -2).
  EXPECT_EQ(jqSaved(t, "built", ".rig.parts | length"), "4");
  EXPECT_EQ(jqSaved(t, "built", ".rig.parts[3] | [.rest.dx, .rest.dy, .bone // 0]"), "[3,-2,0]");
  // Bound to tail (rest (25, 25)) where it is.
  EXPECT_EQ(jqSaved(t, "bound", ".rig.parts[3] | [.bone, .rest.dx, .rest.dy]"), "[4,-22,-27]");
  // Posed: clamped at 45, then past it with the limits off.
  EXPECT_EQ(jqSaved(t, "limited", R"(.rig.bones[] | select(.name == "elbow") | .pose.angle)"), "45");
  EXPECT_EQ(jqSaved(t, "free", R"(.rig.bones[] | select(.name == "elbow") | .pose.angle > 45)"), "true");
  EXPECT_EQ(jqSaved(t, "reached", R"(.rig.bones[] | select(.name == "elbow") | .reach)"), "6");
  EXPECT_EQ(jqSaved(t, "rested", "[.rig.bones[] | .pose // {} | length] | add"), "0") << "every pose is empty";
  EXPECT_EQ(jqSaved(t, "renamed", "[.rig.bones[].name] | index(\"spine\") != null"), "true")
      << jqSaved(t, "renamed", "[.rig.bones[].name]");
  // The held click changed nothing on screen's status line.
  const std::string diff = sh("compare -metric AE " + ShellQuote(t.Path() + "/clean-before.png") +
                              "[600x28+0+772] " + ShellQuote(t.Path() + "/clean-after.png") +
                              "[600x28+0+772] null: 2>&1");
  EXPECT_EQ(diff, "0") << "no unsaved mark";
  EXPECT_EQ(out.find("status after the held click: *"), std::string::npos) << out;

  // The project exports a model the validator passes, one joint per bone.
  const Ran r = runIn(t.Path(), t.Path() + "/x", "-project " + ShellQuote(t.Path() + "/p") + " -export");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string glb = sh("ls " + ShellQuote(t.Path() + "/p/exports/latest") + "/*.glb");
  std::ifstream in(glb, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  const exporter::testing::glbFile f = exporter::testing::readGLB(bytes);
  ASSERT_TRUE(f.json.contains("skins")) << f.jsonText;
  EXPECT_EQ(f.json["skins"][0]["joints"].size(),
            size_t(std::stoi(sh("jq '.rig.bones | length' " + ShellQuote(t.Path() + "/p/project.vorle")))));
  if (exporter::testing::haveValidator()) {
    const exporter::testing::validation v = exporter::testing::validate(glb);
    EXPECT_EQ(v.errors, 0) << v.report;
  }
}

// The first bone made opens the bone list beside the work area: the drawing
// stays where it is on screen, so the cells under the pointer stay under it
// and the next drag starts where the eye says. A project of the rig demo's
// drawing without any rig, a session of one Bones pane.
TEST(BonesInput, TheFirstBoneLeavesTheDrawingInPlace) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq");
  testsupport::TempDir t;
  writeFixture(t);
  const std::string file = t.Path() + "/p/project.vorle";
  ASSERT_EQ(testsupport::Run("jq 'del(.rig) | del(.anim)' " + ShellQuote(file) + " > " + ShellQuote(file + ".new") +
                             " && mv " + ShellQuote(file + ".new") + " " + ShellQuote(file)),
            0);
  const std::string out = driveProject(t, R"sh(
canvas='inpane("bones") and (.id | endswith(".canvas"))'
fd_wait "the Bones pane's canvas" "any(.items[]; $canvas)"
fd_settle "the pane fitted"
cells() { fd_get "[.items[] | select($canvas)] | last | .rect | map(floor) | map(tostring) | join(\",\")"; }
before=$(cells)
echo "cells before: $before"
set -- $(echo "$before" | tr ',' ' ')
z=$(($3 / 32)); x=$(($1 + 12 * z + z / 2)); y=$(($2 + 2 * z + z / 2))
rev=$(fd_rev)
fd_move $x $y; fd_down 1; fd_move $((x + 3 * z)) $y; fd_move $((x + 6 * z)) $y; fd_up 1
fd_edited "the first bone" $rev
fd_wait "the bone list showing it" 'any(.items[]; inpane("bones") and (.text | test("bone 1")))'
fd_settle "the list open"
echo "cells after: $(cells)"
shot first
# The next drag, from the cell the first one started on, two rows down.
rev=$(fd_rev)
fd_move $x $((y + 2 * z)); fd_down 1; fd_move $x $((y + 5 * z)); fd_up 1
fd_edited "the second bone" $rev
save two
)sh");
  if (std::filesystem::exists(t.Path() + "/shot-first.png")) keep("bones-first-bone.png", t.Path() + "/shot-first.png");
  const std::regex cells("cells before: (\\S+)\n[\\s\\S]*cells after: (\\S+)\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, cells)) << out;
  EXPECT_EQ(m[1].str(), m[2].str()) << "the canvas's cells on screen, before and after the list opened";
  // Both bones start where their drags did: the first on the cell (12, 2)
  // at its middle, the second (a child of the first, in hand) two cells
  // below the first's start.
  EXPECT_EQ(jqSaved(t, "two", "[.rig.bones[] | [.rest.dx // 0, .rest.dy // 0] | map(. * 2 | round / 2)]"),
            "[[12.5,2.5],[0,2]]")
      << jqSaved(t, "two", ".rig.bones") << out;
}

// ---- a pose turn wherever the pane sits, under real input ----

constexpr double kPi = 3.14159265358979323846;

double radians(double deg) { return deg * kPi / 180; }
double degrees(double rad) { return rad * 180 / kPi; }

// The editing fixture in a window of 1200 x 760 (the screen is 1280 x 800,
// so a drag can be let go outside it), whose session has one workspace per
// place of the bones pane; driven from here, each step waiting on the frame
// dump for its effect, with a bound.
class PlacedRun {
 public:
  explicit PlacedRun(const testsupport::TempDir& t) : t_(t), dump_(t.Path() + "/dump.jsonl") {
    const std::string session =
        R"({"version": 3, "session": {"workspaces": [)"
        R"({"name": "Whole", "panes": {"kind": 20}},)"
        R"({"name": "Left", "panes": {"dir": 1, "ratio": 0.7, "a": {"ratio": 0.5, "a": {"kind": 20}, "b": {"kind": 21}}, "b": {"kind": 22}}},)"
        R"({"name": "Right", "panes": {"ratio": 0.5, "a": {"kind": 21}, "b": {"kind": 20}}},)"
        R"({"name": "Lower", "panes": {"dir": 1, "ratio": 0.5, "a": {"kind": 0}, "b": {"kind": 20}}}]}})";
    std::ofstream(t.Path() + "/c/vorlie/config.json") << session;
    const std::string q = ShellQuote(t.Path());
    app_ = std::make_unique<Background>(
        "cd " + q + " && (env XDG_CONFIG_HOME=" + q + "/c XDG_CACHE_HOME=" + q + "/k XDG_DATA_HOME=" + q +
        "/d LANG=C.UTF-8 VORLIE_FRAME_DUMP=" + ShellQuote(dump_) + " " + ShellQuote(kBin) + " -no-launcher -project " +
        q + "/p -theme organic -width 1200 -height 760 >log.txt 2>&1 & echo $!)");
    if (!until("the first frame", [](const framedump::Frame&) { return true; }, 60)) return;
    const std::string w = sh("xdotool search --onlyvisible --name . | head -1");
    for (int i = 0; i < 100 && sh("xdotool getwindowfocus") != w; ++i) sh("xdotool windowfocus " + w + "; sleep 0.1");
    const std::string geo = sh("xdotool getwindowgeometry --shell " + w);
    const auto num = [&](const std::string& key) {
      const size_t at = geo.find(key + "=");
      return at == std::string::npos ? 0 : std::atoi(geo.c_str() + at + key.size() + 1);
    };
    wx_ = num("X");
    wy_ = num("Y");
    // Its first frame may be laid out for another size: settled at its own.
    ready = until("the window settled at 1200 x 760", [](const framedump::Frame& f) {
              return f.idle && f.width == 1200 && f.height == 760;
            }).has_value();
  }

  // Waits for pred on a frame newer than the last one waited for; a failure
  // names what was waited for and keeps the screen.
  std::optional<framedump::Frame> until(const std::string& what, const std::function<bool(const framedump::Frame&)>& pred,
                                        double limit = 30) {
    std::optional<framedump::Frame> seen;
    std::optional<framedump::Frame> f = framedump::WaitFor(dump_, -1, limit, pred, &seen);
    if (!f) {
      const std::string dir = failureDir();
      std::filesystem::create_directories(dir);
      sh("import -window root " + ShellQuote(dir + "/last.png"));
      ADD_FAILURE() << what << " did not happen within " << limit << " s; the last frame: "
                    << (seen ? std::to_string(seen->frame) + " status \"" + seen->status + "\" mouse " +
                                   std::to_string(seen->mouseX) + "," + std::to_string(seen->mouseY)
                             : std::string("none"))
                    << "; the screen then: " << dir << "/last.png";
    }
    return f;
  }
  // The pointer to a point of the window, once the program saw it there.
  bool move(int x, int y) {
    sh("xdotool mousemove " + std::to_string(wx_ + x) + " " + std::to_string(wy_ + y));
    return until("the pointer at " + std::to_string(x) + "," + std::to_string(y), [&](const framedump::Frame& f) {
             return f.mouseX == x && f.mouseY == y;
           }).has_value();
  }
  bool button(bool down) { return sendInput(dump_, down ? "mousedown 1" : "mouseup 1", 1); }
  // Clicks the last item pred finds, once it is under the pointer.
  bool click(const std::string& what, const std::function<bool(const framedump::Item&)>& pred) {
    const framedump::Item* it = nullptr;
    std::optional<framedump::Frame> f = until(what + " shown", [&](const framedump::Frame& fr) {
      for (const framedump::Item& i : fr.items)
        if (pred(i)) return true;
      return false;
    });
    if (!f) return false;
    for (const framedump::Item& i : f->items)
      if (pred(i)) it = &i;
    const int x = it->rect.cx(), y = it->rect.cy();
    return move(x, y) && button(true) && button(false);
  }
  // The workspace of tab n shown, its bones pane in Pose mode and its view
  // fitted; the canvas's rectangle on screen, whole.
  std::optional<framedump::Rect> poseIn(int n) {
    const std::string tab = "status.ws.ws" + std::to_string(n - 1);
    if (!click("the workspace tab " + tab, [&](const framedump::Item& i) { return i.id == tab; })) return std::nullopt;
    std::optional<framedump::Frame> f = until(tab + " on", [&](const framedump::Frame& fr) {
      const framedump::Item* it = fr.ById(tab);
      return it && it->on && fr.PaneOf("bones");
    });
    if (!f) return std::nullopt;
    const int pane = f->PaneOf("bones")->id;
    const auto in = [pane](std::string_view suffix) {
      return [pane, suffix](const framedump::Item& i) { return i.pane == pane && i.id.ends_with(suffix); };
    };
    if (!click("the Pose mode button", in(".pose")) ||
        !until("Pose mode on", [&](const framedump::Frame& fr) {
          for (const framedump::Item& i : fr.items)
            if (in(".pose")(i) && i.on) return true;
          return false;
        }))
      return std::nullopt;
    // Fitted to the pane as it is now (it was fitted to the window's first
    // size), the canvas is shown whole.
    // The pointer moved off the button afterwards: the frame that sees it
    // there is drawn after the fit.
    if (!click("the Fit view button", in(".recentre"))) return std::nullopt;
    const framedump::Rect p = f->PaneOf("bones")->rect;
    const int ax = int(p.x) + 4, ay = int(p.y) + 4;
    if (!move(ax, ay)) return std::nullopt;
    std::optional<framedump::Rect> canvas;
    until("the canvas shown whole", [&](const framedump::Frame& fr) {
      if (fr.mouseX != ax || fr.mouseY != ay) return false;
      for (const framedump::Item& i : fr.items)
        if (in(".canvas")(i) && i.kind == "control" && std::fabs(i.rect.w - i.rect.h) < 1e-3) canvas = i.rect;
      return canvas.has_value();
    });
    return canvas;
  }
  bool save() {
    const std::string f = t_.Path() + "/p/project.vorle";
    // Written again, even with the same bytes: its time to the nanosecond.
    const std::string before = sh("stat -c %y " + ShellQuote(f));
    if (!sendInput(dump_, "keydown ctrl sleep 0.1 keydown s sleep 0.1 keyup s keyup ctrl", 2)) return false;
    for (int i = 0; i < 300; ++i) {
      if (sh("stat -c %y " + ShellQuote(f)) != before) return true;
      sh("sleep 0.1");
    }
    ADD_FAILURE() << "the save did not happen within 30 s";
    return false;
  }
  std::string capture(const std::string& name) {
    const std::string png = t_.Path() + "/" + name + ".png";
    sh("import -window root " + ShellQuote(png));
    return png;
  }
  bool undo() { return sendInput(dump_, "keydown ctrl sleep 0.1 keydown z sleep 0.1 keyup z keyup ctrl", 2); }
  // The elbow's pose angle in the saved project (NaN when it cannot be read).
  double savedElbowAngle() {
    const std::string v = sh("jq '.rig.bones[] | select(.name == \"elbow\") | .pose.angle // 0' " +
                             ShellQuote(t_.Path() + "/p/project.vorle"));
    char* end = nullptr;
    const double a = std::strtod(v.c_str(), &end);
    return v.empty() || *end != '\0' ? std::nan("") : a;
  }

  bool ready = false;

 private:
  const testsupport::TempDir& t_;
  std::string dump_;
  std::unique_ptr<Background> app_;
  int wx_ = 0, wy_ = 0;
};

// Cells of the shown canvas (32 x 32) and window pixels.
struct Shown {
  framedump::Rect canvas;
  double z() const { return canvas.w / 32; }
  std::pair<double, double> pixel(double cx, double cy) const { return {canvas.x + cx * z(), canvas.y + cy * z()}; }
  std::pair<double, double> cell(int x, int y) const { return {(x - canvas.x) / z(), (y - canvas.y) / z()}; }
};

// The direction from cell point (px, py) to the cell under pixel (x, y).
double directionTo(const Shown& s, double px, double py, int x, int y) {
  const auto [cx, cy] = s.cell(x, y);
  return degrees(std::atan2(cy - py, cx - px));
}

// The pixel whose cell lies nearest to the direction deg from (px, py),
// about r cells away.
std::pair<int, int> pixelToward(const Shown& s, double px, double py, double r, double deg) {
  const auto [ex, ey] = s.pixel(px + r * std::cos(radians(deg)), py + r * std::sin(radians(deg)));
  std::pair<int, int> best{int(std::lround(ex)), int(std::lround(ey))};
  double err = 1e9;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const int x = int(std::lround(ex)) + dx, y = int(std::lround(ey)) + dy;
      const double e = std::fabs(std::remainder(directionTo(s, px, py, x, y) - deg, 360.0));
      if (e < err) {
        err = e;
        best = {x, y};
      }
    }
  return best;
}

// The elbow (its joint at cell (15, 10), posed 30 degrees inside a limit of
// -30..45) turned in four places of the bones pane: the whole window, the
// left half beside a Rig 3D pane over the Animation pane, the right half,
// and the lower half. Each time its body is pressed four cells from the
// joint (which selects it and gives the toolbar its name field) and
// dragged along that circle to a new angle; saved, the angle is the one
// asked for within half a degree, and within 0.05 degrees the angle the
// pixels of the press and of the last point make about the joint as the
// dump's canvas places it (the last pixel is chosen to come close to the
// angle asked for). Last, a turn let go outside the window is one undo
// step.
TEST(BonesInput, APoseTurnLandsWhereThePointerWentInEveryPlace) {
  RUN_ON_OWN_X_SERVER(kChild, "xdotool", "jq", "import");
  testsupport::TempDir t;
  writeEditFixture(t);
  PlacedRun run(t);
  ASSERT_TRUE(run.ready);
  constexpr double kJX = 15, kJY = 10;
  double angle = 30;
  // One turn of the elbow from its angle to `to`, the last point at r cells
  // (or at the pixel given).
  const auto turn = [&](const Shown& s, double to, std::optional<std::pair<int, int>> last = std::nullopt) {
    const auto [ex, ey] = s.pixel(kJX + 4 * std::cos(radians(angle)), kJY + 4 * std::sin(radians(angle)));
    const int x0 = int(std::lround(ex)), y0 = int(std::lround(ey));
    const double pressed = directionTo(s, kJX, kJY, x0, y0);
    if (!run.move(x0, y0) || !run.button(true)) return false;
    const int n = std::max(1, int(std::lround(std::fabs(to - angle) / 5)));
    for (int k = 1; k < n; ++k) {
      const double a = angle + (to - angle) * k / n;
      const auto [px, py] = s.pixel(kJX + 4 * std::cos(radians(a)), kJY + 4 * std::sin(radians(a)));
      if (!run.move(int(std::lround(px)), int(std::lround(py)))) return false;
    }
    const auto [x1, y1] = last ? *last : pixelToward(s, kJX, kJY, 4, to - angle + pressed);
    if (!run.move(x1, y1) || !run.button(false)) return false;
    angle = directionTo(s, kJX, kJY, x1, y1) - pressed + angle;
    return true;
  };
  struct Place {
    const char* name;
    int tab;
    double to;
  };
  const Place places[] = {{"whole", 1, 0}, {"left", 2, 40}, {"right", 3, -25}, {"lower", 4, 10}};
  Shown lower;
  for (const auto& [name, tab, to] : places) {
    SCOPED_TRACE(name);
    // Where the pane first shows its canvas, whole, before anything is in
    // hand; the view stays there.
    const std::optional<framedump::Rect> canvas = run.poseIn(tab);
    ASSERT_TRUE(canvas);
    const Shown s{*canvas};
    ASSERT_NEAR(canvas->w, canvas->h, 1e-3) << "the canvas is shown whole";
    ASSERT_TRUE(turn(s, to));
    ASSERT_NEAR(angle, to, 0.25) << "the pixels chosen ask for about the angle";
    keep(std::string("bones-turned-") + name + ".png", run.capture(name));
    ASSERT_TRUE(run.save());
    const double saved = run.savedElbowAngle();
    EXPECT_NEAR(saved, to, 0.5);
    EXPECT_NEAR(saved, angle, 0.05) << "what the pixels ask for, exactly";
    lower = s;
  }
  // In the lower half, a turn let go to the right of the window, 15 degrees
  // below the joint's level: one undo puts the angle back (the drag is one
  // step); made again, it is saved.
  const Shown s = lower;
  const auto [jx, jy] = s.pixel(kJX, kJY);
  const int outX = 1200 + 40;
  const int outY = int(std::lround(jy + (outX - jx) * std::tan(radians(15))));
  const double before = angle, saved = run.savedElbowAngle();
  ASSERT_TRUE(turn(s, 15, std::pair{outX, outY}));
  ASSERT_TRUE(run.undo());
  ASSERT_TRUE(run.save());
  EXPECT_NEAR(run.savedElbowAngle(), saved, 1e-4) << "one undo step";
  angle = before;
  ASSERT_TRUE(turn(s, 15, std::pair{outX, outY}));
  ASSERT_NEAR(angle, 15, 0.5);
  ASSERT_TRUE(run.save());
  EXPECT_NEAR(run.savedElbowAngle(), angle, 0.5) << "let go outside the window";
}

}  // namespace
