// The openers of the command line on a headless application: the panes the
// -show flags ask for land in the workspace the run starts on, before the
// first frame, each in half of the largest pane of its moment; the
// workspaces -workspaces adds are empty, the last one showing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/kinds.h"
#include "app/test_app.h"
#include "main/flags.h"
#include "main/startup.h"

namespace startup {
namespace {

using Openers = app::WithApp;

// The pane kinds of each workspace's tree, in leaf order.
std::vector<std::vector<int>> kindsBySpace(app::App& a) {
  std::vector<std::vector<int>> out;
  for (const ui::Workspace& w : a.Spaces().All()) {
    std::vector<int> kinds;
    for (const ui::Node* n : w.Tree.Leaves()) kinds.push_back(n->Kind);
    out.push_back(std::move(kinds));
  }
  return out;
}

TEST_F(Openers, NewWorkspacesComeLastAndEmpty) {
  const std::vector<std::string_view> args{"-layout", "default", "-show-layouts", "-workspaces", "3"};
  const Parsed p = Parse(args);
  ASSERT_LT(p.status, 0) << p.err;
  ASSERT_LT(Apply(*a, p.flags).status, 0);
  a->frame();
  a->frame();
  const auto spaces = kindsBySpace(*a);
  ASSERT_EQ(spaces.size(), 3u);
  const auto has = [](const std::vector<int>& kinds, int k) {
    return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
  };
  EXPECT_TRUE(has(spaces[0], 9)) << "the Layout pane is in the first workspace";
  EXPECT_TRUE(spaces[1].empty());
  EXPECT_TRUE(spaces[2].empty());
  EXPECT_EQ(a->Spaces().ActiveIndex(), 2) << "the last one shows";
}

Stop applyArgs(app::App& a, const std::vector<std::string_view>& args) {
  const Parsed p = Parse(args);
  EXPECT_LT(p.status, 0) << p.err;
  return Apply(a, p.flags);
}

// However many panes the flags ask for, the room is shared out: on the
// canvas | 3D layout of a 1280 x 800 window, five leave every pane at least
// 120 px each way (halving one pane again and again left the last ones 9 px
// tall). They are there before the first frame is drawn.
TEST_F(Openers, ShownPanesShareTheRoomOut) {
  const std::vector<std::string_view> five{"-show-layouts", "-show-vector", "-show-bones", "-show-rig3d",
                                           "-show-anim"};
  struct Case {
    std::string_view layout;
    std::vector<std::string_view> shown;
    size_t panes;
  } cases[] = {
      {"default", {"-show-bones", "-show-rig3d"}, 4},
      {"default", five, 7},
      {"focus", five, 10},
      {"full", five, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " with " + std::to_string(c.shown.size()));
    std::vector<std::string_view> args{"-layout", c.layout};
    args.insert(args.end(), c.shown.begin(), c.shown.end());
    ASSERT_LT(applyArgs(*a, args).status, 0);
    ui::Tree& t = a->Spaces().Panes();
    const std::vector<ui::Node*> leaves = t.Leaves();
    EXPECT_EQ(leaves.size(), c.panes) << "landed before the first frame";
    t.Layout({0, 0, 1280, 770});
    for (const ui::Node* n : leaves) {
      EXPECT_GE(n->Rect.width, 120) << app::kindSlug(n->Kind);
      EXPECT_GE(n->Rect.height, 120) << app::kindSlug(n->Kind);
    }
  }
}

// A pane the flags ask for that the layout shows already is focused, and the
// status line keeps what the run opened with.
TEST_F(Openers, APaneAlreadyOpenKeepsTheOpeningLine) {
  ASSERT_LT(applyArgs(*a, {"-layout", "vask-full"}).status, 0);
  const std::string opening = a->Status();
  const size_t panes = a->Spaces().Panes().Leaves().size();
  ASSERT_LT(applyArgs(*a, {"-layout", "vask-full", "-show-vector"}).status, 0);
  EXPECT_EQ(a->Spaces().Panes().Leaves().size(), panes);
  ASSERT_NE(a->Spaces().Panes().Focused, nullptr);
  EXPECT_EQ(a->Spaces().Panes().Focused->Kind, app::kKindVector);
  EXPECT_EQ(a->Status(), opening);
}

}  // namespace
}  // namespace startup
