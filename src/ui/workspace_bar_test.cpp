#include "ui/workspace_bar.h"

#include <gtest/gtest.h>

#include "ui/test_util.h"
#include "ui/workspaces.h"

namespace ui {
namespace {

class Bar : public testing::UiTest {
 protected:
  WorkspaceBarAnswer Run(const input::Frame& in, int active = 0, bool canAdd = true, int dragTab = -1) {
    WorkspaceBarAnswer a;
    Frame(in, [&] { a = WorkspaceBar(ctx, "status.ws", bar, names, active, canAdd, dragTab); });
    return a;
  }
  rl::Vector2 Centre(int i) {
    const rl::Rectangle s = WorkspaceBarSlot(bar, i);
    return {s.x + s.width / 2, s.y + s.height / 2};
  }
  const rl::Rectangle bar{100, 700, 400, 24};
  std::vector<std::string> names{"paint", "", ""};
};

TEST_F(Bar, ClicksRightPressesAndTheAddChip) {
  const rl::Vector2 c1 = Centre(1);
  Run(Press(c1.x, c1.y));
  EXPECT_EQ(Run(Release(c1.x, c1.y)).clicked, 1);
  EXPECT_EQ(ctx.HotID(), "status.ws.ws1");

  // A right press reports the menu at the pointer and no click.
  Run(At(c1.x, c1.y));
  WorkspaceBarAnswer a = Run(Press(c1.x, c1.y, 2));
  EXPECT_EQ(a.menu, 1);
  EXPECT_EQ(a.at, c1);
  a = Run(Release(c1.x, c1.y, 2));
  EXPECT_EQ(a.clicked, -1);
  EXPECT_EQ(a.menu, -1);

  const rl::Vector2 add = Centre(3);
  Run(Press(add.x, add.y));
  EXPECT_TRUE(Run(Release(add.x, add.y)).add);
  // With no room the add chip reports nothing.
  Run(Press(add.x, add.y), 0, false);
  EXPECT_FALSE(Run(Release(add.x, add.y), 0, false).add);
  // A bar without size answers nothing and draws nothing.
  rl::ClearRecordedCalls();
  WorkspaceBarAnswer none;
  Frame(Press(c1.x, c1.y), [&] { none = WorkspaceBar(ctx, "status.ws", {0, 0, 0, 24}, names, 0, true, -1); });
  EXPECT_EQ(none.clicked, -1);
  EXPECT_TRUE(CallsOf(rl::CallKind::Text).empty());
}

TEST_F(Bar, TipsAndNumbers) {
  EXPECT_EQ(workspaceTip(0, "paint"), "paint · right-click to rename, duplicate or close");
  EXPECT_EQ(workspaceTip(2, ""), "Workspace 3 · right-click to rename, duplicate or close");
  rl::ClearRecordedCalls();
  Run(At(0, 0), 1);
  std::vector<std::string> labels;
  for (const rl::Call& c : CallsOf(rl::CallKind::Text)) labels.push_back(c.text);
  EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "3"}));
  // The active chip's number is in the primary text colour.
  EXPECT_EQ(CallsOf(rl::CallKind::Text)[1].color, theme::TextPrimary());
}

}  // namespace
}  // namespace ui
