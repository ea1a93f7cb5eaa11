/*
 * Tests the zone functions with worked numbers, then Workspaces::Apply on a fixture of two
 * workspaces, then the frame-by-frame pane drag. Refused drops are checked by comparing a text
 * snapshot of every workspace before and after. Drag tests feed injected input frames through
 * UiTest::Frame, with a settable frame time, and inspect the recorded draw calls.
 */
#include "ui/drop.h"

#include <gtest/gtest.h>

#include "config/workspace.h"
#include "ui/test_util.h"

namespace ui {
namespace {

// The pane kinds these trees may hold: 0 to 22, as the shell has.
constexpr int kPaneKinds = 23;

using config::Leaf;
using config::Split;

std::string SpecText(const Tree& t) {
  // An empty optional prints as none, so two such trees still compare equal.
  std::optional<Spec> s = t.Spec();
  return s ? config::PaneToJson(*s).dump() : "none";
}

// Every workspace's spec, the names and the active index: what a refused
// operation must leave as it was.
std::string Snapshot(const Workspaces& ws) {
  std::string out = std::to_string(ws.ActiveIndex());
  for (const Workspace& w : ws.All()) out += "|" + w.Name + ":" + SpecText(w.Tree);
  return out;
}

TEST(DropZones, PaneBandsAndCentre) {
  struct Case {
    const char* name;
    rl::Rectangle r;
    rl::Vector2 p;
    DropZone want;
  } cases[] = {
      {"200 wide: band 56, inside it", {0, 0, 200, 200}, {55, 100}, ZoneLeft},
      {"200 wide: just past the band", {0, 0, 200, 200}, {57, 100}, ZoneCentre},
      {"40 wide: band 16", {0, 0, 40, 200}, {25, 100}, ZoneRight},
      {"40 wide: past the band", {0, 0, 40, 200}, {23, 100}, ZoneCentre},
      {"100 square, (60, 60): centre", {0, 0, 100, 100}, {60, 60}, ZoneCentre},
      {"deeper in the top band than the left", {0, 0, 200, 200}, {20, 5}, ZoneTop},
      {"a tie goes to the earlier edge", {0, 0, 200, 200}, {10, 10}, ZoneLeft},
      {"bottom", {0, 0, 200, 200}, {100, 199}, ZoneBottom},
      {"outside", {0, 0, 200, 200}, {200, 100}, ZoneNone},
      {"no width", {0, 0, 0, 200}, {0, 100}, ZoneNone},
  };
  for (const Case& c : cases) EXPECT_EQ(dropZoneAt(c.r, c.p), c.want) << c.name;

  const rl::Rectangle area{0, 0, 800, 600};
  struct Root {
    rl::Vector2 p;
    DropZone want;
  } roots[] = {{{23, 300}, ZoneLeft}, {{24, 300}, ZoneNone}, {{790, 595}, ZoneBottom},
               {{400, 2}, ZoneTop},   {{-1, 300}, ZoneNone}, {{5, 5}, ZoneLeft}};
  for (const Root& c : roots) EXPECT_EQ(rootZoneAt(area, c.p), c.want) << c.p.x << "," << c.p.y;
  EXPECT_EQ(rootZoneAt({0, 0, 0, 0}, {0, 0}), ZoneNone);
}

TEST(DropZones, ZoneAndStubRectangles) {
  // With a 204x104 box, the top zone is (104 - 4) * 0.5 = 50 high, and its stub is 10 high at the
  // top edge.
  const rl::Rectangle r{100, 50, 204, 104};
  struct Case {
    DropZone z;
    rl::Rectangle zone, stub;
  } cases[] = {
      {ZoneLeft, {100, 50, 100, 104}, {100, 50, 10, 104}},
      {ZoneRight, {204, 50, 100, 104}, {294, 50, 10, 104}},
      {ZoneTop, {100, 50, 204, 50}, {100, 50, 204, 10}},
      {ZoneBottom, {100, 104, 204, 50}, {100, 144, 204, 10}},
      {ZoneCentre, r, r},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(testing::SameRect(zoneRect(c.z, r, 0.5f), c.zone)) << c.z;
    EXPECT_TRUE(testing::SameRect(stubRect(c.z, r), c.stub)) << c.z;
  }
  // (2 - 4) * 0.3 is negative, so the width is clamped to 0.
  EXPECT_TRUE(testing::SameRect(zoneRect(ZoneLeft, {0, 0, 2, 10}, 0.3f), {0, 0, 0, 10}));
  EXPECT_TRUE(testing::SameRect(stubRect(ZoneRight, {0, 0, 14, 10}), {9, 0, 5, 10}));
}

TEST(DropZones, Chips) {
  const rl::Rectangle bar{0, 580, 300, 20};
  EXPECT_EQ(tabAt(bar, 3, true, {10, 590}), 0);
  EXPECT_EQ(tabAt(bar, 3, true, {70, 590}), 2);
  // x = 100 lies in the add chip, which spans 96 to 126 as tabRect shows. Without canAdd, the same
  // point gives -1.
  EXPECT_EQ(tabAt(bar, 3, true, {100, 590}), -2);
  EXPECT_EQ(tabAt(bar, 3, false, {100, 590}), -1);
  EXPECT_EQ(tabAt(bar, 3, true, {200, 590}), -1);
  EXPECT_EQ(tabAt(bar, 3, true, {3, 590}), -1);  // the padding
  EXPECT_EQ(tabAt({0, 580, 0, 20}, 3, true, {10, 590}), -1);
  EXPECT_TRUE(testing::SameRect(tabRect(bar, 3, -2), {96, 580, 30, 20}));
  EXPECT_TRUE(testing::SameRect(tabRect(bar, 3, 5), {}));
}

// Two workspaces: 0 with panes of kinds 1 | (2 / 3), 1 with one pane of kind 4.
class Apply : public ::testing::Test {
 protected:
  void SetUp() override {
    // Workspace 0 is laid out as 1 beside a column of 2 above 3. Pane 2's Leaf carries true as its
    // third argument, and the swap test below expects that pane's Collapsed to be true.
    ws.SetActiveTree(*ws.TreeFromSpec(Split(0, 0.5f, Leaf(1), Split(1, 0.5f, Leaf(2, 0, true), Leaf(3)))));
    ws.Add(ws.NewTree(4));
    ws.Panes().Layout({0, 0, 800, 600});
    // Both trees are laid out so every Rect is set, which the chip rule needs.
    ws.At(1)->Tree.Layout({0, 0, 800, 600});
  }
  Node* Pane(int w, int kind) {
    for (Node* n : ws.At(w)->Tree.Leaves())
      if (n->Kind == kind) return n;
    return nullptr;
  }
  Workspaces ws{kPaneKinds};
};

TEST_F(Apply, SwapKeepsFoldsAndFocusesTheShownContent) {
  Node* one = Pane(0, 1);
  Node* two = Pane(0, 2);
  one->State = PaneState::Make<int>(1);
  // Kind and State move with the swap, while Collapsed stays with the node, and the node that now
  // shows kind 1 gets the focus.
  ASSERT_TRUE(ws.Apply({one, two, ZoneCentre, 0}));
  EXPECT_EQ(one->Kind, 2);
  EXPECT_EQ(two->Kind, 1);
  EXPECT_TRUE(two->Collapsed);
  EXPECT_FALSE(one->Collapsed);
  EXPECT_EQ(*two->State.Get<int>(), 1);
  EXPECT_EQ(ws.Panes().Focused, two);
}

TEST_F(Apply, EdgesWithinATree) {
  Node* one = Pane(0, 1);
  Node* three = Pane(0, 3);
  ASSERT_TRUE(ws.Apply({one, three, ZoneBottom, 0}));
  EXPECT_EQ(SpecText(ws.Panes()), SpecText(*ws.TreeFromSpec(
                                       Split(1, 0.5f, Leaf(2, 0, true), Split(1, 0.5f, Leaf(3), Leaf(1))))));
  EXPECT_EQ(ws.Panes().Focused, one);
  // A workspace edge: a new left column at 30 %.
  ASSERT_TRUE(ws.Apply({one, nullptr, ZoneLeft, 0}));
  EXPECT_EQ(ws.Panes().Root->A.get(), one);
  EXPECT_FLOAT_EQ(ws.Panes().Root->Ratio, 0.3f);
}

TEST_F(Apply, RefusedDropsChangeNothing) {
  Node* one = Pane(0, 1);
  Node* two = Pane(0, 2);
  Node* four = Pane(1, 4);
  Tree elsewhere = ws.NewTree(5);
  std::unique_ptr<Node> loose = ws.NewLoosePane(6);
  struct Case {
    const char* name;
    Drop d;
  } cases[] = {
      {"no source", {nullptr, two, ZoneLeft, 0}},
      {"source nobody holds", {loose.get(), two, ZoneLeft, 0}},
      {"source in a foreign tree", {elsewhere.Root.get(), two, ZoneLeft, 0}},
      {"source is an inner node", {ws.Panes().Root.get(), two, ZoneLeft, 0}},
      {"onto itself", {one, one, ZoneLeft, 0}},
      {"target of another workspace", {one, four, ZoneLeft, 0}},
      {"target is loose", {one, loose.get(), ZoneRight, 0}},
      {"zone 0", {one, two, ZoneNone, 0}},
      {"zone 8", {one, two, 8, 0}},
      {"zone -1", {one, two, -1, 0}},
      {"own chip", {one, nullptr, ZoneChip, 0}},
      {"empty-workspace zone at home", {one, nullptr, ZoneEmpty, 0}},
      {"centre without a target", {one, nullptr, ZoneCentre, 0}},
      // Across: every check made before the lift.
      {"across, zone 7 onto a pane", {one, four, ZoneEmpty, 1}},
      {"across, centre onto a pane at home", {one, two, ZoneCentre, 1}},
      {"across, no target and not an edge", {one, nullptr, ZoneCentre, 1}},
      {"across, a target of the source's tree", {one, two, ZoneLeft, 1}},
  };
  // Each refusal must leave the snapshot unchanged and all four leaves in place. The cases check
  // that Lift never ran.
  for (const Case& c : cases) {
    const std::string before = Snapshot(ws);
    EXPECT_FALSE(ws.Apply(c.d)) << c.name;
    EXPECT_EQ(Snapshot(ws), before) << c.name;
    EXPECT_EQ(ws.Leaves().size(), 4u) << c.name;
  }
  // Twelve workspaces: no new one.
  while (ws.Add() >= 0) {
  }
  const std::string before = Snapshot(ws);
  // To -1 asks for a new workspace, which CanAdd now refuses.
  EXPECT_FALSE(ws.Apply({one, nullptr, ZoneChip, -1}));
  EXPECT_EQ(Snapshot(ws), before);
}

TEST_F(Apply, AcrossWorkspaces) {
  Node* one = Pane(0, 1);
  Node* two = Pane(0, 2);
  // A chip without dwell: beside the focused pane, to the right of a wide one.
  ASSERT_TRUE(ws.Apply({one, nullptr, ZoneChip, 1}));
  EXPECT_EQ(ws.ActiveIndex(), 1);
  EXPECT_EQ(ws.Panes().Root->Dir, 0);
  EXPECT_EQ(ws.Panes().Root->B.get(), one);
  EXPECT_EQ(ws.Panes().Focused, one);
  // Below a tall one.
  ws.Panes().Layout({0, 0, 400, 600});
  ws.Panes().Focused = ws.Panes().Root->A.get();
  // The focused pane is now 400x600, taller than wide, so two goes below it, in a split of
  // direction 1.
  ASSERT_TRUE(ws.Apply({two, nullptr, ZoneChip, 1}));
  EXPECT_EQ(two->parent->Dir, 1);
  EXPECT_EQ(two->parent->B.get(), two);
  // The only pane carried away leaves an empty workspace behind.
  ASSERT_TRUE(ws.Apply({Pane(0, 3), Pane(1, 4), ZoneTop, 1}));
  EXPECT_TRUE(ws.At(0)->Tree.Empty());
  EXPECT_EQ(ws.Len(), 2);
  // Into the empty workspace, whatever the zone.
  ASSERT_TRUE(ws.Apply({one, nullptr, ZoneEmpty, 0}));
  EXPECT_EQ(ws.At(0)->Tree.Root.get(), one);
  EXPECT_EQ(ws.ActiveIndex(), 0);
  // A swap across keeps folds and focuses the target.
  Node* four = Pane(1, 4);
  // This is a cross-workspace centre drop with a target, so it swaps: four takes kind 1, gets the
  // focus, and workspace 1 becomes active.
  ASSERT_TRUE(ws.Apply({one, four, ZoneCentre, 1}));
  EXPECT_EQ(four->Kind, 1);
  EXPECT_EQ(ws.At(1)->Tree.Focused, four);
  EXPECT_EQ(ws.ActiveIndex(), 1);
}

TEST_F(Apply, NewWorkspaceUpToTwelve) {
  for (int i = 2; i < 11; ++i) ws.Add(ws.NewTree(5));
  ASSERT_EQ(ws.Len(), 11);
  Node* one = Pane(0, 1);
  ASSERT_TRUE(ws.Apply({one, nullptr, ZoneChip, -1}));
  EXPECT_EQ(ws.Len(), 12);
  EXPECT_EQ(ws.ActiveIndex(), 11);
  EXPECT_EQ(ws.Panes().Root.get(), one);
  // The new tree shares the Workspaces' id source.
  EXPECT_EQ(ws.Panes().ids.get(), &ws.Ids());
}

// ---- the drag, through injected input and the clock -----------------------------

class Drag : public testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ws.SetActiveTree(*ws.TreeFromSpec(Split(0, 0.5f, Leaf(1), Leaf(2))));
    ws.Add(ws.NewTree(3));
  }
  // One frame: lay out, run the pass, keep any drop.
  void Step(const input::Frame& in) {
    Frame(in, [&] {
      ws.Panes().Layout(area);
      auto [d, ok] = ws.PaneDragPass(ctx, area, bar);
      if (ok) drops.push_back(d);
    });
  }
  Node* Left() { return ws.Panes().Root->A.get(); }
  Node* Right() { return ws.Panes().Root->B.get(); }

  // The area holds two panes side by side, and the chip bar lies just below it.
  const rl::Rectangle area{0, 0, 804, 580};
  const rl::Rectangle bar{0, 580, 300, 20};
  Workspaces ws{kPaneKinds};
  std::vector<Drop> drops;
};

TEST_F(Drag, APressWithoutMotionIsNoDrop) {
  Step(Hold(100, 300));
  ws.BeginPaneDrag(Left(), {100, 300});
  // Three pixels give a squared travel of 9, under 16, so the drag stays pending and nothing grabs
  // the pointer.
  Step(Hold(103, 300));
  EXPECT_FALSE(ws.Dragging());
  EXPECT_EQ(ctx.GrabID(), "");
  // Releasing before the start cancels the drag and clears its state without a drop.
  Step(Release(103, 300));
  EXPECT_TRUE(drops.empty());
  EXPECT_FALSE(ws.drag());
}

TEST_F(Drag, IntoTheRightBandOfAPane) {
  ws.Panes().Layout(area);
  ws.BeginPaneDrag(Right(), {600, 300});
  const rl::Rectangle r = Left()->Rect;
  // Ten pixels inside the left pane's right edge is inside its right band. The source's own pane
  // is skipped.
  const float x = r.x + r.width - 10;
  Step(Hold(x, 300));
  EXPECT_TRUE(ws.Dragging());
  EXPECT_EQ(ctx.GrabID(), "panedrag");
  EXPECT_EQ(ws.drag()->zone, ZoneRight);
  Step(Release(x, 300));
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].Zone, ZoneRight);
  EXPECT_EQ(drops[0].Dst, Left());
  EXPECT_EQ(drops[0].Src, Right());
  EXPECT_EQ(ctx.GrabID(), "");
  EXPECT_TRUE(ws.Apply(drops[0]));
}

TEST_F(Drag, DrawsStubsPreviewAndGhostAtTheEndOfTheFrame) {
  ws.Panes().Layout(area);
  Right()->label = "Paint";
  ws.BeginPaneDrag(Right(), {600, 300});
  const rl::Rectangle target = Left()->Rect;
  rl::ClearRecordedCalls();
  Step(Hold(target.x + target.width - 10, 300));
  std::vector<rl::Rectangle> accent;
  for (const rl::Call& c : CallsOf(rl::CallKind::Rectangle)) {
    // Only the RGB channels are compared, since faded changes the alpha of every accent colour.
    if (c.color.r == theme::Accent.r && c.color.g == theme::Accent.g && c.color.b == theme::Accent.b) {
      accent.push_back(c.rec);
    }
  }
  const auto has = [&](rl::Rectangle r) {
    for (const rl::Rectangle& a : accent)
      if (testing::SameRect(a, r)) return true;
    return false;
  };
  for (DropZone z : {ZoneLeft, ZoneTop, ZoneBottom}) EXPECT_TRUE(has(stubRect(z, target))) << z;
  EXPECT_FALSE(has(stubRect(ZoneRight, target))) << "no stub over the zone aimed at";
  bool ghost = false;
  for (const rl::Call& c : CallsOf(rl::CallKind::Text)) ghost |= c.text == "Paint";
  EXPECT_TRUE(ghost);
  // Once released, nothing is drawn any more.
  Step(Release(target.x + target.width - 10, 300));
  rl::ClearRecordedCalls();
  Step(At(10, 10));
  EXPECT_TRUE(CallsOf(rl::CallKind::Text).empty());
}

TEST_F(Drag, RightClickAndEscapeCancelOnlyOnceStarted) {
  keys::Map map = keys::NewMap(keys::Defaults("linux"));
  SetKeymap(&map);
  for (int how = 0; how < 2; ++how) {
    const auto cancel = [&](float x) {
      input::Frame f = Hold(x, 300);
      if (how == 0) {
        f.BtnPressed.Add(2);
      } else {
        f.Pressed.Add(keys::KeyEscape);
        f.Down.Add(keys::KeyEscape);
      }
      return f;
    };
    ws.Panes().Layout(area);
    ws.BeginPaneDrag(Left(), {100, 300});
    // At one pixel the drag is still pending, and cancel is only checked once it has started.
    Step(cancel(101));  // before the threshold: heard by nobody
    ASSERT_TRUE(ws.drag()) << how;
    Step(Hold(300, 300));
    ASSERT_TRUE(ws.Dragging()) << how;
    // Once started, a right click (how 0) or Escape (how 1) ends the drag, and the release that
    // follows yields no drop.
    Step(cancel(300));
    EXPECT_FALSE(ws.drag()) << how;
    Step(Release(300, 300));
    EXPECT_TRUE(drops.empty()) << how;
  }
}

TEST_F(Drag, RestingOnAChipSwitchesThenDropsAcross) {
  ws.Panes().Layout(area);
  ws.BeginPaneDrag(Left(), {100, 300});
  Step(Hold(300, 300));
  const rl::Rectangle chip = WorkspaceBarSlot(bar, 1);
  const float cx = chip.x + 5, cy = chip.y + 5;
  testing::frameDt = 0.1f;
  // The first frame on the chip only records it, with dwell 0; the next two bring dwell to 0.2.
  for (int i = 0; i < 3; ++i) Step(Hold(cx, cy));
  EXPECT_EQ(ws.ActiveIndex(), 0);  // 0.2 s so far
  EXPECT_EQ(ws.DragTab(), 1);
  Step(Hold(cx, cy));
  // The fifth frame reaches 0.4, which is at least the 0.35 threshold, so the workspace switches.
  Step(Hold(cx, cy));
  EXPECT_EQ(ws.ActiveIndex(), 1);  // 0.4 s
  // Workspace 1 holds a single pane filling the area, so (400,300) is in its centre zone and the
  // drop becomes a swap.
  Step(Hold(400, 300));
  EXPECT_EQ(ws.drag()->zone, ZoneCentre);
  Step(Release(400, 300));
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].To, 1);
  ASSERT_TRUE(ws.Apply(drops[0]));
  EXPECT_EQ(ws.Panes().Root->Kind, 1);
}

TEST_F(Drag, EndsWhenItsSourceLeaves) {
  ws.Panes().Layout(area);
  ws.BeginPaneDrag(Left(), {100, 300});
  Step(Hold(300, 300));
  ASSERT_TRUE(ws.Dragging());
  ASSERT_TRUE(ws.Switch(1));
  ASSERT_TRUE(ws.Remove(0));
  EXPECT_FALSE(ws.drag());
  // A source lifted by other means ends on the next pass.
  ws.SetActiveTree(*ws.TreeFromSpec(Split(0, 0.5f, Leaf(1), Leaf(2))));
  ws.Panes().Layout(area);
  ws.BeginPaneDrag(Left(), {100, 300});
  Step(Hold(300, 300));
  std::unique_ptr<Node> gone = ws.Panes().Lift(Left());
  // The next pass cannot resolve the lifted source, so it ends the drag and releases the grab.
  Step(Hold(310, 300));
  EXPECT_FALSE(ws.drag());
  EXPECT_EQ(ctx.GrabID(), "");
  // Another owner of the pointer ends it too.
  ws.BeginPaneDrag(ws.Panes().Root.get(), {600, 300});
  Step(Hold(300, 300));
  ASSERT_TRUE(ws.Dragging());
  Frame(Hold(310, 300), [&] {
    // With div9 holding the pointer, the drag id is not available, so the pass ends the drag and
    // leaves div9's grab in place.
    ctx.GrabMouse("div9");
    ws.PaneDragPass(ctx, area, bar);
  });
  EXPECT_FALSE(ws.drag());
  EXPECT_EQ(ctx.GrabID(), "div9");
  // A node no workspace holds starts nothing.
  ws.BeginPaneDrag(gone.get(), {0, 0});
  EXPECT_FALSE(ws.drag());
}

}  // namespace
}  // namespace ui
