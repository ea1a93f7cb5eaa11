// The Shapes gesture: regular ends, the drag and polygon rules, and the
// preview's cells against what the document draws.
#include "views/common/tools_gesture.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

#include "doc/document.h"

namespace views {
namespace {

using P = doc::Point;
using PK = doc::PrimKind;

// Compares coordinates only.
bool Same(P a, P b) { return a.X == b.X && a.Y == b.Y; }

TEST(PrimGesture, RegularEnds) {
  struct Case {
    PK kind;
    P a, b, want;
  };
  // Derivations: (0,0)→(3,−7) has m = 7, giving (7,−7). (10,5): neither 50 > 60 nor 25 > 120, so
  // diagonal (10,10). (2,−9): 45 > 24, so vertical. In the last case m is about 4.29e9, X lands on
  // 2147483000 and Y clamps to INT32_MAX.
  const Case cases[] = {
      {PK::Rectangle, {5, 5}, {0, 5}, {0, 10}},   // straight left: left and down
      {PK::Ellipse, {0, 0}, {3, -7}, {7, -7}},
      {PK::Line, {0, 0}, {10, 4}, {10, 0}},       // 5·10 > 12·4: horizontal
      {PK::Line, {0, 0}, {10, 5}, {10, 10}},      // the diagonal
      {PK::Polygon, {0, 0}, {2, -9}, {0, -9}},    // vertical
      {PK::Line, {0, 0}, {0, 0}, {0, 0}},
      {PK::Line, {-2147483000, 0}, {2147483000, 2147483000}, {2147483000, 2147483647}},  // no wrap
  };
  for (const Case& c : cases) {
    const P got = regularEnd(c.kind, c.a, c.b, true);
    EXPECT_TRUE(Same(got, c.want)) << int(c.kind) << ": " << got.X << "," << got.Y;
    // Without regular, every case returns b unchanged.
    EXPECT_TRUE(Same(regularEnd(c.kind, c.a, c.b, false), c.b));
  }
}

// A frame with no button state: the pointer over cell, the tool on kind k.
PrimInput In(PK k, P cell) {
  PrimInput in;
  in.Kind = k;
  in.Cell = cell;
  return in;
}
// A press also counts as held, as a real press frame would.
PrimInput Press(PK k, P cell) {
  PrimInput in = In(k, cell);
  in.Pressed = in.Held = true;
  return in;
}

TEST(PrimGesture, DragsCommitOnReleaseAndDropWhenTheButtonIsLost) {
  PrimGesture g;
  g = primInput(std::move(g), Press(PK::Rectangle, {1, 1}));
  PrimInput hold = In(PK::Rectangle, {4, 3});
  hold.Held = true;
  g = primInput(std::move(g), hold);
  EXPECT_TRUE(g.Active && !g.Commit && Same(g.Cursor, {4, 3}));
  PrimInput up = In(PK::Rectangle, {5, 6});
  up.Released = true;
  g = primInput(std::move(g), up);
  EXPECT_TRUE(!g.Active && g.Commit);
  const doc::Prim shape = g.Shape(false);
  ASSERT_EQ(shape.Pts.size(), 2u);
  EXPECT_TRUE(Same(shape.Pts[1], {5, 6}));
  // The frame after the release clears Commit.
  g = primInput(std::move(g), In(PK::Rectangle, {5, 6}));
  EXPECT_FALSE(g.Commit);
  // Neither held nor released: dropped without drawing.
  g = primInput(std::move(g), Press(PK::Line, {1, 1}));
  // Neither held nor released drops the gesture without a commit.
  g = primInput(std::move(g), In(PK::Line, {2, 2}));
  EXPECT_TRUE(!g.Active && !g.Commit && g.Pts.empty());
  // A kind change and the cancel key drop it too.
  g = primInput(std::move(g), Press(PK::Line, {1, 1}));
  hold.Kind = PK::Ellipse;
  // hold still has cell (4,3) but now the kind Ellipse, so the active Line gesture is dropped.
  g = primInput(std::move(g), hold);
  EXPECT_TRUE(!g.Active && !g.Commit && g.Pts.empty());
  g = primInput(std::move(g), Press(PK::Line, {1, 1}));
  PrimInput esc = In(PK::Line, {1, 1});
  esc.Held = true;
  esc.Cancel = true;
  g = primInput(std::move(g), esc);
  EXPECT_TRUE(!g.Active && !g.Commit);
}

TEST(PrimGesture, PolygonRules) {
  struct Step {
    P cell;
    bool press, dbl, finish, back;
  };
  auto at = [](P c) { return Step{c, true, false, false, false}; };
  auto dbl = [](P c) { return Step{c, true, true, false, false}; };
  auto fin = [](P c) { return Step{c, false, false, true, false}; };
  auto back = [](P c) { return Step{c, false, false, false, true}; };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool commit, closed;
    size_t corners;  // after the last step
    bool active;
  };
  // In the first case, (2,−2) is within 2 of (0,0) on both axes with three corners, so it closes.
  // In the second, (3,0) is 3 away and becomes a fourth corner. Backing off the only corner
  // empties the gesture and drops it.
  const Case cases[] = {
      {"near the first closes", {at({0, 0}), at({10, 0}), at({10, 10}), at({2, -2})}, true, true, 3, false},
      {"three away adds", {at({0, 0}), at({10, 0}), at({10, 10}), at({3, 0})}, false, false, 4, true},
      {"enter with two is open", {at({0, 0}), at({10, 0}), fin({5, 5})}, true, false, 2, false},
      {"enter with three closes", {at({0, 0}), at({10, 0}), at({5, 5}), fin({5, 9})}, true, true, 3, false},
      {"back on one drops", {at({0, 0}), back({4, 4})}, false, false, 0, false},
      {"back removes a corner", {at({0, 0}), at({4, 4}), back({4, 4})}, false, false, 1, true},
      {"a double press is open", {at({0, 0}), at({10, 0}), at({10, 10}), dbl({10, 10})}, true, false, 3, false},
  };
  for (const Case& c : cases) {
    PrimGesture g;
    for (const Step& s : c.steps) {
      PrimInput in = In(PK::Polygon, s.cell);
      in.Pressed = in.Held = s.press;
      in.Double = s.dbl;
      in.Finish = s.finish;
      in.Back = s.back;
      g = primInput(std::move(g), in);
    }
    EXPECT_EQ(g.Commit, c.commit) << c.what;
    EXPECT_EQ(g.Closed, c.closed) << c.what;
    EXPECT_EQ(g.Pts.size(), c.corners) << c.what;
    EXPECT_EQ(g.Active, c.active) << c.what;
  }
  // While active the shape carries the rubber band to the pointer, snapped.
  PrimGesture g;
  g = primInput(std::move(g), Press(PK::Polygon, {0, 0}));
  // A frame without a press only moves the cursor to (10,4). Shape(true) appends its snapped end,
  // (10,0).
  g = primInput(std::move(g), In(PK::Polygon, {10, 4}));
  const doc::Prim p = g.Shape(true);
  ASSERT_EQ(p.Pts.size(), 2u);
  EXPECT_TRUE(Same(p.Pts[1], {10, 0}));
}

// The preview shows exactly the cells a stroke of brush size 1 changes on an
// empty layer, inside the canvas.
TEST(PrimGesture, PreviewEqualsWhatTheStrokeDraws) {
  // A fixed seed makes the rounds repeat on every run.
  std::mt19937 rng(20261212);
  // Coordinates run from −14 to 45, so shapes often stick out of the 32 × 32 canvas and test the
  // clip.
  auto coord = [&] { return int(rng() % 60) - 14; };
  const doc::Color first{200, 40, 40, 255}, second{20, 20, 220, 255};
  for (int round = 0; round < 300; round++) {
    auto d = doc::New(32, 32);
    d->Tool.Size = 1;
    const PK kind = PK(rng() % 4);
    const auto fill = doc::PrimFill(rng() % 3);
    const bool regular = rng() % 2;
    PrimGesture g;
    g = primInput(std::move(g), Press(kind, {coord(), coord()}));
    // Polygons get up to four more presses at random cells; a press near the first corner may
    // close one early.
    const int extra = kind == PK::Polygon ? int(rng() % 5) : 0;
    for (int i = 0; i < extra; i++) {
      g = primInput(std::move(g), Press(kind, {coord(), coord()}));
    }
    PrimInput last = In(kind, {coord(), coord()});
    last.Held = true;
    g = primInput(std::move(g), last);
    // Half the polygons are finished with Finish; the rest stay active, with the rubber band to
    // the last cell.
    if (kind == PK::Polygon && rng() % 2) {
      PrimInput fin = In(kind, last.Cell);
      fin.Finish = true;
      g = primInput(std::move(g), fin);
    }
    const doc::Prim shape = g.Shape(regular);
    std::set<std::pair<int, int>> shown;
    // The clip is the whole canvas, so the preview, like the stroke, leaves out cells outside it.
    primPreview(shape, fill, first, second, {255, 255, 255, 255}, doc::Rect::Of(0, 0, 32, 32),
                [&](int x0, int x1, int y, rl::Color) {
                  for (int x = x0; x <= x1; x++) shown.insert({x, y});
                });
    d->BeginStroke();
    d->StrokePrim(shape, fill, first, second);
    d->Commit();
    std::set<std::pair<int, int>> drawn;
    for (int y = 0; y < 32; y++)
      for (int x = 0; x < 32; x++)
        if (d->Layers[size_t(d->Active)]->Pixels[size_t(x + y * 32)].a != 0) drawn.insert({x, y});
    ASSERT_EQ(shown, drawn) << "round " << round << " kind " << int(kind) << " fill " << int(fill) << " regular "
                            << regular << " points " << shape.Pts.size() << " closed " << shape.Closed;
  }
}

}  // namespace
}  // namespace views
