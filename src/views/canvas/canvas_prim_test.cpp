// The Shapes tool on the canvas: a drag is one undo step (none when nothing
// changes), a polygon holds the pointer between its corners, Escape and a
// change of kind drop the shape, and the preview shows exactly the cells the
// shape then writes.
#include <random>
#include <set>
#include <utility>

#include "views/canvas/canvas_test_util.h"

namespace views {
namespace {

using testing::CanvasTest;
using testing::kID;
using testing::kInk;

class CanvasPrim : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    d->Tool.Kind = doc::ToolKind::Shapes;
    d->Primary = kInk;
  }
  std::set<std::pair<int, int>> painted() const {
    std::set<std::pair<int, int>> out;
    const doc::Layer& l = *d->Layers[size_t(d->Active)];
    for (int y = 0; y < d->H; y++)
      for (int x = 0; x < d->W; x++)
        if (l.Pixels[size_t(x + y * d->W)].a) out.insert({x, y});
    return out;
  }
  // The cells the last frame's preview covered inside the canvas: the
  // rectangles drawn at the shape's two alphas, in cell units.
  std::set<std::pair<int, int>> previewed() const {
    std::set<std::pair<int, int>> out;
    const rl::Vector2 o = c.screenOrigin(area);
    const float z = c.zoom();
    for (const rl::Call& k : CallsOf(rl::CallKind::Rectangle)) {
      if (k.color.a != 110 && k.color.a != 220) continue;
      if (k.color.r != kInk.r || k.color.g != kInk.g || k.color.b != kInk.b) continue;
      const int x0 = int(std::lround((k.rec.x - o.x) / z)), y = int(std::lround((k.rec.y - o.y) / z));
      const int n = int(std::lround(k.rec.width / z));
      for (int x = x0; x < x0 + n; x++)
        if (x >= 0 && y >= 0 && x < d->W && y < d->H) out.insert({x, y});
    }
    return out;
  }
};

// Many pointer positions between two frames: the shape follows the last
// one, and the drag still commits once with the button let go.
TEST_F(CanvasPrim, AFrameOfManyPositionsShapesToTheLast) {
  d->Tool.Prim = doc::PrimKind::Line;
  rl::InjectMouseMove(cell(2, 2));
  rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
  polled();
  for (int i = 0; i < 50; ++i) rl::InjectMouseMove(cell(3 + i % 20, 20 - i % 7));
  rl::InjectMouseMove(cell(14, 9));
  polled();
  EXPECT_EQ(c.prim.Cursor, (doc::Point{14, 9}));
  rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
  polled();
  EXPECT_FALSE(c.prim.Active);
  EXPECT_EQ(steps(), 1);
  EXPECT_TRUE(painted().contains({14, 9}));
  EXPECT_TRUE(painted().contains({2, 2}));
}

TEST_F(CanvasPrim, ADragIsOneUndoStepAndNoneWhenNothingChanges) {
  d->Tool.Prim = doc::PrimKind::Rectangle;
  frame(PressV(cell(2, 2)));
  frame(HoldV(cell(8, 6)));
  EXPECT_TRUE(c.prim.Active);
  EXPECT_EQ(ctx.GrabID(), kID);
  frame(ReleaseV(cell(8, 6)));
  EXPECT_FALSE(c.prim.Active);
  EXPECT_EQ(steps(), 1);
  EXPECT_EQ(painted().size(), size_t(2 * 7 + 2 * 3));
  EXPECT_TRUE(ctx.GrabID().empty());
  // The same rectangle again changes no cell: no further step.
  frame(PressV(cell(2, 2)));
  frame(HoldV(cell(8, 6)));
  frame(ReleaseV(cell(8, 6)));
  EXPECT_EQ(steps(), 1);
}

TEST_F(CanvasPrim, APolygonHoldsThePointerUntilItIsClosed) {
  d->Tool.Prim = doc::PrimKind::Polygon;
  d->Tool.PrimFill = doc::PrimFill::Filled;
  double now = 100;
  for (auto [x, y] : {std::pair{2, 2}, {12, 2}, {12, 12}}) {
    rl::SetClock(now += 1);  // slower than a double click
    frame(PressV(cell(x, y)));
    frame(ReleaseV(cell(x, y)));
    frame(AtV(cell(x, y)));
    EXPECT_TRUE(c.prim.Active);
    EXPECT_EQ(ctx.GrabID(), kID);
  }
  EXPECT_EQ(steps(), 0);
  rl::SetClock(now += 1);
  frame(PressV(cell(3, 1)));  // within 2 of the first corner
  EXPECT_FALSE(c.prim.Active);
  EXPECT_EQ(steps(), 1);
  EXPECT_TRUE(painted().count({11, 3}));
  EXPECT_TRUE(ctx.GrabID().empty());
  // A quick second press on the last corner finishes the polygon open.
  d->Tool.PrimFill = doc::PrimFill::Outline;
  for (auto [x, y] : {std::pair{20, 20}, {28, 20}, {28, 28}}) {
    rl::SetClock(now += 1);
    frame(PressV(cell(x, y)));
    frame(ReleaseV(cell(x, y)));
  }
  rl::SetClock(now += 0.1);
  frame(PressV(cell(28, 28)));
  EXPECT_FALSE(c.prim.Active);
  EXPECT_EQ(steps(), 2);
  EXPECT_FALSE(painted().count({24, 24})) << "open: no edge back to the first corner";
}

TEST_F(CanvasPrim, EscapeAndAKindChangeDropTheShape) {
  d->Tool.Prim = doc::PrimKind::Polygon;
  d->Select(doc::Rect::Of(0, 0, 4, 4));
  frame(PressV(cell(2, 2)));
  frame(ReleaseV(cell(2, 2)));
  input::Frame esc = AtV(cell(5, 5));
  esc.Pressed.Add(keys::KeyEscape);
  esc.Down.Add(keys::KeyEscape);
  frame(esc);
  EXPECT_FALSE(c.prim.Active);
  EXPECT_TRUE(ctx.GrabID().empty());
  // The key is read, not taken: the selection's own handler still sees it.
  EXPECT_TRUE(ui::actionPressed(keys::CtxGlobal, "select.clear"));
  frame(PressV(cell(2, 2)));
  frame(ReleaseV(cell(2, 2)));
  d->Tool.Prim = doc::PrimKind::Line;
  frame(AtV(cell(6, 6)));
  EXPECT_FALSE(c.prim.Active);
  EXPECT_EQ(steps(), 0);
}

// Random shapes of every kind and fill, regular or not, ending anywhere
// (also off the canvas): the preview's cells inside the canvas are the
// cells the committed shape writes on an empty layer at brush size 1.
TEST_F(CanvasPrim, ThePreviewIsWhereTheShapeLands) {
  std::mt19937 rng(7);
  auto at = [&] { return int(rng() % 44) - 6; };
  for (int round = 0; round < 60; round++) {
    use(doc::New(32, 32));
    d->Tool.Kind = doc::ToolKind::Shapes;
    d->Primary = kInk;
    d->Tool.Prim = doc::PrimKind(rng() % 3);  // the drag kinds
    d->Tool.PrimFill = doc::PrimFill(rng() % 3);
    d->Tool.PrimRegular = rng() % 2;
    const int x0 = int(rng() % 32), y0 = int(rng() % 32), x1 = at(), y1 = at();
    frame(PressV(cell(x0, y0)));
    rl::ClearRecordedCalls();
    frame(HoldV(cell(x1, y1)));
    const auto shown = previewed();
    frame(ReleaseV(cell(x1, y1)));
    ASSERT_EQ(shown, painted()) << "round " << round << " kind " << int(d->Tool.Prim) << " fill "
                                << int(d->Tool.PrimFill) << " regular " << d->Tool.PrimRegular;
  }
}

}  // namespace
}  // namespace views
