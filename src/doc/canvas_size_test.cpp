/*
 * Tests anchored resizes, the count of cells a crop would lose, and auto-grow during strokes. Each
 * test builds a small document, paints cells with kInk, and checks sizes, moved content,
 * selections, mirror axes, the reported shift, and undo and redo. Expected values come from the
 * anchor offsets (none, half the change truncated, or the whole change) and from the left and top
 * pads growth adds.
 */
#include <gtest/gtest.h>

#include "doc/document.h"
#include "doc/test_util.h"

namespace doc {
namespace {

constexpr Color kInk{10, 20, 30, 255};

TEST(Anchor, OffsetsAndNames) {
  // Centre from 5 to 8 gives half of +3, truncated to 1.
  EXPECT_EQ(Offsets(Anchor::Centre, 5, 5, 8, 8), (Point{1, 1}));
  EXPECT_EQ(Offsets(Anchor::Centre, 8, 8, 5, 5), (Point{-1, -1}));
  EXPECT_EQ(Offsets(Anchor::BottomRight, 8, 8, 5, 5), (Point{-3, -3}));
  // Anchor 9 is out of range: no offset, and the first name.
  EXPECT_EQ(Offsets(Anchor(9), 4, 4, 8, 8), (Point{0, 0}));
  EXPECT_STREQ(String(Anchor(9)), "top-left");
  EXPECT_STREQ(String(Anchor::BottomLeft), "bottom-left");
  EXPECT_EQ(ClampCanvas(0), 1);
  EXPECT_EQ(ClampCanvas(300), 256);
}

TEST(CanvasSize, ResizeAnchoredMovesEverything) {
  // A 4 × 4 canvas grown to 8 × 8 about the centre moves everything by (2, 2).
  auto d = New(4, 4);
  put(*d, 0, 0, kInk);
  d->Layers[0]->SideColors.assign(16, Color{});
  d->Layers[0]->SideColors[0] = {1, 1, 1, 255};
  d->SelectPath({{0, 0}, {2, 0}, {0, 2}});
  uint64_t content = d->Layers[0]->ContentRev();
  EXPECT_TRUE(d->ResizeAnchored(8, 8, Anchor::Centre));
  EXPECT_EQ(d->W, 8);
  EXPECT_EQ(at(*d, 2, 2), kInk);
  EXPECT_EQ(d->Layers[0]->SideColors[size_t(d->Index(2, 2))], (Color{1, 1, 1, 255}));
  EXPECT_GT(d->Layers[0]->ContentRev(), content);
  EXPECT_EQ(d->Sym.AxisX2, 8);
  // The lasso's bounds 0..3 move by 2 to 2..5, and it stays freehand.
  EXPECT_EQ(d->Sel, Rect::Of(2, 2, 5, 5));
  EXPECT_TRUE(d->Freehand());
  EXPECT_TRUE(d->Selected(2, 2));
  EXPECT_FALSE(d->Selected(4, 4));
  EXPECT_FALSE(d->ResizeAnchored(8, 8, Anchor::Centre)) << "same size, no offset";

  // 300 clamps to 256 and 0 to 1, which leaves 256 cells.
  EXPECT_TRUE(d->ResizeAnchored(300, 0, Anchor::Right));
  EXPECT_EQ(d->W, 256);
  EXPECT_EQ(d->H, 1);
  EXPECT_EQ(d->Layers[0]->Pixels.size(), 256u);
}

TEST(CanvasSize, CropCountsLostCells) {
  auto d = New(8, 8);
  d->AddLayer("b", 2);
  put(*d, 0, 0, kInk);
  put(*d, 3, 3, kInk);
  put(*d, 7, 2, kInk, 1);
  put(*d, 7, 7, kInk, 1);
  // Bottom-right from 8 to 5 gives an offset of -3, so old cells with x and y in [3, 8) survive.
  // The cells (0,0) and (7,2) are lost, while (3,3) and (7,7) are kept.
  EXPECT_EQ(d->PixelsLostBy(5, 5, Anchor::BottomRight), 2);
  // Wider but not shorter, so nothing is lost.
  EXPECT_EQ(d->PixelsLostBy(9, 8, Anchor::Centre), 0);
  EXPECT_TRUE(d->ResizeAnchored(5, 5, Anchor::BottomRight));
  EXPECT_EQ(at(*d, 0, 0), kInk);
  // Layer 1's cell (7,7) moves by -3 to (4,4).
  EXPECT_EQ(at(*d, 4, 4, 1), kInk);
  int filled = 0;
  for (const auto& l : d->Layers)
    for (Color c : l->Pixels) filled += c.a > 0;
  EXPECT_EQ(filled, 2);
}

TEST(AutoGrow, DabPastTheLeftEdge) {
  auto d = New(10, 10);
  d->AutoGrow = true;
  put(*d, 0, 0, kInk);
  d->BeginStroke();
  // A dab at x = -2 pads 2 on the left: width 12, the old (0,0) goes to (2,0) and the dab lands at
  // (0,3).
  EXPECT_TRUE(d->Paint(-2, 3, kInk));
  d->Commit();
  EXPECT_EQ(d->W, 12);
  EXPECT_EQ(d->H, 10);
  EXPECT_EQ(at(*d, 2, 0), kInk) << "old content shifted right";
  EXPECT_EQ(at(*d, 0, 3), kInk);
  EXPECT_EQ(d->Shift(), (Point{2, 0}));
}

// The axes move with the content when a stroke grows the canvas, and go back
// with it when that step is undone and redone.
TEST(AutoGrow, UndoBringsTheMirrorAxesBackWithTheContent) {
  auto d = New(10, 10);
  d->AutoGrow = true;
  d->Sym.Centre(10, 10);
  d->Sym.Toggle(Axis::Vertical);
  d->BeginStroke();
  d->Paint(-2, 3, kInk);
  d->Commit();
  ASSERT_EQ(d->Shift(), (Point{2, 0}));
  EXPECT_EQ(d->W, 14) << "the mirror image at x = 11 grows the right side too";
  EXPECT_EQ(d->Sym.AxisX2, 14) << "the axis stays on the same content column";
  ASSERT_TRUE(d->Undo());
  EXPECT_EQ(d->W, 10);
  EXPECT_EQ(d->Sym.AxisX2, 10);
  EXPECT_EQ(d->Sym.AxisY2, 10);
  ASSERT_TRUE(d->Redo());
  EXPECT_EQ(d->Sym.AxisX2, 14);
}

TEST(AutoGrow, CapAt256) {
  auto d = New(250, 4);
  d->AutoGrow = true;
  d->BeginStroke();
  // Reaching x = 300 would need width 301, but the cap is 256, so the dab stays off the canvas and
  // Paint returns false.
  EXPECT_FALSE(d->Paint(300, 0, kInk)) << "grows to the cap and paints nothing";
  EXPECT_EQ(d->W, 256);
  d->Commit();

  auto e = New(250, 4);
  e->AutoGrow = true;
  put(*e, 0, 0, kInk);
  e->BeginStroke();
  e->Paint(-10, 1, kInk);  // wants 10 to the left, only 6 fit
  e->Commit();
  EXPECT_EQ(e->W, 256);
  EXPECT_EQ(e->Shift(), (Point{6, 0}));
  EXPECT_EQ(at(*e, 6, 0), kInk);
  int filled = 0;
  for (Color c : e->Layers[0]->Pixels) filled += c.a > 0;
  EXPECT_EQ(filled, 1) << "the dab beyond the cap is not painted";

}

TEST(AutoGrow, OffChangesNothing) {
  auto d = New(10, 10);
  d->BeginStroke();
  // With auto-grow off, an off-canvas dab paints nothing and the size stays.
  EXPECT_FALSE(d->Paint(-2, 3, kInk));
  d->Commit();
  EXPECT_EQ(d->W, 10);
  // Dropping a float far past every edge is the one writer that leaves the
  // auto-grow check to the growth itself.
  put(*d, 0, 0, kInk);
  put(*d, 1, 1, kInk);
  d->Select(Rect::Of(0, 0, 2, 2));
  ASSERT_NE(d->FloatSelection(), nullptr);
  // The float is grown and dropped past every edge, and the canvas still keeps its 10 × 10.
  d->SetFloatSize(45, 45);
  d->MoveFloat(-5, -5);
  EXPECT_TRUE(d->DropFloat());
  EXPECT_EQ(d->W, 10);
  EXPECT_EQ(d->H, 10);
  EXPECT_EQ(d->Shift(), (Point{0, 0}));
}

TEST(AutoGrow, StrokeThatGrowsIsOneStructuralStep) {
  auto d = New(10, 10);
  d->AutoGrow = true;
  d->Layers[0]->SideColors.assign(100, Color{});
  put(*d, 4, 4, kInk);
  d->Layers[0]->SideColors[size_t(d->Index(4, 4))] = {7, 7, 7, 255};
  d->BeginStroke();
  d->Paint(5, 5, kInk);
  d->Paint(4, 4, Color{});  // erases a cell with a side colour
  // Each growth pads 1, first on the left and then on the top, giving 11 × 11 in one history step.
  d->Paint(-1, 0, kInk);    // grows
  d->Paint(0, -1, kInk);    // grows again
  d->Commit();
  EXPECT_EQ(d->W, 11);
  EXPECT_EQ(d->H, 11);
  EXPECT_EQ(d->HistoryUse().steps, 1);
  // The selection is made at the grown size, so undo has to drop it.
  d->Select(Rect::Of(0, 0, 3, 3));

  EXPECT_TRUE(d->Undo());
  EXPECT_EQ(d->W, 10);
  EXPECT_EQ(d->H, 10);
  EXPECT_EQ(d->Layers[0]->Pixels.size(), 100u);
  EXPECT_EQ(at(*d, 5, 5), Color{}) << "back to the canvas before the stroke";
  EXPECT_EQ(at(*d, 4, 4), kInk);
  EXPECT_EQ(d->Layers[0]->SideColors[size_t(d->Index(4, 4))], (Color{7, 7, 7, 255}));
  EXPECT_FALSE(d->HasSelection()) << "a selection of the other size is dropped";

  EXPECT_TRUE(d->Redo());
  EXPECT_EQ(d->W, 11);
  EXPECT_EQ(at(*d, 6, 6), kInk);
  EXPECT_EQ(at(*d, 0, 1), kInk);
}

TEST(CanvasSize, StructuralUndoRestoresSize) {
  auto d = New(32, 32);
  d->BeginStructural();
  // A left anchor keeps the content at x = 0 and adds the 8 new columns on the right.
  EXPECT_TRUE(d->ResizeAnchored(40, 32, Anchor::Left));
  d->Commit();
  EXPECT_TRUE(d->Undo());
  EXPECT_EQ(d->W, 32);
  EXPECT_EQ(d->Layers[0]->Pixels.size(), 32u * 32u);
  EXPECT_TRUE(d->Redo());
  EXPECT_EQ(d->W, 40);
  EXPECT_EQ(d->Layers[0]->Pixels.size(), 40u * 32u);
}

TEST(AutoGrow, LassoFollowsTheContent) {
  auto d = New(10, 10);
  d->AutoGrow = true;
  d->SelectPath({{1, 1}, {4, 1}, {1, 4}});
  bool before = d->Selected(2, 2);
  d->BeginStroke();
  // Painting at x = -3 pads 3 on the left, so the lasso bounds 1..4 × 1..4 move to 4..7 × 1..4.
  d->Paint(-3, 5, kInk);
  d->Commit();
  EXPECT_EQ(d->Shift(), (Point{3, 0}));
  EXPECT_TRUE(d->Freehand());
  EXPECT_EQ(d->Sel, Rect::Of(4, 1, 8, 5));
  EXPECT_EQ(d->Selected(5, 2), before);
  EXPECT_FALSE(d->Selected(7, 4));
}

}  // namespace
}  // namespace doc
