#include "ui/header.h"

#include <gtest/gtest.h>

#include "config/workspace.h"
#include "i18n/i18n.h"
#include "ui/select.h"
#include "ui/test_util.h"

namespace ui {
namespace {

using config::Leaf;
using config::Split;
using testing::SameRect;

bool Any(const PaneEvents& e) {
  return e.SplitH || e.SplitV || e.Close || e.KindMenu || e.Fold || e.FoldStrip || e.Drag || e.Help;
}

class Header : public testing::UiTest {
 protected:
  void Use(const Spec& s, rl::Rectangle area) {
    tree = std::move(*treeFromSpec(s, 23, nullptr));
    tree.Layout(area);
  }
  // One frame drawing every leaf's header; the events by leaf order.
  std::vector<PaneEvents> Draw(const input::Frame& in, Node* focused = nullptr) {
    std::vector<PaneEvents> out;
    Frame(in, [&] {
      for (Node* n : tree.Leaves()) out.push_back(PaneHeader(ctx, *n, "Canvas", 0, n == focused).first);
    });
    return out;
  }
  Node* Pane(size_t i) { return tree.Leaves()[i]; }
  bool Filled(rl::Rectangle r, rl::Color c) {
    for (const rl::Call& call : CallsOf(rl::CallKind::Rectangle)) {
      if (SameRect(call.rec, r) && call.color == c) return true;
    }
    return false;
  }
  Tree tree;
};

TEST_F(Header, SlotsWithAndWithoutAStrip) {
  // Two panes side by side over a third: the top two sit in a strip.
  Use(Split(1, 0.5f, Split(0, 0.5f, Leaf(1), Leaf(2)), Leaf(3)), {0, 0, 804, 604});
  std::vector<PaneEvents> ev = Draw(At(-10, -10));
  const rl::Rectangle r0 = Pane(0)->Rect;
  EXPECT_FLOAT_EQ(ev[0].HelpRect.x, r0.x + r0.width - 156);
  EXPECT_FLOAT_EQ(ev[2].HelpRect.x, 804 - 130);  // the bottom pane: no strip
  // The strip button sits at -130 and folds the strip.
  const float sx = r0.x + r0.width - 130 + 13;
  Draw(Press(sx, 15));
  ev = Draw(Release(sx, 15));
  EXPECT_TRUE(ev[0].FoldStrip);
  EXPECT_FALSE(ev[0].Help);
  // On the bottom pane that slot is help.
  const float hx = 804 - 130 + 13, hy = Pane(2)->Rect.y + 15;
  Draw(Press(hx, hy));
  ev = Draw(Release(hx, hy));
  EXPECT_TRUE(ev[2].Help);
  EXPECT_TRUE(SameRect(ev[2].HelpRect, {804 - 130, Pane(2)->Rect.y, 26, 30}));

  // The title area is 26 px wider without the strip.
  const auto slots = paneControlSlots({0, 0, 400, 30});
  EXPECT_FLOAT_EQ(slots[0].x, 244);
  EXPECT_FLOAT_EQ(slots[5].x, 374);
  EXPECT_FLOAT_EQ(slots[6].width, 244);
  EXPECT_FLOAT_EQ(paneControlSlots({0, 0, 100, 30})[6].width, 0);
}

TEST_F(Header, EachButtonReportsItsRequest) {
  Use(Split(0, 0.5f, Leaf(1), Leaf(2)), {0, 0, 804, 600});
  const rl::Rectangle r = Pane(1)->Rect;
  struct Case {
    float fromRight;
    bool PaneEvents::*flag;
  } cases[] = {{130, &PaneEvents::Help},   {104, &PaneEvents::SplitH}, {78, &PaneEvents::SplitV},
               {52, &PaneEvents::Fold},    {26, &PaneEvents::Close}};
  for (const Case& c : cases) {
    const float x = r.x + r.width - c.fromRight + 13;
    Draw(Press(x, 15));
    std::vector<PaneEvents> ev = Draw(Release(x, 15));
    EXPECT_TRUE(ev[1].*c.flag) << c.fromRight;
    ev[1].*c.flag = false;
    EXPECT_FALSE(Any(ev[1])) << "one request only: " << c.fromRight;
    EXPECT_FALSE(Any(ev[0])) << c.fromRight;
  }
  // The chip opens the kind menu; the body lies below the header.
  Draw(Press(r.x + 10, 15));
  std::vector<PaneEvents> ev = Draw(Release(r.x + 10, 15));
  EXPECT_TRUE(ev[1].KindMenu);
  rl::Rectangle body;
  Frame(At(-1, -1), [&] { body = PaneHeader(ctx, *Pane(1), "Canvas", 0, false).second; });
  EXPECT_TRUE(SameRect(body, {r.x, 30, r.width, 570}));
  EXPECT_EQ(Pane(1)->label, "Canvas");
}

TEST_F(Header, FoldIsRefusedWithItsReason) {
  Use(Leaf(1), {0, 0, 400, 300});
  EXPECT_EQ(whyNoFold(Pane(0)->PlanFold()), "the only pane has nowhere to fold to");
  Use(Split(1, 0.5f, Leaf(1, 0, true), Leaf(2)), {0, 0, 400, 300});
  EXPECT_EQ(whyNoFold(Pane(1)->PlanFold()), "the last open pane has to stay open");
  EXPECT_EQ(whyNoFold(Pane(0)->PlanFold()), "");
  const rl::Rectangle r = Pane(1)->Rect;
  const float x = r.x + r.width - 52 + 13, y = r.y + 15;
  Draw(Press(x, y));
  EXPECT_FALSE(Draw(Release(x, y))[1].Fold);
}

TEST_F(Header, AChipWiderThanTheTitleAreaLeavesNoGrip) {
  const std::string title = "A title far too long for the little room this pane has";
  Use(Split(0, 0.5f, Leaf(1), Leaf(2)), {0, 0, 404, 300});  // 200 wide: 70 px of title area
  const rl::Rectangle r = Pane(0)->Rect;
  EXPECT_FLOAT_EQ(paneChipW(title, 0, r.width - 130), r.width - 130);
  EXPECT_FLOAT_EQ(paneChipW("x", 0, 500), SelectW("x", 0) + 6);
  EXPECT_FLOAT_EQ(paneChipW("x", 12, 500), SelectW("x", 20) + 6);
  const float x = r.x + r.width - 131;  // the last pixel of the title area
  PaneEvents ev;
  Frame(Press(x, 15), [&] { ev = PaneHeader(ctx, *Pane(0), title, 0, false).first; });
  EXPECT_FALSE(ev.Drag);
  EXPECT_NE(ctx.ActiveID(), PaneID("grip", Pane(0)->id));
  EXPECT_EQ(ctx.ActiveID(), PaneID("kind", Pane(0)->id));
}

// The kind chip keeps the start of a name it has to shorten ("Pal...",
// never "...e").
TEST_F(Header, AShortenedKindNameKeepsItsBeginning) {
  struct Case {
    float paneW;
    const char* want;
  } cases[] = {{400, "Palette"}, {235, "Pal..."}, {225, "Pa..."}, {220, "P..."}, {210, "..."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paneW);
    Use(Leaf(4), {0, 0, c.paneW, 300});
    rl::ClearRecordedCalls();
    Frame({}, [&] { PaneHeader(ctx, *Pane(0), "Palette", IconCanvas, false); });
    std::vector<std::string> texts;
    for (const rl::Call& call : CallsOf(rl::CallKind::Text)) texts.push_back(call.text);
    EXPECT_EQ(texts, std::vector<std::string>{c.want});
  }
}

TEST_F(Header, GripDragsOnPressAndFoldsOnADoubleClick) {
  Use(Split(0, 0.5f, Leaf(1), Leaf(2)), {0, 0, 804, 600});
  const float x = 200, y = 15;  // right of the chip, left of the buttons
  std::vector<PaneEvents> ev = Draw(Press(x, y));
  EXPECT_TRUE(ev[0].Drag);
  EXPECT_FALSE(ev[0].Fold);
  ev = Draw(Release(x, y));
  EXPECT_FALSE(ev[0].Fold);
  ev = Draw(Press(x, y));
  EXPECT_TRUE(ev[0].Drag);
  ev = Draw(Release(x, y));
  EXPECT_TRUE(ev[0].Fold);
  EXPECT_EQ(gripTip(true, false), "Drag to move this pane · double click to fold it");
  EXPECT_EQ(gripTip(true, true), "Drag to move this pane · double click to open it");
  EXPECT_EQ(gripTip(false, false), "Drag to move this pane");

  // A lone pane that may not move reports nothing.
  Use(Leaf(1), {0, 0, 804, 600});
  ctx.SetLonePaneMovable(false);
  EXPECT_FALSE(Draw(Press(x, y))[0].Drag);
  ctx.SetLonePaneMovable(true);
  Draw(Release(x, y));
  EXPECT_TRUE(Draw(Press(x, y))[0].Drag);
}

TEST_F(Header, RailOfThirtyByOneFiftyWithAStrip) {
  // A folded pane at the left of a row that sits over another pane.
  Use(Split(1, 0.5f, Split(0, 0.5f, Leaf(1, 0, true), Split(0, 0.5f, Leaf(2), Leaf(3))), Leaf(4)), {0, 0, 804, 304});
  Node* rail = Pane(0);
  ASSERT_TRUE(SameRect(rail->Rect, {0, 0, 30, 150}));
  struct Case {
    float y;
    bool PaneEvents::*flag;
  } cases[] = {{15, &PaneEvents::FoldStrip}, {45, &PaneEvents::Fold}, {75, &PaneEvents::Close}};
  for (const Case& c : cases) {
    Draw(Press(15, c.y), rail);
    std::vector<PaneEvents> ev = Draw(Release(15, c.y), rail);
    EXPECT_TRUE(ev[0].*c.flag) << c.y;
    EXPECT_FALSE(ev[0].SplitH || ev[0].SplitV || ev[0].Drag) << c.y;
    EXPECT_TRUE(SameRect(ev[0].HelpRect, {})) << "a rail has no help button";
  }
  // The 60 px left below hold the vertical chip (hover only), no grip.
  std::vector<PaneEvents> ev = Draw(Press(15, 120), rail);
  EXPECT_FALSE(Any(ev[0]));
  EXPECT_EQ(ctx.HotID(), PaneID("kind", rail->id));
  // The focused rail's accent runs down its left edge.
  EXPECT_TRUE(Filled({0, 0, 2, 150}, theme::Accent));
  // Taller, it also gets the two split buttons and a grip.
  PaneEvents tall;
  rail->Rect = {0, 0, 30, 400};
  Frame(Press(15, 75), [&] { tall = PaneHeader(ctx, *rail, "Canvas", 0, false).first; });
  Frame(Release(15, 75), [&] { tall = PaneHeader(ctx, *rail, "Canvas", 0, false).first; });
  EXPECT_TRUE(tall.SplitV);
  Frame(Press(15, 160), [&] { tall = PaneHeader(ctx, *rail, "Canvas", 0, false).first; });
  EXPECT_TRUE(tall.Drag);
}

TEST_F(Header, FocusedBandAndHeaderAccents) {
  Use(Split(1, 0.5f, Leaf(1, 0, true), Leaf(2)), {0, 0, 400, 300});
  rl::Rectangle body{1, 1, 1, 1};
  Frame(At(-1, -1), [&] { body = PaneHeader(ctx, *Pane(0), "Band", 0, true).second; });
  EXPECT_TRUE(SameRect(Pane(0)->Rect, {0, 0, 400, 30}));
  EXPECT_TRUE(Filled({0, 0, 400, 2}, theme::Accent));
  EXPECT_TRUE(SameRect(body, {}));
  rl::ClearRecordedCalls();
  Frame(At(-1, -1), [&] { PaneHeader(ctx, *Pane(1), "Open", 0, true); });
  const rl::Rectangle r = Pane(1)->Rect;
  EXPECT_TRUE(Filled({r.x, r.y, r.width, 2}, theme::Accent));
  EXPECT_TRUE(Filled({r.x, r.y + 29, r.width, 1}, theme::Divider));
}

TEST_F(Header, ANarrowPanesButtonsNeverReachItsNeighbour) {
  // The right pane is 90 wide: its six slots would start 66 px inside the
  // left pane.
  Use(Split(0, 0.9f, Leaf(1), Leaf(2)), {0, 0, 404, 300});
  const rl::Rectangle left = Pane(0)->Rect, right = Pane(1)->Rect;
  ASSERT_FLOAT_EQ(right.width, 90);
  const float x = left.x + left.width - 5;  // just left of the narrow pane: the left pane's close
  Draw(Press(x, 15));
  std::vector<PaneEvents> ev = Draw(Release(x, 15));
  EXPECT_TRUE(ev[0].Close);
  EXPECT_FALSE(Any(ev[1]));
}

}  // namespace
}  // namespace ui

