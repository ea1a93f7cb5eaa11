// The canvas pointer, headless, with the default key map: strokes and their
// undo steps, gestures cut short, the pan, the colour roles, the eyedropper,
// the quick panel, the selections, what makes no undo step, growth during a
// stroke, and the wheel.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "doc/test_util.h"
#include "views/canvas_test_util.h"

namespace views {
namespace {

using testing::CanvasTest;
using testing::kID;
using testing::kInk;

constexpr doc::Color kSecond{10, 200, 30, 255};

// The stroke's segment rule, written here on its own: Bresenham from the
// first cell to the second, both included, with err = dx - dy and a step
// along x when 2·err > -dy, then along y when 2·err < dx (the second test
// sees err as the first left it).
std::set<std::pair<int, int>> bresenham(int x0, int y0, int x1, int y1) {
  std::set<std::pair<int, int>> out;
  const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int sx = (x1 > x0) - (x1 < x0), sy = (y1 > y0) - (y1 < y0);
  int err = dx - dy;
  for (;;) {
    out.insert({x0, y0});
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x0 += sx;
    }
    if (e2 < dx) {
      err += dx;
      y0 += sy;
    }
  }
  return out;
}

std::set<std::pair<int, int>> inked(const doc::Document& d, doc::Color c) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < d.H; y++)
    for (int x = 0; x < d.W; x++)
      if (doc::at(d, x, y) == c) out.insert({x, y});
  return out;
}

TEST_F(CanvasTest, AStrokeIsOneUndoStepAlongItsLines) {
  d->Primary = kInk;
  frame(PressV(cell(2, 2)));
  frame(HoldV(cell(10, 2)));
  frame(HoldV(cell(14, 6)));
  EXPECT_TRUE(ctx.Grabbed(kID));
  // Released far outside the pane: the grab kept the pane available, and
  // the stroke runs on to the release (the canvas clips it).
  const rl::Vector2 away{pane.x + pane.width + 80, 5};
  frame(Release(away.x, away.y));
  EXPECT_FALSE(c.drawing);
  EXPECT_FALSE(ctx.Grabbed(kID));
  EXPECT_EQ(steps(), 1);
  auto want = bresenham(2, 2, 10, 2);
  want.merge(bresenham(10, 2, 14, 6));
  const doc::Point end = c.pixelAt(area, away);
  for (auto [x, y] : bresenham(14, 6, end.X, end.Y))
    if (x >= 0 && y >= 0 && x < 32 && y < 32) want.insert({x, y});
  EXPECT_GT(want.size(), bresenham(2, 2, 10, 2).size() + bresenham(10, 2, 14, 6).size());
  EXPECT_EQ(inked(*d, kInk), want);
  // The texture shows the stroke in the frame that made it.
  rl::Image img = rl::LoadImageFromTexture(s.Texture());
  EXPECT_EQ(img.data[(size_t(6) * 32 + 14) * 4], kInk.r);
}

// The window system reports many positions between two frames; a stroke
// joins them all. A zig-zag of 200 positions inside one frame, and a flood
// of 6000, paint the cells of a segment painter run over every consecutive
// pair, cells worked out here from the screen points: no position is lost.
TEST_F(CanvasTest, AStrokeJoinsEveryPositionOfAFrame) {
  for (int n : {200, 6000}) {
    SCOPED_TRACE(n);
    use(doc::New(32, 32));
    d->Primary = kInk;
    const rl::Vector2 o = c.screenOrigin(area);
    const float z = c.zoom();
    std::vector<rl::Vector2> pts;
    for (int i = 0; i <= n; ++i) {
      const int k = i % 40;
      const float tri = float(k < 20 ? k : 40 - k);  // 0 … 20 … 0
      pts.push_back({o.x + (1.5f + tri * 1.4f) * z + float(i % 3), o.y + (1.2f + float(i) * 28.0f / float(n)) * z});
    }
    rl::InjectMouseMove(pts[0]);
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
    polled();
    for (size_t i = 1; i < pts.size(); ++i) rl::InjectMouseMove(pts[i]);
    polled();
    EXPECT_TRUE(c.drawing);
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
    polled();
    EXPECT_FALSE(c.drawing);
    EXPECT_EQ(steps(), 1);

    auto cellOf = [&](rl::Vector2 p) {
      return std::pair{int(std::floor((p.x - o.x) / z)), int(std::floor((p.y - o.y) / z))};
    };
    std::set<std::pair<int, int>> want;
    for (size_t i = 1; i < pts.size(); ++i) {
      const auto [x0, y0] = cellOf(pts[i - 1]);
      const auto [x1, y1] = cellOf(pts[i]);
      want.merge(bresenham(x0, y0, x1, y1));
    }
    ASSERT_GT(want.size(), 150u);
    EXPECT_EQ(inked(*d, kInk), want);
  }
}

// Where the button goes down and up among the positions of a frame decides
// what is painted: the release's own position is, what follows the release
// is not, and a press after a release starts the next stroke.
TEST_F(CanvasTest, TheReleasePositionIsPaintedAndNothingAfterIt) {
  // One frame's events: 'm' moves to a cell, 'p' presses, 'r' releases.
  struct Ev {
    char kind;
    int x = 0, y = 0;
  };
  struct Case {
    const char* name;
    std::vector<std::vector<Ev>> frames;
    std::vector<std::vector<std::pair<int, int>>> strokes;  // polylines of cells
  };
  const Case cases[] = {
      {"released while moving",
       {{{'m', 2, 2}, {'p'}}, {{'m', 6, 2}, {'m', 10, 2}}, {{'m', 14, 5}, {'m', 20, 9}, {'r'}}},
       {{{2, 2}, {6, 2}, {10, 2}, {14, 5}, {20, 9}}}},
      {"moves after the release are not painted",
       {{{'m', 2, 2}, {'p'}}, {{'m', 8, 2}, {'r'}, {'m', 8, 12}, {'m', 20, 12}}},
       {{{2, 2}, {8, 2}}}},
      {"pressed, moved and released within one frame",
       {{{'m', 3, 3}, {'p'}, {'m', 9, 3}, {'m', 9, 9}, {'r'}, {'m', 20, 20}}},
       {{{3, 3}, {9, 3}, {9, 9}}}},
      {"pressed before moving: the stroke starts where the pointer was",
       {{{'m', 2, 2}}, {{'p'}, {'m', 5, 2}, {'m', 5, 5}}, {{'r'}}},
       {{{2, 2}, {5, 2}, {5, 5}}}},
      {"let go and pressed again within one frame",
       {{{'m', 2, 2}, {'p'}}, {{'m', 8, 2}, {'r'}, {'m', 2, 6}, {'p'}, {'m', 8, 6}}, {{'r'}}},
       {{{2, 2}, {8, 2}}, {{2, 6}, {8, 6}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    use(doc::New(32, 32));
    d->Primary = kInk;
    for (const auto& events : k.frames) {
      for (const Ev& e : events) {
        if (e.kind == 'm') rl::InjectMouseMove(cell(e.x, e.y));
        if (e.kind == 'p') rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
        if (e.kind == 'r') rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
      }
      polled();
    }
    EXPECT_FALSE(c.drawing);
    EXPECT_FALSE(d->EditOpen());
    EXPECT_EQ(steps(), int(k.strokes.size()));
    std::set<std::pair<int, int>> want;
    for (const auto& line : k.strokes) {
      want.insert(line.front());
      for (size_t i = 1; i < line.size(); ++i)
        want.merge(bresenham(line[i - 1].first, line[i - 1].second, line[i].first, line[i].second));
    }
    EXPECT_EQ(inked(*d, kInk), want);
  }
}

// Flextrude marks and the lasso follow the whole path of a frame too.
TEST_F(CanvasTest, MarksAndTheLassoFollowEveryPositionOfAFrame) {
  const std::pair<int, int> corners[] = {{4, 4}, {20, 4}, {20, 20}, {4, 20}, {4, 6}};
  auto drag = [&] {
    rl::InjectMouseMove(cell(corners[0].first, corners[0].second));
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
    polled();
    for (size_t i = 1; i < std::size(corners); ++i) rl::InjectMouseMove(cell(corners[i].first, corners[i].second));
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
    polled();
  };
  std::set<std::pair<int, int>> ring;
  for (size_t i = 1; i < std::size(corners); ++i)
    ring.merge(bresenham(corners[i - 1].first, corners[i - 1].second, corners[i].first, corners[i].second));

  // Marks go on painted cells: the whole canvas is painted first.
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) doc::put(*d, x, y, kInk);
  d->Tool.Kind = doc::ToolKind::Flextrude;
  drag();
  std::set<std::pair<int, int>> marked;
  ASSERT_TRUE(d->FlexCells);
  d->FlexCells->Each([&](int x, int y, int) { marked.insert({x, y}); });
  EXPECT_EQ(marked, ring);

  use(doc::New(32, 32));
  d->Tool.Lasso = true;
  drag();
  EXPECT_TRUE(d->Freehand());
  EXPECT_TRUE(d->Selected(12, 12)) << "the loop's inside";
  EXPECT_FALSE(d->Selected(25, 12));
}

// Growing the canvas leftward in the middle of a frame's path moves the
// cells under the rest of it; the stroke stays whole and in place.
TEST_F(CanvasTest, AStrokeCrossingTheGrowingEdgeInOneFrameHasNoGap) {
  d->AutoGrow = true;
  d->Primary = kInk;
  c.Pan = {160, 40};
  frame(AtV(cell(0, 0)));
  const rl::Vector2 o = c.screenOrigin(area);
  const float z = c.zoom();
  // Screen points: in, out past the left edge, and back in further down.
  const std::pair<int, int> cells[] = {{3, 8}, {-4, 8}, {-4, 14}, {2, 20}, {9, 20}};
  rl::InjectMouseMove(cell(cells[0].first, cells[0].second));
  rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
  polled();
  for (size_t i = 1; i < std::size(cells); ++i) rl::InjectMouseMove(cell(cells[i].first, cells[i].second));
  rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
  polled();
  EXPECT_EQ(steps(), 1);
  const doc::Point shift = d->Shift();
  ASSERT_EQ(shift.X, 4) << "grown by the cells passed on the left";
  EXPECT_EQ(c.screenOrigin(area).x, o.x - 4 * z) << "the drawing did not move on screen";
  std::set<std::pair<int, int>> want;
  for (size_t i = 1; i < std::size(cells); ++i)
    for (auto [x, y] : bresenham(cells[i - 1].first, cells[i - 1].second, cells[i].first, cells[i].second))
      want.insert({x + shift.X, y + shift.Y});
  EXPECT_EQ(inked(*d, kInk), want);
}

TEST_F(CanvasTest, ColourRoles) {
  struct Case {
    const char* name;
    keys::Mods mods;
    doc::Color want;
  };
  const Case cases[] = {
      {"plain", {}, kInk},
      {"Shift erases", keys::ModShift, doc::Color{}},
      {"Ctrl paints the secondary colour", keys::ModCtrl, kSecond},
      {"both erase", keys::Mods(keys::ModShift | keys::ModCtrl), doc::Color{}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    use(doc::New(32, 32));
    d->Primary = kInk;
    d->Secondary = kSecond;
    doc::put(*d, 3, 3, doc::Color{1, 2, 3, 255});
    frame(with(PressV(cell(3, 3)), k.mods));
    frame(with(ReleaseV(cell(3, 3)), k.mods));
    EXPECT_EQ(doc::at(*d, 3, 3), k.want);
    EXPECT_EQ(steps(), 1);
  }
}

TEST_F(CanvasTest, GesturesCutShortByAnOverlay) {
  d->Primary = kInk;
  // A stroke commits.
  frame(PressV(cell(4, 4)));
  frame(HoldV(cell(6, 4)));
  ctx.GrabMouse("overlay");
  frame(HoldV(cell(8, 4)));
  EXPECT_FALSE(c.drawing);
  EXPECT_EQ(steps(), 1);
  EXPECT_FALSE(d->EditOpen());
  EXPECT_TRUE(ctx.Grabbed("overlay")) << "another owner's grab is left alone";
  ctx.ReleaseMouse();

  // Flextrude marks: non-instant ones stay, instant ones are cleared.
  for (bool instant : {false, true}) {
    SCOPED_TRACE(instant ? "instant" : "kept");
    d->Tool.Kind = doc::ToolKind::Flextrude;
    d->Tool.FlexInstant = instant;
    d->ClearFlex();
    for (int x = 0; x < 8; x++) doc::put(*d, x, 1, kInk);  // marks go on painted cells
    frame(PressV(cell(1, 1)));
    frame(HoldV(cell(3, 1)));
    ASSERT_TRUE(c.flexing);
    ctx.GrabMouse("overlay");
    frame(HoldV(cell(3, 1)));
    EXPECT_FALSE(c.flexing);
    EXPECT_EQ(d->FlexCells && d->FlexCells->Any(), !instant);
    ctx.ReleaseMouse();
  }

  // A lasso is dropped, not applied.
  d->Tool.Lasso = true;
  frame(PressV(cell(1, 1)));
  frame(HoldV(cell(5, 1)));
  frame(HoldV(cell(5, 5)));
  ASSERT_TRUE(c.lassoing);
  ctx.GrabMouse("overlay");
  frame(HoldV(cell(1, 5)));
  EXPECT_FALSE(c.lassoing);
  EXPECT_TRUE(c.lassoPath.empty());
  EXPECT_FALSE(d->HasSelection());
  ctx.ReleaseMouse();
}

TEST_F(CanvasTest, AMiddlePressDuringAStrokePansAndTheStrokeEndsWithThePan) {
  for (bool leftFirst : {false, true}) {
    SCOPED_TRACE(leftFirst ? "left released first" : "middle released first");
    use(doc::New(32, 32));
    d->Primary = kInk;
    c.Pan = {0, 0};
    frame(PressV(cell(2, 2)));
    input::Frame f = AtV(cell(2, 2));
    f.BtnDown.Add(1);
    f.BtnDown.Add(3);
    f.BtnPressed.Add(3);
    frame(f);
    ASSERT_TRUE(c.panning);
    EXPECT_EQ(rl::CurrentMouseCursor(), rl::MOUSE_CURSOR_RESIZE_ALL);
    f = AtV(cell(2, 2));
    f.BtnDown.Add(1);
    f.BtnDown.Add(3);
    f.Delta = {10, 4};
    frame(f);
    EXPECT_EQ(c.Pan.x, 10);
    EXPECT_EQ(c.Pan.y, 4);
    // One button up: the other still holds the pan (both are the role's).
    f = AtV(cell(2, 2));
    f.BtnDown.Add(leftFirst ? 3 : 1);
    f.BtnReleased.Add(leftFirst ? 1 : 3);
    frame(f);
    EXPECT_TRUE(c.panning);
    EXPECT_TRUE(c.drawing);
    frame(ReleaseV(cell(2, 2), leftFirst ? 3 : 1));
    EXPECT_FALSE(c.panning);
    EXPECT_FALSE(c.drawing) << "the stroke ends in the frame the pan ends";
    EXPECT_EQ(steps(), 1);
    frame(AtV(cell(2, 2)));
    EXPECT_EQ(rl::CurrentMouseCursor(), rl::MOUSE_CURSOR_DEFAULT);
  }
}

TEST_F(CanvasTest, Eyedropper) {
  struct Case {
    const char* name;
    keys::Mods mods;
    doc::Color cellColour;
    bool secondary;
  };
  const Case cases[] = {
      {"Alt picks the primary", keys::ModAlt, kInk, false},
      {"Ctrl+Alt picks the secondary", keys::Mods(keys::ModAlt | keys::ModCtrl), kInk, true},
      {"a translucent colour", keys::ModAlt, doc::Color{1, 2, 3, 128}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    use(doc::New(32, 32));
    doc::put(*d, 5, 6, k.cellColour);
    const doc::Color before1 = d->Primary, before2 = d->Secondary;
    CanvasAction a = frame(with(PressV(cell(5, 6)), k.mods));
    EXPECT_TRUE(a.Picked);
    EXPECT_EQ(a.PickedColour, k.cellColour);
    EXPECT_EQ(d->Primary, k.secondary ? before1 : k.cellColour);
    EXPECT_EQ(d->Secondary, k.secondary ? k.cellColour : before2);
    EXPECT_TRUE(d->Dirty()) << "the colour is saved with the project";
    EXPECT_EQ(steps(), 0);
    EXPECT_EQ(doc::filled(*d), 1) << "nothing was painted";
  }
  use(doc::New(32, 32));
  const doc::Color before = d->Primary;
  CanvasAction a = frame(with(PressV(cell(9, 9)), keys::ModAlt));
  EXPECT_FALSE(a.Picked) << "an empty cell gives nothing";
  EXPECT_EQ(d->Primary, before);
  EXPECT_FALSE(d->Dirty());
}

// A slow frame that sees a press and a move together acts where the button
// went down: the bucket fills the region pressed on, the eyedropper picks
// the colour pressed on and a selection box starts there.
TEST_F(CanvasTest, ClicksActWhereTheButtonWentDown) {
  enum class Kind { fill, pick, select };
  struct Case {
    const char* name;
    Kind kind;
  };
  const Case cases[] = {{"bucket", Kind::fill}, {"eyedropper", Kind::pick}, {"selection", Kind::select}};
  // The left half of the canvas is painted, the right half is not.
  const auto halves = [&] {
    for (int y = 0; y < 32; y++)
      for (int x = 0; x < 16; x++) doc::put(*d, x, y, kSecond);
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    use(doc::New(32, 32));
    halves();
    d->Primary = kInk;
    d->Tool.Kind = k.kind == Kind::fill ? doc::ToolKind::Bucket : doc::ToolKind::Brush;
    d->Tool.Select = k.kind == Kind::select;
    if (k.kind == Kind::pick) rl::InjectKey(rl::KEY_LEFT_ALT, 1);
    rl::InjectMouseMove(cell(4, 4));
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 1);
    rl::InjectMouseMove(cell(24, 10));
    CanvasAction a = polled();
    rl::InjectMouseButton(rl::MOUSE_BUTTON_LEFT, 0);
    polled();
    if (k.kind == Kind::pick) rl::InjectKey(rl::KEY_LEFT_ALT, 0);
    polled();
    switch (k.kind) {
      case Kind::fill:
        EXPECT_EQ(doc::at(*d, 0, 0), kInk) << "the pressed region is filled";
        EXPECT_EQ(doc::at(*d, 24, 10), doc::Color{}) << "the region under the pointer is not";
        EXPECT_EQ(steps(), 1);
        break;
      case Kind::pick:
        EXPECT_TRUE(a.Picked);
        EXPECT_EQ(d->Primary, kSecond);
        break;
      case Kind::select:
        EXPECT_EQ(d->Sel, doc::Rect::Of(4, 4, 25, 11)) << "from the press to the pointer";
        EXPECT_FALSE(c.selecting);
        break;
    }
  }
}

// Unmarking follows the second-colour role wherever the Keys pane puts it.
TEST_F(CanvasTest, FlextrudeUnmarksWithTheSecondColourRole) {
  keys::Map rebound = map;
  rebound.WithMouse({{"mouse.secondColour", {keys::MouseBind{{}, keys::Mods(keys::ModShift), {}}, {}}}});
  ui::SetKeymap(&rebound);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) doc::put(*d, x, y, kInk);
  d->Tool.Kind = doc::ToolKind::Flextrude;
  frame(PressV(cell(3, 3)));
  frame(ReleaseV(cell(3, 3)));
  ASSERT_TRUE(d->FlexCells && d->FlexCells->At(3, 3));
  frame(with(PressV(cell(3, 3)), keys::ModCtrl));
  frame(with(ReleaseV(cell(3, 3)), keys::ModCtrl));
  EXPECT_TRUE(d->FlexCells->At(3, 3)) << "Ctrl no longer unmarks";
  frame(with(PressV(cell(3, 3)), keys::ModShift));
  frame(with(ReleaseV(cell(3, 3)), keys::ModShift));
  EXPECT_FALSE(d->FlexCells->At(3, 3)) << "the rebound role does";
  ui::SetKeymap(&map);
}

TEST_F(CanvasTest, KnifeSelectLassoAndFloat) {
  CanvasAction a = frame(PressV(cell(3, 3), 2));
  EXPECT_TRUE(a.OpenKnife);
  frame(ReleaseV(cell(3, 3), 2));

  // A press outside the selection starts a new one; a drag spans a box.
  d->Tool.Select = true;
  d->Select(doc::Rect::Of(10, 10, 14, 14));
  frame(PressV(cell(2, 3)));
  EXPECT_EQ(d->Sel, doc::Rect::Of(2, 3, 3, 4));
  frame(HoldV(cell(0, 7)));
  frame(ReleaseV(cell(0, 7)));
  EXPECT_EQ(d->Sel, doc::Rect::Of(0, 3, 3, 8));
  EXPECT_FALSE(c.selecting);
  // A press inside floats it.
  a = frame(PressV(cell(1, 5)));
  EXPECT_TRUE(a.FloatSelection);
  EXPECT_EQ(d->Sel, doc::Rect::Of(0, 3, 3, 8));
  frame(ReleaseV(cell(1, 5)));

  // The lasso traces cells off the canvas too (the selection goes first:
  // its bar would take the press).
  d->ClearSelection();
  d->Tool.Select = false;
  d->Tool.Lasso = true;
  c.Pan = {40, 40};
  frame(PressV(cell(-2, 1)));
  frame(HoldV(cell(4, 1)));
  frame(HoldV(cell(4, 6)));
  ASSERT_FALSE(c.lassoPath.empty());
  EXPECT_EQ(c.lassoPath.front(), (doc::Point{-2, 1}));
  EXPECT_EQ(c.lassoPath.size(), 3u);
  frame(ReleaseV(cell(4, 6)));
  EXPECT_TRUE(d->Freehand());
  EXPECT_TRUE(d->Selected(3, 2));

  // While a paste floats no tool gesture starts.
  d->Tool.Lasso = false;
  doc::put(*d, 1, 1, kInk);
  d->Select(doc::Rect::Of(1, 1, 2, 2));
  ASSERT_NE(d->FloatSelection(), nullptr);
  d->Primary = kInk;
  frame(PressV(cell(8, 8)));
  EXPECT_FALSE(c.drawing);
  frame(ReleaseV(cell(8, 8)));
  EXPECT_EQ(doc::at(*d, 8, 8), doc::Color{});
}

TEST_F(CanvasTest, GesturesThatMakeNoUndoStep) {
  struct Case {
    const char* name;
    doc::ToolKind kind;
  };
  const Case cases[] = {
      {"a glyph without a font", doc::ToolKind::GlyphStamp},
      {"a fill that changes nothing", doc::ToolKind::Bucket},
      {"Flextrude marks", doc::ToolKind::Flextrude},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    use(doc::New(32, 32));
    d->Tool.Kind = k.kind;
    d->Primary = kSecond;  // filling cells with their own colour
    for (int x = 0; x < 8; x++) doc::put(*d, x, 4, kSecond);  // marks go on painted cells
    frame(PressV(cell(4, 4)));
    frame(HoldV(cell(6, 4)));
    frame(ReleaseV(cell(6, 4)));
    EXPECT_EQ(steps(), 0);
    EXPECT_FALSE(d->EditOpen());
    EXPECT_FALSE(ctx.Grabbed(kID));
  }
  EXPECT_TRUE(d->FlexCells && d->FlexCells->Any());
}

TEST_F(CanvasTest, GrowingLeftMidStrokeKeepsTheDrawingInPlace) {
  d->AutoGrow = true;
  d->Primary = kInk;
  c.Pan = {160, 40};
  frame(AtV(cell(0, 0)));
  doc::put(*d, 5, 5, kSecond);
  d->TouchPaint();
  const rl::Vector2 markOnScreen = cell(5, 5);
  frame(PressV(cell(1, 8)));
  rl::ClearRecordedCalls();
  frame(HoldV(cell(-3, 8)));
  ASSERT_EQ(d->Shift().X, 3);
  // In the frame that grows, the texture is the new size at the new place.
  const rl::Rectangle scr = c.screenRect(area, *d);
  bool drawn = false;
  for (const rl::Call& k : rl::RecordedCalls()) {
    if (k.kind != rl::CallKind::Texture || k.texture != s.Texture().id) continue;
    drawn = true;
    EXPECT_EQ(k.rec.x, scr.x);
    EXPECT_EQ(k.rec.width, float(d->W) * 8);
    EXPECT_EQ(k.source.width, float(d->W));
  }
  EXPECT_TRUE(drawn);
  EXPECT_EQ(c.pixelAt(area, markOnScreen), (doc::Point{8, 5})) << "the drawing did not move on screen";
  frame(HoldV(cell(0, 9)));
  frame(ReleaseV(cell(0, 9)));
  EXPECT_EQ(c.pixelAt(area, markOnScreen), (doc::Point{8, 5}));
  EXPECT_EQ(doc::at(*d, 8, 5), kSecond);
  for (int x = 0; x <= 4; x++) EXPECT_EQ(doc::at(*d, x, 8), kInk) << "no gap at x " << x;
  EXPECT_EQ(doc::at(*d, 0, 9), kInk);
  EXPECT_EQ(steps(), 1);
}

TEST_F(CanvasTest, Wheel) {
  const rl::Vector2 p = cell(10, 10);
  // Four quarter detents make one level.
  for (int i = 0; i < 3; i++) frame(Wheel(p, 0, 0.25f, true));
  EXPECT_EQ(c.Zoom, 8);
  frame(Wheel(p, 0, 0.25f, true));
  EXPECT_EQ(c.Zoom, 12);
  EXPECT_EQ(c.pixelAt(area, p), (doc::Point{10, 10}));
  // A reversal drops the partial turn; a still frame resets too.
  frame(Wheel(p, 0, 0.75f, true));
  frame(Wheel(p, 0, -0.25f, true));
  frame(Wheel(p, 0, 0.75f, true));
  frame(AtV(p));
  frame(Wheel(p, 0, 0.75f, true));
  EXPECT_EQ(c.Zoom, 12);
  // One event of three detents is one level.
  frame(AtV(p));
  frame(Wheel(p, 0, 3));
  EXPECT_EQ(c.Zoom, 16);
  frame(Wheel(p, 0, -1));
  EXPECT_EQ(c.Zoom, 12);

  // Ctrl: the mark size, never a pan.
  const rl::Vector2 pan = c.Pan;
  frame(with(Wheel(p, 0, 1), keys::ModCtrl));
  frame(with(Wheel(p, 0, 1), keys::ModCtrl));
  frame(with(Wheel(p, 3, 0), keys::ModCtrl));
  EXPECT_EQ(d->Tool.Size, 3);
  EXPECT_EQ(c.Zoom, 12);
  EXPECT_EQ(c.Pan.x, pan.x);
  EXPECT_EQ(c.Pan.y, pan.y);
  // Shift pans 56 a detent; a touchpad 10 a unit.
  frame(with(Wheel(p, 0, 1), keys::ModShift));
  EXPECT_EQ(c.Pan.y, pan.y + 56);
  frame(Wheel(p, 1, 0, true));
  EXPECT_EQ(c.Pan.x, pan.x + 10);
  // Inverted, and a speed of 0 is 56.
  in.View.InvertPan = true;
  in.View.PanSpeed = 0;
  frame(Wheel(p, 1, 0));
  EXPECT_EQ(c.Pan.x, pan.x + 10 - 56);
  in.View.InvertZoom = true;
  frame(Wheel(p, 0, 1));
  EXPECT_EQ(c.Zoom, 8);
  // A huge speed pans far away and stays finite.
  in.View = Prefs{};
  in.View.PanSpeed = 1e30f;
  for (int i = 0; i < 3; i++) frame(Wheel(p, 1, 0));
  EXPECT_TRUE(std::isfinite(c.Pan.x));
  EXPECT_GT(c.Pan.x, 1e6f);
  frame(AtV(p));
  EXPECT_LT(c.pixelAt(area, p).X, -1000);
  // Off the area the wheel does nothing.
  in.View = Prefs{};
  const float z = c.Zoom;
  frame(Wheel({pane.x + 5, pane.y + pane.height - 2}, 0, 1));
  EXPECT_EQ(c.Zoom, z);
}

}  // namespace
}  // namespace views
