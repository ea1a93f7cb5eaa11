// Side colours and undo, seen through the saved file: undoing a layer's
// first side stroke must give back the very file the document had before it.
#include <gtest/gtest.h>

#include <string>

#include "doc/document.h"
#include "project/file.h"

namespace project {
namespace {

TEST(SideUndo, FirstSideStrokeUndoneSavesTheSameFile) {
  auto d = doc::New(8, 6);
  d->BeginStroke();
  ASSERT_TRUE(d->PaintLine(1, 1, 6, 4, {200, 100, 0, 255}));
  d->Commit();
  auto before = Encode(*d);
  ASSERT_TRUE(before) << before.error().What();

  d->BeginSideStroke(0);
  ASSERT_TRUE(d->PaintSide(0, 1, 1, {9, 9, 9, 255}));
  ASSERT_TRUE(d->PaintSide(0, 2, 2, {9, 9, 9, 255}));
  d->Commit();
  auto painted = Encode(*d);
  ASSERT_TRUE(painted);
  EXPECT_NE(painted->find("\"sideColors\""), std::string::npos);

  ASSERT_TRUE(d->Undo());
  auto undone = Encode(*d);
  ASSERT_TRUE(undone);
  EXPECT_EQ(*undone, *before);

  // A side stroke that leaves nothing painted writes no side picture either.
  d->BeginSideStroke(0);
  d->PaintSide(0, 1, 1, {9, 9, 9, 255});
  d->PaintSide(0, 1, 1, doc::Color{});
  d->Commit();
  auto cleared = Encode(*d);
  ASSERT_TRUE(cleared);
  EXPECT_EQ(*cleared, *before);
}

}  // namespace
}  // namespace project
