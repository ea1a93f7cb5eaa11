/*
 * Checks that solving inside a rl::Rectangle and reading boxes back by key agree, for a one-shot
 * solve and for a kept solver.
 */
#include "flex/ui_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(UiLayout, SolvesInARectangleAndAnswersByKey) {
  flex::Node root;
  root.Key = "root";
  root.W = flex::Grow();
  root.H = flex::Grow();
  root.Pad = flex::All(2);
  flex::Node button;
  button.Key = "ok";
  button.W = flex::Fixed(30);
  button.H = flex::Fixed(12.4f);
  root.Kids = {button};

  // The expected boxes show the placed rectangles rounded: x 10.5 becomes 11, the child's 10.5
  // plus padding 2 gives 12.5 and becomes 13, and height 12.4 becomes 12, while the layout size
  // stays 100 by 50.
  flex::Layout l = flex::Solve(root, rl::Rectangle{10.5f, 20, 100, 50});
  EXPECT_EQ(flex::Box(l, "root"), (rl::Rectangle{11, 20, 100, 50}));
  EXPECT_EQ(flex::Box(l, "ok"), (rl::Rectangle{13, 22, 30, 12}));
  EXPECT_EQ(flex::Box(l, flex::KeyId("ok")), (rl::Rectangle{13, 22, 30, 12}));
  EXPECT_EQ(flex::Box(l, "missing"), (rl::Rectangle{0, 0, 0, 0}));
  EXPECT_EQ(flex::Box(l, ""), (rl::Rectangle{}));
  EXPECT_EQ(l.Size(), (std::pair<float, float>{100, 50}));

  // A kept solver gives the same boxes.
  flex::Solver solver;
  flex::Layout kept;
  flex::Solve(solver, root, rl::Rectangle{10.5f, 20, 100, 50}, kept);
  EXPECT_EQ(flex::Box(kept, "ok"), (rl::Rectangle{13, 22, 30, 12}));
}

}  // namespace
