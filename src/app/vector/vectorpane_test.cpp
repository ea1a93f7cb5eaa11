// The Vector pane's shell side, in a configuration folder of its own read
// back with jq: what is read from config.json (bad values as defaults),
// what is written back and when (only on a real change, once per gesture),
// menu picks that reach the pane that asked, the colour picker that changes
// nothing until a colour is chosen, and the SVG export's refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/overlays.h"
#include "app/test_config.h"
#include "app/vector/vector.h"
#include "base/file.h"
#include "export/fixture_test.h"
#include "vector/styles.h"

namespace app {
namespace {

// Turns a picker HSV value into RGBA so that two readings can be compared with ==, which is how
// the disc probe below tells whether a click changed the colour.
rl::Color toColor(const ui::HSV& h) { return h.RGBA(); }

// Adds helpers to ConfigShell that find the Vector pane's leaf and send actions to it through
// applyVector, the same way the pane's own actions arrive.
class VectorShell : public ConfigShell {
 protected:
  // The default session is a half split between a Vector pane (kind 18) and one other pane; tests
  // that need no Vector pane pass {"kind": 0} instead.
  void start(bool scripted, std::string_view members,
             std::string_view session = R"({"ratio": 0.5, "a": {"kind": 18}, "b": {"kind": 1}})") {
    ConfigShell::start(scripted, members, session);
  }
  // A missing or unreadable file reads as empty, so before/after comparisons still work after the
  // file has been removed.
  std::string cfgText() const { return base::ReadFileText(cfgFile()).value_or(""); }
  // Returns the ID of the first kKindVector leaf, or 0 when no leaf has that kind.
  int paneID() {
    for (ui::Node* n : a->Spaces().Leaves())
      if (n->Kind == kKindVector) return n->ID();
    return 0;
  }
  // Null when no pane state is found or the state is not a views::Vector.
  views::Vector* pane() { return dynamic_cast<views::Vector*>(a->PaneStates().Find(paneID(), kKindVector)); }
  std::string paneKey() { return "pane" + std::to_string(paneID()); }
  // Requires an open Vector pane, because pane() is dereferenced without a check.
  void apply(const views::VectorAction& act) { a->applyVector(paneID(), *pane(), act); }
  // Only SetFloat is raised; every other flag of the action keeps its default.
  static views::VectorAction setFloat(std::string_view owner, std::string_view key, float v) {
    views::VectorAction act;
    act.SetFloat = true;
    act.Owner = owner;
    act.Key = key;
    act.Value = v;
    return act;
  }
  // An 8×6 document with paint on it, so the scene has shapes to draw; the frame lets the pane
  // take in the new document.
  void paintSomething() {
    auto d = doc::New(8, 6);
    exporter::testing::paint(*d, 0, 1, 1, 5, 4, {200, 40, 30, 255});
    a->adoptDocument(std::move(d));
    a->frame();
  }
  // Down and up in separate frames, so the key is seen pressed and then released.
  void escape() {
    rl::InjectKey(rl::KEY_ESCAPE, 1);
    a->frame();
    rl::InjectKey(rl::KEY_ESCAPE, 0);
    a->frame();
  }
};

// vectorPaperOpaque reads only the "common" owner, so paper stored under a style changes nothing;
// alpha values that round or clamp to 255 count as full.
TEST_F(VectorShell, PaperIsOpaqueOnlyAtFullAlpha) {
  struct Case {
    const char* members;
    bool opaque;
  } cases[] = {
      {"", false},  // the shipped paper is clear
      {R"(, "vectorParams": {"common": {"paper.a": 255}})", true},
      {R"(, "vectorParams": {"common": {"paper.a": 254.6}})", true},  // rounds to 255
      {R"(, "vectorParams": {"common": {"paper.a": 128, "paper.r": 255}})", false},
      {R"(, "vectorParams": {"common": {"paper.a": 900}})", true},    // clamped
      {R"(, "vectorParams": {"hatched": {"paper.a": 255}})", false},  // a style's table has no paper
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    // Scripted, with a session that has no Vector pane: the check reads the values directly.
    start(true, c.members, R"({"kind": 0})");
    EXPECT_EQ(a->vectorPaperOpaque(), c.opaque);
    // Each case ends its app, so the next start reads its own configuration afresh.
    a.reset();
  }
}

// Bad stored values read as defaults, and nothing is rewritten until the
// user changes something.
TEST_F(VectorShell, BadStoredValuesReadAsDefaultsAndAreNotRewritten) {
  // The configuration is read back with jq, so these tests cannot run without it.
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  // Each case stores one unusual value and names the row it should affect; want is what that row
  // reads after the load, e.g. an unknown or empty renderer name shows hatched with width 0.02.
  struct Case {
    const char* members;
    const char* style;  // the pane's style
    const char* owner;
    const char* key;
    float want;  // what the row reads
  } cases[] = {
      {R"(, "vectorRenderer": "no-such-style")", "hatched", "common", "width", 0.02f},
      {R"(, "vectorRenderer": "")", "hatched", "common", "width", 0.02f},
      {R"(, "vectorRenderer": "origami")", "origami", "common", "width", 0.02f},
      {R"(, "vectorParams": {"common": {"hidden": 7}})", "hatched", "common", "hidden", 2},
      {R"(, "vectorParams": {"common": {"hidden": -3}})", "hatched", "common", "hidden", 2},
      {R"(, "vectorParams": {"common": {"hidden": 1e30}})", "hatched", "common", "hidden", 2},
      {R"(, "vectorParams": {"common": {"width": 50, "bogus": 3}})", "hatched", "common", "width", 2},
      {R"(, "vectorParams": {"common": {"fill.r": 999}, "nobody": {"x": 1}})", "hatched", "common", "fill.r", 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    start(false, c.members);
    // Taken right after start and compared only after the app has ended, so a write made at
    // shutdown would also fail the case.
    const std::string before = cfgText();
    for (int i = 0; i < 3; ++i) a->frame();
    ASSERT_NE(pane(), nullptr);
    EXPECT_EQ(pane()->Selected(), c.style);
    const std::vector<vector::Param> rows = vectorTable(c.owner);
    const std::string key = c.key;
    // A dotted key names one channel of a colour row: "fill.r" looks up the row "fill" and reads
    // its r channel; choice rows read as their index, the rest as floats.
    const bool channel = key.find('.') != std::string::npos;
    const vector::Param p = vector::paramByKey(rows, channel ? key.substr(0, key.find('.')) : key);
    const vector::Values& v = a->vectorValues(c.owner);
    const float got = channel                       ? float(v.Color(p).r)
                      : p.Kind == vector::kChoice ? float(v.Choice(p))
                                                  : v.Float(p);
    EXPECT_FLOAT_EQ(got, c.want);
    a.reset();
    // The app is gone at this point, so everything it would ever write is already on disk.
    EXPECT_EQ(cfgText(), before) << "rewritten without a change";
  }
}

TEST_F(VectorShell, WritesOnlyWhatDiffersFromTheDefaultsAndResetClearsEveryStyle) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  // A foreign owner, which must survive every write below and the reset.
  start(false, R"(, "vectorParams": {"someone-else": {"x": 1}})");
  for (int i = 0; i < 2; ++i) a->frame();
  // jq ends its output with a newline, hence the "\n" in every expectation.
  EXPECT_EQ(jq(".vectorParams | keys"), "[\"someone-else\"]\n") << "a first draw writes nothing";
  // The steps run in order on the same file; each must raise VecRev and leave the filter printing
  // want, e.g. width 1.5 is stored, then setting it back to 0.02 removes both the key and the
  // now-empty "common" object.
  struct Step {
    const char* what;
    views::VectorAction act;
    const char* filter;
    const char* want;
  } steps[] = {
      {"a common value", setFloat("common", "width", 1.5f), ".vectorParams.common", "{\"width\":1.5}"},
      {"back to its default", setFloat("common", "width", 0.02f), ".vectorParams | has(\"common\")", "false"},
      {"a style's value", setFloat("cells", "x", 1), ".vectorParams | has(\"cells\")", "false"},
      {"a toggle", {}, ".vectorParams.common.ortho", "1"},
      {"a second style", {}, ".vectorParams.origami | length", "1"},
  };
  // The toggle's fields are set after the array; ortho switched on is stored as 1.
  steps[3].act.SetToggle = true;
  steps[3].act.Owner = "common";
  steps[3].act.Key = "ortho";
  steps[3].act.On = true;
  // Min unless Min is the default, otherwise Max, so the value always differs from the default and
  // exactly one origami key is written.
  const vector::Param firstOrigami = vector::RendererByID("origami").Params().at(0);
  steps[4].act = setFloat("origami", firstOrigami.Key, firstOrigami.Min == firstOrigami.Def ? firstOrigami.Max : firstOrigami.Min);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const uint64_t rev = a->VecRev();
    apply(s.act);
    EXPECT_GT(a->VecRev(), rev);
    EXPECT_EQ(jq(s.filter), std::string(s.want) + "\n");
  }
  // Reset clears common and every style (origami though hatched is shown),
  // leaving other owners alone.
  ASSERT_EQ(pane()->Selected(), "hatched");
  views::VectorAction reset;
  reset.Reset = true;
  apply(reset);
  EXPECT_EQ(jq(".vectorParams | keys"), "[\"someone-else\"]\n");
  EXPECT_FLOAT_EQ(vector::OrthoFrom(a->vectorValues("common")), false);
  // A reset with nothing to clear writes nothing.
  const std::string once = cfgText();
  std::filesystem::remove(cfgFile());
  apply(reset);
  EXPECT_FALSE(std::filesystem::exists(cfgFile()));
  std::ofstream(cfgFile()) << once;

  // Without other owners, the last entry takes "vectorParams" with it.
  apply(setFloat("common", "margin", 0.2f));
  apply(setFloat("common", "margin", 0));
  EXPECT_EQ(jq(".vectorParams | keys"), "[\"someone-else\"]\n");
}

TEST_F(VectorShell, MenuPicksSelectWriteAndAreDroppedWhenThePaneIsGone) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  start(false, "");
  paintSomething();
  views::VectorAction pick;
  pick.PickRenderer = true;
  // The rectangle the menu opens at.
  pick.PickAt = {10, 10, 100, 24};
  apply(pick);
  // The opened menu now takes the pointer.
  EXPECT_EQ(pointerOwner(openIn(*a)), "vectormenu");
  // cells is selected locally first, so menu entry 2, hatched, is a real change that has to be
  // written and rendered.
  pane()->Select("cells");
  a->frame();
  const int64_t renders = pane()->Renders();
  a->setVectorFromMenu(2);
  a->frame();
  EXPECT_EQ(pane()->Selected(), "hatched");
  EXPECT_EQ(jq(".vectorRenderer"), "\"hatched\"\n");
  EXPECT_GT(pane()->Renders(), renders) << "the style changed: the preview renders";
  const std::string before = cfgText();
  // Indices 9 and -1 lie outside the list and are ignored: the selection stays as it was and
  // nothing is written.
  a->setVectorFromMenu(9);
  a->setVectorFromMenu(-1);
  a->frame();
  EXPECT_EQ(pane()->Selected(), "hatched");
  EXPECT_EQ(cfgText(), before);

  // A choice menu stores the index picked; out of the list, nothing.
  views::VectorAction choice;
  // A choice menu for the hidden row of common; the index picked becomes the stored value.
  choice.PickChoice = true;
  choice.Owner = "common";
  choice.Key = "hidden";
  choice.PickAt = {10, 10, 100, 24};
  apply(choice);
  a->setVectorFromMenu(1);
  EXPECT_EQ(jq(".vectorParams.common.hidden"), "1\n");
  // Index 4 lies outside this choice list, so the stored 1 stays.
  a->setVectorFromMenu(4);
  EXPECT_EQ(jq(".vectorParams.common.hidden"), "1\n");

  // The pane closes: a style pick is dropped, a choice still applies.
  apply(pick);
  apply(choice);
  for (ui::Node* n : a->Spaces().Leaves())
    if (n->Kind == kKindVector) a->setKind(*n, kKindView3D);
  a->frame();
  a->setVectorFromMenu(3);
  EXPECT_EQ(jq(".vectorParams.common.hidden"), "3\n");
}

TEST_F(VectorShell, AStylePickAfterItsPaneClosedIsDropped) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  start(false, "");
  views::VectorAction pick;
  pick.PickRenderer = true;
  // The style menu is opened, then its pane turns into a 3D view before the pick; entry 5 must not
  // write vectorRenderer.
  apply(pick);
  for (ui::Node* n : a->Spaces().Leaves())
    if (n->Kind == kKindVector) a->setKind(*n, kKindView3D);
  a->frame();
  a->setVectorFromMenu(5);
  EXPECT_EQ(jq("has(\"vectorRenderer\")"), "false\n");
}

TEST_F(VectorShell, ADraggedSliderAppliesEveryFrameAndWritesOnceWhenLetGo) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  start(false, "");
  paintSomething();
  // Removed first, so any write during the drag shows up as the file reappearing.
  std::filesystem::remove(cfgFile());
  // Marks a slider of this pane as held: values apply each frame while the write waits.
  a->Ctx().SetDrag(paneKey() + ".c.p4", 0, 0, 0, false);
  for (int i = 1; i <= 30; ++i) {
    // Width rises 0.05 per frame, reaching 0.05 × 30 = 1.5; the clock moves 0.5 s per frame, so 15
    // s pass without a write.
    apply(setFloat("common", "width", 0.05f * float(i)));
    rl::AdvanceClock(0.5);
    a->frame();
    // The pane's drawing used the newest values.
    EXPECT_EQ(pane()->key.setRev, a->VecRev()) << "the drawing follows, frame " << i;
    ASSERT_FALSE(std::filesystem::exists(cfgFile())) << "written while held, frame " << i;
  }
  // A press and release ends the drag; up to five more frames are allowed for the single write.
  rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
  a->frame();
  rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
  for (int i = 0; i < 5 && !std::filesystem::exists(cfgFile()); ++i) a->frame();
  EXPECT_EQ(jq(".vectorParams.common.width"), "1.5\n");
  std::error_code ec;
  // The error_code overload keeps a missing file from throwing; the write time must not change
  // over the next idle frames.
  const auto once = std::filesystem::last_write_time(cfgFile(), ec);
  for (int i = 0; i < 3; ++i) a->frame();
  EXPECT_EQ(std::filesystem::last_write_time(cfgFile(), ec), once);

  // Still held at shutdown: written then.
  a->Ctx().SetDrag(paneKey() + ".c.p4", 0, 0, 0, false);
  apply(setFloat("common", "width", 0.7f));
  a->frame();
  EXPECT_EQ(jq(".vectorParams.common.width"), "1.5\n");
  a->endAfterFrame();
  ASSERT_TRUE(a->Run());
  EXPECT_EQ(jq(".vectorParams.common.width"), "0.7\n");
}

TEST_F(VectorShell, OpeningAndCancellingThePickerChangesNothing) {
  if (!testsupport::HaveTool("jq")) GTEST_SKIP() << "jq is not installed";
  // width 1 gives the file content, so "before" records stored values that must come through
  // untouched.
  start(false, R"(, "vectorParams": {"common": {"width": 1}})");
  views::VectorAction open;
  open.OpenWheel = true;
  open.Owner = "common";
  open.Key = "paper";
  open.WheelAt = {100, 100, 22, 20};
  const std::string before = cfgText();
  apply(open);
  ASSERT_TRUE(a->PickerOpen());
  for (int i = 0; i < 3; ++i) a->frame();  // the picker reports its opening colour
  escape();
  ASSERT_FALSE(a->PickerOpen());
  EXPECT_EQ(cfgText(), before);
  // Get finds no paper.r: the picker's opening colour was never stored.
  EXPECT_FALSE(a->vectorValues("common").Get("paper.r")) << "an unset colour stays unset";

  // A drag on the colour disc changes the drawing every frame without a
  // write; Cancel restores the opening colour.
  apply(open);
  a->frame();
  const vector::Param paper = vector::paramByKey(vectorTable("common"), "paper");
  auto mouse = [&](rl::Vector2 p, int button) {
    rl::InjectMouseMove(p);
    if (button >= 0) rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, button);
    a->frame();
  };
  // The disc lies in the dialog's upper half, centred: probe for it.
  std::optional<rl::Vector2> disc;
  // Clicks down the column x=280 in steps of 20 px, at most ten times, until a click changes the
  // picker's value.
  for (float y = 200; y < 400 && !disc; y += 20) {
    const rl::Color was = toColor(a->Picker().Value());
    mouse({280, y}, 1);
    mouse({280, y}, 0);
    if (!(toColor(a->Picker().Value()) == was)) disc = rl::Vector2{280, y};
  }
  ASSERT_TRUE(disc) << "no disc found";
  // The button is held on the disc and then moved 8 px right and 6 px up each step; the release at
  // +32, −24 is the fourth step's position.
  mouse(*disc, 1);
  vector::RGBA last = a->vectorValues("common").Color(paper);
  for (int i = 1; i <= 4; ++i) {
    mouse({disc->x + 8 * float(i), disc->y - 6 * float(i)}, -1);
    a->frame();  // the dialog reports what its disc took in the frame before
    const vector::RGBA now = a->vectorValues("common").Color(paper);
    EXPECT_FALSE(now == last) << "the colour follows the disc, frame " << i;
    last = now;
    a->frame();
    EXPECT_EQ(pane()->key.setRev, a->VecRev()) << "and the drawing with it";
    EXPECT_EQ(cfgText(), before) << "written while the picker is open";
  }
  mouse({disc->x + 32, disc->y - 24}, 0);
  // Escape cancels, restoring the opening colour: the file is unchanged and no paper channel is
  // stored.
  escape();
  ASSERT_FALSE(a->PickerOpen());
  EXPECT_EQ(cfgText(), before);
  EXPECT_FALSE(a->vectorValues("common").Get("paper.g"));

  // Kept: written once, when it closes with "Use it".
  apply(open);
  // The chosen colour is set and then kept, which writes once: the four paper channels are added
  // beside the width stored at the start.
  a->setVectorColor({0, 255, 0, 128});
  a->colorKeptInVector(views::ColorTarget::Vector, {0, 255, 0, 128});
  EXPECT_EQ(jq(".vectorParams.common"), "{\"paper.a\":128,\"paper.b\":0,\"paper.g\":255,\"paper.r\":0,\"width\":1}\n");
}

TEST_F(VectorShell, SVGExportRefusesWithoutAProjectAndWithNothingToDraw) {
  // Scripted, with no project in use yet.
  start(true, "");
  views::VectorAction svg;
  svg.ExportSVG = true;
  apply(svg);
  // Refused before anything is drawn; the pane has still rendered once.
  EXPECT_EQ(a->Status(), "save the project first — its exports live in its folder");
  a->frame();
  EXPECT_EQ(pane()->Renders(), 1);
  ASSERT_TRUE(a->UseProject(dir.Join("proj")).has_value());
  // An empty document, so the export has a project but no shapes.
  a->adoptDocument(doc::New(8, 6));
  apply(svg);
  EXPECT_EQ(a->Status(), "SVG export failed: nothing to export: there is nothing in the drawing");
  // Either the exports folder was never made or it holds nothing.
  EXPECT_FALSE(std::filesystem::exists(dir.Join("proj/exports/latest")) &&
               !std::filesystem::is_empty(dir.Join("proj/exports/latest")));
}

}  // namespace
}  // namespace app
