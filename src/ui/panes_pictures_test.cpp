// Panes in a real window (under Xvfb with Mesa): three panes, one folded to a
// rail, laid out and drawn with their dividers and headers; the picture is
// kept as build/test-output/ui/panes.png.
#include <gtest/gtest.h>

#include <cmath>

#include "alloc_count.h"
#include "config/workspace.h"
#include "rl/core/image.h"
#include "rl/rl.h"
#include "ui/context.h"
#include "ui/header.h"
#include "ui/test_window.h"
#include "ui/tree.h"
#include "ui/workspace_bar.h"
#include "ui/workspaces.h"
#include "ui/drop.h"

namespace ui {
namespace {

// The pane kinds these trees may hold: 0 to 22, as the shell has.
constexpr int kPaneKinds = 23;

using config::Leaf;

constexpr int kW = 800, kH = 600;

class PanesPicture : public testing::WindowTest<kW, kH> {
 protected:
  void Use(const Spec& s) {
    ws.SetActiveTree(*ws.TreeFromSpec(s));
    names = ws.Names();
    leaves = ws.Panes().Leaves();
  }
  // One frame of the pane chrome as the shell draws it (layout, dividers,
  // the drag pass, each header over its body, the workspace bar), kept as a
  // picture when shot names one.
  // The toolkit's clock is the test's: 0.1 s a frame, whatever the load of
  // the machine, so a tooltip comes up within the warm-up frames.
  static inline double now = 0;
  void SetUp() override {
    WindowTest::SetUp();
    platform.GetTime = [] { return now; };
    platform.GetFrameTime = [] { return 0.1f; };
  }
  void ChromeFrame(input::Frame in, const std::string& shot = {}) {
    static const char* titles[] = {"Layers", "Canvas", "Preview"};
    in.Time = now += 0.1;
    in.Dt = 0.1f;
    rl::BeginDrawing();
    rl::ClearBackground(theme::Bg);
    ctx.BeginWith(in);
    Tree& t = ws.Panes();
    t.Layout(area);
    t.Dividers(ctx);
    ws.PaneDragPass(ctx, area, bar);
    int i = 0;
    for (Node* n : leaves) {
      const rl::Rectangle body = PaneHeader(ctx, *n, titles[i++ % 3], IconBrush, n == t.Focused).second;
      if (body.width > 0) Fill(body, theme::Panel);
    }
    WorkspaceBar(ctx, "status.ws", bar, names, ws.ActiveIndex(), ws.CanAdd(), ws.DragTab());
    ctx.End();
    if (!shot.empty()) {
      EXPECT_TRUE(rl::TakeScreenshot(testing::PictureDir() + shot));
    }
    rl::EndDrawing();
  }

  const rl::Rectangle area{0, 0, kW, kH - 30}, bar{0, kH - 30, 300, 30};
  Workspaces ws{kPaneKinds};
  std::vector<std::string> names;
  std::vector<Node*> leaves;
  Context ctx;
};

std::string Str(rl::Color c) {
  return std::to_string(c.r) + ',' + std::to_string(c.g) + ',' + std::to_string(c.b) + ',' + std::to_string(c.a);
}

TEST_F(PanesPicture, DividerGapAndFocusedAccent) {
  std::optional<Tree> t = treeFromSpec(
      config::Split(0, 0.6f, Leaf(1), config::Split(0, 0.5f, Leaf(2, 0, true), Leaf(3))), 23, nullptr);
  ASSERT_TRUE(t);
  Tree& tree = *t;
  tree.Layout({0, 0, kW, kH});
  Node* first = tree.Leaves()[0];
  Node* rail = tree.Leaves()[1];
  ASSERT_FLOAT_EQ(rail->Rect.width, theme::TitleBarH);
  const char* titles[] = {"Canvas", "Layers", "Preview"};

  Context ctx;
  rl::BeginDrawing();
  rl::ClearBackground(theme::Bg);
  ctx.BeginWith(input::Frame{});
  tree.Dividers(ctx);
  int i = 0;
  for (Node* n : tree.Leaves()) {
    auto [ev, body] = PaneHeader(ctx, *n, titles[i++], IconBrush, n == first);
    if (body.width > 0) Fill(body, theme::Panel);
  }
  ctx.End();
  rl::Image img = rl::LoadImageFromScreen();
  EXPECT_TRUE(rl::TakeScreenshot(testing::PictureDir() + "panes.png"));
  rl::EndDrawing();
  ASSERT_EQ(img.width, kW);

  // The gap between the first pane and the rest, where the layout put it.
  const float gapX = first->Rect.x + first->Rect.width;
  for (int x = int(std::ceil(gapX)); x < int(gapX + theme::DividerSize); ++x) {
    for (int y : {5, 300, 590}) {
      EXPECT_EQ(Str(rl::GetImageColor(img, x, y)), Str(theme::Divider)) << x << "," << y;
    }
  }
  // The focused header's top two rows are the accent, the third is not.
  for (int x : {0, 60, 200, int(gapX) - 1}) {
    for (int y : {0, 1}) EXPECT_EQ(Str(rl::GetImageColor(img, x, y)), Str(theme::Accent)) << x << "," << y;
  }
  EXPECT_NE(Str(rl::GetImageColor(img, 200, 2)), Str(theme::Accent));
  // The unfocused pane has none.
  EXPECT_NE(Str(rl::GetImageColor(img, int(tree.Leaves()[2]->Rect.x) + 100, 0)), Str(theme::Accent));
  rl::UnloadImage(img);
}

// A still frame of the pane chrome (dividers, the drag pass, headers, a rail
// and the workspace bar) allocates nothing once warmed up, also with the
// pointer resting on a control whose tooltip is up.
TEST_F(PanesPicture, StillChromeAllocatesNothing) {
  // A row of three (the middle one a rail) over a fourth pane: the row's
  // panes carry strip buttons.
  Use(config::Split(1, 0.5f, config::Split(0, 0.6f, Leaf(1), config::Split(0, 0.5f, Leaf(2, 0, true), Leaf(3))),
                    Leaf(4)));
  const auto frame = [&](rl::Vector2 p) {
    input::Frame in;
    in.Mouse = {p.x, p.y};
    ChromeFrame(in);
  };
  // At rest over nothing, a grip, the rail's and a header's strip buttons,
  // the rail's chip and a workspace chip.
  for (const rl::Vector2 p : {rl::Vector2{400, 200}, rl::Vector2{200, 15}, rl::Vector2{495, 15},
                              rl::Vector2{683, 15}, rl::Vector2{495, 200}, rl::Vector2{20, kH - 15}}) {
    for (int i = 0; i < 30; ++i) frame(p);
    testsupport::AllocCounter count;
    for (int i = 0; i < 10; ++i) frame(p);
    EXPECT_EQ(count.Allocations(), 0u) << p.x << "," << p.y;
    EXPECT_EQ(ctx.TipUp().empty(), p.x == 400) << "the tooltip is up over a control: " << p.x << "," << p.y;
  }
}

// A pane dragged onto the lower edge of another, with a band and the
// workspace bar, kept as panes-drag.png: after the fade the preview covers
// the lower half of the target in the accent, and the ghost chip follows the
// pointer.
TEST_F(PanesPicture, DragPreviewBandAndBar) {
  ws.Add(ws.NewTree(4));
  ws.Rename(1, "paint");
  Use(config::Split(0, 0.5f, config::Split(1, 0.5f, Leaf(1, 0, true), Leaf(2)), Leaf(3)));
  input::Frame hold;
  hold.BtnDown.Add(1);
  hold.Mouse = {100, 300};
  ChromeFrame(hold);
  Node* src = ws.Panes().Leaves()[1];
  Node* dst = ws.Panes().Leaves()[2];
  ws.BeginPaneDrag(src, {100, 300});
  hold.Mouse = {600, 540};  // the lower band of the right pane
  for (int i = 0; i < 10; ++i) ChromeFrame(hold, i == 9 ? "panes-drag.png" : "");
  ASSERT_TRUE(ws.Dragging());
  EXPECT_EQ(ws.drag()->zone, ZoneBottom);
  EXPECT_EQ(ws.drag()->target, dst->id);
}

}  // namespace
}  // namespace ui
