// The openers of the command line on a headless application: the panes the
// -show flags ask for land in the workspace the run starts on, and the
// workspaces -workspaces adds are empty, the last one showing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace startup
