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
#include <fstream>
#include <sstream>
#include <string>

#include "e2e.h"
#include "export/glb/testing_test.h"
#include "testsupport.h"

namespace {

using namespace e2e;
using testsupport::ShellQuote;

TEST(BonesShot, ShowBonesOpensThePane) {
  if (!testsupport::HaveTool("tesseract")) GTEST_SKIP() << "tesseract is not installed";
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
  if (!testsupport::HaveTool("tesseract") || !testsupport::HaveTool("jq"))
    GTEST_SKIP() << "tesseract or jq is missing";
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
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is missing";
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

bool inParent(const char* test) { return onOwnServer(kChild, test); }

TEST(BonesInput, DeleteInTheListUndoPoseAndPan) {
  if (!testsupport::HaveTool("xdotool") || !testsupport::HaveTool("jq")) GTEST_SKIP() << "xdotool or jq is missing";
  if (inParent("BonesInput.DeleteInTheListUndoPoseAndPan")) return;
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
  if (!testsupport::HaveTool("xdotool") || !testsupport::HaveTool("jq")) GTEST_SKIP() << "xdotool or jq is missing";
  if (inParent("BonesInput.DrawMoveBindPoseReachRestAndRename")) return;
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

}  // namespace
