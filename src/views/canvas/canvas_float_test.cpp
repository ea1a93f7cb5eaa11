// The floating paste's gizmo, headless with hand-built pointer frames: body
// moves by whole cells, turning with and without the snap, resizing with its
// limits, presses off the paste, the reset, narrow pastes moved from their
// centre, the readout and the cursors, and what a move leaves alone.
#include <gtest/gtest.h>

#include <cmath>

#include "doc/test_util.h"
#include "views/canvas/canvas_test_util.h"

namespace views {
namespace {

using testing::CanvasTest;
using testing::kInk;

class FloatGizmo : public CanvasTest {
 public:
  // A w × h paste at (10, 10), not moved yet.
  void paste(int w, int h) {
    auto clip = std::make_shared<doc::Clip>();
    clip->W = w;
    clip->H = h;
    clip->Origin = {10, 10};
    clip->Pixels.assign(size_t(w * h), kInk);
    ASSERT_TRUE(d->BeginPaste(clip));
    frame(At(0, 0));
  }
  gizmo::Box box() const { return c.floatBoxOnScreen(area, *d); }
  rl::Vector2 grip(gizmo::Handle h) const {
    const gizmo::Point p = box().GripAt(h, 22);
    return {float(p.X), float(p.Y)};
  }
  rl::Vector2 centre() const {
    const gizmo::Point p = box().Center();
    return {float(p.X), float(p.Y)};
  }
  // Press at a, hold at each of the points, release at the last.
  void drag(rl::Vector2 a, std::initializer_list<rl::Vector2> via, keys::Mods mods = {}) {
    frame(with(PressV(a), mods));
    rl::Vector2 last = a;
    for (rl::Vector2 p : via) {
      frame(with(HoldV(p), mods));
      last = p;
    }
    frame(with(ReleaseV(last), mods));
  }
  // The point at the angle (0 up, clockwise) and distance from the centre.
  rl::Vector2 around(double degrees, double r) const {
    const rl::Vector2 o = centre();
    const double t = degrees * 3.14159265358979 / 180;
    return {o.x + float(std::sin(t) * r), o.y - float(std::cos(t) * r)};
  }
};

TEST_F(FloatGizmo, Drags) {
  struct Case {
    const char* name;
    int w, h;
    void (*run)(FloatGizmo&);
    doc::Point pos, size;
    double angle;
  };
  const Case cases[] = {
      {"body by 2.4 cells", 4, 3, [](FloatGizmo& t) { t.drag(t.centre(), {{t.centre().x + 19.2f, t.centre().y}}); },
       {12, 10}, {4, 3}, 0},
      {"body by 2.6 cells", 4, 3, [](FloatGizmo& t) { t.drag(t.centre(), {{t.centre().x + 20.8f, t.centre().y}}); },
       {13, 10}, {4, 3}, 0},
      {"body there and back", 4, 3,
       [](FloatGizmo& t) {
         const rl::Vector2 c = t.centre();
         t.drag(c, {{c.x + 45, c.y - 30}, {c.x + 3, c.y + 2}, c});
       },
       {10, 10}, {4, 3}, 0},
      {"turned to the right", 4, 4, [](FloatGizmo& t) { t.drag(t.grip(gizmo::HandleRotate), {t.around(90, 80)}); },
       {10, 10}, {4, 4}, 90},
      {"turned to the left", 4, 4, [](FloatGizmo& t) { t.drag(t.grip(gizmo::HandleRotate), {t.around(-90, 80)}); },
       {10, 10}, {4, 4}, -90},
      {"turned below", 4, 4, [](FloatGizmo& t) { t.drag(t.grip(gizmo::HandleRotate), {t.around(180, 80)}); },
       {10, 10}, {4, 4}, 180},
      {"Shift snaps 52 to 45", 4, 4,
       [](FloatGizmo& t) { t.drag(t.grip(gizmo::HandleRotate), {t.around(52, 80)}, keys::ModShift); }, {10, 10},
       {4, 4}, 45},
      {"Shift snaps 53 to 60", 4, 4,
       [](FloatGizmo& t) { t.drag(t.grip(gizmo::HandleRotate), {t.around(53, 80)}, keys::ModShift); }, {10, 10},
       {4, 4}, 60},
      {"right grip past the left edge", 4, 3,
       [](FloatGizmo& t) {
         const rl::Vector2 g = t.grip(gizmo::HandleRight);
         t.drag(g, {{g.x - 80, g.y}});
       },
       {10, 10}, {1, 3}, 0},
      {"Shift on a corner keeps the ratio", 4, 2,
       [](FloatGizmo& t) {
         const rl::Vector2 g = t.grip(gizmo::HandleBottomRight);
         t.drag(g, {{g.x + 32, g.y + 4}}, keys::ModShift);
       },
       {10, 10}, {8, 4}, 0},
      {"Shift on an edge does nothing more", 4, 4,
       [](FloatGizmo& t) {
         const rl::Vector2 g = t.grip(gizmo::HandleRight);
         t.drag(g, {{g.x + 32, g.y + 16}}, keys::ModShift);
       },
       {10, 10}, {8, 4}, 0},
      {"left grip keeps the right side", 4, 3,
       [](FloatGizmo& t) {
         const rl::Vector2 g = t.grip(gizmo::HandleLeft);
         t.drag(g, {{g.x - 16, g.y}});
       },
       {8, 10}, {6, 3}, 0},
      {"a grip dragged far away", 4, 3,
       [](FloatGizmo& t) {
         const rl::Vector2 g = t.grip(gizmo::HandleBottomRight);
         t.drag(g, {{g.x + 50000, g.y + 50000}});
       },
       {10, 10}, {doc::kMaxFloatSide, doc::kMaxFloatSide}, 0},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    d->CancelFloat();
    c.grip = gizmo::HandleNone;
    // A click elsewhere, so the last case's press on the rotation grip does
    // not make this one a double click.
    Frame(At(0, 0), [&] { ctx.DoubleClicked("elsewhere"); });
    paste(tc.w, tc.h);
    const uint64_t rev = d->Rev();
    d->MarkSaved();
    tc.run(*this);
    ASSERT_NE(d->Floating(), nullptr);
    EXPECT_EQ(c.grip, gizmo::HandleNone) << "the drag ended with the button";
    EXPECT_EQ(d->Floating()->Size, tc.size);
    EXPECT_EQ(d->Floating()->Angle, tc.angle);
    if (tc.angle == 0) {
      EXPECT_EQ(d->FloatPos(), tc.pos);
    }
    EXPECT_EQ(d->Rev(), rev) << "no model rebuild";
    EXPECT_FALSE(d->Dirty()) << "not unsaved";
    EXPECT_EQ(steps(), 0);
  }
}

TEST_F(FloatGizmo, Presses) {
  paste(4, 3);
  const gizmo::Box b = box();
  const float midY = float(b.Y + b.H / 2);
  // 10 px off the left edge: a landing; 8 px off: the left grip.
  CanvasAction a = frame(PressV({float(b.X) - 10, midY}));
  EXPECT_TRUE(a.DropFloat);
  EXPECT_EQ(c.grip, gizmo::HandleNone);
  frame(ReleaseV({float(b.X) - 10, midY}));
  a = frame(PressV({float(b.X) - 8, midY}));
  EXPECT_FALSE(a.DropFloat);
  EXPECT_EQ(c.grip, gizmo::HandleLeft);
  frame(ReleaseV({float(b.X) - 8, midY}));

  // A slow frame: pressed on the body, then the pointer went 40 px right
  // before the frame ran. The body is taken where the button went down,
  // and the drag measures from there.
  {
    const rl::Vector2 at = centre();
    const input::Vec2 path[] = {{at.x, at.y}, {at.x + 40, at.y}};
    input::Frame f = PressV({at.x + 40, at.y});
    f.Path = path;
    f.PathAtPress[1] = 1;
    a = frame(f);
    EXPECT_FALSE(a.DropFloat);
    EXPECT_EQ(c.grip, gizmo::HandleBody);
    frame(ReleaseV({at.x + 40, at.y}));
    EXPECT_EQ(d->FloatPos(), (doc::Point{15, 10})) << "40 px at zoom 8: five cells";
    d->SetFloatPos(10, 10);
  }

  // A double click on the rotation grip gives back the clip's size and
  // angle 0 about the same centre.
  d->SetFloatSize(8, 5);
  d->SetFloatAngle(30);
  frame(At(0, 0));
  const gizmo::Point before = d->Floating()->Box().Center();
  const rl::Vector2 r = grip(gizmo::HandleRotate);
  frame(PressV(r));
  EXPECT_EQ(c.grip, gizmo::HandleRotate) << "a single press starts a turn";
  frame(ReleaseV(r));
  frame(PressV(r));
  frame(ReleaseV(r));
  EXPECT_EQ(d->Floating()->Size, (doc::Point{4, 3}));
  EXPECT_EQ(d->Floating()->Angle, 0);
  const gizmo::Point after = d->Floating()->Box().Center();
  EXPECT_NEAR(after.X, before.X, 0.5);
  EXPECT_NEAR(after.Y, before.Y, 0.5);
}

// However narrow the paste, a strip across its centre 8 pixels wide moves
// it (the grips' bands would cover it whole); a press beside that strip
// still takes the grip there. A 6 x 1 paste turned upright is 8 pixels wide
// at zoom 8, a 3 x 3 paste 18 at zoom 6, a 1 x 1 paste 2 at zoom 2.
TEST_F(FloatGizmo, ANarrowPasteMovesFromItsCentre) {
  struct Case {
    const char* name;
    float zoom;
    int w, h;
    double angle;
    float across;  // screen pixels from the centre, across the narrow side, still the body
    float beside;  // farther out: a grip
  };
  const Case cases[] = {
      {"6 x 1 turned upright", 8, 6, 1, 90, 4, 6},
      {"6 x 1 lying", 8, 6, 1, 0, 4, 6},
      {"3 x 3 at zoom 6", 6, 3, 3, 0, 4, 7},
      {"1 x 1 at zoom 2", 2, 1, 1, 0, 4, 6},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    d->CancelFloat();
    c.grip = gizmo::HandleNone;
    c.Zoom = tc.zoom;
    paste(tc.w, tc.h);
    if (tc.angle != 0) {
      d->SetFloatAngle(tc.angle);
      frame(At(0, 0));
    }
    const rl::Vector2 m = centre();
    // Across the narrow side on screen: x for an upright paste, else y.
    const bool upright = tc.angle != 0 || tc.w < tc.h;
    const auto off = [&](float by) { return upright ? rl::Vector2{m.x + by, m.y} : rl::Vector2{m.x, m.y + by}; };
    for (float by : {-tc.across, 0.0f, tc.across}) {
      frame(PressV(off(by)));
      EXPECT_EQ(c.grip, gizmo::HandleBody) << by << " px from the centre";
      frame(ReleaseV(off(by)));
    }
    frame(PressV(off(tc.beside)));
    EXPECT_TRUE(c.grip.Resizes()) << tc.beside << " px from the centre";
    frame(ReleaseV(off(tc.beside)));
    // A drag from the centre moves it by whole cells, size and angle kept.
    const doc::Point was = d->FloatPos();
    const float step = 3 * tc.zoom;
    drag(m, {{m.x + step, m.y}, {m.x + step, m.y + step}});
    ASSERT_NE(d->Floating(), nullptr);
    EXPECT_EQ(d->FloatPos(), (doc::Point{was.X + 3, was.Y + 3}));
    EXPECT_EQ(d->Floating()->Size, (doc::Point{tc.w, tc.h}));
    EXPECT_EQ(d->Floating()->Angle, tc.angle);
  }
}

TEST_F(FloatGizmo, ReadoutAndCursors) {
  paste(4, 4);
  const auto readout = [&]() -> std::string {
    for (const rl::Call& k : rl::RecordedCalls())
      if (k.kind == rl::CallKind::Text && (k.text.find("\u00b0") != std::string::npos || k.text.find(" x ") != std::string::npos))
        return k.text;
    return "";
  };
  struct Case {
    gizmo::Handle h;
    int32_t cursor;
    const char* readout;  // while dragged 16 px right and down
  } cases[] = {
      {gizmo::HandleBody, rl::MOUSE_CURSOR_RESIZE_ALL, ""},
      {gizmo::HandleTopLeft, rl::MOUSE_CURSOR_RESIZE_NWSE, "2 x 2"},
      {gizmo::HandleTop, rl::MOUSE_CURSOR_RESIZE_NS, "4 x 2"},
      {gizmo::HandleTopRight, rl::MOUSE_CURSOR_RESIZE_NESW, "6 x 2"},
      {gizmo::HandleRight, rl::MOUSE_CURSOR_RESIZE_EW, "6 x 4"},
      {gizmo::HandleRotate, rl::MOUSE_CURSOR_POINTING_HAND, "36\u00b0"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(int(tc.h));
    d->ResetFloatTransform();
    d->SetFloatPos(10, 10);
    const rl::Vector2 g = tc.h == gizmo::HandleBody ? centre() : grip(tc.h);
    frame(AtV(g));
    EXPECT_EQ(ctx.Cursor(), tc.cursor);
    frame(PressV(g));
    rl::ClearRecordedCalls();
    frame(HoldV({g.x + 16, g.y + 16}));
    EXPECT_EQ(readout(), tc.readout);
    EXPECT_EQ(ctx.Cursor(), tc.cursor) << "the cursor follows the handle";
    frame(ReleaseV({g.x + 16, g.y + 16}));
    rl::ClearRecordedCalls();
    frame(At(0, 0));
    EXPECT_EQ(readout(), "") << "none once the drag ends";
  }
}

TEST_F(FloatGizmo, APasteGoneMidDragEndsTheDrag) {
  paste(4, 3);
  const rl::Vector2 g = centre();
  frame(PressV(g));
  ASSERT_EQ(c.grip, gizmo::HandleBody);
  d->CancelFloat();
  frame(HoldV({g.x + 40, g.y}));
  EXPECT_EQ(c.grip, gizmo::HandleNone);
  EXPECT_FALSE(ctx.Grabbed(testing::kID));
  paste(4, 3);
  frame(HoldV({g.x + 80, g.y}));
  EXPECT_EQ(d->FloatPos(), (doc::Point{10, 10})) << "a new paste is not dragged by the old press";
}

TEST_F(FloatGizmo, DrawnOnTheCellsItLandsOn) {
  c.Pan = {0.4f, 0.6f};
  paste(4, 3);
  rl::ClearRecordedCalls();
  frame(At(0, 0));
  const auto tex = CallsOf(rl::CallKind::Texture);
  ASSERT_FALSE(tex.empty());
  const rl::Call& t = tex.back();
  const rl::Vector2 o = c.screenOrigin(area);
  EXPECT_EQ(t.rec.x - t.origin.x, o.x + 80);
  EXPECT_EQ(t.rec.y - t.origin.y, o.y + 80);
  EXPECT_EQ(t.rec.width, 32);
  EXPECT_EQ(t.rec.height, 24);
}

}  // namespace
}  // namespace views
