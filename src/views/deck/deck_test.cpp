// The layer deck, headless: the card maths as tables, rays and cells (with a
// seeded property test), and scripted frames over a real document: clicks,
// strokes, fills, shapes, chips, moves, hints, labels and textures.
#include "views/deck/deck.h"

#include <cmath>
#include <random>
#include <set>

#include "base/sprintf.h"
#include "doc/document.h"
#include "keys/keys.h"
#include "ui/test_util.h"

namespace views {
namespace {

using ui::testing::UiTest;
using ui::testing::KeyedUiTest;

mesh::Place place16(int w, int h) { return {16, float(w) / 2, float(h) / 2, 0, doc::Orientation::Extruded}; }

// Every cell of the line from a to b, Bresenham's way, written out here
// independently of the document's own line.
void bresenham(doc::Point a, doc::Point b, std::set<std::pair<int, int>>* out) {
  int x = a.X, y = a.Y;
  const int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
  const int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    out->insert({x, y});
    if (x == b.X && y == b.Y) return;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

std::set<std::pair<int, int>> painted(const doc::Layer& l, int w) {
  std::set<std::pair<int, int>> s;
  for (size_t i = 0; i < l.Pixels.size(); ++i)
    if (l.Pixels[i].a > 0) s.insert({int(i) % w, int(i) / w});
  return s;
}

// ---- the card maths ----

TEST(DeckMaths, DepthsFadesAndOrder) {
  auto d = doc::New(32, 32);
  d->AddLayer("b", 2);
  d->AddLayer("c", 2);
  const mesh::Place pl = place16(32, 32);
  std::vector<int> order = d->DepthOrder();
  std::vector<float> z;
  // Spread 12 at 16 px a unit: evenly about 0, back most negative.
  deckZ(*d, pl, order, 12, false, &z);
  EXPECT_FLOAT_EQ(z[size_t(order[0])], -0.75f);
  EXPECT_FLOAT_EQ(z[size_t(order[1])], 0);
  EXPECT_FLOAT_EQ(z[size_t(order[2])], 0.75f);
  // True Z: a run of ties spread 1.5 px about their common depth.
  auto two = doc::New(8, 8);
  two->AddLayer("twin", 2);
  order = two->DepthOrder();
  deckZ(*two, pl, order, 12, true, &z);
  EXPECT_FLOAT_EQ(z[size_t(order[0])], 0.0625f - 0.046875f);
  EXPECT_FLOAT_EQ(z[size_t(order[1])], 0.0625f + 0.046875f);
  EXPECT_TRUE(deckTied(*two, 0));
  EXPECT_TRUE(deckTied(*two, 1));
  EXPECT_EQ(DeckTies(*two), 2);
  deckZ(*two, pl, {}, 12, false, &z);  // an empty order places nothing
  EXPECT_EQ(z, std::vector<float>(2, 0.0f));

  rl::Camera3D cam;
  cam.position = {0, 0, 10};
  cam.target = {0, 0, 0};
  struct fadeCase {
    float z, w, want;
  };
  for (const fadeCase& c : {fadeCase{0, 0, 1}, fadeCase{0, 10, (1 - 0.7f) / 1.7f}, fadeCase{3.5f, 10, 0},
                            fadeCase{0, 2, 1}, fadeCase{9.9f, 1, 0}})
    EXPECT_NEAR(deckFocusFade(cam, c.z, c.w), c.want, 1e-6) << c.z << " " << c.w;
  // Only cards on the camera's side thin.
  EXPECT_EQ(deckOccludeMix(cam, -1, 0, 1), 0);
  EXPECT_EQ(deckOccludeMix(cam, 1, 0, 1), 1);
  EXPECT_NEAR(deckOccludeMix(cam, 0.125f, 0, 1), smooth01(0.5f), 1e-6);
  EXPECT_EQ(deckOccludeMix(cam, 1, 0, 0), 0);
  EXPECT_EQ(smooth01(0.5f), 0.5f);

  std::vector<Card> cards(4);
  const float zs[] = {1, -3, 3, 2};
  for (size_t i = 0; i < 4; ++i) cards[i].Z = zs[i];
  std::vector<int> drawn;
  deckDrawOrder(cards, 0, &drawn);
  EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3, 0}));  // ties keep their order
}

// A deck laid out over a document, headless.
class DeckLayout : public UiTest {
 protected:
  Deck dk;
  rl::Camera3D cam = [] {
    OrbitAngles a;
    a.Yaw = 35;
    a.Pitch = 25;
    a.Dist = 8;
    return a.Camera();
  }();
};

TEST_F(DeckLayout, CardsFollowVisibilitySoloFadeAndBounds) {
  auto d = doc::New(32, 32);
  dk.pl = place16(32, 32);
  // One layer: active, opaque, at 0, no occlusion.
  dk.layout(*d, cam);
  ASSERT_EQ(dk.cards.size(), 1u);
  EXPECT_EQ(dk.cards[0].Alpha, 255);
  EXPECT_EQ(dk.cards[0].Z, 0);
  EXPECT_TRUE(dk.cards[0].Active);

  d->AddLayer("mid", 2);
  d->AddLayer("front", 2);
  d->AddLayer("top", 2);
  d->SetActive(0);
  d->SetLayerVisible(1, false);
  dk.layout(*d, cam);
  ASSERT_EQ(dk.cards.size(), 4u);
  const Card& hidden = dk.cards[1];
  EXPECT_TRUE(hidden.Hidden);
  EXPECT_EQ(hidden.Alpha, uint8_t(30 * hidden.Fade));  // whatever the occlusion
  auto [lo, hi, ok] = dk.SceneBounds();
  EXPECT_TRUE(ok);
  EXPECT_FLOAT_EQ(lo.z, -1.125f);
  EXPECT_FLOAT_EQ(hi.z, 1.125f);
  EXPECT_FLOAT_EQ(hi.x - lo.x, 2);

  // One soloed layer that is not active: it and the active card.
  d->SetSolo(2, true);
  dk.layout(*d, cam);
  ASSERT_EQ(dk.cards.size(), 2u);
  EXPECT_EQ(dk.cards[0].Layer, 0);
  EXPECT_EQ(dk.cards[1].Layer, 2);
  d->ClearSolo();

  // The camera within 0.7 card widths of a card's plane: that card is gone
  // but the active one stays; bounds still hold the gone card.
  rl::Camera3D close = cam;
  close.target = {0, 0, 1.125f};
  close.position = {0.5f, 0, 1.125f};
  d->SetActive(3);
  dk.layout(*d, close);
  int gone = 0;
  for (const Card& c : dk.cards) gone += c.Gone();
  EXPECT_GE(gone, 1);
  EXPECT_FALSE(dk.cards.back().Gone());
  auto [lo2, hi2, ok2] = dk.SceneBounds();
  EXPECT_TRUE(ok2);
  EXPECT_FLOAT_EQ(lo2.z, -1.125f);

  // No layers, or the active index out of range: no cards, no bounds.
  d->Active = 9;
  dk.layout(*d, cam);
  EXPECT_TRUE(dk.cards.empty());
  EXPECT_FALSE(std::get<2>(dk.SceneBounds()));
}

// ---- rays and cells ----

TEST(DeckRays, PicksResolveAndPlaneCells) {
  // Nearest opaque, else nearest; equal distances keep the earlier card.
  const DeckHit clearNear{0, 0, {}, 1, false, true}, paintedFar{1, 1, {}, 2, true, true},
      paintedTie{2, 2, {}, 2, true, true};
  EXPECT_EQ(deckResolve(std::vector{clearNear, paintedFar}).Card, 1);
  EXPECT_EQ(deckResolve(std::vector{clearNear}).Card, 0);
  EXPECT_EQ(deckResolve(std::vector{paintedFar, paintedTie}).Card, 1);
  EXPECT_FALSE(deckResolve({}).OK);
  EXPECT_EQ(clampCell({-3, 40}, 32, 32), (doc::Point{0, 31}));

  const mesh::Place pl = place16(32, 32);
  struct planeCase {
    rl::Ray ray;
    bool ok;
    doc::Point cell;
  };
  const planeCase cases[] = {
      {{{0.01f, 0.01f, 5}, {0, 0, -1}}, true, {16, 15}},
      {{{0, 0, 5}, {1, 0, 0}}, false, {}},                    // edge-on
      {{{0, 0, 5}, {0, 0, 1}}, false, {}},                    // pointing away
      {{{0, 0, 5}, {0.6f, 0, -0.8f}}, false, {}},             // outside the canvas
      {{{0, 0, 5}, {0.99999f, 0, -1.1e-6f}}, false, {}},      // far outside: no int overflow
      {{{0, 0, 5}, {0, 0, -0.0000005f}}, false, {}},          // within the edge-on band
  };
  for (const planeCase& c : cases) {
    doc::Point got{-1, -1};
    EXPECT_EQ(deckPlaneCell(c.ray, 0, pl, 32, 32, &got), c.ok) << c.ray.direction.x;
    if (c.ok) {
      EXPECT_EQ(got, c.cell);
    }
  }
}

TEST(DeckRays, TheRayThroughACellCentreGivesThatCell) {
  std::mt19937 rng(47);
  std::uniform_real_distribution<float> u(0, 1);
  const mesh::Place pl = place16(32, 24);
  for (int n = 0; n < 300; ++n) {
    OrbitAngles a;
    a.Yaw = -80 + 160 * u(rng);
    a.Pitch = -60 + 120 * u(rng);
    a.Dist = 2 + 6 * u(rng);
    const rl::Camera3D cam = a.Camera();
    const rl::Rectangle r{13.3f * u(rng), 7.7f * u(rng), 300 + 400 * u(rng), 200 + 300 * u(rng)};
    const texels v = paneTexels(r);
    const int cx = int(u(rng) * 31.99f), cy = int(u(rng) * 23.99f);
    const float z = -0.5f + u(rng);
    const rl::Vector2 s =
        rl::GetWorldToScreenEx({pl.X(float(cx) + 0.5f), pl.Y(float(cy) + 0.5f), z}, cam, v.w, v.h);
    doc::Point got{-1, -1};
    ASSERT_TRUE(deckPlaneCell(deckRay({float(v.x) + s.x, float(v.y) + s.y}, v, cam), z, pl, 32, 24, &got)) << n;
    EXPECT_EQ(got, (doc::Point{cx, cy})) << n;
  }
}

// ---- scripted frames over a real document ----

constexpr std::string_view kID = "pane.9";

class DeckTest : public KeyedUiTest {
 protected:
  void SetUp() override {
    KeyedUiTest::SetUp();
    d = doc::New(32, 32);
    // "back" fully painted, "front" in front of it painted on its left half
    // and active.
    d->Layers[0]->Name = "back";
    d->BeginStroke();
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) d->Paint(x, y, {200, 40, 40, 255});
    d->Commit();
    d->BeginStructural();
    d->AddLayer("front", 2).ZOffset = 2;
    d->Commit();
    d->BeginStroke();
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 16; ++x) d->Paint(x, y, {40, 200, 40, 255});
    d->Commit();
    d->Primary = {10, 20, 250, 255};
    dk = NewDeck(0);
    frame(At(0, 0));  // frames the deck
    frame(At(0, 0));
  }
  void TearDown() override {
    dk->Unload();
    UiTest::TearDown();
  }
  DeckAction frame(input::Frame f) {
    DeckAction a;
    Frame(f, [&] { a = dk->Draw(ctx, kID, pane, *d, place16(d->W, d->H), nullptr); });
    view = paneTexels(a.View);
    return a;
  }
  int steps() const { return d->HistoryUse().steps; }
  // A straight look at the stack from the front.
  void front() {
    dk->orbit.SetPreset(1);
    dk->frameSelf();
    frame(At(0, 0));
  }
  // The pointer over the centre of cell (x, y) of the card of layer i.
  rl::Vector2 cellOn(int i, float x, float y) const {
    float z = 0;
    for (const Card& c : dk->cards)
      if (c.Layer == i) z = c.Z;
    const rl::Vector2 s = rl::GetWorldToScreenEx({dk->pl.X(x + 0.5f), dk->pl.Y(y + 0.5f), z}, dk->orbit.Camera(),
                                                 view.w, view.h);
    return {float(view.x) + s.x, float(view.y) + s.y};
  }
  static input::Frame PressV(rl::Vector2 p, int b = 1) { return Press(p.x, p.y, b); }
  static input::Frame HoldV(rl::Vector2 p, int b = 1) { return Hold(p.x, p.y, b); }
  static input::Frame ReleaseV(rl::Vector2 p, int b = 1) { return Release(p.x, p.y, b); }
  static input::Frame AtV(rl::Vector2 p) { return At(p.x, p.y); }

  std::unique_ptr<doc::Document> d;
  std::unique_ptr<Deck> dk;
  rl::Rectangle pane{20.4f, 30.6f, 900, 640};
  texels view;
};

TEST_F(DeckTest, AStillClickActivatesAndADragDoesNot) {
  front();
  // Through the front card's empty right half onto "back".
  const rl::Vector2 p = cellOn(0, 24, 10);
  struct moveCase {
    float dx;
    bool activates;
  };
  for (const moveCase& c : {moveCase{5, false}, moveCase{4, true}}) {
    d->SetActive(1);
    const int before = steps();
    frame(PressV(p));
    frame(HoldV({p.x + c.dx, p.y}));
    const DeckAction a = frame(ReleaseV({p.x + c.dx, p.y}));
    EXPECT_EQ(d->Active == 0, c.activates) << c.dx;
    EXPECT_EQ(a.Status, c.activates ? "drawing into \"back\"" : "") << c.dx;
    EXPECT_EQ(steps(), before);
  }
  // The active card clicked: no message.
  frame(PressV(p));
  EXPECT_EQ(frame(ReleaseV(p)).Status, "");
}

TEST_F(DeckTest, ALookDragOrbitsAndKeepsTheLayer) {
  const float yaw = dk->orbit.Yaw;
  const rl::Vector2 p = cellOn(0, 24, 10);
  frame(PressV(p));
  input::Frame f = HoldV({p.x + 40, p.y});
  f.Delta = {40, 0};
  frame(f);
  frame(ReleaseV({p.x + 40, p.y}));
  EXPECT_NE(dk->orbit.Yaw, yaw);
  EXPECT_EQ(d->Active, 1);
}

TEST_F(DeckTest, AStrokeIsOneStepOfTheVisitedCellsJoined) {
  front();
  dk->Mode = DeckPaint;
  d->AutoGrow = true;
  const int before = steps();
  // Along a row, off the card's right edge, back on lower down, released
  // off the card.
  frame(PressV(cellOn(1, 3, 5)));
  frame(HoldV(cellOn(1, 10, 5)));
  frame(HoldV(cellOn(1, 40, 5)));   // off the card: nothing painted
  frame(HoldV(cellOn(1, 12, 20)));  // back on: joined from (10, 5)
  frame(ReleaseV(cellOn(1, 40, 20)));
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(d->W, 32);
  EXPECT_EQ(d->H, 32);
  EXPECT_TRUE(d->AutoGrow);
  std::set<std::pair<int, int>> want;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) want.insert({x, y});
  std::set<std::pair<int, int>> line;
  bresenham({3, 5}, {10, 5}, &line);
  bresenham({10, 5}, {12, 20}, &line);
  want.insert(line.begin(), line.end());
  EXPECT_EQ(painted(*d->Layers[1], 32), want);
  for (auto [x, y] : line) EXPECT_EQ(d->Layers[1]->Pixels[size_t(d->Index(x, y))], d->Primary) << x << "," << y;
  EXPECT_TRUE(ctx.GrabID().empty());
  // A stroke past the edge grows nothing.
  frame(PressV(cellOn(1, 30, 30)));
  frame(HoldV(cellOn(1, 31, 31)));
  frame(ReleaseV(cellOn(1, 31, 31)));
  EXPECT_EQ(d->W, 32);
  d->Undo();
  EXPECT_EQ(d->Layers[1]->Pixels[size_t(d->Index(31, 31))].a, 0);
  EXPECT_EQ(d->Layers[1]->Pixels[size_t(d->Index(10, 5))], d->Primary);  // the first stroke stays
}

TEST_F(DeckTest, AFillThatChangesNothingAndACancelledShapeLeaveNoStep) {
  front();
  dk->Mode = DeckPaint;
  d->Tool.Kind = doc::ToolKind::Bucket;
  d->Primary = {40, 200, 40, 255};  // the painted half's own colour
  const int before = steps();
  frame(PressV(cellOn(1, 3, 3)));
  frame(ReleaseV(cellOn(1, 3, 3)));
  EXPECT_EQ(steps(), before);

  d->Tool.Kind = doc::ToolKind::Shapes;
  d->Tool.Prim = doc::PrimKind::Polygon;
  frame(PressV(cellOn(1, 20, 4)));
  frame(ReleaseV(cellOn(1, 20, 4)));
  frame(AtV(cellOn(1, 26, 8)));
  EXPECT_TRUE(dk->prim.Active);
  EXPECT_EQ(ctx.GrabID(), kID);  // kept between corners
  rl::InjectKey(rl::KEY_ESCAPE, 1);
  rl::PollInputEvents();
  ctx.Begin();
  dk->Draw(ctx, kID, pane, *d, place16(32, 32), nullptr);
  ctx.End();
  EXPECT_FALSE(dk->prim.Active);
  EXPECT_EQ(steps(), before);
  EXPECT_TRUE(ctx.GrabID().empty());
}

TEST_F(DeckTest, AChipFlipsVisibilityWithNoStepNoPaintAndNoOrbit) {
  ASSERT_FALSE(dk->chips.empty());
  const deckChip ch = dk->chips.back();
  const int layer = dk->cards[size_t(ch.Card)].Layer;
  const rl::Vector2 p{ch.Rect.x + 7, ch.Rect.y + 7};
  const float yaw = dk->orbit.Yaw;
  const int before = steps();
  const auto pixels = d->Layers[size_t(layer)]->Pixels;
  frame(PressV(p));
  EXPECT_EQ(ctx.GrabID(), base::Sprintf("%s.eye%d", kID, d->Layers[size_t(layer)]->ID));
  input::Frame f = HoldV({p.x + 30, p.y});
  f.Delta = {30, 0};
  frame(f);
  frame(HoldV({p.x + 30, p.y}));
  const DeckAction a = frame(ReleaseV(p));
  EXPECT_FALSE(d->Layers[size_t(layer)]->Visible);
  EXPECT_EQ(a.Status, base::Sprintf("%q is now hidden", d->Layers[size_t(layer)]->Name));
  EXPECT_EQ(steps(), before);
  EXPECT_EQ(dk->orbit.Yaw, yaw);
  EXPECT_EQ(d->Layers[size_t(layer)]->Pixels, pixels);
}

TEST_F(DeckTest, AGestureNeverOutlivesItsPane) {
  front();
  dk->Mode = DeckPaint;
  const int before = steps();
  // Left undrawn mid-stroke: the shell ends it after the pane loop.
  frame(PressV(cellOn(1, 20, 3)));
  frame(HoldV(cellOn(1, 25, 3)));
  EXPECT_TRUE(dk->TakeDrawn());
  ctx.BeginWith(HoldV(cellOn(1, 25, 3)));
  EXPECT_FALSE(dk->TakeDrawn());
  dk->EndEdits(ctx, *d);
  ctx.End();
  EXPECT_FALSE(dk->painting);
  EXPECT_FALSE(d->EditOpen());
  EXPECT_EQ(steps(), before + 1);
  // The next edit elsewhere is a step of its own.
  d->BeginStroke();
  d->Paint(0, 31, {1, 2, 3, 255});
  d->Commit();
  EXPECT_EQ(steps(), before + 2);

  // A new document mid-stroke: nothing written to it.
  frame(PressV(cellOn(1, 20, 8)));
  auto next = doc::New(32, 32);
  d.swap(next);
  frame(HoldV(cellOn(0, 22, 8)));
  EXPECT_FALSE(dk->painting);
  EXPECT_FALSE(d->EditOpen());
  EXPECT_EQ(d->HistoryUse().steps, 0);
  EXPECT_TRUE(ctx.GrabID().empty());
}

// ---- moving cards ----

TEST(DeckMove, OffsetsFromDragsRoundAwayAndStayInRange) {
  const mesh::Place pl = place16(32, 32);
  const float z0 = deckCardZ(pl, doc::SlabFront(0, 2));
  EXPECT_FLOAT_EQ(z0, 0.0625f);
  EXPECT_EQ(deckOffsetFor(pl, z0 + 0.09375f, 2), 2);
  EXPECT_EQ(deckOffsetFor(pl, z0 - 0.09375f, 2), -2);
  EXPECT_EQ(deckOffsetFor(pl, 1e30f, 2), 1 << 26);
  EXPECT_EQ(deckOffsetFor(pl, -1e30f, 2), -(1 << 26));
  EXPECT_EQ(deckOffsetFor(pl, NAN, 2), -(1 << 26));
  float dz = 0;
  EXPECT_FALSE(deckDragZ({7.9f, 0}, {10, 0}, &dz));
  EXPECT_FALSE(deckDragZ({NAN, NAN}, {10, 0}, &dz));
  ASSERT_TRUE(deckDragZ({0, -20}, {3, -10}, &dz));
  EXPECT_FLOAT_EQ(dz, 0.5f);
}

TEST_F(DeckTest, MovesAreOneStepAndEndSafely) {
  dk->Mode = DeckMove;
  dk->TrueZ = true;
  frame(At(0, 0));
  ASSERT_TRUE(dk->CanMoveCards(view));
  // A drag back to its start: no step, no message.
  const int before = steps();
  const rl::Vector2 p = cellOn(0, 24, 24);
  frame(PressV(p));
  ASSERT_TRUE(dk->dragging);
  frame(HoldV({p.x, p.y - 60}));
  frame(HoldV(p));
  EXPECT_EQ(frame(ReleaseV(p)).Status, "");
  EXPECT_EQ(steps(), before);
  EXPECT_EQ(d->Layers[0]->ZOffset, 0);

  // A drag toward the viewer raises the offset; one step, undone whole.
  const rl::Vector2 axis = dk->stackAxis(view, dk->orbit.Camera());
  frame(PressV(p));
  frame(HoldV({p.x + axis.x * 0.5f, p.y + axis.y * 0.5f}));
  EXPECT_EQ(frame(HoldV({p.x + axis.x * 0.5f, p.y + axis.y * 0.5f})).Status, "");
  EXPECT_EQ(dk->status, base::Sprintf("%q  z%+d -> z%+d", "back", 0, d->Layers[0]->ZOffset));
  const DeckAction a = frame(ReleaseV({p.x + axis.x * 0.5f, p.y + axis.y * 0.5f}));
  const int moved = d->Layers[0]->ZOffset;
  EXPECT_GT(moved, 0);
  EXPECT_EQ(a.Status, base::Sprintf("moved %q from z%+d to z%+d", "back", 0, moved));
  EXPECT_EQ(steps(), before + 1);
  d->Undo();
  EXPECT_EQ(d->Layers[0]->ZOffset, 0);

  // The place the shell hands in follows the model's bounds, which the move
  // itself changes: the move keeps the place it began with.
  frame(PressV(p));
  ASSERT_TRUE(dk->dragging);
  const rl::Vector2 to{p.x + axis.x * 0.5f, p.y + axis.y * 0.5f};
  for (int i = 0; i < 4; ++i) {
    DeckAction a2;
    mesh::Place running = place16(32, 32);
    running.PivotZ = float(d->Layers[0]->ZOffset);  // a pivot that runs with the card
    Frame(HoldV(to), [&] { a2 = dk->Draw(ctx, kID, pane, *d, running, nullptr); });
  }
  frame(ReleaseV(to));
  EXPECT_EQ(d->Layers[0]->ZOffset, moved) << "the same drag gives the same offset";
  d->Undo();

  // A huge drag stays within the reader's range.
  frame(PressV(p));
  frame(HoldV({p.x + axis.x * 1e7f, p.y + axis.y * 1e7f}));
  frame(ReleaseV({p.x + axis.x * 1e7f, p.y + axis.y * 1e7f}));
  EXPECT_LE(std::abs(int64_t(d->Layers[0]->ZOffset)), int64_t(1) << 26);
  d->Undo();

  // The layer deleted mid-drag: a silent end.
  frame(PressV(p));
  ASSERT_TRUE(dk->dragging);
  const int id = d->Layers[0]->ID;
  d->Layers.erase(d->Layers.begin());
  d->Active = 0;
  EXPECT_EQ(frame(HoldV({p.x, p.y - 30})).Status, "");
  EXPECT_FALSE(dk->dragging);
  EXPECT_FALSE(d->EditOpen());
  EXPECT_NE(d->Layers[0]->ID, id);
}

TEST_F(DeckTest, TheFrontViewCannotMoveCardsAndAPressActivates) {
  dk->Mode = DeckMove;
  dk->TrueZ = true;
  front();
  EXPECT_FALSE(dk->CanMoveCards(view));
  const rl::Vector2 p = cellOn(0, 24, 10);
  frame(PressV(p));
  EXPECT_FALSE(dk->dragging);
  frame(ReleaseV(p));
  EXPECT_EQ(d->Active, 0);
}

TEST_F(DeckTest, AStagedMoveHoldsUntilAPressWhichDoesNothingElse) {
  dk->SeedDrag(*d, 1, 14);
  EXPECT_EQ(d->Layers[1]->ZOffset, 16);
  EXPECT_FALSE(d->EditOpen());
  const rl::Vector2 p = cellOn(0, 24, 24);
  frame(AtV({p.x + 50, p.y - 50}));
  frame(ReleaseV(p));
  EXPECT_TRUE(dk->dragging);
  EXPECT_EQ(dk->status, "\"front\"  z+2 -> z+16");
  const int before = steps();
  frame(PressV(p));
  frame(ReleaseV(p));
  EXPECT_FALSE(dk->dragging);
  EXPECT_EQ(d->Layers[1]->ZOffset, 16);
  EXPECT_EQ(d->Active, 1);
  EXPECT_EQ(steps(), before);
}

TEST_F(DeckTest, ACloseCameraDragsTheSameWayAsAFarOne) {
  dk->Mode = DeckMove;
  dk->TrueZ = true;
  for (float dist : {6.0f, 0.5f}) {
    dk->orbit.Yaw = 35;
    dk->orbit.Pitch = 25;
    dk->orbit.Dist = dist;
    dk->orbit.Target = {0, 0, 0.0625f};
    frame(At(0, 0));
    const rl::Vector2 axis = dk->stackAxis(view, dk->orbit.Camera());
    const rl::Vector2 a = rl::GetWorldToScreenEx(dk->orbit.Target, dk->orbit.Camera(), view.w, view.h);
    const rl::Vector2 b = rl::GetWorldToScreenEx({0, 0, 0.0625f + 0.1f}, dk->orbit.Camera(), view.w, view.h);
    // The measured axis points where a short step toward the viewer goes.
    EXPECT_GT(axis.x * (b.x - a.x) + axis.y * (b.y - a.y), 0) << dist;
  }
}

// ---- chrome ----

TEST_F(DeckTest, TheHintFollowsItsRulesInOrder) {
  struct hintCase {
    std::string status;
    DeckMode mode;
    bool trueZ, axisOK;
    doc::ToolKind tool;
    std::string want;
    rl::Color col;
  };
  const hintCase cases[] = {
      {"moving", DeckMove, false, false, doc::ToolKind::Brush, "moving", theme::Accent},
      {"", DeckMove, false, false, doc::ToolKind::Brush, "turn True Z on to drag cards along z", theme::Yellow},
      {"", DeckMove, true, false, doc::ToolKind::Brush,
       "orbit off-axis to drag — the stack runs straight at the camera", theme::Yellow},
      {"", DeckPaint, true, true, doc::ToolKind::Flextrude, "Flextrude works on the 2D canvas, not on a card",
       theme::Yellow},
      {"", DeckPaint, true, true, doc::ToolKind::Shapes, "LMB drags out Line · Shift erases · RMB orbits", theme::Dim},
      {"", DeckLook, true, true, doc::ToolKind::Brush, "LMB orbits · click a card to make it active", theme::Dim},
      {"", DeckMove, true, true, doc::ToolKind::Brush, "drag a card along z · RMB orbits", theme::Dim},
  };
  for (const hintCase& c : cases) {
    dk->status = c.status;
    dk->Mode = c.mode;
    dk->TrueZ = c.trueZ;
    dk->axisOK = c.axisOK;
    doc::Tool t;
    t.Kind = c.tool;
    rl::Color col;
    const std::string got = keys::SegsText(dk->hintFor(t, &col));
    EXPECT_EQ(got, c.want) << c.want;
    EXPECT_EQ(col.r, c.col.r) << c.want;
    EXPECT_EQ(col.g, c.col.g) << c.want;
  }
}

TEST_F(DeckTest, LabelsAndChipsSkipCornersBehindTheEye) {
  d->SetLayerVisible(1, false);
  d->SetActive(1);
  frame(At(0, 0));
  std::vector<std::string> texts;
  for (const rl::Call& c : rl::RecordedCalls())
    if (c.kind == rl::CallKind::Text) texts.push_back(c.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "* front"), texts.end());  // no "(hidden)" on the active card
  EXPECT_NE(std::find(texts.begin(), texts.end(), "back"), texts.end());

  // Inside the stack, looking back: a corner behind the eye has no label and
  // no chip.
  dk->orbit.Target = {0, 0, -5};
  dk->orbit.Yaw = 0;
  dk->orbit.Pitch = 0;
  dk->orbit.Dist = 4.9f;
  rl::ClearRecordedCalls();
  frame(At(0, 0));
  for (const deckChip& ch : dk->chips) EXPECT_GE(dk->cards[size_t(ch.Card)].Z, -5);
  for (const rl::Call& c : rl::RecordedCalls())
    if (c.kind == rl::CallKind::Text) {
      EXPECT_EQ(c.text.find("front"), std::string::npos) << c.text;
    }
}

TEST_F(DeckTest, TexturesUploadOncePerRevision) {
  const int64_t whole = 32 * 32 * 4;
  frame(At(1, 1));
  EXPECT_EQ(dk->bytesSent, 0);
  d->BeginStroke();
  d->Paint(30, 30, {1, 1, 1, 255});
  d->Commit();
  frame(At(1, 1));
  EXPECT_EQ(dk->bytesSent, whole);
  frame(At(1, 1));
  EXPECT_EQ(dk->bytesSent, 0);
  // A removed layer's texture goes the next frame.
  d->BeginStructural();
  d->RemoveLayer(0);
  d->Commit();
  frame(At(1, 1));
  EXPECT_EQ(dk->tex.size(), 1u);
  // A new size rebuilds them all.
  d->BeginStructural();
  d->ResizeAnchored(16, 32, doc::Anchor::TopLeft);
  d->Commit();
  frame(At(1, 1));
  EXPECT_EQ(dk->bytesSent, 16 * 32 * 4);
  // Undo brings a layer back with a fresh revision: its card is uploaded.
  d->Undo();
  frame(At(1, 1));
  EXPECT_GT(dk->bytesSent, 0);
}

}  // namespace
}  // namespace views

namespace views {
namespace {

class DeckPicture : public DeckTest {
 protected:
  // The render passes of one frame of this input.
  int passes(input::Frame f) {
    rl::ClearRecordedCalls();
    frame(f);
    int n = 0;
    for (const rl::Call& c : rl::RecordedCalls()) n += c.kind == rl::CallKind::BeginTextureMode;
    return n;
  }
};

TEST_F(DeckPicture, IsDrawnAgainOnlyWhenWhatItShowsChanged) {
  const rl::Vector2 off{float(view.x) + 5, float(view.y) + 5};
  passes(AtV(off));
  EXPECT_EQ(passes(AtV(off)), 0) << "nothing changed";
  EXPECT_EQ(passes(AtV({off.x + 3, off.y})), 0) << "the pointer moved over nothing";
  d->BeginStroke();
  d->Paint(30, 30, {1, 2, 3, 255});
  d->Commit();
  EXPECT_EQ(passes(AtV(off)), 1) << "a card's picture";
  EXPECT_EQ(passes(AtV(cellOn(0, 28, 28))), 1) << "the hovered card's outline";
  dk->Mode = DeckPaint;
  EXPECT_EQ(passes(AtV(cellOn(1, 4, 4))), 1) << "the brush";
  EXPECT_EQ(passes(AtV(cellOn(1, 4, 4))), 0);
  EXPECT_EQ(passes(AtV(cellOn(1, 5, 4))), 1) << "the brush moved a cell";
  d->Tool.Size = 3;
  EXPECT_EQ(passes(AtV(cellOn(1, 5, 4))), 1) << "the brush's size";
  d->SetLayerVisible(0, false);
  EXPECT_EQ(passes(AtV(cellOn(1, 5, 4))), 1) << "a card hidden";
}

}  // namespace
}  // namespace views

namespace views {
namespace {

// A layer an undo brings back never repeats a revision the deck uploaded:
// lift a paste while the deck shows, fold the deck, undo, paint one dab.
TEST_F(DeckTest, AnUndoneLiftNeverLeavesAStaleCard) {
  d->SetActive(0);
  d->Select(doc::Rect::Of(0, 0, 8, 8));
  d->FloatSelection();
  frame(At(1, 1));
  const Deck::texSlot* back = nullptr;
  for (const Deck::texSlot& t : dk->tex)
    if (t.id == d->Layers[0]->ID) back = &t;
  ASSERT_NE(back, nullptr);
  const uint64_t lifted = back->up;
  EXPECT_EQ(lifted, d->Layers[0]->ContentRev());
  // Folded: no frames. The lift undone, one dab.
  d->CancelFloat();
  d->Undo();
  d->BeginStroke();
  d->Paint(20, 20, {1, 2, 3, 255});
  d->Commit();
  EXPECT_NE(d->Layers[0]->ContentRev(), lifted);
  frame(At(1, 1));
  EXPECT_GT(dk->bytesSent, 0);
  EXPECT_EQ(back->up, d->Layers[0]->ContentRev());
}

}  // namespace
}  // namespace views
