/*
 * Checks clipboard and floating-paste editing on a document: copying, cutting and deleting a
 * selection, pasting a clip straight onto a layer, and lifting a selection or clip into a float
 * that is moved, turned, scaled, dropped, cancelled or deleted. Each test builds a small canvas
 * with New, paints cells with put and reads them back with at and filled. Edits that must form one
 * undo step are wrapped in BeginStroke or BeginFloatEdit and then Commit, and HistoryUse and Undo
 * check the result.
 */
#include <gtest/gtest.h>

#include "doc/document.h"
#include "doc/test_util.h"
#include "rl/core/types.h"

namespace doc {
namespace {

constexpr Color kInk{10, 20, 30, 255};
constexpr Color kRed{255, 0, 0, 255};

// Builds a w × h clip of one colour with its pixels in row order; w * h is worked out as an int
// before it becomes the vector's size.
std::shared_ptr<Clip> solid(int w, int h, Color c) {
  auto clip = std::make_shared<Clip>();
  clip->W = w;
  clip->H = h;
  clip->Pixels.assign(size_t(w * h), c);
  return clip;
}

TEST(Clipboard, CopyAndCut) {
  auto d = New(8, 8);
  EXPECT_EQ(d->Copy(), nullptr) << "empty layer, no selection";
  put(*d, 2, 3, kInk);
  put(*d, 4, 5, kRed);
  auto c = d->Copy();
  ASSERT_NE(c, nullptr);
  // Bounds spans only the painted cells, with an exclusive maximum: cells (2,3) and (4,5) give
  // (2,3) to (5,6).
  EXPECT_EQ(c->Bounds(), Rect::Of(2, 3, 5, 6));
  EXPECT_EQ(c->Opaque(), 2);

  d->Select(Rect::Of(5, 0, 8, 2));
  EXPECT_EQ(d->CutSelection(), nullptr) << "nothing painted in the selection";
  EXPECT_EQ(d->FloatSelection(), nullptr);
  EXPECT_EQ(d->Sel, Rect::Of(5, 0, 8, 2)) << "the selection stays";

  // The maximum is exclusive, so (2,3) is cut and (4,5) is not, which the next assertions confirm.
  d->Select(Rect::Of(0, 0, 4, 4));
  d->BeginStroke();
  auto cut = d->CutSelection();
  d->Commit();
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(at(*d, 2, 3), Color{});
  EXPECT_EQ(at(*d, 4, 5), kRed);
  EXPECT_TRUE(d->Undo());
  EXPECT_EQ(at(*d, 2, 3), kInk);
  // Layer 3 does not exist, so the first call fails; clearing layer 0 succeeds once and then fails
  // because nothing is left to erase.
  EXPECT_FALSE(d->ClearLayer(3));
  EXPECT_TRUE(d->ClearLayer(0));
  EXPECT_FALSE(d->LayerHasPixels(0));
  EXPECT_FALSE(d->ClearLayer(0));
}

TEST(Clipboard, LassoCutErasesOnlyMaskedCells) {
  auto d = New(6, 6);
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 6; x++) put(*d, x, y, kInk);
  // The mask covers the 5 × 5 bounds of the path, 25 cells, and the cells with x + y <= 4 number 5
  // + 4 + 3 + 2 + 1 = 15, so 36 - 15 = 21 stay painted; (4,1) has a sum of 5 and stays, while
  // (3,1) has a sum of 4 and goes.
  d->SelectPath({{0, 0}, {4, 0}, {0, 4}});  // x + y <= 4
  auto c = d->CutSelection();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->Mask.size(), 25u);
  EXPECT_FALSE(c->covers(4 + 4 * 5));
  EXPECT_EQ(c->Pixels[4 + 4 * 5], Color{}) << "unmasked cells stay empty";
  EXPECT_TRUE(c->covers(0));
  EXPECT_EQ(filled(*d), 36 - 15);
  EXPECT_EQ(at(*d, 4, 1), kInk);
  EXPECT_EQ(at(*d, 3, 1), Color{});
}

TEST(Clipboard, CutRestoresSideColoursOnUndo) {
  auto d = New(4, 4);
  put(*d, 1, 1, kInk);
  // Side colours are kept per cell, and index 5 is cell (1,1) on a 4-wide canvas; deleting the
  // selection clears the side colour and undo restores it.
  d->Layers[0]->SideColors.assign(16, Color{});
  d->Layers[0]->SideColors[5] = kRed;
  d->Select(Rect::Of(0, 0, 2, 2));
  d->BeginStroke();
  ASSERT_TRUE(d->DeleteSelection());
  d->Commit();
  EXPECT_EQ(d->Layers[0]->SideAt(5), Color{});
  EXPECT_TRUE(d->Undo());
  EXPECT_EQ(d->Layers[0]->SideAt(5), kRed);
  EXPECT_EQ(at(*d, 1, 1), kInk);
}

TEST(Clipboard, PasteClipAndFullBlit) {
  auto d = New(4, 1);
  put(*d, 0, 0, kInk);
  put(*d, 1, 0, kInk);
  auto c = solid(2, 1, Color{});
  c->Pixels[1] = kRed;
  // Without Full, transparent clip cells leave the target as it is, and PasteClip returns true
  // only when some cell changed.
  EXPECT_TRUE(d->PasteClip(0, *c, 0, 0));
  EXPECT_EQ(at(*d, 0, 0), kInk) << "without full blit empty cells leave the target";
  EXPECT_EQ(at(*d, 1, 0), kRed);
  EXPECT_FALSE(d->PasteClip(0, *c, 0, 0)) << "nothing changes";
  c->Full = true;
  EXPECT_TRUE(d->PasteClip(0, *c, 0, 0));
  EXPECT_EQ(at(*d, 0, 0), Color{});
  // An offset past the 4-wide canvas changes nothing, and layer 1 does not exist.
  EXPECT_FALSE(d->PasteClip(0, *c, 9, 0));
  EXPECT_FALSE(d->PasteClip(1, *c, 0, 0));
  auto shortClip = solid(2, 1, kRed);
  // Pixels shorter than W × H make the clip count as empty, so the paste is refused.
  shortClip->Pixels.resize(1);
  EXPECT_TRUE(shortClip->Empty());
  EXPECT_FALSE(d->PasteClip(0, *shortClip, 0, 0));
}

TEST(Float, LiftMoveDropIsOneStep) {
  auto d = New(8, 8);
  put(*d, 1, 1, kInk);
  put(*d, 2, 1, kRed);
  d->Select(Rect::Of(1, 1, 3, 2));
  ASSERT_NE(d->FloatSelection(), nullptr);
  EXPECT_FALSE(d->HasSelection());
  ASSERT_NE(d->Floating(), nullptr);
  EXPECT_TRUE(d->Floating()->FromLayer());
  EXPECT_EQ(d->FloatRev(), 1u);

  std::vector<uint8_t> img;
  d->Composite(img);
  // The composite is RGBA, so byte index * 4 + 3 is the alpha of the lifted source cell.
  EXPECT_EQ(img[size_t(d->Index(1, 1)) * 4 + 3], 0) << "the source is hidden while it floats";

  // The move is relative: the float starts at (1,1), and adding (3,4) gives (4,5).
  d->MoveFloat(3, 4);
  EXPECT_EQ(d->FloatPos(), (Point{4, 5}));
  d->BeginFloatEdit();
  EXPECT_TRUE(d->DropFloat());
  d->Commit();
  EXPECT_EQ(d->Floating(), nullptr);
  EXPECT_EQ(at(*d, 1, 1), Color{});
  EXPECT_EQ(at(*d, 4, 5), kInk);
  EXPECT_EQ(at(*d, 5, 5), kRed);
  EXPECT_EQ(d->HistoryUse().steps, 1);
  EXPECT_TRUE(d->Undo());
  EXPECT_EQ(at(*d, 1, 1), kInk);
  EXPECT_EQ(at(*d, 4, 5), Color{});
}

TEST(Float, StartingAnotherDropsTheFirstAsItsOwnStep) {
  auto d = New(8, 8);
  // A paste with no selection lands at the clip's origin, (0,0), so moving it by (2,2) puts it at
  // (2,2).
  EXPECT_TRUE(d->BeginPaste(solid(1, 1, kInk)));
  d->MoveFloat(2, 2);
  d->Select(Rect::Of(5, 6, 7, 7));
  // Beginning a second paste first drops the pending float as its own history step, and then the
  // new paste takes the selection's top-left and clears the selection.
  EXPECT_TRUE(d->BeginPaste(solid(1, 1, kRed)));
  EXPECT_EQ(at(*d, 2, 2), kInk) << "the first float was dropped";
  EXPECT_EQ(d->HistoryUse().steps, 1);
  EXPECT_EQ(d->FloatPos(), (Point{5, 6})) << "lands at the selection's top-left";
  EXPECT_FALSE(d->HasSelection());
  EXPECT_EQ(d->FloatRev(), 2u);
  EXPECT_TRUE(d->Undo());
  EXPECT_EQ(at(*d, 2, 2), Color{});
  ASSERT_NE(d->Floating(), nullptr) << "undo leaves the float alone";
}

TEST(Float, Turning) {
  auto d = New(8, 8);
  d->BeginPaste(solid(3, 2, kInk));
  // Turns are kept in degrees and wrap: four quarter turns give 0, and from -90 a further -1 gives
  // 180, not -180.
  for (int k = 0; k < 4; k++) d->TurnFloat(1);
  EXPECT_EQ(d->Floating()->Angle, 0);
  d->TurnFloat(-1);
  EXPECT_EQ(d->Floating()->Angle, -90);
  d->TurnFloat(-1);
  EXPECT_EQ(d->Floating()->Angle, 180);
  d->TurnFloat(1);
  EXPECT_EQ(d->Floating()->Angle, -90);

  d->SetFloatAngle(0);
  d->TurnFloat(1);
  gizmo::Box b = d->Floating()->Box().Bounds();
  EXPECT_EQ(b.W, 2);
  EXPECT_EQ(b.H, 3);
  EXPECT_EQ(b.X, 1);
  EXPECT_EQ(b.Y, -1);
  // After the turn the 3 × 2 clip sits as a 2 × 3 footprint whose top row is above the canvas, at
  // y = -1.
  EXPECT_EQ(d->FloatFootprint(), Rect::Of(1, -1, 3, 2));

  // CopyFloat bakes the turn into a new 2 × 3 clip with all 6 cells opaque.
  auto baked = d->CopyFloat();
  ASSERT_NE(baked, nullptr);
  EXPECT_EQ(baked->W, 2);
  EXPECT_EQ(baked->H, 3);
  EXPECT_EQ(baked->Opaque(), 6);

  // The size is held at 1 or more on each axis, and a reset restores the clip's own 3 × 2 size and
  // angle 0.
  d->SetFloatSize(0, -3);
  EXPECT_EQ(d->Floating()->Size, (Point{1, 1}));
  d->ResetFloatTransform();
  EXPECT_EQ(d->Floating()->Size, (Point{3, 2}));
  EXPECT_EQ(d->Floating()->Angle, 0);
}

TEST(Float, ScaledFloatSamplesNearestCell) {
  auto d = New(8, 8);
  d->BeginPaste(solid(1, 1, kInk));
  d->SetFloatSize(3, 3);
  EXPECT_TRUE(d->DropFloat());
  EXPECT_EQ(filled(*d), 9);

  auto e = New(8, 8);
  auto two = solid(2, 1, kInk);
  two->Pixels[1] = kRed;
  e->BeginPaste(two);
  // Nearest-cell sampling stretches 2 cells over 4: x 0–1 take cell 0 and x 2–3 take cell 1.
  e->SetFloatSize(4, 1);
  EXPECT_TRUE(e->DropFloat());
  EXPECT_EQ(at(*e, 1, 0), kInk);
  EXPECT_EQ(at(*e, 2, 0), kRed);
}

TEST(Float, ResetAfterMoveOnlyDoesNothing) {
  auto d = New(8, 8);
  d->BeginPaste(solid(2, 2, kInk));
  d->MoveFloat(1, 1);
  // Rev must not change for a reset that has nothing to undo, for a zero move, or for setting the
  // position the float already has.
  uint64_t rev = d->Rev();
  d->ResetFloatTransform();
  EXPECT_EQ(d->Rev(), rev);
  d->MoveFloat(0, 0);
  d->SetFloatPos(1, 1);
  EXPECT_EQ(d->Rev(), rev);
}

TEST(Float, DropOutsideAndDeletes) {
  auto d = New(4, 4);
  d->BeginPaste(solid(1, 1, kInk));
  d->MoveFloat(10, 10);
  // A drop entirely off the canvas writes nothing and returns false, yet still discards the float;
  // for a lifted float the erased source stays erased.
  EXPECT_FALSE(d->DropFloat());
  EXPECT_EQ(d->Floating(), nullptr) << "gone all the same";

  put(*d, 0, 0, kInk);
  d->Select(Rect::Of(0, 0, 1, 1));
  d->FloatSelection();
  d->MoveFloat(10, 10);
  EXPECT_FALSE(d->DropFloat());
  EXPECT_EQ(at(*d, 0, 0), Color{}) << "the lifted source is lost";

  put(*d, 1, 1, kInk);
  d->BeginPaste(solid(1, 1, kInk));
  d->SetFloatPos(1, 1);
  EXPECT_FALSE(d->DropFloat()) << "same colours";

  d->BeginPaste(solid(1, 1, kRed));
  // A pasted float has no source on a layer, so deleting it changes nothing, while deleting a
  // lifted one erases its source.
  EXPECT_FALSE(d->DeleteFloat()) << "a pasted float writes nothing";
  EXPECT_EQ(filled(*d), 1);

  d->Select(Rect::Of(1, 1, 2, 2));
  d->FloatSelection();
  d->CancelFloat();
  EXPECT_EQ(at(*d, 1, 1), kInk) << "cancel shows the source again";
  d->Select(Rect::Of(1, 1, 2, 2));
  d->FloatSelection();
  EXPECT_TRUE(d->DeleteFloat());
  EXPECT_EQ(filled(*d), 0);
}

TEST(Float, FollowsTheActiveLayer) {
  auto d = New(4, 4);
  put(*d, 1, 1, kInk);
  d->AddLayer("top", 2);
  put(*d, 1, 1, kRed, 1);
  d->SetActive(0);
  d->Select(Rect::Of(1, 1, 2, 2));
  d->FloatSelection();
  d->SetActive(1);
  // The landing layer follows the active layer, while the source stays the layer the cells were
  // lifted from.
  EXPECT_EQ(d->FloatLayer(), 1) << "it now lands on the active layer";
  EXPECT_EQ(d->FloatSource(), 0) << "and still comes from its own";
  d->MoveFloat(2, 0);
  EXPECT_TRUE(d->DropFloat());
  EXPECT_EQ(at(*d, 1, 1, 0), Color{}) << "erased on the layer it came from";
  EXPECT_EQ(at(*d, 1, 1, 1), kRed) << "the landing layer keeps its own cells";
  EXPECT_EQ(at(*d, 3, 1, 1), kInk);

  d->BeginPaste(solid(1, 1, kInk));
  d->RemoveLayer(1);
  EXPECT_EQ(d->Floating(), nullptr) << "removed with its layer";
}

TEST(Float, DropGrowsTheCanvasAsOneStep) {
  auto d = New(4, 4);
  // With AutoGrow, a 2-wide float moved to x = -3 makes the canvas grow by 3 on the left, to width
  // 7, so the old cell (0,0) ends up at (3,0).
  d->AutoGrow = true;
  put(*d, 0, 0, kInk);
  d->BeginPaste(solid(2, 1, kRed));
  d->MoveFloat(-3, 0);
  d->BeginFloatEdit();
  EXPECT_TRUE(d->DropFloat());
  d->Commit();
  EXPECT_EQ(d->W, 7);
  EXPECT_EQ(at(*d, 0, 0), kRed);
  EXPECT_EQ(at(*d, 3, 0), kInk);
  EXPECT_EQ(d->HistoryUse().steps, 1);
  EXPECT_TRUE(d->Undo());
  EXPECT_EQ(d->W, 4);
  EXPECT_EQ(at(*d, 0, 0), kInk);
}

TEST(Float, PlaceClipAndFullBlitSetting) {
  auto d = New(9, 8);
  auto c = solid(4, 3, kInk);
  d->Tool.FullBlit = true;
  // PlaceClip centres the clip: (9 - 4) / 2 = 2 and (8 - 3) / 2 = 2 with integer division, and
  // Full is taken from Tool.FullBlit.
  EXPECT_TRUE(d->PlaceClip(c));
  EXPECT_EQ(c->Origin, (Point{2, 2}));
  EXPECT_TRUE(c->Full);
  d->SetFullBlit(false);
  EXPECT_FALSE(d->Floating()->Clip->Full);
  EXPECT_TRUE(c->Full) << "the clip it was given (the copy buffer's) is left alone";
  EXPECT_EQ(d->Floating()->Clip->Pixels, c->Pixels);
  // A clip with no pixels is refused.
  EXPECT_FALSE(d->PlaceClip(std::make_shared<Clip>()));
}

TEST(Clip, FromImageAndLayerNames) {
  rl::Image img;
  img.width = 2;
  img.height = 1;
  img.data = {1, 2, 3, 4, 5, 6, 7, 0};
  // The image bytes are read four per cell as RGBA; the second cell has alpha 0, so Opaque counts
  // 1.
  auto c = ClipFromImage(&img);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Pixels[0], (Color{1, 2, 3, 4}));
  EXPECT_EQ(c->Pixels[1], (Color{5, 6, 7, 0}));
  EXPECT_EQ(c->Opaque(), 1);
  img.data.resize(4);
  EXPECT_EQ(ClipFromImage(&img), nullptr) << "fewer bytes than the size says";
  EXPECT_EQ(ClipFromImage(nullptr), nullptr);
  // The two names show that "* * a" becomes "a" while "*a" stays as it is.
  EXPECT_EQ(CleanLayerName("* * a"), "a");
  EXPECT_EQ(CleanLayerName("*a"), "*a");
}

}  // namespace
}  // namespace doc
