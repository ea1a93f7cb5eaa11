/*
 * Checks the flex-mark cell set, brush marking of live cells, raising marked cells into a new
 * layer, and which layers count as live. Each test builds a fresh document with New and paints
 * cells with put. It then checks counts, bounds, revisions, history and undo through the Document
 * API. CellSet is also exercised on its own: its bounds tighten when an edge mark goes, and
 * resizing shifts marks by an offset. The Flextrude cases trace the raised layer's ZOffset and
 * slab for several depths.
 */
#include <gtest/gtest.h>

#include <memory>

#include "doc/document.h"
#include "doc/test_util.h"

namespace doc {
namespace {

constexpr Color kRed{200, 0, 0, 255}, kBlue{0, 0, 200, 255}, kGreen{0, 200, 0, 255};

TEST(CellSet, CountAndLazyBounds) {
  auto s = NewCellSet(10, 6);
  // x 10 equals the width, so it is out of range; an out-of-range Set reports no change.
  EXPECT_FALSE(s->Set(10, 0, true));
  EXPECT_FALSE(s->Set(0, -1, true));
  EXPECT_TRUE(s->Set(2, 1, true));
  EXPECT_TRUE(s->Set(7, 4, true));
  EXPECT_TRUE(s->Set(4, 2, true));
  // Setting a mark that is already set reports no change, so the count stays 3.
  EXPECT_FALSE(s->Set(4, 2, true));
  EXPECT_EQ(s->Count(), 3);
  // Bounds are half-open: marks spanning x 2 to 7 and y 1 to 4 give a maximum of (8, 5).
  EXPECT_EQ(s->Bounds(), Rect::Of(2, 1, 8, 5));
  EXPECT_TRUE(s->Set(7, 4, false));  // an edge cell: the bounds tighten
  // Once (7, 4) goes, the marks (2, 1) and (4, 2) remain, giving (2, 1) to (5, 3).
  EXPECT_EQ(s->Bounds(), Rect::Of(2, 1, 5, 3));
  std::vector<int> seen;
  s->Set(3, 1, true);
  s->Each([&](int x, int y, int i) {
    EXPECT_EQ(i, x + y * 10);
    seen.push_back(i);
  });
  // With width 10, (2, 1), (3, 1) and (4, 2) index as 12, 13 and 24.
  EXPECT_EQ(seen, (std::vector<int>{12, 13, 24})) << "row by row";
  EXPECT_TRUE(s->Set(2, 1, false));
  EXPECT_TRUE(s->Set(3, 1, false));
  EXPECT_EQ(s->Bounds(), Rect::Of(4, 2, 5, 3));

  // Resizing moves the marks and loses those pushed outside.
  s->Set(0, 0, true);
  // Shifting by (2, -1) sends (0, 0) to (2, -1), which is dropped. (4, 2) moves to (6, 1), so one
  // mark is left.
  auto r = s->Resized(12, 6, 2, -1);
  EXPECT_TRUE(r->Fits(12, 6));
  EXPECT_EQ(r->Count(), 1);
  EXPECT_TRUE(r->At(6, 1));
  EXPECT_EQ(r->Bounds(), Rect::Of(6, 1, 7, 2));
  r->Clear();
  EXPECT_FALSE(r->Any());
  EXPECT_EQ(r->Bounds(), Rect{});
  // A negative width clamps to zero.
  EXPECT_TRUE(NewCellSet(-3, 4)->Fits(0, 4));
}

TEST(MarkFlex, MarksOnlyLiveCellsAndUnmarksAny) {
  auto d = New(8, 8);
  EXPECT_FALSE(d->MarkFlex(1, 1, false)) << "no set yet";
  EXPECT_FALSE(d->MarkFlex(1, 1, true)) << "empty cell";
  ASSERT_TRUE(d->FlexCells);
  EXPECT_FALSE(d->FlexCells->Any());
  put(*d, 1, 1, kRed);
  put(*d, 2, 1, kRed);
  uint64_t rev = d->Rev(), shape = d->ShapeRev();
  // A size-3 brush at (1, 1) reaches the two painted cells; the empty cells around them are not
  // alive, so the count is 2 and the bounds are (1, 1) to (3, 2).
  d->Tool.Size = 3;
  EXPECT_TRUE(d->MarkFlex(1, 1, true));
  EXPECT_EQ(d->FlexCells->Count(), 2);
  EXPECT_EQ(d->FlexCells->Bounds(), Rect::Of(1, 1, 3, 2));
  EXPECT_FALSE(d->MarkFlex(1, 1, true)) << "already marked";
  // Unmarking works on cells that are no longer painted.
  put(*d, 2, 1, Color{});
  d->Tool.Size = 1;
  // (2, 1) was just erased, yet unmarking it still succeeds.
  EXPECT_TRUE(d->MarkFlex(2, 1, false));
  EXPECT_EQ(d->FlexCells->Bounds(), Rect::Of(1, 1, 2, 2));
  EXPECT_TRUE(d->MarkFlex(1, 1, false));
  EXPECT_FALSE(d->FlexCells->Any());
  EXPECT_EQ(d->FlexCells->Bounds(), Rect{});
  // Marks are not document content, so no revision, shape revision or history step changes.
  EXPECT_EQ(d->Rev(), rev) << "marking is no document change";
  EXPECT_EQ(d->ShapeRev(), shape);
  EXPECT_EQ(d->HistoryUse().steps, 0);
}

TEST(MarkFlex, LinesMirrorsAndHiddenLayers) {
  auto d = New(8, 4);
  for (int x = 0; x < 8; x++) put(*d, x, 0, kRed);
  d->Sym.On[int(Axis::Vertical)] = true;
  d->Sym.AxisX2 = 8;
  // With vertical mirroring on, the marks at (0, 0) and (1, 0) are mirrored onto (7, 0) and (6,
  // 0), giving four marks.
  EXPECT_TRUE(d->MarkFlexLine(0, 0, 1, 0, true));
  EXPECT_EQ(d->FlexCells->Count(), 4);
  EXPECT_TRUE(d->FlexCells->At(7, 0));
  EXPECT_TRUE(d->FlexCells->At(6, 0));
  d->ClearFlex();
  EXPECT_EQ(d->FlexCells->Count(), 0);
  d->SetLayerVisible(0, false);
  EXPECT_FALSE(d->Alive(0, 0));
  EXPECT_FALSE(d->MarkFlex(0, 0, true)) << "a hidden layer's cells are not alive";
  d->SetLayerVisible(0, true);
  // A layer at zero opacity doesn't make its cells alive either.
  d->Layers[0]->Opacity = 0;
  EXPECT_FALSE(d->Alive(0, 0));
}

TEST(MarkFlex, ANewCanvasSizeStartsAFreshSet) {
  auto d = New(8, 8);
  put(*d, 1, 1, kRed);
  d->MarkFlex(1, 1, true);
  d->BeginStructural();
  d->ResizeAnchored(12, 12, Anchor::TopLeft);
  d->Commit();
  EXPECT_TRUE(d->FlexCells->Fits(12, 12)) << "resizing carries the marks";
  EXPECT_TRUE(d->FlexCells->At(1, 1));
  ASSERT_TRUE(d->Undo());
  // After the undo the canvas is 8 × 8 again while the set still fits 12 × 12. The next MarkFlex
  // therefore starts a fresh set, and the count is 1.
  EXPECT_FALSE(d->FlexCells->Fits(8, 8)) << "undo leaves the marks alone";
  EXPECT_TRUE(d->MarkFlex(1, 1, true));
  EXPECT_TRUE(d->FlexCells->Fits(8, 8));
  EXPECT_EQ(d->FlexCells->Count(), 1);
}

TEST(Flextrude, RaisesTheSeenColoursInFrontOfTheirLayers) {
  auto d = New(8, 8);
  Layer& front = d->AddLayer("front", 2);
  front.ZOffset = 1;  // front 4
  Layer& hidden = d->AddLayer("hidden", 2);
  hidden.ZOffset = 5;
  hidden.Visible = false;
  put(*d, 1, 1, kRed);
  put(*d, 1, 1, kBlue, 1);  // nearer: wins
  put(*d, 2, 1, kRed);
  put(*d, 2, 1, kGreen, 2);
  put(*d, 3, 1, kGreen, 2);  // only on the hidden layer
  d->FlexCells = NewCellSet(8, 8);
  for (int x = 1; x <= 3; x++) d->FlexCells->Set(x, 1, true);
  d->BeginStructural();
  ASSERT_TRUE(d->Flextrude(d->FlexCells.get(), 4));
  d->Commit();
  // The document now has the base, front, hidden and raised layers, and the raised one becomes
  // active.
  ASSERT_EQ(d->Layers.size(), 4u);
  const Layer& r = *d->Layers[3];
  EXPECT_EQ(r.Name, "raised");
  EXPECT_EQ(d->Active, 3);
  EXPECT_EQ(r.Depth, 4);
  EXPECT_EQ(r.ZOffset, 4) << "floor((4 + 4) / 2): touching the front layer's face";
  EXPECT_EQ(r.Pixels[size_t(d->Index(1, 1))], kBlue);
  // (2, 1) keeps the base red, because the green there is on a hidden layer.
  EXPECT_EQ(r.Pixels[size_t(d->Index(2, 1))], kRed);
  EXPECT_EQ(r.Pixels[size_t(d->Index(3, 1))], Color{});
  EXPECT_EQ(d->FlexCells->Count(), 3) << "the caller clears the marks";
  EXPECT_EQ(d->HistoryUse().steps, 1);
  ASSERT_TRUE(d->Undo());
  EXPECT_EQ(d->Layers.size(), 3u);
}

TEST(Flextrude, DepthOfTheRaisedLayer) {
  struct Case {
    int depth, zoff, raisedDepth, want;
  } cases[] = {
      {2, 0, 4, 3},   // front 2: the raised slab spans half cells 2 to 10
      {2, 0, 3, 2},   // odd sum: floor(5 / 2), half a cell behind
      {3, -1, 1, 1},  // front 1: floor(2 / 2)
      {2, -3, 2, -1},  // front -4
      {2, -3, 3, -1},  // floor(-1 / 2) rounds down: half a cell behind
  };
  // The painted layer's front is 2 × ZOffset + Depth, and want is floor((front + raisedDepth) /
  // 2). For example, depth 3 and zoff -1 give front 1 and floor((1 + 1) / 2) = 1.
  for (const auto& c : cases) {
    auto d = New(4, 4);
    d->Layers[0]->Depth = c.depth;
    d->Layers[0]->ZOffset = c.zoff;
    put(*d, 0, 0, kRed);
    ASSERT_TRUE(d->MarkFlex(0, 0, true));
    ASSERT_TRUE(d->Flextrude(d->FlexCells.get(), c.raisedDepth));
    EXPECT_EQ(d->Layers[1]->ZOffset, c.want) << c.depth << " " << c.zoff << " " << c.raisedDepth;
    // For the first case the slab starts at 2 × 3 - 4 = 2.
    EXPECT_EQ(d->Layers[1]->Slab().first, 2 * c.want - c.raisedDepth);
  }
}

TEST(Flextrude, RefusesImpossibleRequests) {
  auto d = New(4, 4);
  put(*d, 0, 0, kRed);
  EXPECT_FALSE(d->Flextrude(nullptr, 4));
  d->MarkFlex(0, 0, true);
  EXPECT_FALSE(d->Flextrude(d->FlexCells.get(), 0));
  auto other = NewCellSet(5, 4);
  other->Set(0, 0, true);
  // A 5 × 4 set doesn't fit the 4 × 4 canvas.
  EXPECT_FALSE(d->Flextrude(other.get(), 4)) << "another canvas size";
  auto empty = NewCellSet(4, 4);
  EXPECT_FALSE(d->Flextrude(empty.get(), 4));
  // Marks over cells no shown layer paints.
  auto blank = NewCellSet(4, 4);
  blank->Set(3, 3, true);
  EXPECT_FALSE(d->Flextrude(blank.get(), 4));

  auto clip = std::make_shared<Clip>();
  clip->W = clip->H = 1;
  clip->Pixels = {kBlue};
  ASSERT_TRUE(d->BeginPaste(clip));
  uint64_t rev = d->Rev();
  // While a float exists, Flextrude refuses before touching layers or revisions.
  EXPECT_FALSE(d->Flextrude(d->FlexCells.get(), 4)) << "a floating paste exists";
  EXPECT_EQ(d->Layers.size(), 1u);
  EXPECT_EQ(d->Rev(), rev);
}

TEST(LiveLayers, VisibleSoloAndWholeModel) {
  auto d = New(4, 4);
  d->AddLayer("b", 2);
  d->AddLayer("c", 2);
  d->Layers[1]->Visible = false;
  d->Layers[2]->Opacity = 0;  // plays no part
  // Opacity plays no part in LiveLayers: layer 2 is live at zero opacity.
  EXPECT_EQ(d->LiveLayers(0), (std::vector<bool>{true, false, true}));
  d->SetSolo(1);
  // While layer 1 is soloed it alone is live in mode 0, even though it is hidden.
  EXPECT_EQ(d->LiveLayers(0), (std::vector<bool>{false, true, false}));
  // Mode 1 ignores solo and falls back to visibility.
  EXPECT_EQ(d->LiveLayers(1), (std::vector<bool>{true, false, true}));
  put(*d, 2, 2, kRed);
  // Alive follows solo, so layer 0's cell doesn't count while layer 1 is soloed.
  EXPECT_FALSE(d->Alive(2, 2)) << "another layer is soloed";
  put(*d, 2, 2, kRed, 1);
  EXPECT_TRUE(d->Alive(2, 2));
  EXPECT_FALSE(d->Alive(-1, 2));
  EXPECT_FALSE(d->Alive(4, 0));
}

}  // namespace
}  // namespace doc
