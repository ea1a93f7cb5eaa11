/*
 * Checks rectangle selection, lasso fill and the selection modes on small canvases. A rectangle is
 * reordered and clipped, and SelectAll shrinks to painted pixels. A lasso covers its interior and
 * outline, and a self-crossing path leaves out the twice-wound middle. The mode switches keep
 * Select and Lasso exclusive, and clearing the selection leaves the revision unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "doc/document.h"

namespace doc {
namespace {

TEST(Selection, Rectangles) {
  auto d = New(10, 8);
  d->Select(Rect::Of(6, 5, 2, 1));
  EXPECT_EQ(d->Sel, Rect::Of(2, 1, 6, 5));
  d->Select(Rect::Of(-3, 6, 4, 20));
  EXPECT_EQ(d->Sel, Rect::Of(0, 6, 4, 8));
  // A rectangle wholly off the canvas clips to nothing.
  d->Select(Rect::Of(20, 20, 30, 30));
  EXPECT_FALSE(d->HasSelection());

  d->SelectAll();
  EXPECT_EQ(d->Sel, Rect::Of(0, 0, 10, 8));
  d->Layers[0]->Pixels[size_t(d->Index(3, 4))] = {1, 2, 3, 255};
  d->SelectAll();
  // One painted cell at (3, 4) shrinks SelectAll to that single cell.
  EXPECT_EQ(d->Sel, Rect::Of(3, 4, 4, 5));
  EXPECT_TRUE(d->Selected(3, 4));
  EXPECT_FALSE(d->Selected(4, 4));
  EXPECT_FALSE(d->ContentBounds(3));
}

TEST(Selection, LassoTriangle) {
  auto d = New(12, 12);
  d->SelectPath({{0, 0}, {8, 0}, {0, 8}});
  ASSERT_TRUE(d->Freehand());
  EXPECT_EQ(d->Sel, Rect::Of(0, 0, 9, 9));
  int count = 0;
  for (int y = 0; y < 12; y++)
    for (int x = 0; x < 12; x++) {
      EXPECT_EQ(d->Selected(x, y), x + y <= 8) << x << "," << y;
      count += d->Selected(x, y);
    }
  // Cells with x + y ≤ 8 number 9 + 8 + … + 1 = 45.
  EXPECT_EQ(count, 45);

  // The selection rectangle wins over a set mask entry.
  d->Sel = Rect::Of(0, 0, 2, 2);
  EXPECT_FALSE(d->Selected(3, 3));
  // A mask of the wrong length reads as absent.
  d->SelMask.resize(5);
  EXPECT_FALSE(d->Freehand());
  EXPECT_TRUE(d->Selected(1, 1));

  d->SelectPath({{1, 1}, {2, 2}});
  EXPECT_FALSE(d->HasSelection());
  // Every vertex is off the canvas, so no cell is marked and the selection clears.
  d->SelectPath({{-30, -30}, {-20, -30}, {-20, -20}});
  EXPECT_FALSE(d->HasSelection()) << "entirely outside";
}

TEST(Selection, SelfCrossingLassoLeavesDoubleWindingOut) {
  auto d = New(32, 32);
  std::vector<Point> star;
  for (int k = 0; k < 5; k++) {
    // Steps of 144 degrees visit the five outer points in star order, so the edges cross.
    double a = (-90 + k * 144) * M_PI / 180;
    star.push_back({int(std::lround(16 + 14 * std::cos(a))), int(std::lround(16 + 14 * std::sin(a)))});
  }
  d->SelectPath(star);
  EXPECT_FALSE(d->Selected(16, 16)) << "the centre is wound twice";
  EXPECT_TRUE(d->Selected(16, 5)) << "inside the top point";
  EXPECT_TRUE(d->Selected(star[0].X, star[0].Y)) << "the outline belongs";
}

TEST(Selection, Modes) {
  auto d = New(4, 4);
  d->SetLassoMode(true);
  d->SetSelectMode(true);
  EXPECT_TRUE(d->Tool.Select);
  EXPECT_FALSE(d->Tool.Lasso);
  d->Select(Rect::Of(0, 0, 2, 2));
  d->SetLassoMode(false);
  EXPECT_FALSE(d->HasSelection());
  d->Select(Rect::Of(0, 0, 2, 2));
  uint64_t rev = d->Rev();
  d->ClearSelectMode();
  EXPECT_FALSE(d->Tool.Selecting());
  EXPECT_FALSE(d->HasSelection());
  // Selection changes leave the document revision unchanged.
  EXPECT_EQ(d->Rev(), rev) << "selection is no document change";
}

}  // namespace
}  // namespace doc
